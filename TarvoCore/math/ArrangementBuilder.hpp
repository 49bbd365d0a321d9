// The arrangement builder's stages, run in order by Builder::run (see
// Arrangement.hpp for what each does): monotone pieces, the sweep and point
// merging in Arrangement.cpp, the graph passes in ArrangementPasses.cpp.
//
//   Arrangement::Detail::Builder builder(inputs, settings);
//   Arrangement::Graph graph = builder.run();     // once per builder
#pragma once

#include "TarvoCore/math/Arrangement.hpp"
#include "TarvoCore/math/ArrangementGrid.hpp"
#include "TarvoCore/math/ArrangementPoints.hpp"
#include "TarvoCore/math/ArrangementReach.hpp"
#include "TarvoCore/math/ArrangementRecords.hpp"
#include "TarvoCore/math/CurveIntersection.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

inline constexpr double parameterEpsilon = 1e-9;
inline constexpr double parameterUpper = 0.999999999;
inline constexpr std::uint32_t noVertex = 0xFFFFFFFFu;
inline constexpr int maximumPasses = 8;
// Up to this many moved edges, every edge looks up the moved ones that can
// meet it (at most this many box tests an edge); more are found by a sweep.
inline constexpr std::size_t fewMoved = 256;
// Up to this many fresh vertices (see splitTJunctions), an edge that found
// no T-junction in the last pass is checked against each of them.
inline constexpr std::size_t fewFresh = 64;

class Builder {
public:
    Builder(std::span<Input const> inputs, Settings const& settings)
        : inputs_(inputs), settings_(settings), tol_(settings.tolerance) {}

    Graph run();

private:
    void monotonePieces();
    void addSegment(Curve const& piece, Edge const& edge, std::uint32_t input, double t0, double t1, bool firstPiece,
                    bool lastPiece);
    void sweep();
    [[nodiscard]] bool frameOverlap(std::uint32_t a, std::uint32_t s) const noexcept;
    [[nodiscard]] bool sharedPinnedEnd(Segment const& a, Segment const& b, CurveHit const& hit) const noexcept;
    [[nodiscard]] std::optional<std::pair<int, int>> sharedPinnedEnds(Segment const& a,
                                                                      Segment const& b) const noexcept;
    [[nodiscard]] bool linesMeetOnlyAtSharedEnd(Segment const& a, Segment const& b) const noexcept;
    [[nodiscard]] bool curveStaysBehindSharedEnd(Segment const& a, Segment const& b) const noexcept;
    [[nodiscard]] std::optional<CurveHit> curvesTouchOnlyAtSharedEnd(Segment const& a,
                                                                     Segment const& b) const noexcept;
    void mergePoints();
    bool graphPass(bool last);
    void buildEdges(bool last);
    void addEdgesOf(std::uint32_t si, bool onlyShort, Reach const& still);
    [[nodiscard]] bool reuseEdges(Reach const& still);
    [[nodiscard]] bool shortEdgesWhereChanged(Reach const& still);
    bool collapseShortEdges();
    bool splitTJunctions();
    bool reintersectMovedEdges();
    void pairsOfFewMoved(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const;
    void snapRadii();
    void mergeCoincidentEdges();
    [[nodiscard]] std::vector<std::pair<std::uint64_t, std::uint32_t>> edgesByEnds() const;
    void crossingsFromHits();
    void crossingsAtSharedEnds();
    void addCrossing(Hit const& hit, std::uint32_t vertex);
    [[nodiscard]] std::uint32_t vertexOfPoint(std::uint32_t point) noexcept;

    std::span<Input const> inputs_;
    Settings settings_;
    double tol_;
    Point gridOrigin_{0.0, 0.0};
    // The smallest useful cell: cells far finer than the points' own extent
    // would only fill the integer range (a tolerance of 0 or far below the
    // coordinates' precision).
    double minimumCell_ = 1e-300;
    Points points_;
    std::vector<Segment> segments_;
    std::vector<SweepFrame> frames_; // per segment, until the sweep is done
    std::vector<Hit> hits_;
    std::vector<Hit> setAside_;
    std::vector<Source> sources_;
    std::vector<char> moved_; // per edge: an end lies more than 4 tolerances from its vertex
    // The ends' roots of the edges between two vertices no more than 4
    // tolerances wide, in edge order: the edges the pass collapses.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shortEdges_;
    struct Entry {
        double t;
        std::uint32_t vertex;
    };
    std::vector<Entry> entries_;
    // Per segment: its splits were put in order anew by this pass.
    std::vector<char> reordered_;
    // Of the last whole build: per segment and one more, the segment's first
    // edge; per vertex, the segment it first appears in.
    std::vector<std::uint32_t> edgeStart_;
    std::vector<std::uint32_t> firstSegment_;
    // Every T-junction split of the last pass is at a vertex that first
    // appears in an earlier segment: the vertices keep their numbers.
    bool numberingKept_ = false;
    // What the last pass changed: the clusters it joined (per point, whether
    // it roots one), or the splits of `newSplits_`; everything before the
    // first pass.
    enum class Change { everything, joins, splits } lastChange_ = Change::everything;
    std::vector<char> joinedRoot_;
    // The edges of the pass before, while a pass takes over most of them.
    std::vector<GraphEdge> spareEdges_;
    std::vector<Source> spareSources_;
    std::vector<char> spareMoved_;
    std::vector<std::uint32_t> rootVertex_; // per point: the vertex of the cluster it roots, or noVertex
    std::vector<std::uint32_t> vertexRoot_;
    std::vector<double> snapRadius_;
    std::vector<bool> crossed_;
    // Per segment: given a split by the T-junction or re-intersection
    // stage of the current pass.
    std::vector<char> newSplits_;
    // The last pass changed the graph by T-junction splits alone.
    bool splitsSettled_ = false;
    // splitTJunctions' grids of the vertices, with the vertices and the
    // cell they were built for: a pass whose vertices came out bit for bit
    // the same reads the same grids again.
    struct JunctionGrids {
        std::vector<Point> vertices;
        double cell = 0.0;
        std::optional<Grid> coarse;
        std::optional<Grid> fine;
    } junctionGrids_;
    // Of the last T-junction pass: the edges that found no vertex to split
    // at, in edge order (each by its segment, parameters and ends' roots),
    // and per point whether it rooted a vertex then and where that vertex
    // lay (see splitTJunctions).
    struct QuietEdge {
        double t0 = 0.0;
        double t1 = 0.0;
        std::uint32_t segment = 0;
        std::uint32_t fromRoot = 0;
        std::uint32_t toRoot = 0;
    };
    std::vector<QuietEdge> quiet_;
    std::vector<QuietEdge> quietNext_;
    std::vector<char> seenRoot_;
    std::vector<Point> seenAt_;
    Graph graph_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
