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
#include <memory>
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
// The straight edges that splitTJunctions would serve by its fine grid read
// the coarse cells instead until they have read this many times as many
// vertices as the grid holds (what building the fine grid costs, about).
inline constexpr std::size_t fineGridDemand = 8;
// The most memory of working lists a thread keeps between builds.
inline constexpr std::size_t keptListBytes = std::size_t{64} << 20;

// The grids of the T-junction pass, with the vertices and the cell they
// were built for, and whether they hold the current vertices.
struct JunctionGrids {
    std::vector<Point> vertices;
    std::vector<std::uint32_t> roots; // per vertex, the root of its cluster
    // renumberJunctionGrids' and mapJunctionGrids' working lists: per
    // point the grids' vertex it roots, per grid vertex the current one.
    std::vector<std::uint32_t> oldOfRoot;
    std::vector<std::uint32_t> newOf;
    // Of stale grids: the current vertices they lack, by x, and where those lie.
    std::vector<std::uint32_t> strays;
    std::vector<Point> strayAt;
    double cell = 0.0;
    bool coarseBuilt = false;
    bool fineBuilt = false;
    Grid coarse;
    Grid fine;
};

// The edges of the last T-junction pass that found no vertex to split at,
// each by its segment, parameters and ends' roots.
struct QuietEdge {
    double t0 = 0.0;
    double t1 = 0.0;
    std::uint32_t segment = 0;
    std::uint32_t fromRoot = 0;
    std::uint32_t toRoot = 0;
};

struct Entry {
    double t;
    std::uint32_t vertex;
};

// The builder's working lists between builds: empty, with the memory they
// held, so that the next build on the thread takes no fresh pages for
// them. Every list a build starts from is empty, as a new one is.
struct WorkingLists {
    Points points;
    std::vector<Segment> segments;
    std::vector<SweepFrame> frames; // per segment, until the sweep is done
    std::vector<Hit> hits;
    std::vector<Hit> setAside;
    std::vector<Source> sources;
    std::vector<char> moved; // per edge: an end lies more than 4 tolerances from its vertex
    // Per edge: its curve's control box, as the passes after the edges'
    // build read it (worked out once, where the edge is made).
    std::vector<Box> boxes;
    // The ends' roots of the edges between two vertices no more than 4
    // tolerances wide, in edge order: the edges the pass collapses.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shortEdges;
    std::vector<Entry> entries;
    // Per segment: its splits were put in order anew by this pass.
    std::vector<char> reordered;
    // Of the last whole build: per segment and one more, the segment's first
    // edge; per vertex, the segment it first appears in.
    std::vector<std::uint32_t> edgeStart;
    std::vector<std::uint32_t> firstSegment;
    // Per point, whether it roots a cluster the last pass joined.
    std::vector<char> joinedRoot;
    // Of the last whole build of the edges: per segment the splits it had
    // then, and per point whether it roots a cluster a pass joined since.
    std::vector<std::uint32_t> builtSplits;
    std::vector<char> joinedSince;
    // The last whole build's segment starts and vertices' roots, while a
    // build takes its edges over under new numbers.
    std::vector<std::uint32_t> spareEdgeStart;
    std::vector<std::uint32_t> spareVertexRoot;
    // The edges of the pass before, while a pass takes over most of them.
    std::vector<GraphEdge> spareEdges;
    std::vector<Source> spareSources;
    std::vector<char> spareMoved;
    std::vector<Box> spareBoxes;
    std::vector<std::uint32_t> rootVertex; // per point: the vertex of the cluster it roots, or noVertex
    std::vector<std::uint32_t> vertexRoot;
    std::vector<double> snapRadius;
    // Per segment: given a split by the T-junction or re-intersection
    // stage of the current pass.
    std::vector<char> newSplits;
    // splitTJunctions' grids of the vertices: a pass whose vertices came
    // out bit for bit the same reads the same grids again.
    JunctionGrids junctionGrids;
    // Of the last T-junction pass: the edges that found no vertex to split
    // at, in edge order (each by its segment, parameters and ends' roots),
    // and per point whether it rooted a vertex then and where that vertex
    // lay (see splitTJunctions).
    std::vector<QuietEdge> quiet;
    std::vector<QuietEdge> quietNext;
    std::vector<char> seenRoot;
    std::vector<Point> seenAt;
    // mergePoints' grid and lists.
    Grid mergeGrid;
    std::vector<std::uint32_t> mergeItems;
    std::vector<Point> mergeWhere;
    std::vector<std::uint32_t> mergeVisited;
    std::vector<char> mergeOneCluster;
    // A recycled graph's lists (see Arrangement::recycle), which the next
    // build's graph starts from.
    std::vector<Point> graphVertices;
    std::vector<GraphEdge> graphEdges;
    std::vector<Owner> graphOwners;
    std::vector<std::int32_t> graphWindings;
    std::vector<std::uint32_t> graphNext;
    std::vector<std::uint32_t> graphCycleOf;
    std::vector<Cycle> graphCycles;
    // Per vertex its outgoing half-edges: each list kept with its memory,
    // emptied (see keepOutgoing).
    std::vector<std::vector<std::uint32_t>> graphOutgoing;

    void clear() noexcept;
    [[nodiscard]] std::size_t heldBytes() const noexcept;
    [[nodiscard]] std::size_t graphBytes() const noexcept;
};

// The bytes outgoing lists hold, with each list's own.
[[nodiscard]] std::size_t outgoingBytes(std::vector<std::vector<std::uint32_t>> const& outgoing) noexcept;
// Empties each outgoing list, keeping the lists and their memory.
void keepOutgoing(std::vector<std::vector<std::uint32_t>>& outgoing) noexcept;

// The thread's kept working lists; empty while a builder holds them or
// when there are none.
[[nodiscard]] std::unique_ptr<WorkingLists>& keptLists() noexcept;
// Takes the thread's kept lists (null when there are none) for a builder.
[[nodiscard]] std::unique_ptr<WorkingLists> takeKeptLists() noexcept;
// The bytes all threads' kept lists count together.
[[nodiscard]] std::size_t keptBytesAcrossThreads() noexcept;

// The builder's shortcuts, each giving the answer the full work gives;
// turned off only to check them against it.
struct Shortcuts {
    bool staleJunctionGrids = true; // splitTJunctions reads the grids of an earlier pass
    bool freshByX = true;           // splitTJunctions looks fresh vertices up by x
    bool renumberedEdges = true;    // buildEdges takes unchanged segments' edges over under new numbers
    bool movedCells = true;         // pairsOfFewMoved passes over edges far from every moved one
    bool lateFineGrid = true;       // splitTJunctions builds the fine grid only once lines ask enough of it
};

// The shortcuts the builds of this thread take: all of them, unless a test
// turned one off.
[[nodiscard]] Shortcuts& threadShortcuts() noexcept;

class Builder {
public:
    // Takes the thread's kept working lists, if there are any and no other
    // builder of the thread holds them.
    Builder(std::span<Input const> inputs, Settings const& settings);
    // Keeps the working lists for the thread's next build, where they hold
    // no more than `keptListBytes`.
    ~Builder();
    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;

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
    [[nodiscard]] bool takesOverEdges() const noexcept;
    [[nodiscard]] bool takeOverEdgesOf(std::uint32_t si);
    void noteWholeBuild();
    [[nodiscard]] bool reuseEdges(Reach const& still);
    [[nodiscard]] bool shortEdgesWhereChanged(Reach const& still);
    bool collapseShortEdges();
    bool splitTJunctions();
    [[nodiscard]] bool renumberJunctionGrids(double cell);
    [[nodiscard]] bool mapJunctionGrids();
    bool reintersectMovedEdges();
    void pairsOfFewMoved(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const;
    void snapRadii();
    void mergeCoincidentEdges();
    [[nodiscard]] std::vector<std::pair<std::uint64_t, std::uint32_t>> edgesByEnds() const;
    void crossingsFromHits();
    void crossingsAtSharedEnds();
    void addCrossing(Hit const& hit, std::uint32_t vertex);
    [[nodiscard]] std::uint32_t vertexOfPoint(std::uint32_t point) noexcept;
    // Swaps the graph's lists with the working lists' graph lists.
    void swapGraphLists() noexcept;

    std::span<Input const> inputs_;
    Settings settings_;
    Shortcuts shortcuts_;
    double tol_;
    Point gridOrigin_{0.0, 0.0};
    // The smallest useful cell: cells far finer than the points' own extent
    // would only fill the integer range (a tolerance of 0 or far below the
    // coordinates' precision).
    double minimumCell_ = 1e-300;
    // Every T-junction split of the last pass is at a vertex that first
    // appears in an earlier segment: the vertices keep their numbers.
    bool numberingKept_ = false;
    // What the last pass changed: the clusters it joined (per point, whether
    // it roots one), or the splits of `newSplits`; everything before the
    // first pass.
    enum class Change { everything, joins, splits } lastChange_ = Change::everything;
    std::vector<bool> crossed_;
    // The last pass changed the graph by T-junction splits alone.
    bool splitsSettled_ = false;
    // The working lists, with the memory of the thread's last build.
    WorkingLists lists_;
    Graph graph_;
    // Where the working lists go back to at the end: the thread's kept
    // lists (holding the builder's empty ones meanwhile), or new ones.
    std::unique_ptr<WorkingLists> home_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
