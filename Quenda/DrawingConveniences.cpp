/*
 * Places and measures text for drawing: one part shifts a rectangle by the measured text height
 * and finds the baseline in it, another counts UTF-16 units directly from UTF-8 bytes, and a third
 * flips the y axis.
 */
#include "Quenda/DrawingConveniences.hpp"

namespace Quenda {

void flipVertically(Platform::GraphicsContext& context, const Rect& rect) {
    context.concat(Platform::AffineTransform::translation(0, rect.size.height).scaled(1, -1));
}

Rect verticallyCenteredRect(const Rect& rect, double measuredHeight) noexcept {
    // The size is unchanged: a height of 20 with 12 measured moves the origin by 4, and a text of
    // 30 moves it by −5.
    return {{rect.minX(), rect.minY() + (rect.size.height - measuredHeight) * 0.5}, rect.size};
}

void drawVerticallyCentered(std::string_view text, const Rect& rect, const TextAttributes& attributes) {
    Platform::GraphicsContext* context = Platform::GraphicsContext::current();
    if (!context || !attributes.font)
        return;
    const Size measured = Platform::GraphicsContext::measureText(text, attributes.font);
    const Rect target = verticallyCenteredRect(rect, measured.height);
    // The first line starts at the top of the rectangle.
    const double ascender = attributes.font->ascender();
    // The top edge is minY in a flipped context and maxY otherwise. Flipped, with minY 4 and an
    // ascender of 9, the baseline is at 13.
    const Point baseline = context->isFlipped() ? Point{target.minX(), target.minY() + ascender}
                                                : Point{target.minX(), target.maxY() - ascender};
    context->drawText(text, baseline, attributes.font, attributes.color);
}

TextRange fullRange(std::string_view utf8) noexcept {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The length check comes before the loop reads continuation bytes, which keeps a sequence
        // cut off at the end from being read past the text.
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++units;
            // Stepping a single byte lets a valid character right after a broken lead byte still
            // be counted as itself.
            ++i;
            continue;
        }
        // A four-byte sequence becomes a surrogate pair, two units; shorter ones take one.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return {0, units};
}

} // namespace Quenda
