#include "TarvoCore/text/TextRaster.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TarvoCore::Foundation::Text {

namespace {

[[nodiscard]] bool negligible(double x) noexcept {
    return std::fabs(x) < std::fabs(x) * 0x1p-50 + 0x1p-52;
}

[[nodiscard]] bool isLineTerminator(char16_t c) noexcept {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

[[nodiscard]] bool isBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t' || isLineTerminator(c) || c == 0x0B || c == 0x0C || c == 0xA0 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x3000 || c == 0x202F || c == 0x205F || c == 0x1680;
}

// The length of a column's first three elements; 1 when negligible.
[[nodiscard]] double columnScale(std::array<double, 16> const& L, int column) noexcept {
    double const s = std::sqrt(L[column * 4] * L[column * 4] + L[column * 4 + 1] * L[column * 4 + 1] +
                               L[column * 4 + 2] * L[column * 4 + 2]);
    return negligible(s) ? 1.0 : s;
}

// The end of the contents (before the terminator) of the text line holding
// character `index`.
[[nodiscard]] std::uint32_t contentsEnd(std::u16string const& s, std::uint32_t index) noexcept {
    std::uint32_t e = index;
    while (e < s.size() && !isLineTerminator(s[e]))
        ++e;
    return e;
}

// The end of the characters on the lines that fit in `height`; 0 when none does.
[[nodiscard]] std::uint32_t fittingCharacters(TextLayout const& layout, double height) noexcept {
    std::uint32_t k = 0;
    for (LineFragment const& line : layout.lineFragments()) {
        if (line.rect.maxY() > height + 1e-9)
            break;
        k = std::max(k, line.characterRange.end());
    }
    return k;
}

} // namespace

std::optional<TextRasterLayout> layOutTextRaster(AttributedString const& text, TextRasterPlacement const& placement) {
    std::array<double, 16> const& L = placement.localMatrix;
    double const sx = columnScale(L, 0), sy = columnScale(L, 1);
    double const m = placement.scale;
    TextRasterLayout result;
    result.width = m > 0.0 ? sx / m : sx;
    result.height = m > 0.0 ? sy / m : sy;
    auto const& p = placement.padding;
    double const w = result.width - p[0] - p[2];
    if (!(w > 0.0))
        return std::nullopt;
    double const h = result.height - p[1] - p[3];

    result.layout = makeTextLayout(text, {w, unboundedHeight}, LineBreakMode::wordWrap);
    double used = result.layout.usedRect().height;
    if (h > 0.0 && used > h) {
        std::uint32_t const k = fittingCharacters(result.layout, h);
        if (k > 0) {
            std::u16string const& s = text.string();
            std::uint32_t const e = contentsEnd(s, k - 1);
            bool restBlank = true;
            for (std::size_t i = k; i < s.size() && restBlank; ++i)
                restBlank = isBlank(s[i]);
            AttributedString drawn = text;
            if (e < k && !restBlank) {
                drawn = text.substring({0, e});
                drawn.append(u"\u2026", text.attributesAt(e > 0 ? e - 1 : 0));
            }
            result.layout = makeTextLayout(drawn, {w, h}, LineBreakMode::truncateTail);
            used = result.layout.usedRect().height;
        }
    }
    double const f = placement.verticalAlignment == 1 ? 0.5 : placement.verticalAlignment == 2 ? 1.0 : 0.0;
    result.x = p[0];
    result.y = p[1] + (h - used) * f;
    return result;
}

bool drawTextRaster(AttributedString const& text, TextRasterPlacement const& placement, RasterBuffer const& buffer) {
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0 || buffer.format.bitsPerComponent == 0)
        return false;
    clearRaster(buffer);
    std::optional<TextRasterLayout> laid = layOutTextRaster(text, placement);
    if (!laid)
        return true;

    // Text points to pixels: T (m p), with T the local matrix without its scale.
    std::array<double, 16> const& L = placement.localMatrix;
    double const sx = columnScale(L, 0), sy = columnScale(L, 1);
    double const m = placement.scale > 0.0 ? placement.scale : 1.0;
    Path::Affine const toPixels{L[0] / sx * m, L[1] / sx * m, L[4] / sy * m, L[5] / sy * m, L[12], L[13]};

    // The box clip: its pixel bounds (the exact box edge is the outline's).
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (Path::Point const corner :
         {Path::Point{0, 0}, Path::Point{laid->width, 0}, Path::Point{0, laid->height},
          Path::Point{laid->width, laid->height}}) {
        Path::Point const q = toPixels.apply(corner);
        minX = std::min(minX, q[0]), maxX = std::max(maxX, q[0]);
        minY = std::min(minY, q[1]), maxY = std::max(maxY, q[1]);
    }
    auto const clampPixel = [](double v, std::int32_t limit) {
        return static_cast<std::int32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    RasterClip const clip{clampPixel(std::floor(minX), buffer.width), clampPixel(std::floor(minY), buffer.height),
                          clampPixel(std::ceil(maxX), buffer.width), clampPixel(std::ceil(maxY), buffer.height)};

    Path::Point const origin{laid->x, laid->y};
    TextLayout const& layout = laid->layout;
    std::vector<Path::Subpath> shape;
    for (std::size_t g = 0; g < layout.glyphs().size(); ++g) {
        shape.clear();
        layout.appendGlyphOutline(g, shape, origin);
        if (!shape.empty())
            rasteriseOutline(shape, toPixels, clip, buffer);
    }
    for (auto const& bars : {layout.underlineRects(), layout.strikethroughRects()})
        for (TextRect const& bar : bars) {
            shape.clear();
            appendRectangle(shape, bar, origin);
            rasteriseOutline(shape, toPixels, clip, buffer);
        }
    return true;
}

} // namespace TarvoCore::Foundation::Text
