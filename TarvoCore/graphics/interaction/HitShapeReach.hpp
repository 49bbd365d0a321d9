#pragma once
// How far the material of a node draws beyond the outline of the shapes it
// is applied to: the reach of its hit shape.
//
//   double r = Detail::hitShapeReach(node.attachment->hitShape());        // the box tests
//   double r = Detail::hitShapeReach(node.attachment->hitShape(), 3.0);   // the point tests, tolerance 3
//
// A hit shape is either the material's own (a `whole` flag and a list of
// discs, each a centre and a radius) or a stand-in with `rings` (an offset
// and a half width each); both read the same. Pure; never throws.

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// The largest |offset| + max(tolerance, halfWidth) over the shape's rings
// (|centre| + max(tolerance, radius) over a material's discs); 0 without a
// shape, without rings, or when every ring reaches less than 0.
template <typename HitShape>
[[nodiscard]] double hitShapeReach(const HitShape* shape, double tolerance = 0.0) noexcept {
    double reach = 0.0;
    if (shape == nullptr) {
        return reach;
    }
    if constexpr (requires { shape->discs; }) {
        for (const auto& disc : shape->discs) {
            reach = std::max(reach, std::hypot(disc.centre[0], disc.centre[1]) + std::max(tolerance, disc.radius));
        }
    } else {
        for (const auto& ring : shape->rings) {
            reach = std::max(reach, std::hypot(ring.offset[0], ring.offset[1]) + std::max(tolerance, ring.halfWidth));
        }
    }
    return reach;
}

template <typename Node>
[[nodiscard]] double attachmentReach(const Node* node) noexcept {
    return node != nullptr && node->attachment ? hitShapeReach(node->attachment->hitShape()) : 0.0;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
