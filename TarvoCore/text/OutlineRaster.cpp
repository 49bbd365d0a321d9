/*
 * Fills vector outlines into pixel buffers of many component types, with FreeType working out the
 * coverage. Both public rasterising functions cut the clip to the buffer, build FreeType points
 * through OutlineBuilder in the thread's scratch storage, and hand that to renderOutline. There
 * the spans are either produced by FreeType, which calls back into paintSpans, or replayed from
 * the cache; both ways end in paintSpan, which blends them into the pixels. The FreeType library
 * and the scratch belong to the calling thread and are reused from call to call, so one outline
 * must be rendered before the next is built.
 */
#include "TarvoCore/text/OutlineRaster.hpp"

#include "TarvoCore/text/GlyphRasterCache.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace TarvoCore::Foundation::Text {

namespace {

using Channel = Image::Channel::Type;

// One FreeType library per thread: rendering touches the library's state,
// and text rasters run on whatever thread draws.
struct ThreadLibrary {
    FT_Library library = nullptr;
    ThreadLibrary() {
        // A failed start leaves the handle null, and the thread_local object is built once, so
        // both rasterising functions return false on that thread from then on.
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~ThreadLibrary() {
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    ThreadLibrary(ThreadLibrary const&) = delete;
    ThreadLibrary& operator=(ThreadLibrary const&) = delete;
};

[[nodiscard]] FT_Library threadLibrary() {
    thread_local ThreadLibrary library;
    return library.library;
}

// Signed types use only their non-negative half, so 127 is full coverage in Int8. The 64-bit
// literals are not exact in a double and become 2^63 and 2^64, which writeComponent has to allow
// for. Floating components are stored unscaled and need no entry.
[[nodiscard]] double fullScale(Channel type) noexcept {
    switch (type) {
    case Channel::Int8: return 127.0;
    case Channel::Int16: return 32767.0;
    case Channel::Int32: return 2147483647.0;
    case Channel::Int64: return 9223372036854775807.0;
    case Channel::UInt8: return 255.0;
    case Channel::UInt16: return 65535.0;
    case Channel::UInt32: return 4294967295.0;
    case Channel::UInt64: return 18446744073709551615.0;
    default: return 1.0;
    }
}

template <typename T>
[[nodiscard]] double load(std::byte const* p) noexcept {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return static_cast<double>(v);
}

template <typename T>
void store(std::byte* p, double v) noexcept {
    // The cast drops fractions and is undefined outside T's range, so callers round integer values
    // and keep them within the full scale first.
    T const value = static_cast<T>(v);
    std::memcpy(p, &value, sizeof(T));
}

// Half floats: only what coverage needs (0 to 1, rounded to nearest).
[[nodiscard]] double loadHalf(std::byte const* p) noexcept {
    std::uint16_t h;
    std::memcpy(&h, p, 2);
    int const exponent = (h >> 10) & 0x1F;
    double const mantissa = h & 0x3FF;
    double const value = exponent == 0 ? std::ldexp(mantissa, -24) : std::ldexp(1024.0 + mantissa, exponent - 25);
    return (h & 0x8000) != 0 ? -value : value;
}

void storeHalf(std::byte* p, double v) noexcept {
    v = std::clamp(v, 0.0, 1.0);
    std::uint16_t h = 0;
    if (v >= std::ldexp(1.0, -14)) {
        int exponent = 0;
        double const m = std::frexp(v, &exponent); // v = m 2^e, m in [0.5, 1)
        auto mantissa = static_cast<std::uint32_t>(std::nearbyint((m * 2.0 - 1.0) * 1024.0));
        // frexp gives m in [0.5, 1) while a half stores 1.x, so the exponent drops by one before
        // the bias of 15 is added: 0.5 has exponent 0, giving e = 14 and the bits 0x3800.
        int e = exponent - 1 + 15;
        // Rounding can carry into the exponent: 0.99999 gives 1023.98, which rounds to 1024 and
        // must become exactly 1.0. Left in the mantissa, the carry would be lost whenever e is
        // odd, because the bits are joined with an or.
        if (mantissa == 1024) {
            mantissa = 0;
            ++e;
        }
        h = static_cast<std::uint16_t>((e << 10) | mantissa);
    } else {
        // Below 2^-14 the value is a count of 2^-24 steps. If it rounds up to 1024, the bits
        // 0x0400 are already the smallest normal half, so no carry is needed here.
        h = static_cast<std::uint16_t>(std::nearbyint(v * std::ldexp(1.0, 24)));
    }
    std::memcpy(p, &h, 2);
}

// Component access as a fraction of full coverage.
[[nodiscard]] double readComponent(RasterBuffer const& b, std::byte const* p) noexcept {
    RasterFormat const& f = b.format;
    if (f.floating) {
        switch (f.bitsPerComponent) {
        case 16: return loadHalf(p);
        case 32: return load<float>(p);
        case 64: return load<double>(p);
        default: return static_cast<double>(load<long double>(p));
        }
    }
    bool const isSigned = b.type == Channel::Int8 || b.type == Channel::Int16 || b.type == Channel::Int32 ||
                          b.type == Channel::Int64;
    double const full = fullScale(b.type);
    switch (f.bitsPerComponent) {
    case 8: return (isSigned ? load<std::int8_t>(p) : load<std::uint8_t>(p)) / full;
    case 16: return (isSigned ? load<std::int16_t>(p) : load<std::uint16_t>(p)) / full;
    case 32: return (isSigned ? load<std::int32_t>(p) : load<std::uint32_t>(p)) / full;
    case 64: return (isSigned ? load<std::int64_t>(p) : load<std::uint64_t>(p)) / full;
    default: return 0.0;
    }
}

void writeComponent(RasterBuffer const& b, std::byte* p, double v) noexcept {
    RasterFormat const& f = b.format;
    // Clamping first bounds the integer casts below, and a sum above full coverage saturates
    // instead of wrapping.
    v = std::clamp(v, 0.0, 1.0);
    if (f.floating) {
        switch (f.bitsPerComponent) {
        case 16: storeHalf(p, v); return;
        case 32: store<float>(p, v); return;
        case 64: store<double>(p, v); return;
        default: store<long double>(p, v); return;
        }
    }
    bool const isSigned = b.type == Channel::Int8 || b.type == Channel::Int16 || b.type == Channel::Int32 ||
                          b.type == Channel::Int64;
    double const full = fullScale(b.type);
    double const scaled = std::nearbyint(v * full);
    switch (f.bitsPerComponent) {
    case 8: isSigned ? store<std::int8_t>(p, scaled) : store<std::uint8_t>(p, scaled); return;
    case 16: isSigned ? store<std::int16_t>(p, scaled) : store<std::uint16_t>(p, scaled); return;
    case 32: isSigned ? store<std::int32_t>(p, scaled) : store<std::uint32_t>(p, scaled); return;
    default:
        // 64-bit integers: full coverage is the largest value (the double
        // of the full scale rounds above it).
        if (scaled >= full) {
            std::uint64_t const top = isSigned ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                               : std::numeric_limits<std::uint64_t>::max();
            std::memcpy(p, &top, 8);
        } else {
            isSigned ? store<std::int64_t>(p, scaled) : store<std::uint64_t>(p, scaled);
        }
        return;
    }
}

// Paints coverage c (of 255) over pixels [x, x + length) of one row (rows
// downwards), source over, within the buffer.
// paintSpan's arithmetic for unsigned 8- and 16-bit components, without
// the per-component choice of format.
template <typename T>
void paintUnsigned(std::byte* line, std::size_t stride, std::uint32_t components, int x0, int x1, double c) noexcept {
    // This must match fullScale for the same type, or pixels would differ between this loop and
    // the general one in paintSpan.
    constexpr double full = sizeof(T) == 1 ? 255.0 : 65535.0;
    // Over a zero component the sum is c itself: its value is the span's
    // one value, worked out once.
    T const overZero = static_cast<T>(std::nearbyint(std::clamp(0.0 + c * (1.0 - 0.0), 0.0, 1.0) * full));
    for (int px = x0; px < x1; ++px) {
        std::byte* pixel = line + static_cast<std::size_t>(px) * stride;
        for (std::uint32_t k = 0; k < components; ++k) {
            std::byte* p = pixel + k * sizeof(T);
            T raw;
            std::memcpy(&raw, p, sizeof(T));
            if (raw == 0) {
                std::memcpy(p, &overZero, sizeof(T));
                continue;
            }
            double const v = static_cast<double>(raw) / full;
            // Source over with a full-scale source: each component moves towards full by the
            // fraction c of what is left. A stored 128 under coverage 128 becomes 128 + 128 * 127
            // / 255 = 191.7, stored as 192.
            double const painted = std::clamp(v + c * (1.0 - v), 0.0, 1.0);
            store<T>(p, std::nearbyint(painted * full));
        }
    }
}

void paintSpan(RasterBuffer const& b, int row, int x, int length, unsigned char coverage) noexcept {
    if (row < 0 || row >= b.height)
        return;
    std::byte* const line = b.data + static_cast<std::size_t>(row) * b.bytesPerRow;
    std::size_t const stride = b.format.bytesPerPixel();
    std::size_t const component = b.format.bitsPerComponent / 8;
    double const c = coverage / 255.0;
    // A span from -3 of length 5 in a buffer 10 wide paints columns 0 and 1. A span wholly outside
    // gives x1 <= x0 and the loops do nothing.
    int const x0 = std::max(0, x);
    int const x1 = std::min(b.width, x + length);
    if (!b.format.floating && b.type == Channel::UInt8 && b.format.bitsPerComponent == 8) {
        paintUnsigned<std::uint8_t>(line, stride, b.format.components, x0, x1, c);
        return;
    }
    if (!b.format.floating && b.type == Channel::UInt16 && b.format.bitsPerComponent == 16) {
        paintUnsigned<std::uint16_t>(line, stride, b.format.components, x0, x1, c);
        return;
    }
    for (int px = x0; px < x1; ++px) {
        std::byte* pixel = line + static_cast<std::size_t>(px) * stride;
        for (std::uint32_t k = 0; k < b.format.components; ++k) {
            std::byte* p = pixel + k * component;
            double const v = readComponent(b, p);
            writeComponent(b, p, v + c * (1.0 - v));
        }
    }
}

struct SpanTarget {
    // FreeType hands this struct back through its user pointer, so it has to live until the render
    // call returns.
    RasterBuffer const* buffer;
    // Recording for the cache: the spans relative to the outline's corner
    // pixel (column `x`, FreeType row `y`).
    std::vector<GlyphSpan>* recorded = nullptr;
    FT_Pos x = 0;
    FT_Pos y = 0;
};

void paintSpans(int y, int count, FT_Span const* spans, void* user) {
    SpanTarget const& target = *static_cast<SpanTarget*>(user);
    // FreeType's rows count upwards; ours downwards (see toFreeType).
    for (int s = 0; s < count; ++s) {
        // Row y upwards spans y to y + 1, which downwards is row -y - 1: FreeType's row -5 is
        // buffer row 4.
        paintSpan(*target.buffer, -y - 1, spans[s].x, spans[s].len, spans[s].coverage);
        // Painting and recording share one pass. Rows are stored from the outline's bottom row, so
        // they are zero or negative: with the corner at -8, row -5 is recorded as -3.
        if (target.recorded != nullptr)
            target.recorded->push_back({static_cast<std::int32_t>(target.y - y), static_cast<std::int32_t>(spans[s].x - target.x),
                                        spans[s].len, spans[s].coverage});
    }
}

// The outline's points, tags and contour ends, kept by each thread from
// call to call.
struct OutlineScratch {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    GlyphRasterKey key;
    std::vector<GlyphSpan> spans;
};

[[nodiscard]] OutlineScratch& threadScratch() noexcept {
    thread_local OutlineScratch scratch;
    return scratch;
}

} // namespace

std::optional<RasterFormat> rasterFormat(Image::Channel::Type type, Image::Channel::Format format) noexcept {
    using F = Image::Channel::Format;
    RasterFormat r;
    switch (type) {
    case Channel::Int8:
    case Channel::UInt8: r.bitsPerComponent = 8; break;
    case Channel::Int16:
    case Channel::UInt16: r.bitsPerComponent = 16; break;
    case Channel::Half: r.bitsPerComponent = 16, r.floating = true; break;
    case Channel::Int32:
    case Channel::UInt32: r.bitsPerComponent = 32; break;
    case Channel::Float: r.bitsPerComponent = 32, r.floating = true; break;
    case Channel::Int64:
    case Channel::UInt64: r.bitsPerComponent = 64; break;
    case Channel::Double: r.bitsPerComponent = 64, r.floating = true; break;
    case Channel::LDouble:
        r.bitsPerComponent = 128, r.floating = true;
        // readComponent and writeComponent copy sizeof(long double) bytes, which has to equal the
        // 128 bits announced here; elsewhere the type is refused.
        if (sizeof(long double) != 16)
            return std::nullopt;
        break;
    default: return std::nullopt;
    }
    switch (format) {
    case F::A:
    case F::D:
    case F::S: r.alpha = RasterAlpha::only, r.components = 1; break;
    case F::Y:
    case F::R: r.components = 1; break;
    case F::YA: r.alpha = RasterAlpha::last, r.components = 2; break;
    case F::RG:
    case F::DS: r.components = 2; break;
    case F::RGB: r.components = 3; break;
    case F::RGBA: r.alpha = RasterAlpha::last, r.components = 4; break;
    default: return std::nullopt;
    }
    return r;
}

void clearRaster(RasterBuffer const& buffer) noexcept {
    if (buffer.data == nullptr || buffer.height <= 0 || buffer.width <= 0)
        return;
    // The pixels only: a buffer may be a region of wider rows.
    std::size_t const pixels = std::min(buffer.bytesPerRow, buffer.format.bytesPerPixel() * static_cast<std::size_t>(buffer.width));
    if (pixels == buffer.bytesPerRow) {
        std::memset(buffer.data, 0, buffer.bytesPerRow * static_cast<std::size_t>(buffer.height));
        return;
    }
    for (std::int32_t y = 0; y < buffer.height; ++y)
        std::memset(buffer.data + static_cast<std::size_t>(y) * buffer.bytesPerRow, 0, pixels);
}

namespace {

// The outline being built in FreeType's terms: points mapped to pixels,
// clamped, in 26.6 fixed point with y upwards, closed into contours (a
// contour of one point is dropped).
class OutlineBuilder {
public:
    OutlineBuilder(OutlineScratch& scratch, Path::Affine const& toPixels, RasterClip const& clip) noexcept
        : scratch_(scratch), toPixels_(toPixels), lowX_(clip.x0 - margin), highX_(clip.x1 + margin),
          lowY_(clip.y0 - margin), highY_(clip.y1 + margin) {
        scratch_.points.clear();
        scratch_.tags.clear();
        scratch_.contours.clear();
    }

    void add(Path::Point const& p, char tag) {
        std::vector<FT_Vector>& points = scratch_.points;
        // FreeType counts points in a short, so 32767 is the most that fits. The flag makes usable
        // refuse the whole outline, since a cut-off one would fill wrongly.
        if (points.size() >= static_cast<std::size_t>(std::numeric_limits<short>::max())) {
            tooMany_ = true; // more than FreeType's outlines hold
            return;
        }
        Path::Point const q = toPixels_.apply(p);
        // A NaN or infinity is noted here and replaced by 0 below, because lround has no defined
        // result for it; usable then rejects the outline.
        finite_ = finite_ && std::isfinite(q[0]) && std::isfinite(q[1]);
        double const x = std::clamp(std::isfinite(q[0]) ? q[0] : 0.0, lowX_, highX_);
        double const y = std::clamp(std::isfinite(q[1]) ? q[1] : 0.0, lowY_, highY_);
        // 26.6 fixed point, y upwards.
        points.push_back({static_cast<FT_Pos>(std::lround(x * 64.0)), static_cast<FT_Pos>(std::lround(-y * 64.0))});
        // Tags stay parallel to points, which endContour relies on when it cuts both back. The y
        // value is negated above: 10.5 pixels down is stored as -672.
        scratch_.tags.push_back(tag);
    }

    // Ends the contour begun by the last one ended.
    void endContour() {
        std::vector<FT_Vector>& points = scratch_.points;
        // FreeType wants the index of each contour's last point, so a first contour of four points
        // stores 3. A lone point encloses nothing and is removed with its tag; an empty contour
        // changes nothing, which lets callers end one before the first move.
        if (points.size() - start_ >= 2) {
            scratch_.contours.push_back(static_cast<short>(points.size() - 1));
        } else {
            points.resize(start_);
            scratch_.tags.resize(start_);
        }
        start_ = points.size();
    }

    // No point added since the last contour ended.
    [[nodiscard]] bool atContourStart() const noexcept { return scratch_.points.size() == start_; }
    // Every point finite and few enough for FreeType, and a contour to fill.
    [[nodiscard]] bool usable() const noexcept { return finite_ && !tooMany_ && !scratch_.contours.empty(); }

private:
    // Points far outside the clip box are clamped (a 4096-pixel margin keeps
    // every edge that can reach the box as it is, for glyph-sized shapes, and
    // the fixed-point numbers small).
    static constexpr double margin = 4096.0;

    OutlineScratch& scratch_;
    Path::Affine const& toPixels_;
    double lowX_, highX_, lowY_, highY_;
    std::size_t start_ = 0;
    bool finite_ = true;
    bool tooMany_ = false;
};

// The clip within the buffer, empty when nothing of it is.
[[nodiscard]] bool clipToBuffer(RasterClip& clip, RasterBuffer const& buffer) noexcept {
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0 || buffer.format.bitsPerComponent == 0)
        return false;
    // The caller's clip is narrowed in place, so later steps see only buffer pixels: -5 to 20 in a
    // width of 10 becomes 0 to 10. An inverted or disjoint clip fails the test below.
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, buffer.width);
    clip.y1 = std::min(clip.y1, buffer.height);
    return clip.x0 < clip.x1 && clip.y0 < clip.y1;
}

bool renderOutline(OutlineScratch& scratch, FT_Library library, RasterClip const& clip, RasterBuffer const& buffer,
                   GlyphRasterCache* cache);

} // namespace

// Returns false when the clip is empty, the thread has no FreeType library, the outline is
// unusable or rendering fails; an outline that merely misses the clip counts as success. Each
// drawing segment's range includes the point it starts from, so its size tells the curve: 2 for a
// line, 3 for a quad, 4 for a cubic.
bool rasteriseOutline(std::span<Path::Subpath const> subpaths, Path::Affine const& toPixels, RasterClip clip,
                      RasterBuffer const& buffer, GlyphRasterCache* cache) {
    if (!clipToBuffer(clip, buffer))
        return false;
    FT_Library const library = threadLibrary();
    if (library == nullptr)
        return false;
    OutlineScratch& scratch = threadScratch();
    OutlineBuilder outline(scratch, toPixels, clip);
    for (Path::Subpath const& subpath : subpaths) {
        Path::SubpathView const view = Path::viewOf(subpath);
        for (std::size_t c = 0; c < view.commandCount(); ++c) {
            if (!view.validCommand(c))
                continue;
            Path::PointRange const r = view.segments[c];
            char const letter = view.commands[c];
            if (letter == 'M') {
                // A move begins a new contour.
                outline.endContour();
                if (r.size() >= 1)
                    outline.add(view.points[r.end - 1], FT_CURVE_TAG_ON);
                continue;
            }
            if (r.size() < 2)
                continue; // "Z": FreeType closes every contour
            // The segment's start is normally the point added last. It is added only when the
            // contour has no point yet.
            if (outline.atContourStart())
                outline.add(view.points[r.begin], FT_CURVE_TAG_ON);
            if (r.size() == 3) {
                outline.add(view.points[r.begin + 1], FT_CURVE_TAG_CONIC);
            } else if (r.size() == 4) {
                // FreeType accepts cubic control points only in consecutive pairs between on-curve
                // points.
                outline.add(view.points[r.begin + 1], FT_CURVE_TAG_CUBIC);
                outline.add(view.points[r.begin + 2], FT_CURVE_TAG_CUBIC);
            }
            outline.add(view.points[r.end - 1], FT_CURVE_TAG_ON);
        }
        // Ending here closes open subpaths too, and keeps the next subpath from running on from
        // this one.
        outline.endContour();
    }
    if (!outline.usable())
        return false;
    return renderOutline(scratch, library, clip, buffer, cache);
}

bool rasteriseGlyphOutline(std::span<PathElement const> elements, double scale, Path::Point origin,
                           Path::Affine const& toPixels, RasterClip clip, RasterBuffer const& buffer,
                           GlyphRasterCache* cache) {
    if (!clipToBuffer(clip, buffer))
        return false;
    FT_Library const library = threadLibrary();
    if (library == nullptr)
        return false;
    OutlineScratch& scratch = threadScratch();
    OutlineBuilder outline(scratch, toPixels, clip);
    // The subpaths appendPathElement would make, point by point: a move
    // starts one, a line or curve goes on from its last point.
    bool begun = false;
    Path::Point last{};
    for (PathElement const& e : elements) {
        // Glyph units have y upwards and the origin's space y downwards, hence the minus. With
        // scale 0.01 and origin (20, 50), the point (300, 700) lands at (23, 43), before toPixels
        // is applied.
        auto const at = [&](std::size_t i) {
            return Path::Point{origin[0] + e.points[i][0] * scale, origin[1] - e.points[i][1] * scale};
        };
        switch (e.kind) {
        case PathElement::Kind::move:
            outline.endContour();
            last = at(0);
            outline.add(last, FT_CURVE_TAG_ON);
            begun = true;
            continue;
        case PathElement::Kind::close: continue;
        default: break;
        }
        // Drawing elements before the first move have no start point and are passed over, as in
        // appendPathElement.
        if (!begun)
            continue;
        if (outline.atContourStart())
            outline.add(last, FT_CURVE_TAG_ON);
        if (e.kind == PathElement::Kind::quad) {
            outline.add(at(0), FT_CURVE_TAG_CONIC);
            last = at(1);
        } else if (e.kind == PathElement::Kind::cubic) {
            outline.add(at(0), FT_CURVE_TAG_CUBIC);
            outline.add(at(1), FT_CURVE_TAG_CUBIC);
            last = at(2);
        } else {
            last = at(0);
        }
        outline.add(last, FT_CURVE_TAG_ON);
    }
    outline.endContour();
    if (!outline.usable())
        return false;
    return renderOutline(scratch, library, clip, buffer, cache);
}

namespace {

// Expects a usable outline in scratch and a clip already inside the buffer, then chooses between
// painting directly, replaying a cached entry and recording a new one.
bool renderOutline(OutlineScratch& scratch, FT_Library library, RasterClip const& clip, RasterBuffer const& buffer,
                   GlyphRasterCache* cache) {
    std::vector<FT_Vector>& points = scratch.points;
    std::vector<char>& tags = scratch.tags;
    std::vector<short>& contours = scratch.contours;

    // The FT_Outline only borrows the scratch vectors, so they must not grow until rendering ends,
    // and nothing is freed here. The counts fit a short: at most 32767 points, and at least two
    // points to a contour.
    FT_Outline outline{};
    outline.n_points = static_cast<short>(points.size());
    outline.n_contours = static_cast<short>(contours.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contours.data();
    outline.flags = FT_OUTLINE_NONE;

    SpanTarget target{&buffer};
    FT_Raster_Params params{};
    params.source = &outline;
    // Direct mode sends spans to the callback instead of a bitmap, and the clip flag makes
    // FreeType honour clip_box, which keeps paintSpan within the clip.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &paintSpans;
    params.user = &target;
    // The clip box narrowed to the outline's pixels: FreeType sweeps the
    // whole box band by band, decomposing the outline again for each band.
    FT_BBox box{std::numeric_limits<FT_Pos>::max(), std::numeric_limits<FT_Pos>::max(),
                std::numeric_limits<FT_Pos>::min(), std::numeric_limits<FT_Pos>::min()};
    for (FT_Vector const& p : points) {
        box.xMin = std::min(box.xMin, p.x), box.yMin = std::min(box.yMin, p.y);
        box.xMax = std::max(box.xMax, p.x), box.yMax = std::max(box.yMax, p.y);
    }
    // Whole pixels around the control points' box (which holds the outline).
    auto const floorPixel = [](FT_Pos v) { return static_cast<FT_Pos>(v >= 0 ? v / 64 : -((-v + 63) / 64)); };
    // floorPixel rounds down for negatives too: -1 gives -1 and -65 gives -2, where plain division
    // gives 0 and -1. The upper bounds are exclusive, so x from 70 to 200 covers columns 1 to 3
    // and the box ends at 4. Flipping y swaps the clip's ends, so -y1 is the bottom and -y0 the
    // top.
    params.clip_box = {std::max<FT_Pos>(clip.x0, floorPixel(box.xMin)), std::max<FT_Pos>(-clip.y1, floorPixel(box.yMin)),
                       std::min<FT_Pos>(clip.x1, floorPixel(box.xMax) + 1), std::min<FT_Pos>(-clip.y0, floorPixel(box.yMax) + 1)};
    if (params.clip_box.xMin >= params.clip_box.xMax || params.clip_box.yMin >= params.clip_box.yMax)
        return true; // nothing of it lies in the clip
    // A shape wholly within the clip rasterises to the same spans wherever
    // whole pixels move it: those of its outline relative to its corner.
    bool const within = params.clip_box.xMin == floorPixel(box.xMin) && params.clip_box.yMin == floorPixel(box.yMin) &&
                        params.clip_box.xMax == floorPixel(box.xMax) + 1 &&
                        params.clip_box.yMax == floorPixel(box.yMax) + 1;
    // Only a whole outline is cached: a clipped one would record the visible spans alone, and a
    // later draw elsewhere would replay it with parts missing. Outlines with many points or few
    // rows are also drawn directly, without building a key.
    if (cache == nullptr || !within || points.size() > glyphCachePoints ||
        params.clip_box.yMax - params.clip_box.yMin < glyphCacheRows)
        return FT_Outline_Render(library, &outline, &params) == 0;
    target.x = params.clip_box.xMin;
    target.y = params.clip_box.yMin;
    GlyphRasterKey& key = scratch.key;
    // Taking away the corner's whole pixels leaves the phase in the key: x = 200 with corner 3
    // gives 200 - 192 = 8, and the same glyph five pixels on, 520 with corner 8, also gives 8.
    key.points.clear();
    for (FT_Vector const& p : points) {
        // Within a clip of short spans, well inside 32 bits.
        key.points.push_back(static_cast<std::int32_t>(p.x - target.x * 64));
        key.points.push_back(static_cast<std::int32_t>(p.y - target.y * 64));
    }
    key.tags.assign(tags.begin(), tags.end());
    key.contours.assign(contours.begin(), contours.end());
    std::size_t const hash = GlyphRasterCache::hashOf(key);
    if (std::vector<GlyphSpan> const* spans = cache->find(key, hash)) {
        // Undoes the recording: with the corner at -8 and a stored row of -3, FreeType's row is -5
        // and the buffer row 4. With the corner two pixels lower, at -10, the same span is painted
        // on row 6.
        for (GlyphSpan const& span : *spans)
            paintSpan(buffer, -static_cast<int>(target.y - span.row) - 1, static_cast<int>(span.x + target.x), span.length,
                      span.coverage);
        return true;
    }
    std::vector<GlyphSpan>& recorded = scratch.spans;
    recorded.clear();
    target.recorded = &recorded;
    // After a failure the recorded spans may be incomplete, so nothing is stored; spans already
    // painted stay in the buffer.
    if (FT_Outline_Render(library, &outline, &params) != 0)
        return false;
    // Both are copied into the cache, so the scratch keeps its own storage for the next glyph.
    cache->insert(key, hash, recorded);
    return true;
}

} // namespace

// Reads the pixel's first component only, as a fraction of full coverage; coordinates outside the
// buffer give 0.
double rasterValue(RasterBuffer const& buffer, std::int32_t x, std::int32_t y) noexcept {
    if (buffer.data == nullptr || x < 0 || y < 0 || x >= buffer.width || y >= buffer.height ||
        buffer.format.bitsPerComponent == 0)
        return 0.0;
    std::byte const* pixel = buffer.data + static_cast<std::size_t>(y) * buffer.bytesPerRow +
                             static_cast<std::size_t>(x) * buffer.format.bytesPerPixel();
    return readComponent(buffer, pixel);
}

} // namespace TarvoCore::Foundation::Text
