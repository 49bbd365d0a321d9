#pragma once
// Where each shown page lies on the canvas in the current view mode: one
// placement per placed page, with its page-to-canvas transform, the part of
// the page it shows and its opacity, in drawing order (back to front).
//
//   std::vector<View::Detail::PagePlacement> placements =
//       View::Detail::makePlacements(*viewController, *documentController, *interactionController);
//   for (const auto& placement : placements) { ... placement.transform ... placement.clipBox ... }
//
// By the mode's index in the mode variant: split pages (1) lays pages 0 and
// 1 over each other, each clipped to its side of the divider; adjacent pages
// (2) puts pages 0 and 1 side by side, 16 units apart; stacked pages (3)
// fans every shown page out behind the first, the last one drawn first; the
// single page view and every working mode (0, 4 and above) place page 0.
// A shown page the mode asks for but the document does not show is left
// out. Pure; fails only for exhausted memory.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace TarvoCore::Graphics::View::Detail {

struct PagePlacement {
    // The shown page, as the document controller lists it.
    Foundation::Locator::IndexPath pagePath{};
    // Page (document) space to canvas world space.
    Matrix4 transform = Matrix4::identity();
    // The part of the page rectangle shown, in page units.
    Foundation::Geometry::AlignedBox<Vector2> clipBox{};
    float opacity = 1.0f;
};

// The gap between adjacent pages, and the largest shift of stacked pages.
inline constexpr double adjacentPageGap = 16.0;
inline constexpr double stackedPageShift = 16.0;

// The placements of the shown pages of a document of `documentSize` in the
// mode of index `modeIndex`, with the split view's divider.
[[nodiscard]] inline std::vector<PagePlacement> makePlacements(const Vector2& documentSize,
                                                               const Foundation::Locator::IndexPathList& shownPages,
                                                               std::size_t modeIndex, double dividerPosition,
                                                               DividerOrientation dividerOrientation) {
    const double w = documentSize[0];
    const double h = documentSize[1];
    std::vector<PagePlacement> placements;
    const auto add = [&](std::size_t i) {
        if (i < shownPages.size()) {
            placements.push_back({shownPages[i], Matrix4::identity(), {Vector2{{0.0, 0.0}}, Vector2{{w, h}}}, 1.0f});
        }
    };
    switch (modeIndex) {
    case 1: {
        add(0);
        add(1);
        if (placements.size() < 2) {
            break;
        }
        // NaN stays NaN, which no clip box holds.
        const double p = dividerPosition < 0.0 ? 0.0 : dividerPosition > 1.0 ? 1.0 : dividerPosition;
        if (dividerOrientation != DividerOrientation::Horizontal) {
            placements[0].clipBox = {Vector2{{0.0, 0.0}}, Vector2{{p * w, h}}};
            placements[1].clipBox = {Vector2{{p * w, 0.0}}, Vector2{{w, h}}};
        } else {
            placements[0].clipBox = {Vector2{{0.0, 0.0}}, Vector2{{w, p * h}}};
            placements[1].clipBox = {Vector2{{0.0, p * h}}, Vector2{{w, h}}};
        }
        break;
    }
    case 2:
        add(0);
        add(1);
        for (std::size_t i = 0; i < placements.size(); ++i) {
            placements[i].transform =
                Foundation::Math::Matrix::translation(Vector3{{double(i) * (w + adjacentPageGap), 0.0, 0.0}});
        }
        break;
    case 3: {
        for (std::size_t i = 0; i < shownPages.size(); ++i) {
            add(i);
        }
        if (placements.size() < 2) {
            break;
        }
        std::reverse(placements.begin(), placements.end());
        const std::size_t n = placements.size();
        const Vector3 centre{{w / 2.0, h / 2.0, 0.0}};
        for (std::size_t k = 0; k < n; ++k) {
            PagePlacement& placement = placements[n - 1 - k];
            const double fraction = double(k) / double(n);
            const double angle = -double(k) * std::numbers::pi / (12.0 * double(n));
            const Matrix4 rotation = Foundation::Math::Matrix::rotate(centre, Vector3{{0.0, 0.0, 1.0}}, angle);
            const Matrix4 shift = Foundation::Math::Matrix::translation(Vector3{{0.0, stackedPageShift * fraction, 0.0}});
            placement.transform = Foundation::Math::Matrix::then(rotation, shift);
            placement.opacity = static_cast<float>(std::exp(-4.0 * fraction));
        }
        break;
    }
    default:
        add(0);
        break;
    }
    return placements;
}

// The placements for the canvas's controllers: the document size and shown
// pages of the document controller, the mode of the interaction controller
// and the divider of the view.
template <typename Backend, typename DocumentController, typename InteractionController>
[[nodiscard]] std::vector<PagePlacement> makePlacements(const ViewController<Backend, DocumentController>& view,
                                                        const DocumentController& document,
                                                        const InteractionController& interaction) {
    return makePlacements(Vector2{{document.document.size[0], document.document.size[1]}}, document.shownPagePaths,
                          interaction.interaction.index(), view.dividerPosition, view.dividerOrientation);
}

} // namespace TarvoCore::Graphics::View::Detail
