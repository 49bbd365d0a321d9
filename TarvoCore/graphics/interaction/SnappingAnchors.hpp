#pragma once
// The nine anchors of a selection frame that snap while it moves, and the
// one nearest the pointer.
//
//   namespace Detail = TarvoCore::Graphics::Snapping::Detail;
//   const auto anchors = Detail::frameAnchors(frame);              // corners, edge midpoints, centre
//   std::size_t index = Detail::nearestSnappingAnchor(frame, p, false);   // 0 to 8
//
// The anchors of a frame matrix M, by index: the images of the unit corners
// (0, 0), (1, 0), (1, 1), (0, 1); the midpoints of the edges between corners
// 0 and 1, 1 and 2, 2 and 3, 3 and 0; the image of the centre (½, ½, ½).
// Pure; never throws.

#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstddef>

namespace TarvoCore::Graphics::Snapping::Detail {

using AnchorPoint = Foundation::Math::Vector::vec<double, 2>;

[[nodiscard]] inline std::array<AnchorPoint, 9>
frameAnchors(const Foundation::Math::Matrix::matrix<double, 4, 4>& m) noexcept {
    const auto map = [&](double x, double y, double z) {
        return AnchorPoint{{x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
                            x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1)}};
    };
    const AnchorPoint c0 = map(0.0, 0.0, 0.0), c1 = map(1.0, 0.0, 0.0), c2 = map(1.0, 1.0, 0.0),
                      c3 = map(0.0, 1.0, 0.0);
    const auto middle = [](const AnchorPoint& a, const AnchorPoint& b) {
        return AnchorPoint{{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])}};
    };
    return {c0, c1, c2, c3, middle(c0, c1), middle(c1, c2), middle(c2, c3), middle(c3, c0), map(0.5, 0.5, 0.5)};
}

// The index of the anchor nearest the point by squared distance, a later
// index winning only when strictly nearer; 8 (the centre) when forced.
[[nodiscard]] inline std::size_t nearestSnappingAnchor(const Foundation::Math::Matrix::matrix<double, 4, 4>& frame,
                                                       const AnchorPoint& point, bool forceCentre) noexcept {
    if (forceCentre) {
        return 8;
    }
    const std::array<AnchorPoint, 9> anchors = frameAnchors(frame);
    std::size_t best = 0;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const double dx = anchors[i][0] - point[0];
        const double dy = anchors[i][1] - point[1];
        const double distance = dx * dx + dy * dy;
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace TarvoCore::Graphics::Snapping::Detail
