// Rasterising outlines on the CPU straight into a caller's pixel buffer with
// FreeType's anti-aliasing renderer (direct spans, non-zero winding): each
// call paints one shape (a glyph, a bar) in white over what the buffer holds
// (source over: v = v + c (1 - v), and alpha alike), clipped to a box.
//
//   Text::RasterBuffer buffer{bytes, width, height, bytesPerRow, *Text::rasterFormat(type, format)};
//   Text::clearRaster(buffer);
//   Text::rasteriseOutline(glyphSubpaths, toPixels, {0, 0, width, height}, buffer);
//
// Coordinates: `toPixels` maps outline points to buffer pixels with y
// downwards; pixel (x, y) covers [x, x + 1) x [y, y + 1) and lies at
// data + y * bytesPerRow + x * bytesPerPixel.
//
// Failure contract: nothing throws but std::bad_alloc. A buffer of an
// unsupported format is not described (rasterFormat gives none); a shape
// with points that are not finite, or more points than FreeType's outlines
// hold, paints nothing; coordinates are clamped far outside the clip box
// before they become FreeType's fixed-point numbers.
#pragma once

#include "TarvoCore/image/Channel.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/text/GlyphPath.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace TarvoCore::Foundation::Text {

enum class RasterAlpha : std::uint8_t { none, only, last };

// How one pixel of the buffer is stored.
struct RasterFormat {
    std::uint32_t bitsPerComponent = 0; // 8, 16, 32 or 64 (128: long double)
    bool floating = false;
    RasterAlpha alpha = RasterAlpha::none;
    std::uint32_t components = 1;       // colour components plus alpha

    [[nodiscard]] std::size_t bytesPerPixel() const noexcept { return std::size_t{bitsPerComponent} / 8 * components; }
};

// The format of a channel type and layout: 8 bits for Int8 and UInt8, 16 for
// Int16, UInt16 and Half, 32 for Int32, UInt32 and Float, 64 for Int64,
// UInt64 and Double, 128 for LDouble; alpha only for A, D and S, alpha last
// for YA and RGBA. None for types or layouts outside that table.
[[nodiscard]] std::optional<RasterFormat> rasterFormat(Image::Channel::Type type,
                                                      Image::Channel::Format format) noexcept;

struct RasterBuffer {
    std::byte* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t bytesPerRow = 0;
    RasterFormat format;
    Image::Channel::Type type = Image::Channel::Type::Unspecified; // signed or unsigned integers
};

// Pixels [x0, x1) x [y0, y1).
struct RasterClip {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// Every pixel of the buffer to zero (rows may be wider than the pixels: a
// buffer can be a region of a larger one; bytes beyond are left alone).
void clearRaster(RasterBuffer const& buffer) noexcept;

class GlyphRasterCache;

// Paints the filled subpaths (non-zero winding; open subpaths are closed)
// through `toPixels` into the buffer within `clip` (intersected with the
// buffer). False when nothing could be painted. With a cache, a shape of at
// most glyphCachePoints points and at least glyphCacheRows rows of pixels
// that lies wholly within the clip is painted from the spans cached for its
// outline, or rasterised and cached: the same pixels either way. (Smaller
// shapes rasterise in less time than a lookup of their outline takes.)
bool rasteriseOutline(std::span<Path::Subpath const> subpaths, Path::Affine const& toPixels, RasterClip clip,
                      RasterBuffer const& buffer, GlyphRasterCache* cache = nullptr);

// The same for a glyph's outline elements (Font::glyphOutline) placed at
// `origin` with y downwards: each point p taken to origin + (p.x, -p.y)
// scale, as TextLayout::appendGlyphOutline places them, without the subpaths
// in between. Paints what rasteriseOutline paints of those subpaths.
bool rasteriseGlyphOutline(std::span<PathElement const> elements, double scale, Path::Point origin,
                           Path::Affine const& toPixels, RasterClip clip, RasterBuffer const& buffer,
                           GlyphRasterCache* cache = nullptr);

inline constexpr std::size_t glyphCachePoints = 4096;
inline constexpr std::int32_t glyphCacheRows = 20;

// The first component of pixel (x, y) as a fraction of full coverage; 0
// outside the buffer.
[[nodiscard]] double rasterValue(RasterBuffer const& buffer, std::int32_t x, std::int32_t y) noexcept;

} // namespace TarvoCore::Foundation::Text
