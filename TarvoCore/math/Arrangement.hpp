// The planar arrangement of the contours of several inputs: one graph of
// vertices and edges in which no two edges cross, every edge knows which
// inputs run along it and in which direction, and every face knows its
// winding number for every input.
//
//   namespace Arrangement = TarvoCore::Foundation::Path::Arrangement;
//   std::vector<Path::Contour> a = ..., b = ...;
//   Arrangement::Input const inputs[] = {{&a, Path::FillRule::NonZero}, {&b, Path::FillRule::NonZero}};
//   Arrangement::Settings settings{box, tolerance};        // box of all contours
//   Arrangement::Graph g = Arrangement::build(inputs, settings);
//   g.faces[1].windings;                                   // face 0 is the unbounded face
//   g.cycleContour(g.faces[1].outerCycle);                 // a face's outline as a contour
//   g.windingsOf(0);                                       // per input, the change across edge 0
//
// What build does, in order: curves are cut at their x and y extrema into
// monotone segments; a sweep over the segments finds where they meet; points
// closer than the tolerance merge through a hash grid and union-find; up to 8
// rebuild passes collapse short edges, split edges at T-junctions and
// re-intersect edges that merging moved; coincident edges merge their owners;
// then (ArrangementFaces.hpp) the edges around every vertex are put in
// angular order, faces are traced and given their winding numbers.
//
// Every threshold is a multiple of the one tolerance. Nothing is thrown for
// geometric reasons: problems are counted in `stats.limitCount`. Input with a
// non-finite coordinate, or a non-finite tolerance, gives the empty graph
// (only the unbounded face). Pure and re-entrant; the working lists' memory
// is kept per thread between builds (see recycle).
#pragma once

#include "TarvoCore/math/Contour.hpp"
#include "TarvoCore/math/FillRule.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement {

// One operand of the arrangement; the caller keeps the contours alive. No
// contours (null) is an input without edges.
struct Input {
    std::vector<Contour> const* contours = nullptr;
    FillRule fillRule = FillRule::EvenOdd;
};

struct Settings {
    // The extent of all inputs; (0, 0)–(1, 1) when there is none.
    Box bounds{Point{0.0, 0.0}, Point{1.0, 1.0}};
    // The merge distance in path units.
    double tolerance = 0.0;
};

// An input running along an edge: +1 in the edge's direction, −1 against it.
struct Owner {
    std::uint32_t input = 0;
    std::int32_t count = 0;

    [[nodiscard]] friend bool operator==(Owner const&, Owner const&) = default;
};

struct GraphEdge {
    Curve curve;       // first and last control points are exactly the vertex positions
    Origin origin;     // the source edge's origin
    Point range{0.0, 1.0};
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    // The edge's run of `Graph::owners` (see Graph::ownersOf).
    std::uint32_t firstOwner = 0;
    std::uint32_t ownerCount = 0;
};

// Where two curves meet at inner parameters, or two inputs cross at shared
// end points; at most one per vertex.
struct Crossing {
    Point position{};
    std::uint32_t vertex = 0;
    Origin originA;
    Point rangeA{}; // the source parameter of the crossing, in both entries
    Origin originB;
    Point rangeB{};
};

struct ArrangementStats {
    std::uint64_t crossingCount = 0;
    std::uint64_t overlapCount = 0; // overlapping curve pairs plus merged coincident edges
    std::uint64_t limitCount = 0;   // truncated searches, unsettled graphs, inconsistent windings
    std::uint64_t vertexCount = 0;
    std::uint64_t edgeCount = 0;
    std::uint64_t faceCount = 0;

    [[nodiscard]] friend bool operator==(ArrangementStats const&, ArrangementStats const&) = default;
};

// A closed walk of half-edges along `Graph::next`.
struct Cycle {
    std::uint32_t halfEdge = 0;
    double area = 0.0;     // signed, positive counter-clockwise
    std::int32_t face = 0; // the face this cycle bounds
};

struct Face {
    std::int32_t outerCycle = -1;     // −1 for face 0
    std::vector<std::uint32_t> holes; // cycles inside the face
    std::vector<std::int32_t> windings;
    double area = 0.0;
};

struct Graph {
    std::vector<Point> vertices;
    std::vector<GraphEdge> edges; // edge e gives half-edges 2e (forward) and 2e + 1 (backward)
    // The inputs running along the edges, each edge's in one run, and per
    // edge `inputCount` winding changes across it (the sum of its owners'
    // counts per input): read through ownersOf and windingsOf.
    std::vector<Owner> owners;
    std::vector<std::int32_t> edgeWindings;
    std::vector<std::uint32_t> next;
    std::vector<std::uint32_t> cycleOf;
    std::vector<Cycle> cycles;
    std::vector<Face> faces; // face 0 is the unbounded face
    std::vector<std::vector<std::uint32_t>> outgoing; // per vertex, in angular order
    std::vector<Crossing> crossings;
    ArrangementStats stats;
    std::uint64_t inputCount = 0;

    [[nodiscard]] std::size_t halfEdgeCount() const noexcept { return edges.size() * 2; }
    // The owners of an edge, in the order they were merged into it (the
    // edge's own input first); empty for an edge number out of range.
    [[nodiscard]] std::span<Owner const> ownersOf(std::size_t edge) const noexcept;
    // Per input, the sum of the edge's owners' counts; empty for an edge
    // number out of range.
    [[nodiscard]] std::span<std::int32_t const> windingsOf(std::size_t edge) const noexcept;
    // Origin and target vertex of a half-edge (no range check).
    [[nodiscard]] std::uint32_t originOf(std::uint32_t halfEdge) const noexcept {
        GraphEdge const& e = edges[halfEdge / 2];
        return (halfEdge & 1u) == 0 ? e.from : e.to;
    }
    [[nodiscard]] std::uint32_t targetOf(std::uint32_t halfEdge) const noexcept {
        GraphEdge const& e = edges[halfEdge / 2];
        return (halfEdge & 1u) == 0 ? e.to : e.from;
    }
    // The face on the left of a half-edge (the face of its cycle), or 0.
    [[nodiscard]] std::int32_t faceOf(std::uint32_t halfEdge) const noexcept;
    // The half-edge as an edge: the curve reversed and the range swapped when odd.
    [[nodiscard]] Edge edgeOf(std::uint32_t halfEdge) const;

    // The half-edges of a cycle from its start along `next`; empty for a
    // cycle number out of range.
    [[nodiscard]] std::vector<std::uint32_t> cycleHalfEdges(std::uint32_t cycle) const;
    // The cycle as a closed contour, one edge per half-edge.
    [[nodiscard]] Contour cycleContour(std::uint32_t cycle) const;
};

// The graph of all inputs' contours (open and closed alike).
[[nodiscard]] Graph build(std::span<Input const> inputs, Settings const& settings);

// Hands back a graph that is no longer needed, so that the thread's next
// build makes its graph in the same memory (the builder keeps its working
// lists per thread between builds, up to a bound). Leaves the graph valid
// but unspecified; a no-op where there is nothing to keep it with.
void recycle(Graph&& graph) noexcept;

} // namespace TarvoCore::Foundation::Path::Arrangement
