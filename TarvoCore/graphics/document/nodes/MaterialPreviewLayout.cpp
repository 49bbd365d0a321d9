/*
 * Turns the requested inset and reference size into whole-pixel drawing bounds, limiting the inset
 * before the inner size and the scale are derived from it.
 */
#include "TarvoCore/graphics/document/nodes/MaterialPreviewLayout.hpp"

#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Renderer {

MaterialPreviewFrame materialPreviewFrame(MaterialPreviewLayout const& layout, std::int32_t width,
                                          std::int32_t height) noexcept {
    namespace Detail = Document::Nodes::Detail;
    // An infinite inset counts as 0 too, not as the limit.
    std::int32_t const rounded = std::isfinite(layout.inset) ? Detail::saturatingInt32(std::round(layout.inset)) : 0;
    // For 100 x 51 the limit is (51 - 1) / 2 = 25, which leaves an inner height of 1; the outer
    // max keeps the upper bound of the clamp from falling below its lower one.
    std::int32_t const limit = std::max((std::min(width, height) - 1) / 2, 0);
    MaterialPreviewFrame frame;
    frame.inset = std::clamp(rounded, 0, limit);
    frame.width = width - 2 * frame.inset;
    frame.height = height - 2 * frame.inset;
    if (layout.referenceSize > 0.0) {
        frame.scale = static_cast<double>(std::min(frame.width, frame.height)) / layout.referenceSize;
    }
    return frame;
}

} // namespace TarvoCore::Graphics::Renderer
