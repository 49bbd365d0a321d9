// Reading the faces of an arrangement back: which inputs cover a face, the
// boundaries between chosen faces and the rest as closed contours.
//
//   Arrangement::Graph g = Arrangement::build(inputs, settings);
//   std::vector<bool> selected(g.halfEdgeCount());
//   for (std::uint32_t h = 0; h < selected.size(); ++h) {
//       auto const in = Arrangement::insideBits(g.faces[g.faceOf(h)], inputs);
//       auto const out = Arrangement::insideBits(g.faces[g.faceOf(h ^ 1u)], inputs);
//       selected[h] = in[0] && !out[0];
//   }
//   for (auto const& c : Arrangement::chain(g, selected)) { c.contour; }
//
// The stages that order edges around vertices and trace faces are run by
// `build`; they are declared in `Detail` for it alone.
#pragma once

#include "TarvoCore/math/Arrangement.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement {

// One traced boundary: its first half-edge and the closed contour.
struct Chain {
    std::uint32_t halfEdge = 0;
    Contour contour;
};

// One face cut out of several inputs, with the inputs covering it.
struct FaceRegion {
    std::vector<Contour> contours;
    std::vector<std::int32_t> windings;
    std::vector<bool> inside;
};

struct DivideResult {
    std::vector<FaceRegion> regions;
    ArrangementStats stats;
};

// Per input, whether the face's winding number for it counts as inside
// under its fill rule; inputs without a winding entry are outside.
[[nodiscard]] std::vector<bool> insideBits(Face const& face, std::span<Input const> inputs);

// Joins the selected half-edges (one flag per half-edge; missing flags are
// unselected) into closed contours, turning at every vertex to the next
// selected half-edge clockwise from where the walk came in. Where the graph
// has every half-edge's successor (`next`, as traceFaces leaves it), that
// one is tried first.
[[nodiscard]] std::vector<Chain> chain(Graph const& graph, std::vector<bool> const& selected);

// The vector from the centre to where the curve first leaves the circle of
// the radius; the last control point minus the centre when it never does.
[[nodiscard]] Point exitPoint(Curve const& curve, Point const& centre, double radius) noexcept;

// The faces of every bounded region the graph's edges enclose, with the
// inputs covering each (faces covered by no input are left out).
[[nodiscard]] DivideResult divideFaces(Graph const& graph, std::span<Input const> inputs);

namespace Detail {

// Fills `outgoing` in angular order; `snapRadius` per vertex.
void orderOutgoing(Graph& graph, double tolerance, std::vector<double> const& snapRadius);
// Successors, cycles, faces, holes and winding numbers.
void traceFaces(Graph& graph, double tolerance);

} // namespace Detail

} // namespace TarvoCore::Foundation::Path::Arrangement
