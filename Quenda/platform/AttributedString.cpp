/*
 * Measures and draws a single line of styled text. draw settles the string to show first, since
 * the alignment depends on the width of the cut text, and then places the baseline one ascender
 * below the top.
 */
#include "Quenda/platform/AttributedString.hpp"

#include "Quenda/platform/GraphicsContext.hpp"

#include <algorithm>

namespace Quenda::Platform {

namespace {

// The text cut to the width with an ellipsis, one code point at a time.
[[nodiscard]] std::string truncatedAtTail(const std::string& text, const Font& font, double width) {
    if (font.measure(text).width <= width)
        return text;
    std::string kept = text;
    while (!kept.empty()) {
        // Drops the last UTF-8 code point.
        std::size_t end = kept.size() - 1;
        // Bytes of the form 10xxxxxx continue a code point, so the step back goes on to its lead
        // byte: for C3 A9 both bytes are dropped.
        while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80)
            --end;
        kept.resize(end);
        if (font.measure(kept + "\u2026").width <= width)
            return kept + "\u2026";
    }
    // Reached when not even the ellipsis alone fits.
    return {};
}

} // namespace

Size AttributedString::size() const {
    return font ? font->measure(string) : Size{};
}

Rect AttributedString::boundingRect(Size box) const {
    const Size measured = size();
    return {{0, 0}, {std::min(measured.width, box.width), measured.height}};
}

void AttributedString::draw(const Rect& rect) const {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !font || string.empty())
        return;
    const Rect r = rect.standardized();
    const std::string shown =
        paragraphStyle.lineBreakMode == NSLineBreakMode::byTruncatingTail ? truncatedAtTail(string, *font, r.width()) : string;
    const double width = font->measure(shown).width;
    double x = r.minX();
    if (paragraphStyle.alignment == NSTextAlignment::center)
        x = r.minX() + (r.width() - width) * 0.5;
    else if (paragraphStyle.alignment == NSTextAlignment::right)
        x = r.maxX() - width;
    const bool flipped = context->isFlipped();
    context->saveGState();
    // Mirrors y about the rectangle's middle. For a rectangle from 10 to 30, y becomes 40 - y, so
    // the text's top at 30 lands on 10, the upper edge in a flipped context.
    if (flipped)
        context->concat(AffineTransform{1, 0, 0, -1, 0, r.minY() + r.maxY()});
    context->drawText(shown, {x, r.maxY() - font->ascender()}, font, foregroundColor);
    context->restoreGState();
}

} // namespace Quenda::Platform
