// Placing a layer's unit square for the shape coverage tests.
#pragma once

#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"

#include <cmath>

namespace TarvoCore::Tests::Nodes {

// The layer's unit square onto the box at (x, y) of size (w, h), turned by
// `angle` around its top-left corner.
[[nodiscard]] inline TarvoCore::Graphics::Document::Nodes::Matrix4 placement(double x, double y, double w, double h,
                                                                             double angle = 0.0) {
    auto m = TarvoCore::Graphics::Document::Nodes::Matrix4::identity();
    m(0, 0) = w * std::cos(angle);
    m(0, 1) = w * std::sin(angle);
    m(1, 0) = -h * std::sin(angle);
    m(1, 1) = h * std::cos(angle);
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

} // namespace TarvoCore::Tests::Nodes
