// The attributes one run of attributed text carries: font, colours, kern,
// underline and strikethrough styles, baseline offset, language and the
// paragraph style.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::TextAttributes a;
//   a.font = Text::FontSpec{"LiberationSans-Bold", 14.0};
//   a.foreground = Text::TextColor{1.0, 0.0, 0.0, 1.0};
//   a.underline = Text::UnderlineStyle::doubleLine;
//
// Every attribute is optional: an absent attribute and one set to its neutral
// value are different (a run may hold "kern 0" or no kern at all), which is
// what the rich-text form shows and what the RTF writer keeps.
//
// Lengths are in points; colours are sRGB components 0 … 1 with alpha.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TarvoCore::Foundation::Text {

// A font by PostScript name and point size.
struct FontSpec {
    std::string postScriptName;
    double size = 12.0;

    [[nodiscard]] friend bool operator==(FontSpec const&, FontSpec const&) = default;
};

// An sRGB colour with alpha, components 0 … 1 (not premultiplied).
struct TextColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    [[nodiscard]] friend bool operator==(TextColor const&, TextColor const&) = default;
};

// Underline and strikethrough style values: the low byte is the line pattern.
namespace UnderlineStyle {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t single = 1;
inline constexpr std::int32_t thick = 2;
inline constexpr std::int32_t doubleLine = 9;
} // namespace UnderlineStyle

// Paragraph alignment; the numbering is the one the rich-text form uses.
enum class TextAlignment : std::uint8_t {
    left = 0,
    center = 1,
    right = 2,
    justified = 3,
    natural = 4,
};

// The base direction of a paragraph; natural takes it from the paragraph's
// first strong character (left to right when it has none). The numbering is
// the one the rich-text form uses.
enum class WritingDirection : std::int8_t {
    natural = -1,
    leftToRight = 0,
    rightToLeft = 1,
};

struct ParagraphStyle {
    // Natural alignment is left in left-to-right paragraphs and right in
    // right-to-left ones; left and right are absolute.
    TextAlignment alignment = TextAlignment::natural;
    // Extra space between the lines of a paragraph.
    double lineSpacing = 0.0;
    // Space after and before each paragraph.
    double paragraphSpacing = 0.0;
    double paragraphSpacingBefore = 0.0;
    // Smallest line height, 0 for none (an RTF "at least" line height).
    double minimumLineHeight = 0.0;
    WritingDirection baseWritingDirection = WritingDirection::natural;

    [[nodiscard]] friend bool operator==(ParagraphStyle const&, ParagraphStyle const&) = default;
};

struct TextAttributes {
    std::optional<FontSpec> font;
    std::optional<TextColor> foreground;
    std::optional<TextColor> background;
    // Extra space after each character.
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraph;
    std::optional<std::int32_t> underline;
    std::optional<std::int32_t> strikethrough;
    // Raise (positive) or lower the glyphs from the baseline.
    std::optional<double> baselineOffset;
    // The language of the text as a BCP 47 tag ("ar", "hi-IN"); it selects
    // language-specific forms when the text is shaped.
    std::optional<std::string> language;

    [[nodiscard]] friend bool operator==(TextAttributes const&, TextAttributes const&) = default;
};

} // namespace TarvoCore::Foundation::Text
