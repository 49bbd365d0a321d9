// The angular sector that cuts a shape's outline, made from a layer's start
// and end angles, and the cut itself.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   Nodes::NodePie pie = Nodes::nodePieFromAngles(0.0, 180.0, -90.0);  // degrees in, radians out
//   pie.sweep == π; pie.start == −π/2
//   std::vector<Path::Subpath> half = Nodes::outlineInPie(outline, pie);
//
// Angles run from +x towards +y of the outline's space. The sweep of the
// angles start and end is 360 when |end − start| ≥ 360, else (end − start)
// mod 360 raised into [0, 360); the start is start + offset (rectangles and
// superellipses use −90 so that angle 0 points up). A sweep of 2π or more is
// the full turn, 0 or less nothing. Pure; never throws except for exhausted
// memory.
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <cstdint>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

struct NodePie {
    double start = 0.0; // radians
    double sweep = 0.0; // radians

    [[nodiscard]] friend bool operator==(NodePie const&, NodePie const&) = default;
};

// How a shader reads a pie: the whole turn, at most a half turn, more than a
// half turn, or nothing.
enum class ShapePieKind : std::int32_t { Full = 0, Convex = 1, Reflex = 2, Empty = 3 };

// The sweep in degrees of the angles (see the header); NaN angles give NaN.
[[nodiscard]] double pieSweepDegrees(double startDegrees, double endDegrees) noexcept;
// The pie of the angles, both in degrees, the start moved by offsetDegrees;
// each converted as value · π / 180.
[[nodiscard]] NodePie nodePieFromAngles(double startDegrees, double endDegrees, double offsetDegrees) noexcept;
[[nodiscard]] ShapePieKind shapePieKind(NodePie const& pie) noexcept;

// A full pie returns the subpaths unchanged; an empty pie or no subpaths an
// empty list; otherwise the intersection with the wedge from the origin out
// to radius 4 over the pie (max(1, ⌈sweep / (π/4)⌉) chords), both operands
// read even-odd, with the default boolean options.
[[nodiscard]] std::vector<Foundation::Path::Subpath> outlineInPie(std::vector<Foundation::Path::Subpath> subpaths,
                                                                  NodePie const& pie);

// The wedge polygon of a partial pie (used by outlineInPie).
[[nodiscard]] Foundation::Path::Subpath pieWedge(NodePie const& pie);

} // namespace TarvoCore::Graphics::Document::Nodes
