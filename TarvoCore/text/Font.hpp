// One font face from a font file: its names, metrics, character coverage and
// glyph outlines in font units.
//
//   std::shared_ptr<Text::Font const> font = Text::FontLibrary::shared().resolve("Helvetica-Bold");
//   double scale = 12.0 / font->metrics().unitsPerEm;          // font units to points at 12 pt
//   std::vector<Text::PathElement> const& outline = font->glyphOutline(glyph);
//
// Outlines come straight from the font file without scaling or hinting, in
// font units with y upwards; each contour is a move, its lines and curves
// (quadratic for TrueType, cubic for CFF) and a close. Fonts are made by the
// FontLibrary and shared; every member may be called from any thread.
#pragma once

#include "TarvoCore/text/GlyphPath.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Text {

// Vertical metrics in font units, y upwards (descender and underline position
// are negative below the baseline).
struct FontMetrics {
    double unitsPerEm = 1000.0;
    double ascender = 0.0;
    double descender = 0.0;
    double lineGap = 0.0;
    double underlinePosition = 0.0;
    double underlineThickness = 0.0;
    // Top of the strikethrough bar above the baseline, and its thickness.
    double strikethroughPosition = 0.0;
    double strikethroughThickness = 0.0;
};

class Font {
public:
    struct Impl;

    Font() noexcept = default;
    explicit Font(std::shared_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}

    [[nodiscard]] std::string const& postScriptName() const noexcept;
    [[nodiscard]] std::string const& familyName() const noexcept;
    [[nodiscard]] std::string const& filePath() const noexcept;
    [[nodiscard]] FontMetrics const& metrics() const noexcept;
    // The glyph for a character, 0 when the font lacks it.
    [[nodiscard]] std::uint32_t glyphFor(char32_t character) const noexcept;
    [[nodiscard]] bool hasCharacter(char32_t character) const noexcept { return glyphFor(character) != 0; }
    // The outline of a glyph in font units; empty for blank glyphs, bitmap
    // glyphs and glyph ids the font does not have. Cached per glyph.
    [[nodiscard]] std::vector<PathElement> const& glyphOutline(std::uint32_t glyph) const;

    [[nodiscard]] Impl* impl() const noexcept { return impl_.get(); }

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace TarvoCore::Foundation::Text
