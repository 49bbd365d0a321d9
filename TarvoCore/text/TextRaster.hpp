// A text layer's CPU raster: its attributed string laid out in its padded
// box, truncated with an ellipsis when it is taller than the box, aligned
// vertically, and painted (glyph outlines, underline and strikethrough bars)
// through the node's placement into a pixel buffer.
//
//   Text::TextRasterPlacement placement{localMatrix, targetScale * textScale, padding, alignment};
//   Text::drawTextRaster(string, placement, buffer);   // clears the buffer first
//
// Placement: with (sx, sy, sz) the lengths of the first three columns of the
// local matrix L (column-major, translation in elements 12 to 14; a
// negligible length counts as 1), T is L with those columns divided by them.
// With m = `scale` > 0 the box is (sx / m, sy / m) in text units and a text
// point p lands on pixel T (m p); otherwise the box is (sx, sy) and p lands
// on T (p). Text y runs downwards from the box's top.
//
// Truncation, only when the padded height h > 0 and the text laid out at the
// padded width is taller than h: k = the end of the characters on the lines
// that fit in h; when k > 0, e = the end of the text line (before its line
// terminator) that holds character k - 1; when e < k and the text from k on
// is not blank, the text drawn is [0, e) followed by "…" in the attributes
// of character e - 1 (of character 0 when e is 0), otherwise the whole text;
// either is laid out again with tail truncation in the padded box.
//
// Cost: what is laid out is what the box can show. The first layout stops
// below the padded height, the truncated one below the box; a text drawn
// whole (the padded height not positive, or not even its first line fits)
// keeps only the lines near the rows of the box's pixel bounds (a glyph's
// reach beyond its line is taken as its baseline offset and 64 times its
// size), and with a vertical alignment other than the top it is measured
// whole first, keeping nothing. Beyond that the rest of the text is only
// read (a few scans for blank text and line ends), never shaped. A text of
// 16,384 UTF-16 units or more drawn again on one thread in the same
// placement, as a copy of the string drawn before (copies share their
// characters) with the same runs, takes the layout made then.
//
// Failure contract: nothing throws but std::bad_alloc. Returns false, with
// the buffer untouched, when it has no pixels or no format; otherwise the
// buffer is cleared, and nothing more is drawn when the padded width is not
// positive.
#pragma once

#include "TarvoCore/text/AttributedString.hpp"
#include "TarvoCore/text/OutlineRaster.hpp"
#include "TarvoCore/text/TextLayout.hpp"

#include <array>
#include <cstdint>

namespace TarvoCore::Foundation::Text {

struct TextRasterPlacement {
    std::array<double, 16> localMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double scale = 1.0;                    // the target's scale times the text scale
    std::array<double, 4> padding{};       // left, top, right, bottom, in text units
    std::uint32_t verticalAlignment = 0;   // 0 top, 1 middle, 2 bottom
};

// The layout that is drawn (after truncation) and its origin in the box.
// For a text drawn whole that is only the lines the box can show, so its
// used rectangle may be that of part of the text.
struct TextRasterLayout {
    TextLayout layout;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;  // the box, in text units
    double height = 0.0;
};

// The layout step alone: none when the padded width is not positive.
[[nodiscard]] std::optional<TextRasterLayout> layOutTextRaster(AttributedString const& text,
                                                               TextRasterPlacement const& placement);

bool drawTextRaster(AttributedString const& text, TextRasterPlacement const& placement, RasterBuffer const& buffer);

} // namespace TarvoCore::Foundation::Text
