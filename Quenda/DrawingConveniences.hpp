#pragma once

// Drawing helpers: flipping the current coordinates so that y runs down
// within a rectangle, drawing a text vertically centred in a rectangle, and
// the whole range of a text in UTF-16 units.
//
//   flipVertically(*context, bounds);
//   drawVerticallyCentered("Opacity", bounds, {font, color});

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Font.hpp"
#include "Quenda/platform/GraphicsContext.hpp"

#include <cstddef>
#include <string_view>

namespace Quenda {

struct TextAttributes {
    Platform::FontRef font;
    ColorRef color;
};

// A range of text units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Translates by (0, height), then scales by (1, -1).
void flipVertically(Platform::GraphicsContext& context, const Rect& rect);
// The rectangle a text of the measured height is drawn into: R moved up by
// half the height it leaves.
[[nodiscard]] Rect verticallyCenteredRect(const Rect& rect, double measuredHeight) noexcept;
// Measures the text in the attributes and draws it, its first line at the
// top of the centred rectangle, into the current context (nothing without
// one).
void drawVerticallyCentered(std::string_view text, const Rect& rect, const TextAttributes& attributes);
// (0, the text's length in UTF-16 units); invalid UTF-8 bytes count one
// unit each.
[[nodiscard]] TextRange fullRange(std::string_view utf8) noexcept;

} // namespace Quenda
