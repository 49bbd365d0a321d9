#include "TarvoCore/text/TextRaster.hpp"

#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/GlyphRasterCache.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <utility>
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
constexpr double fitTolerance = 1e-9;

// Lets go of a layout's memory, its copy of the text first of all (an
// assignment would keep the string's buffer).
void releaseLayout(TextLayout& layout) noexcept {
    [[maybe_unused]] TextLayout const released = std::move(layout);
}

[[nodiscard]] std::uint32_t fittingCharacters(TextLayout const& layout, double height) noexcept {
    std::uint32_t k = 0;
    for (LineFragment const& line : layout.lineFragments()) {
        if (line.rect.maxY() > height + fitTolerance)
            break;
        k = std::max(k, line.characterRange.end());
    }
    return k;
}

// Text points to pixels: T (m p), with T the local matrix without its scale.
[[nodiscard]] Path::Affine textToPixels(TextRasterPlacement const& placement) noexcept {
    std::array<double, 16> const& L = placement.localMatrix;
    double const sx = columnScale(L, 0), sy = columnScale(L, 1);
    double const m = placement.scale > 0.0 ? placement.scale : 1.0;
    return Path::Affine{L[0] / sx * m, L[1] / sx * m, L[4] / sy * m, L[5] / sy * m, L[12], L[13]};
}

// The pixel bounds of the box (the exact box edge is the outline's).
struct PixelBounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

[[nodiscard]] PixelBounds boxBounds(Path::Affine const& toPixels, double width, double height) noexcept {
    PixelBounds b;
    for (Path::Point const corner : {Path::Point{0, 0}, Path::Point{width, 0}, Path::Point{0, height}, Path::Point{width, height}}) {
        Path::Point const q = toPixels.apply(corner);
        b.minX = std::min(b.minX, q[0]), b.maxX = std::max(b.maxX, q[0]);
        b.minY = std::min(b.minY, q[1]), b.maxY = std::max(b.maxY, q[1]);
    }
    b.minX = std::floor(b.minX), b.minY = std::floor(b.minY);
    b.maxX = std::ceil(b.maxX), b.maxY = std::ceil(b.maxY);
    return b;
}

// The rows of the box (its y, in text units) that the pixels drawn into can
// show: the whole pixel bounds of the box mapped back. None when the
// placement cannot be inverted.
[[nodiscard]] std::optional<std::pair<double, double>> visibleRows(TextRasterPlacement const& placement, double width,
                                                                   double height) noexcept {
    Path::Affine const t = textToPixels(placement);
    double const det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || negligible(det) || !(std::fabs(det) > 1e-300))
        return std::nullopt;
    PixelBounds const b = boxBounds(t, width, height);
    double low = 1e300, high = -1e300;
    for (Path::Point const q : {Path::Point{b.minX, b.minY}, Path::Point{b.maxX, b.minY}, Path::Point{b.minX, b.maxY},
                                Path::Point{b.maxX, b.maxY}}) {
        // y of the inverse: (-b (x - tx) + a (y - ty)) / det.
        double const y = (-t.b * (q[0] - t.tx) + t.a * (q[1] - t.ty)) / det;
        low = std::min(low, y), high = std::max(high, y);
    }
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;
    return std::pair{low, high};
}

// How far a glyph may reach beyond its line: its baseline offset and
// several times its size (accents and stacked marks), for the largest of the
// text.
[[nodiscard]] double overhang(AttributedString const& text) noexcept {
    double size = 0.0, raise = 0.0;
    for (AttributeRun const& run : text.runs()) {
        TextAttributes const& a = run.attributes;
        double s = a.font ? a.font->size : systemFontSize;
        if (!std::isfinite(s) || s <= 0.0)
            s = systemFontSize;
        size = std::max(size, std::min(s, 100000.0));
        if (a.baselineOffset && std::isfinite(*a.baselineOffset))
            raise = std::max(raise, std::min(std::fabs(*a.baselineOffset), 100000.0));
    }
    return raise + 64.0 * size;
}

// The text laid out whole at the padded width (drawn without truncation),
// as far as it can show in the box: lines that lie wholly above or below
// what the pixels show are let go or not laid out. With a vertical
// alignment other than the top, the whole text is measured first.
[[nodiscard]] TextLayout layOutWhole(AttributedString const& text, TextRasterPlacement const& placement, double w,
                                     double h, double f, TextRasterLayout const& box, double& used) {
    double const top = placement.padding[1];
    std::optional<std::pair<double, double>> const rows = visibleRows(placement, box.width, box.height);
    if (!rows) {
        TextLayout layout = makeTextLayout(text, {w, unboundedHeight}, LineBreakMode::wordWrap);
        used = layout.usedRect().height;
        return layout;
    }
    used = 0.0;
    if (f != 0.0)
        used = makeTextLayout(text, {w, unboundedHeight}, LineBreakMode::wordWrap, {unboundedHeight, unboundedHeight})
                   .usedRect()
                   .height;
    double const y = top + (h - used) * f;
    double const margin = overhang(text);
    TextLayout layout = makeTextLayout(text, {w, unboundedHeight}, LineBreakMode::wordWrap,
                                       {rows->first - y - margin, rows->second - y + margin});
    if (f == 0.0)
        used = layout.usedRect().height;
    return layout;
}

} // namespace

namespace {

[[nodiscard]] std::optional<TextRasterLayout> layOut(AttributedString const& text, TextRasterPlacement const& placement) {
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

    double const f = placement.verticalAlignment == 1 ? 0.5 : placement.verticalAlignment == 2 ? 1.0 : 0.0;

    double used = 0.0;
    bool whole = !(h > 0.0);
    if (!whole) {
        // Laid out only as far as it takes to know whether it is taller than h.
        result.layout = makeTextLayout(text, {w, unboundedHeight}, LineBreakMode::wordWrap, {-unboundedHeight, h + fitTolerance});
        used = result.layout.usedRect().height;
        if (used > h) {
            std::uint32_t const k = fittingCharacters(result.layout, h);
            whole = k == 0;
            if (k > 0) {
                releaseLayout(result.layout);
                std::u16string const& s = text.string();
                std::uint32_t const e = contentsEnd(s, k - 1);
                bool restBlank = true;
                for (std::size_t i = k; i < s.size() && restBlank; ++i)
                    restBlank = isBlank(s[i]);
                if (e < k && !restBlank) {
                    AttributedString drawn = text.substring({0, e});
                    drawn.append(u"\u2026", text.attributesAt(e > 0 ? e - 1 : 0));
                    result.layout = makeTextLayout(drawn, {w, h}, LineBreakMode::truncateTail);
                } else {
                    result.layout = makeTextLayout(text, {w, h}, LineBreakMode::truncateTail);
                }
                used = result.layout.usedRect().height;
            }
        }
    }
    if (whole) {
        // Drawn whole, clipped to the box.
        releaseLayout(result.layout);
        result.layout = layOutWhole(text, placement, w, h, f, result, used);
    }
    result.x = p[0];
    result.y = p[1] + (h - used) * f;
    return result;
}

// The layouts of long texts drawn on this thread, so that a text drawn again
// in the same placement (a document drawn once more, each frame of a view)
// is laid out once: a text drawn whole is measured whole and laid out up to
// the lines its box shows, which for a long text centred on a small box is
// most of it. An entry keeps a copy of its text; copies share their
// characters until one of them appends, and the kept copy keeps them alive,
// so a text whose characters are the very ones of an entry, with equal
// runs, is the entry's text. The placement must be the same to the bit. The
// layout is a function of those alone (the fonts are the process's).
class LaidOutTexts {
public:
    [[nodiscard]] std::optional<TextRasterLayout> find(AttributedString const& text, TextRasterPlacement const& placement) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (&it->text.string() != &text.string() || !samePlacement(it->placement, placement) ||
                it->text.runs() != text.runs())
                continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().laid;
        }
        return std::nullopt;
    }

    void keep(AttributedString const& text, TextRasterPlacement const& placement, TextRasterLayout const& laid) {
        if (laid.layout.glyphs().size() > maxGlyphs)
            return; // copied out on each use: only the few lines of a box are worth it
        entries_.push_front(Entry{text, placement, laid});
        units_ += text.length();
        while (entries_.size() > 1 && (entries_.size() > maxEntries || units_ > maxUnits)) {
            units_ -= entries_.back().text.length();
            entries_.pop_back();
        }
    }

    // Texts shorter than this are laid out again.
    static constexpr std::uint32_t fromLength = 1u << 14;
    // At most this many entries, holding at most this many characters (an
    // entry of a longer text is the only one kept).
    static constexpr std::size_t maxEntries = 4;
    static constexpr std::size_t maxUnits = std::size_t{2} << 20;
    // A layout of more glyphs is not kept.
    static constexpr std::size_t maxGlyphs = std::size_t{1} << 16;

private:
    struct Entry {
        AttributedString text;
        TextRasterPlacement placement;
        TextRasterLayout laid;
    };

    [[nodiscard]] static bool samePlacement(TextRasterPlacement const& a, TextRasterPlacement const& b) noexcept {
        return std::memcmp(a.localMatrix.data(), b.localMatrix.data(), sizeof a.localMatrix) == 0 &&
               std::bit_cast<std::uint64_t>(a.scale) == std::bit_cast<std::uint64_t>(b.scale) &&
               std::memcmp(a.padding.data(), b.padding.data(), sizeof a.padding) == 0 &&
               a.verticalAlignment == b.verticalAlignment;
    }

    std::list<Entry> entries_; // most recently used first
    std::size_t units_ = 0;
};

} // namespace

std::optional<TextRasterLayout> layOutTextRaster(AttributedString const& text, TextRasterPlacement const& placement) {
    if (text.length() < LaidOutTexts::fromLength)
        return layOut(text, placement);
    thread_local LaidOutTexts laidOut;
    if (std::optional<TextRasterLayout> found = laidOut.find(text, placement))
        return found;
    std::optional<TextRasterLayout> laid = layOut(text, placement);
    if (laid)
        laidOut.keep(text, placement, *laid);
    return laid;
}

bool drawTextRaster(AttributedString const& text, TextRasterPlacement const& placement, RasterBuffer const& buffer) {
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0 || buffer.format.bitsPerComponent == 0)
        return false;
    clearRaster(buffer);
    std::optional<TextRasterLayout> laid = layOutTextRaster(text, placement);
    if (!laid)
        return true;

    Path::Affine const toPixels = textToPixels(placement);
    PixelBounds const bounds = boxBounds(toPixels, laid->width, laid->height);
    auto const clampPixel = [](double v, std::int32_t limit) {
        return static_cast<std::int32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
    };
    RasterClip const clip{clampPixel(bounds.minX, buffer.width), clampPixel(bounds.minY, buffer.height),
                          clampPixel(bounds.maxX, buffer.width), clampPixel(bounds.maxY, buffer.height)};

    Path::Point const origin{laid->x, laid->y};
    TextLayout const& layout = laid->layout;
    std::vector<Path::Subpath> shape;
    GlyphRasterCache& glyphs = threadGlyphRasterCache();
    // Each glyph's outline straight from its font, placed as
    // TextLayout::appendGlyphOutline places it.
    std::vector<std::shared_ptr<Font const>> const& fonts = layout.fonts();
    for (LaidOutGlyph const& g : layout.glyphs()) {
        if (!g.shown || g.font >= fonts.size() || !fonts[g.font])
            continue;
        Font const& font = *fonts[g.font];
        std::vector<PathElement> const& outline = font.glyphOutline(g.glyph);
        if (outline.empty())
            continue;
        double const s = g.size / font.metrics().unitsPerEm;
        rasteriseGlyphOutline(outline, s, Path::Point{g.position[0] + origin[0], g.position[1] + origin[1]}, toPixels, clip,
                              buffer, &glyphs);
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
