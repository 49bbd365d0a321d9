/*
 * Lays out a text shape at real size and returns its glyphs and underline bars as merged areas
 * scaled to the unit square. The solvers first turn the padding and text into plain values, then a
 * chain of checks returns an empty list as soon as the frame, media type, text or padded width
 * cannot give a layout. The layout's used height fixes the origin by which glyphs and bars alike
 * are moved. Merging runs on these full-size coordinates, and the division by the frame size comes
 * last.
 */
#include "TarvoCore/geometry/outline/TextOutline.hpp"

#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/FillRule.hpp"
#include "TarvoCore/math/PathInput.hpp"
#include "TarvoCore/text/TextLayout.hpp"
#include "TarvoCore/text/TextSource.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace TarvoCore::Action {

namespace Path = Foundation::Path;
namespace Text = Foundation::Text;

namespace {

using Subpaths = std::vector<Path::Subpath>;

[[nodiscard]] std::optional<Text::TextFormat> textFormatOf(Enum::MediaType mediaType) noexcept {
    switch (mediaType) {
    case Enum::MediaType::RTF:
        return Text::TextFormat::rtf;
    case Enum::MediaType::UTF8:
        return Text::TextFormat::plainUTF8;
    default:
        return std::nullopt;
    }
}

// The glyphs and underline bars of the laid-out text, moved by the origin.
[[nodiscard]] Subpaths glyphsAndUnderlines(const Text::TextLayout& layout, Path::Point origin) {
    Subpaths subpaths;
    for (std::size_t g = 0; g < layout.glyphs().size(); ++g) {
        layout.appendGlyphOutline(g, subpaths, origin);
    }
    for (const Text::TextRect& bar : layout.underlineRects()) {
        Text::appendRectangle(subpaths, bar, origin);
    }
    return subpaths;
}

// One region per connected area: glyphs may overlap each other and the bars.
[[nodiscard]] Subpaths merged(Subpaths&& subpaths) {
    // Takes over the caller's subpaths, so the caller must use the returned list instead.
    Path::Boolean::Operand const operand{Path::PathInput(std::move(subpaths)), Path::FillRule::NonZero};
    Path::Boolean::Options options;
    options.tag = 1;
    options.tolerance = 0.0;
    options.toleranceExponent = 20;
    options.spareExponent = 16;
    return Path::Boolean::merge(operand, options).subpaths;
}

} // namespace

double verticalAlignmentFactor(Enum::PageTextVerticalAlignment alignment) noexcept {
    switch (alignment) {
    case Enum::PageTextVerticalAlignment::Middle:
        return 0.5;
    case Enum::PageTextVerticalAlignment::Bottom:
        return 1.0;
    default:
        return 0.0;
    }
}

Subpaths textOutline(const Data::PageTextShape& content, Foundation::Math::double2 frameSize,
                     ExpressionSolver& expressionSolver, TextSolver& textSolver) {
    double const left = expressionSolver(content.padding.left);
    double const top = expressionSolver(content.padding.top);
    double const right = expressionSolver(content.padding.right);
    double const bottom = expressionSolver(content.padding.bottom);
    // All solver calls come before the first early return, so they are made even for a frame
    // without area.
    const std::string& resolved = textSolver(content.text, content.mediaType);

    double const width = std::fabs(frameSize[0]);
    double const height = std::fabs(frameSize[1]);
    // A frame without area or beyond the doubles cannot be divided out again.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return {};
    }
    std::optional<Text::TextFormat> const format = textFormatOf(content.mediaType);
    if (!format) {
        return {};
    }
    std::optional<Text::AttributedString> const text = Text::makeAttributedString(resolved, *format);
    if (!text || text->length() == 0) {
        return {};
    }
    // Negative padding widens the line: width 200 with left -10 and right 10 still gives 200, with
    // the text starting at -10.
    double const layoutWidth = width - left - right;
    // Not positive, or not a number (a padding that is not finite).
    if (!(layoutWidth > 0.0) || !std::isfinite(layoutWidth)) {
        return {};
    }

    Text::TextLayout const layout =
        Text::makeTextLayout(*text, Text::TextSize{layoutWidth, Text::unboundedHeight}, Text::LineBreakMode::wordWrap);
    double const usedHeight = layout.usedRect().height;
    double const factor = verticalAlignmentFactor(content.verticalAlignment);
    // With height 80, top and bottom 10 and used height 30, middle alignment gives 10 + 30 · 0.5 =
    // 25; a used height of 100 gives 10 - 40 · 0.5 = -10.
    Path::Point const origin{left, top + (height - top - bottom - usedHeight) * factor};
    // Top and bottom padding are first checked here. An infinite bottom is caught even for top
    // alignment, because infinity times 0 is not a number.
    if (!std::isfinite(origin[0]) || !std::isfinite(origin[1])) {
        return {};
    }

    Subpaths subpaths = glyphsAndUnderlines(layout, origin);
    if (subpaths.empty()) {
        return subpaths;
    }
    subpaths = merged(std::move(subpaths));

    // Only the points change. Nothing is clamped, so text that leaves the frame gets coordinates
    // outside 0 to 1: y = -10 in a height of 80 becomes -0.125.
    for (Path::Subpath& s : subpaths) {
        for (Path::Point& p : s.points) {
            p = Path::Point{p[0] / width, p[1] / height};
        }
    }
    return subpaths;
}

} // namespace TarvoCore::Action
