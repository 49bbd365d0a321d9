#pragma once

// A one-paragraph text with the attributes the kit's controls draw with: a
// font, a foreground colour and a paragraph style (alignment, line break).
//
//   AttributedString title{"Apply", font, colour, {TextAlignment::center, LineBreakMode::truncatingTail}};
//   Size size = title.size();
//   title.draw({{0, 0}, {80, 20}});      // from the rectangle's top, centred, cut with "…"

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Font.hpp"

#include <string>

namespace Quenda::Platform {

enum class TextAlignment : int { left = 0, center = 1, right = 2, justified = 3, natural = 4 };
enum class LineBreakMode : int {
    wordWrapping = 0,
    charWrapping = 1,
    clipping = 2,
    truncatingHead = 3,
    truncatingTail = 4,
    truncatingMiddle = 5
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::wordWrapping;
    // The platform's default paragraph style.
    [[nodiscard]] static ParagraphStyle defaultStyle() { return {}; }
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct AttributedString {
    std::string string;
    FontRef font;
    ColorRef foregroundColor;
    ParagraphStyle paragraphStyle;

    // The measured size of the text in its font (zero without a font).
    [[nodiscard]] Size size() const;
    // The rectangle the text takes from the origin when laid out from the
    // top of a box of the size (line fragment origin): its measured size,
    // no wider than the box.
    [[nodiscard]] Rect boundingRect(Size box) const;
    // Draws the text from the top of the rectangle in the current context,
    // placed by the alignment and, when truncating at the tail, cut with
    // "…" to the rectangle's width. A flipped context draws it upright.
    void draw(const Rect& rect) const;
};

} // namespace Quenda::Platform
