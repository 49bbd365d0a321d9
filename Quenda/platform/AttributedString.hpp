#pragma once

// A one-paragraph text with the attributes the kit's controls draw with: a
// font, a foreground colour and a paragraph style (alignment, line break).
//
//   AttributedString title{"Apply", font, colour, {NSTextAlignment::center, NSLineBreakMode::byTruncatingTail}};
//   Size size = title.size();
//   title.draw({{0, 0}, {80, 20}});      // from the rectangle's top, centred, cut with "…"

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/TextLayoutConversions.hpp"
#include "Quenda/platform/Font.hpp"

#include <string>

namespace Quenda::Platform {

struct ParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::left;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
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
