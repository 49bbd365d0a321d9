#pragma once
// What the hover highlight keeps between frames: the highlighted node's
// box, the includes it highlights by their boxes, and one mask texture per
// shape it highlights, rasterised at `scale` and kept while `signature`
// (everything the masks depend on) and the scale stay the same.
//
//   View::HoverHighlight<Backend>& highlight = view.hoverHighlight;
//   if (highlight.active) { for (const auto& raster : highlight.rasters) ... }
//   highlight.reset();
//
// The preparation and the drawing are in HoverHighlight.hpp.

#include "TarvoCore/math/Matrix.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace TarvoCore::Graphics::View {

// The mask of one highlighted shape: level-space pixel `origin` is the
// mask's first texel, `size` its width and height.
template <typename Backend>
struct HoverHighlightRaster {
    typename Backend::Texture mask{};
    // The path shapes' second target; none for the other kinds.
    typename Backend::Texture coverage{};
    std::array<std::int32_t, 2> origin{};
    std::array<std::int32_t, 2> size{};
};

template <typename Backend>
struct HoverHighlight {
    using Matrix = Foundation::Math::Matrix::matrix<double, 4, 4>;

    bool active = false;
    // The unit square to document space: the highlighted node's box.
    Matrix boxMatrix = Matrix::identity();
    // Pixels per document unit the masks were made at.
    double scale = 1.0;
    std::uint64_t signature = 0;
    std::vector<HoverHighlightRaster<Backend>> rasters{};
    // The model matrices of the highlighted includes.
    std::vector<Matrix> includeMatrices{};

    // Nothing highlighted: the masks released.
    void reset() noexcept {
        active = false;
        boxMatrix = Matrix::identity();
        scale = 1.0;
        signature = 0;
        rasters.clear();
        includeMatrices.clear();
    }
};

} // namespace TarvoCore::Graphics::View
