// The analytic description of rectangle and superellipse shapes that drawing
// and hit testing read: the centred-space matrices, the four corner arcs,
// the radii between which the boundary lies, and the point where a ray from
// the centre leaves a rectangle.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   auto r = Nodes::Detail::makeRectangleGeometry({tl, tr, bl, br}, 4.0, pie, placement);
//   r.corners[0]                       // bottom right, then bottom left, top left, top right
//   r.innerOuterRadii                  // (inner², outer²) in centred units
//   auto hit = Nodes::Detail::rectangleBoundaryProbe(r, {1.0, 0.0});   // (1, 0), tangent (0, 1)
//   auto s = Nodes::Detail::makeSuperellipseGeometry(4.0, pie, placement);
//
// Centred space as in RectangleShape.hpp: the layer's box is [-1, 1]², y
// down. The inner radius is the smallest distance of the boundary from the
// centre less one pixel diagonal of the placement's space (clamped into
// [0, 1]), the outer radius the largest extent plus one pixel diagonal; both
// are given squared. Pure; never throws.
#pragma once

#include "TarvoCore/graphics/document/shapes/NodePie.hpp"
#include "TarvoCore/graphics/document/shapes/RectangleShape.hpp"

#include <array>
#include <optional>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

struct RectangleGeometry {
    Matrix4 unitMatrix{};  // placement space to centred space
    Matrix4 unitInverse{}; // centred space to placement space
    bool mirrored = false; // the linear part of unitMatrix reverses orientation
    // Bottom right, bottom left, top left, top right.
    std::array<RectangleCorner, 4> corners{};
    // The corner exponent, or exactly 2 for a sharp corner.
    std::array<double, 4> exponents{2.0, 2.0, 2.0, 2.0};
    Foundation::Math::double2 innerOuterRadii{};
    NodePie pie{};
};

struct SuperellipseGeometry {
    Matrix4 unitMatrix{};
    Matrix4 unitInverse{};
    bool mirrored = false;
    double exponent = 2.0;
    Foundation::Math::double2 innerOuterRadii{};
    NodePie pie{};
};

// A boundary point and a tangent of the boundary there.
struct BoundaryHit {
    Point point{};
    Point tangent{};
};

// Radii in the order top left, top right, bottom left, bottom right
// (placement units).
[[nodiscard]] RectangleGeometry makeRectangleGeometry(Foundation::Math::double4 const& radii, double exponent,
                                                      NodePie const& pie, Matrix4 const& placement) noexcept;
[[nodiscard]] SuperellipseGeometry makeSuperellipseGeometry(double exponent, NodePie const& pie,
                                                            Matrix4 const& placement) noexcept;

// The smallest distance from the centre to the arc of a rounded corner
// (index 1 to 4) with the given exponent: 33 samples, then 24 golden-section
// steps around the best one.
[[nodiscard]] double rectangleArcDistance(RectangleCorner const& corner, int index, double exponent) noexcept;

// Where the ray from the centre along the direction leaves the rectangle;
// nothing for a direction of negligible length or a degenerate corner curve.
[[nodiscard]] std::optional<BoundaryHit> rectangleBoundaryProbe(RectangleGeometry const& shape,
                                                                Point const& direction) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
