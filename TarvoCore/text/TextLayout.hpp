// Laying out attributed text in a container of a given width: lines broken
// at word boundaries, glyphs shaped with their fonts, underline runs, and the
// glyph outlines as subpaths.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::TextLayout layout = Text::makeTextLayout(string, {200.0, Text::unboundedHeight},
//                                                  Text::LineBreakMode::wordWrap);
//   double h = layout.usedRect().height;
//   std::vector<Path::Subpath> paths;
//   for (std::size_t g = 0; g < layout.glyphs().size(); ++g)
//       layout.appendGlyphOutline(g, paths, {0.0, 0.0});
//   for (Text::TextRect const& bar : layout.underlineRects()) { ... }
//
// Coordinates are in points with y downwards and the origin at the top left
// of the container. Text is broken into paragraphs at line feeds, carriage
// returns and U+2029, and into lines at the break opportunities of the
// Unicode line-breaking rules (a word wider than the line is broken between
// characters; U+2028 forces a line break). A line's height is its fonts'
// largest ascender plus largest descender (no leading), at least the
// paragraph's minimum line height, plus its line spacing; paragraph spacing
// before (not above the first paragraph) and after goes into the first and
// last line fragment of a paragraph. Text after a final line feed gets an
// empty last line. Alignment places each line by its width without trailing
// white space; justified lines (not the last of a paragraph) widen their
// spaces. Tabs advance to the next multiple of 28 points from the line's
// start (its right end in a right-to-left paragraph). Runs without a font
// use the system font at 12 points; characters a font lacks use a fallback
// font (combining marks, and the spaces and punctuation of scripts other
// than Latin, stay in the font before them when it has them). Kern adds
// space after each character; baseline offset raises glyphs.
//
// Text is bidirectional: a paragraph's base direction is its writing
// direction attribute, else that of its first strong character. Lines are
// broken in logical order and then reordered by the Unicode bidirectional
// algorithm; each line's glyphs are stored from left to right, so a
// right-to-left run's first character has its right-most glyph, and brackets
// in right-to-left runs are mirrored. Trailing white space stays at the
// line's end in the paragraph's direction. Natural alignment is right for
// right-to-left paragraphs. Each run of one script, direction, font and
// attributes is shaped on its own, in the run's language (else "en"), so
// results never depend on the process locale. Runs of more than 30
// combining marks are shaped in pieces, so that layout time stays linear.
//
// With LineBreakMode::truncateTail and a finite height, lines that do not fit
// below the height are dropped, and when text was dropped the last line kept
// ends with "…" in place of what does not fit beside it (at its logical end,
// so on the left of a right-to-left line, which is then aligned again).
// Every other mode wraps words.
//
// How much is laid out: with a LayoutExtent, laying out stops after the
// first line whose bottom lies below `stopBelow` (that line is kept), so
// that the cost of a text taller than what is wanted stays that of what is
// wanted; lines whose bottom lies above `keepFrom` are laid out but not kept
// (they count in the used rectangle). With tail truncation at a finite
// height the extent is not used: laying out stops after the first line that
// does not fit, and of the rest only as much is laid out as tells whether
// any of it would be shown. The lines laid out are those of the whole text.
//
// Failure contract: never throws for any text (memory exhaustion aside); a
// width that is not positive or not a number lays each character on a line
// of its own (with the white space after it).
#pragma once

#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/text/AttributedString.hpp"
#include "TarvoCore/text/Font.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace TarvoCore::Foundation::Text {

inline constexpr double unboundedHeight = std::numeric_limits<double>::max();

enum class LineBreakMode : std::uint8_t {
    wordWrap = 0,
    charWrap = 1,
    clip = 2,
    truncateHead = 3,
    truncateTail = 4,
    truncateMiddle = 5,
};

struct TextSize {
    double width = 0.0;
    double height = unboundedHeight;
};

struct TextRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    [[nodiscard]] double maxX() const noexcept { return x + width; }
    [[nodiscard]] double maxY() const noexcept { return y + height; }
    [[nodiscard]] friend bool operator==(TextRect const&, TextRect const&) = default;
};

// A range of glyph indices [location, location + length).
struct GlyphRange {
    std::uint32_t location = 0;
    std::uint32_t length = 0;

    [[nodiscard]] constexpr std::uint32_t end() const noexcept { return location + length; }
    [[nodiscard]] friend constexpr bool operator==(GlyphRange, GlyphRange) noexcept = default;
};

struct LaidOutGlyph {
    std::uint32_t glyph = 0;            // glyph id in its font
    std::uint32_t font = 0;             // index into TextLayout::fonts()
    double size = 0.0;                  // point size
    Path::Point position{};             // origin on the baseline, container coordinates
    double advance = 0.0;
    std::uint32_t character = 0;        // first UTF-16 unit of its cluster in text()
    std::uint32_t line = 0;             // index into lineFragments()
    bool shown = true;                  // false for line ends, tabs and other controls
    bool rightToLeft = false;           // the glyph belongs to a right-to-left run
};

// A text position as a caret: its x in container coordinates and its line.
struct Caret {
    double x = 0.0;
    std::uint32_t line = 0;             // index into lineFragments()

    [[nodiscard]] friend bool operator==(Caret, Caret) noexcept = default;
};

struct LineFragment {
    TextRect rect;                      // full container width
    TextRect usedRect;                  // from the line start to the end of its last non-blank glyph
    double baseline = 0.0;              // y of the baseline
    GlyphRange glyphRange;              // the line's glyphs from left to right
    TextRange characterRange;
    bool rightToLeft = false;           // the paragraph runs right to left
};

struct UnderlineRun {
    GlyphRange glyphRange;
    std::int32_t style = 0;             // the underline attribute's value
};

struct LayoutExtent {
    double keepFrom = -unboundedHeight;
    double stopBelow = unboundedHeight;
};

class TextLayout {
public:
    TextLayout() noexcept = default;

    [[nodiscard]] AttributedString const& text() const noexcept { return text_; }
    [[nodiscard]] TextSize containerSize() const noexcept { return container_; }
    [[nodiscard]] std::vector<std::shared_ptr<Font const>> const& fonts() const noexcept { return fonts_; }
    [[nodiscard]] std::vector<LaidOutGlyph> const& glyphs() const noexcept { return glyphs_; }
    [[nodiscard]] std::vector<LineFragment> const& lineFragments() const noexcept { return lines_; }
    // All glyphs of the laid-out text.
    [[nodiscard]] GlyphRange glyphRange() const noexcept { return GlyphRange{0, static_cast<std::uint32_t>(glyphs_.size())}; }
    // The union of the line fragments' heights from the top, and their widest used width.
    [[nodiscard]] TextRect usedRect() const noexcept { return used_; }
    // False when laying out stopped before the end of the text: at the
    // extent's stop, or below the height of a tail-truncated container.
    [[nodiscard]] bool complete() const noexcept { return complete_; }

    // Runs of glyphs on one line with the same non-zero underline style and
    // font, in order; trailing white space of a line (on the left of a
    // right-to-left line) is not underlined.
    [[nodiscard]] std::vector<UnderlineRun> const& underlineRuns() const noexcept { return underlines_; }
    // The bars of the underline runs: for a run on a line with baseline b in
    // a font with underline position u and thickness t (scaled to the size),
    // y = b − u − t/2 and the run's glyph extent; a double underline (9) is
    // two bars of height t at y and y + 2t, a thick one (2) one bar of
    // height 2t, any other style one bar of height t.
    [[nodiscard]] std::vector<TextRect> underlineRects() const;
    // Runs and bars of struck-through glyphs, found like the underline runs;
    // a bar's top lies the font's strikethrough position above the baseline
    // and its height is the font's strikethrough thickness (twice that for
    // the thick style, two bars 2t apart for the double style).
    [[nodiscard]] std::vector<UnderlineRun> const& strikethroughRuns() const noexcept { return strikethroughs_; }
    [[nodiscard]] std::vector<TextRect> strikethroughRects() const;

    // The caret before the character at UTF-16 offset `index` (0 … length;
    // larger offsets count as the length): on the line that holds the
    // character (a line end belongs to the line it ends), at the leading edge
    // of the character's glyphs, which is their left edge in a left-to-right
    // run and their right edge in a right-to-left one; inside a cluster (a
    // ligature) the edge is interpolated by characters. After the last
    // character of a line the caret stands at that character's trailing
    // edge. nullopt when the layout has no lines.
    [[nodiscard]] std::optional<Caret> caretAt(std::uint32_t index) const;

    // Appends the outline of glyph `index` (nothing for hidden or blank
    // glyphs or an index out of range), moved by `offset`.
    void appendGlyphOutline(std::size_t index, std::vector<Path::Subpath>& subpaths, Path::Point offset = {}) const;
    // The outlines of all glyphs, moved by `offset`.
    [[nodiscard]] std::vector<Path::Subpath> glyphOutlines(Path::Point offset = {}) const;

private:
    friend class TextLayoutBuilder;
    friend TextLayout makeTextLayout(AttributedString const&, TextSize, LineBreakMode, LayoutExtent);

    AttributedString text_;
    TextSize container_;
    std::vector<std::shared_ptr<Font const>> fonts_;
    std::vector<LaidOutGlyph> glyphs_;
    std::vector<LineFragment> lines_;
    std::vector<UnderlineRun> underlines_;
    std::vector<UnderlineRun> strikethroughs_;
    TextRect used_;
    bool complete_ = true;
};

[[nodiscard]] TextLayout makeTextLayout(AttributedString const& text, TextSize container,
                                        LineBreakMode mode = LineBreakMode::wordWrap, LayoutExtent extent = {});

// Appends a rectangle as a closed subpath: move to (minX, minY), lines to
// (maxX, minY), (maxX, maxY), (minX, maxY), close.
void appendRectangle(std::vector<Path::Subpath>& subpaths, TextRect const& rect, Path::Point offset = {});

} // namespace TarvoCore::Foundation::Text
