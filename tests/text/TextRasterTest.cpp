/*
 * Draws attributed strings, glyph outlines and hand-built paths into small memory buffers and
 * checks the pixels, either against geometry (summed coverage equals area) or against a second
 * drawing that must match it exactly. Grey16 and AnyBuffer own the bytes that a Text::RasterBuffer
 * points into. The fixture pins the test fonts before each test, and the expected line heights and
 * line counts depend on them. Text goes through a TextRasterPlacement, whose matrix gives the box
 * its size and position in pixels; layOutTextRaster exposes the layout and origin that
 * drawTextRaster is expected to paint.
 */
#include "TarvoCore/text/TextRaster.hpp"

#include "TarvoCore/math/Curve.hpp"
#include "TarvoCore/text/GlyphRasterCache.hpp"

#include "text/AllocationCounter.hpp"
#include "text/GeneratedText.hpp"
#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;
using Type = TarvoCore::Foundation::Image::Channel::Type;
using Format = TarvoCore::Foundation::Image::Channel::Format;

// Scales with the font size: 13.40625 / 12 is 1.1171875, which at 40 points gives the 44.6875 used
// further down. These values are exact binary fractions, so positions derived from them can be
// compared without a tolerance.
constexpr double lineHeight = 13.40625; // Liberation Sans at 12 points

Text::TextAttributes sans(double size = 12.0) {
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", size};
    return a;
}

// A 16-bit grey buffer of its own.
struct Grey16 {
    // Owns the samples that buffer.data points at, so it must keep its size and allocation for as
    // long as buffer is in use.
    std::vector<std::uint16_t> pixels;
    Text::RasterBuffer buffer;

    Grey16(std::int32_t width, std::int32_t height)
        : pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
        buffer.data = reinterpret_cast<std::byte*>(pixels.data());
        buffer.width = width;
        buffer.height = height;
        // Two bytes a sample and no gap between rows, which lets tests compare or fill the whole
        // pixels vector without stepping over padding.
        buffer.bytesPerRow = static_cast<std::size_t>(width) * 2;
        buffer.format = *Text::rasterFormat(Type::UInt16, Format::Y);
        buffer.type = Type::UInt16;
    }

    // Adds the samples as fractions of full coverage, so over a cleared buffer the result is the
    // painted area in pixels: three full pixels and one at half give about 3.5.
    [[nodiscard]] double sum() const {
        double total = 0.0;
        for (std::uint16_t v : pixels)
            total += v / 65535.0;
        return total;
    }
};

// The filled area of one glyph's subpaths (non-overlapping contours).
[[nodiscard]] double area(std::vector<Path::Subpath> const& subpaths) {
    // Each curve adds its signed area term about one fixed point, and around a closed contour
    // these terms add up to the enclosed area. A contour running the other way counts negative, so
    // the hole of an "o" is taken off its outer contour. The sign of the total depends on
    // direction, hence the fabs in the caller.
    double total = 0.0;
    for (Path::Subpath const& s : subpaths) {
        Path::SubpathView const view = Path::viewOf(s);
        if (s.points.empty())
            continue;
        Path::Point last{};
        bool any = false;
        for (std::size_t c = 0; c < view.commandCount(); ++c) {
            Path::PointRange const r = view.segments[c];
            // A move encloses nothing, and a range of fewer than two points cannot form a curve.
            if (view.commands[c] == 'M' || r.size() < 2)
                continue;
            total += Path::Curve::fromSpan(view.points.subspan(r.begin, r.size())).areaTerm({0, 0});
            // Remembered for the closing line below, which adds nothing when the contour already
            // ends on its first point.
            last = view.points[r.end - 1];
            any = true;
        }
        if (any) // the closing line
            total += Path::Curve::line(last, s.points.front()).areaTerm({0, 0});
    }
    return total;
}

class TextRasterTest : public ::testing::Test {
protected:
    void SetUp() override { TarvoTest::TestFonts::pin(); }
};

// Bits are counted per component, so Half with RGBA expects 16 and not 64. D is expected to behave
// like A, as a lone alpha channel. An unspecified type or format must yield no raster format at
// all.
TEST_F(TextRasterTest, FormatsFollowTheChannelTable) {
    const struct {
        Type type;
        Format format;
        std::uint32_t bits;
        bool floating;
        Text::RasterAlpha alpha;
    } cases[] = {{Type::UInt16, Format::R, 16, false, Text::RasterAlpha::none},
                 {Type::UInt8, Format::A, 8, false, Text::RasterAlpha::only},
                 {Type::Half, Format::RGBA, 16, true, Text::RasterAlpha::last},
                 {Type::Float, Format::YA, 32, true, Text::RasterAlpha::last},
                 {Type::Int32, Format::D, 32, false, Text::RasterAlpha::only},
                 {Type::Double, Format::RGB, 64, true, Text::RasterAlpha::none}};
    for (const auto& c : cases) {
        const auto f = Text::rasterFormat(c.type, c.format);
        // Stops the test before the empty optional would be dereferenced.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->bitsPerComponent, c.bits);
        EXPECT_EQ(f->floating, c.floating);
        EXPECT_EQ(f->alpha, c.alpha);
    }
    EXPECT_FALSE(Text::rasterFormat(Type::Unspecified, Format::R));
    EXPECT_FALSE(Text::rasterFormat(Type::UInt8, Format::Unspecified));
}

TEST_F(TextRasterTest, TheSummedCoverageOfAStringIsTheAreaOfItsGlyphs) {
    const Text::AttributedString s = Text::AttributedString::fromUTF8("Hamburgefonstiv", sans(24.0));
    Text::TextRasterPlacement placement;
    // Elements 0 and 5 hold the box size in pixels, 12 and 13 its position. The fractional offset
    // makes glyph edges fall inside pixels, and the box still ends at 403.25 x 62.5, within the
    // 420 x 70 buffer, so no coverage is lost at the edges.
    placement.localMatrix = {400, 0, 0, 0, 0, 60, 0, 0, 0, 0, 1, 0, 3.25, 2.5, 0, 1};
    placement.scale = 2.0; // the box is 200 x 30 points, drawn at 2 pixels a point
    Grey16 grey(420, 70);
    ASSERT_TRUE(Text::drawTextRaster(s, placement, grey.buffer));
    // A second layout of the same string and placement supplies the glyph outlines; its x and y
    // are the text's origin in the box, in points.
    const auto laid = Text::layOutTextRaster(s, placement);
    ASSERT_TRUE(laid);
    double expected = 0.0;
    for (std::size_t g = 0; g < laid->layout.glyphs().size(); ++g) {
        std::vector<Path::Subpath> glyph;
        laid->layout.appendGlyphOutline(g, glyph, {laid->x, laid->y});
        // The absolute value is taken per glyph, after holes have been subtracted within it.
        // Taking it per contour would add the holes instead.
        expected += std::fabs(area(glyph));
    }
    expected *= 4.0; // points to pixels
    // Keeps the comparison from passing with two sums that are both near zero.
    ASSERT_GT(expected, 1000.0);
    EXPECT_NEAR(grey.sum(), expected, expected * 0.002);
}

// Takes the bar from the layout of an underlined word, paints it as a rectangle and checks its
// total coverage, its full rows and the empty space above it.
TEST_F(TextRasterTest, AnUnderlineIsABarOfTheFontsThicknessAndFullInside) {
    Text::TextAttributes a = sans(48.0);
    a.underline = 1;
    // A width of 500 points leaves "fox" on one line, and one line gives the single bar asserted
    // below.
    const Text::TextLayout layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("fox", a), {500.0});
    const std::vector<Text::TextRect> bars = layout.underlineRects();
    ASSERT_EQ(bars.size(), 1u);
    const Text::TextRect bar = bars[0];
    // Drawn at 4 pixels a point so the bar spans several rows.
    Grey16 grey(400, 300);
    std::vector<Path::Subpath> shape;
    Text::appendRectangle(shape, bar);
    ASSERT_TRUE(Text::rasteriseOutline(shape, {4, 0, 0, 4, 0, 0}, {0, 0, 400, 300}, grey.buffer));
    // The area grows by 4 x 4 = 16 from points to pixels. The tolerance is 0.02 of a pixel in
    // height along the bar's length of bar.width * 4 pixels.
    EXPECT_NEAR(grey.sum(), bar.width * bar.height * 16.0, 0.02 * bar.width * 4.0);
    // Rounding inwards keeps only the rows that lie wholly in the bar: edges at 10.3 and 14.6 give
    // rows 11 to 13.
    const int top = static_cast<int>(std::ceil(bar.y * 4.0)), bottom = static_cast<int>(std::floor(bar.maxY() * 4.0));
    ASSERT_LT(top, bottom);
    // The bar's centre, (bar.x + bar.width / 2) * 4, well away from its partly covered ends.
    const int middle = static_cast<int>(bar.x * 4.0 + bar.width * 2.0);
    for (int y = top; y < bottom; ++y)
        EXPECT_EQ(Text::rasterValue(grey.buffer, middle, y), 1.0) << y;
    // Row top - 1 may be partly covered by the bar's upper edge, so the first row sure to be empty
    // is the one above it.
    EXPECT_EQ(Text::rasterValue(grey.buffer, middle, top - 2), 0.0);
}

// Two lines take 26.8125 of the 30 points and a third would need 40.21875. In the first case
// "three" follows a break and is cut, the ellipsis taking the place of that break. The second text
// has no break and the third has only breaks after "two", so both keep their string unchanged.
TEST_F(TextRasterTest, TruncationAddsAnEllipsisOnlyAfterALineBreakBeforeText) {
    Text::TextRasterPlacement placement;
    placement.localMatrix = {120, 0, 0, 0, 0, 30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement.scale = 1.0; // two lines fit in 30 points
    const struct {
        const char* text;
        const char16_t* drawn;
    } cases[] = {
        {"one\ntwo\nthree", u"one\ntwo\u2026"},
        {"The quick brown fox jumps over the lazy dog", u"The quick brown fox jumps over the lazy dog"},
        {"one\ntwo\n\n\n", u"one\ntwo\n\n\n"},
    };
    for (const auto& c : cases) {
        const auto laid = Text::layOutTextRaster(Text::AttributedString::fromUTF8(c.text, sans()), placement);
        ASSERT_TRUE(laid) << c.text;
        EXPECT_EQ(laid->layout.text().string(), std::u16string(c.drawn)) << c.text;
        // Holds for the uncut strings too: keeping all the characters must not make the used
        // height grow past the box.
        EXPECT_LE(laid->layout.usedRect().height, 30.0) << c.text;
    }
}

TEST_F(TextRasterTest, VerticalAlignmentPlacesTheUsedHeightInThePaddedBox) {
    Text::TextRasterPlacement placement;
    placement.localMatrix = {200, 0, 0, 0, 0, 100, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement.padding = {4, 10, 6, 20}; // padded height 70
    const Text::AttributedString s = Text::AttributedString::fromUTF8("fox", sans());
    // Top, centre and bottom within the padded 70 points that start at 10: 10, 38.296875 and
    // 66.59375.
    const double expected[3] = {10.0, 10.0 + (70.0 - lineHeight) / 2.0, 10.0 + 70.0 - lineHeight};
    for (std::uint32_t alignment = 0; alignment < 3; ++alignment) {
        placement.verticalAlignment = alignment;
        const auto laid = Text::layOutTextRaster(s, placement);
        ASSERT_TRUE(laid);
        EXPECT_DOUBLE_EQ(laid->x, 4.0);
        EXPECT_DOUBLE_EQ(laid->y, expected[alignment]) << alignment;
    }
}

TEST_F(TextRasterTest, AHugeTextInASmallBoxDrawsWhatItsBeginningDraws) {
    // A 32 x 32 box: at 12 points two lines fit and the rest is cut with an
    // ellipsis; at 40 points not even the first line fits, so the text is
    // drawn whole and clipped to the box.
    const struct {
        double size;
        std::uint32_t alignment;
    } cases[] = {{12.0, 0}, {12.0, 1}, {12.0, 2}, {40.0, 0}};
    // One and one hundred mebibytes: the result must not depend on how much text follows the
    // visible part.
    for (const std::size_t bytes : {std::size_t{1} << 20, std::size_t{100} << 20}) {
        Text::AttributedString large = Text::AttributedString::fromUTF8(TarvoTest::generatedWords(bytes, 17), sans());
        for (const auto& c : cases) {
            const std::string what = std::to_string(bytes) + " bytes at " + std::to_string(c.size) + " points, alignment " +
                                     std::to_string(c.alignment);
            // Covers the whole string, so the size left by the previous case is replaced and the
            // large text need not be generated again.
            large.setAttributes({0, large.length()}, sans(c.size));
            // A thousand characters are more than the box can show at either size, so the short
            // text must look the same as the large one.
            const Text::AttributedString first = large.substring({0, 1000});
            Text::TextRasterPlacement placement;
            placement.localMatrix = {32, 0, 0, 0, 0, 32, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            placement.verticalAlignment = c.alignment;
            Grey16 expected(32, 32);
            ASSERT_TRUE(Text::drawTextRaster(first, placement, expected.buffer)) << what;
            // Two blank buffers would compare equal, so the reference must contain some ink.
            ASSERT_GT(expected.sum(), 20.0) << what;
            Grey16 grey(32, 32);
            // Opened after both buffers exist and the reference is drawn, so the peak belongs to
            // the large drawing alone. The limit is two bytes for each UTF-16 unit plus 4 MiB.
            TarvoTest::AllocationScope scope;
            ASSERT_TRUE(Text::drawTextRaster(large, placement, grey.buffer)) << what;
            // At most a copy of the text at a time, and little more.
            EXPECT_LT(scope.peakBytes(), static_cast<std::int64_t>(large.length()) * 2 + (std::int64_t{4} << 20)) << what;
            EXPECT_EQ(grey.pixels, expected.pixels) << what;
        }
    }
}

TEST_F(TextRasterTest, ATextCentredFarBeyondItsBoxDrawsTheLinesInIt) {
    // 2,000 lines of 40 points (44.6875 high) centred in a box 400 points
    // wide and 32 high: the box shows lines 999 and 1000. They are drawn as when the whole text is
    // placed at the same height through its padding (so that it fits and
    // is laid out in full), and only the lines near the box are kept.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    const Text::AttributedString s = Text::AttributedString::fromUTF8(text, sans(40.0));
    const double used = 2000 * 44.6875;
    const double y = (32.0 - used) / 2.0;
    Text::TextRasterPlacement centred;
    centred.localMatrix = {400, 0, 0, 0, 0, 32, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    centred.verticalAlignment = 1;
    const auto laid = Text::layOutTextRaster(s, centred);
    ASSERT_TRUE(laid);
    EXPECT_EQ(laid->y, y);
    // Far fewer than the 2,000 lines may remain, though the height of them all went into y.
    EXPECT_LT(laid->layout.lineFragments().size(), 200u);
    Text::TextRasterPlacement placed = centred;
    placed.verticalAlignment = 0;
    // Both paddings are negative, -44671.5 at the top and at the bottom. They stretch the padded
    // height to 32 + 2 * 44671.5 = 89375, exactly the used height, so top alignment puts the text
    // at y with nothing to cut.
    placed.padding = {0.0, y, 0.0, 32.0 - y - used};
    const auto whole = Text::layOutTextRaster(s, placed);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->y, y);
    ASSERT_EQ(whole->layout.lineFragments().size(), 2000u);
    Grey16 expected(400, 32), grey(400, 32);
    ASSERT_TRUE(Text::drawTextRaster(s, placed, expected.buffer));
    ASSERT_GT(expected.sum(), 20.0);
    ASSERT_TRUE(Text::drawTextRaster(s, centred, grey.buffer));
    EXPECT_EQ(grey.pixels, expected.pixels);
}

TEST_F(TextRasterTest, ALongTextDrawnAgainInOnePlacementIsLaidOutOnce) {
    // A megabyte of 40-point text centred on a 32 x 32 box: it is measured
    // whole. Drawn again (as a copy, which shares its characters) it takes
    // the layout made the first time; another text, other runs or another
    // placement are laid out as if drawn the first time.
    const Text::AttributedString large =
        Text::AttributedString::fromUTF8(TarvoTest::generatedWords(std::size_t{1} << 20, 23), sans(40.0));
    Text::TextRasterPlacement placement;
    placement.localMatrix = {32, 0, 0, 0, 0, 32, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement.verticalAlignment = 1;
    // Appending to an empty string gives equal text with separate character storage, so a drawing
    // of it cannot count as a repeat of the original.
    const auto fresh = [](const Text::AttributedString& text) {
        Text::AttributedString copy; // characters of its own
        copy.append(text);
        return copy;
    };
    // Draws into a new buffer and returns its pixels. The scope opens after the buffer is
    // allocated and is read before the pixels are copied out, so only the drawing is counted.
    // EXPECT is needed here because a fatal ASSERT returns no value.
    const auto draw = [](const Text::AttributedString& text, const Text::TextRasterPlacement& at, std::int64_t* allocations) {
        Grey16 grey(32, 32);
        TarvoTest::AllocationScope scope;
        EXPECT_TRUE(Text::drawTextRaster(text, at, grey.buffer));
        if (allocations != nullptr)
            *allocations = scope.allocations();
        return grey.pixels;
    };
    std::int64_t first = 0, again = 0;
    const std::vector<std::uint16_t> drawn = draw(large, placement, &first);
    const Text::AttributedString copy = large;
    EXPECT_EQ(draw(copy, placement, &again), drawn);
    // The repeat must need less than a twentieth of the allocations: if the first drawing makes
    // 10,000, the second may make 499 at most.
    EXPECT_LT(again * 20, first);
    // An equal text of its own characters is laid out anew, to the same pixels.
    EXPECT_EQ(draw(fresh(large), placement, nullptr), drawn);

    // Each change starts as a copy of large. The extra text or the smaller first run alters the
    // total height, so the centred box shows other lines, even though the edited characters lie
    // far from it.
    Text::AttributedString longer = large;
    longer.append(u"\n" + Text::utf16FromUTF8(TarvoTest::generatedWords(std::size_t{1} << 16, 5)), sans(40.0));
    Text::AttributedString resized = large;
    resized.setAttributes({0, 1000}, sans(30.0));
    Text::TextRasterPlacement padded = placement;
    padded.padding = {0.0, 4.0, 0.0, 0.0};
    Text::TextRasterPlacement moved = placement;
    // Element 13 is the vertical position, so this moves the box down by half a pixel.
    moved.localMatrix[13] = 0.5;
    const struct {
        const char* what;
        const Text::AttributedString* text;
        const Text::TextRasterPlacement* at;
    } changes[] = {{"appended", &longer, &placement},
                   {"runs", &resized, &placement},
                   {"padding", &large, &padded},
                   {"moved", &large, &moved}};
    // The reference comes from a fresh copy and must differ from the first drawing, or a wrongly
    // reused layout would go unnoticed. The changed text is drawn twice, so that both a new layout
    // and a repeated one are checked.
    for (const auto& c : changes) {
        const std::vector<std::uint16_t> expected = draw(fresh(*c.text), *c.at, nullptr);
        EXPECT_NE(expected, drawn) << c.what;
        EXPECT_EQ(draw(*c.text, *c.at, nullptr), expected) << c.what;
        EXPECT_EQ(draw(*c.text, *c.at, nullptr), expected) << c.what;
    }
    // Going back to the first text and placement after all the others must still give the first
    // pixels.
    EXPECT_EQ(draw(large, placement, nullptr), drawn);
}

TEST_F(TextRasterTest, PaddingWiderThanTheBoxClearsAndDrawsNothing) {
    Text::TextRasterPlacement placement;
    placement.localMatrix = {20, 0, 0, 0, 0, 20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Left and right padding take 22 of the 20 points, so no width is left for text.
    placement.padding = {12, 0, 10, 0};
    Grey16 grey(24, 24);
    // Starting from full pixels shows that the buffer is cleared; a zero buffer would look the
    // same either way. The call still reports success.
    std::fill(grey.pixels.begin(), grey.pixels.end(), std::uint16_t{0xFFFF});
    EXPECT_TRUE(Text::drawTextRaster(Text::AttributedString::fromUTF8("fox", sans()), placement, grey.buffer));
    EXPECT_EQ(grey.sum(), 0.0);
    // A buffer without a format is left as it was.
    std::fill(grey.pixels.begin(), grey.pixels.end(), std::uint16_t{7});
    Text::RasterBuffer unformatted = grey.buffer;
    unformatted.format = {};
    EXPECT_FALSE(Text::drawTextRaster(Text::AttributedString::fromUTF8("fox", sans()), placement, unformatted));
    EXPECT_EQ(grey.pixels[5], 7);
}

// A buffer of any format with bytes of its own.
struct AnyBuffer {
    std::vector<std::byte> bytes;
    Text::RasterBuffer buffer;

    // Sizes the bytes from the format and sets every one to fill, so a non-zero fill gives the
    // drawing existing content to blend with. The data pointer is taken last, once assign has made
    // the allocation.
    AnyBuffer(Type type, Format format, std::int32_t width, std::int32_t height, std::uint8_t fill) {
        buffer.format = *Text::rasterFormat(type, format);
        buffer.type = type;
        buffer.width = width;
        buffer.height = height;
        buffer.bytesPerRow = buffer.format.bytesPerPixel() * static_cast<std::size_t>(width);
        bytes.assign(buffer.bytesPerRow * static_cast<std::size_t>(height), std::byte{fill});
        buffer.data = bytes.data();
    }
};

// Compares two routes to the same pixels: placing the elements by hand and rasterising the
// subpaths, and handing the raw elements to rasteriseGlyphOutline with scale and origin.
TEST_F(TextRasterTest, AGlyphsOutlineElementsPaintWhatTheirSubpathsPaint) {
    using Kind = Text::PathElement::Kind;
    // Glyphs as a layout places them, and element sequences no font makes:
    // lines before the first move, a line after a close, a contour of one
    // point, cubic curves.
    std::vector<std::vector<Text::PathElement>> outlines;
    // Runs parallel to outlines: entry o turns the font units of outline o into points, for
    // example 30 / 2048 for a 2048-unit em at 30 points. Both must grow together.
    std::vector<double> scales;
    for (const double size : {9.0, 30.0, 300.0}) {
        const Text::TextLayout layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("g@W\u00e9", sans(size)), {2000.0});
        for (const Text::LaidOutGlyph& g : layout.glyphs()) {
            const Text::Font& font = *layout.fonts()[g.font];
            outlines.push_back(font.glyphOutline(g.glyph));
            scales.push_back(g.size / font.metrics().unitsPerEm);
        }
    }
    outlines.push_back({{Kind::line, {{{5, 5}}}},
                        {Kind::move, {{{0, 0}}}},
                        {Kind::line, {{{600, 0}}}},
                        {Kind::quad, {{{700, -300}, {600, -600}}}},
                        {Kind::close, {}},
                        {Kind::line, {{{100, -500}}}},
                        {Kind::move, {{{50, 50}}}},
                        {Kind::move, {{{100, -100}}}},
                        {Kind::cubic, {{{400, -50}, {500, -500}, {100, -400}}}},
                        {Kind::close, {}}});
    // Brings the made-up outline to glyph size: 600 units become 24 points.
    scales.push_back(0.04);
    outlines.push_back({{Kind::close, {}}, {Kind::line, {{{1, 1}}}}});
    scales.push_back(1.0);
    const Path::Affine turn{std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6),
                            -std::sin(std::numbers::pi / 6), std::cos(std::numbers::pi / 6), 20.3, 5.7};
    // Identity, enlargement with a fractional shift, a turn by 30 degrees, and a mirror image that
    // reverses the direction of the contours.
    const Path::Affine transforms[] = {{1, 0, 0, 1, 0, 0}, {2.5, 0, 0, 2.5, 0.37, -3.81}, turn, {-1, 0, 0, 1, 90.5, 0}};
    const struct {
        Type type;
        Format format;
    } formats[] = {{Type::UInt16, Format::Y}, {Type::UInt8, Format::YA}, {Type::Float, Format::Y}};
    const Path::Point origins[] = {{10.25, 40.5}, {3.0 / 7.0, 61.125}};
    for (std::size_t o = 0; o < outlines.size(); ++o)
        for (const Path::Affine& t : transforms)
            for (const Path::Point origin : origins)
                for (const auto& f : formats)
                    for (const std::uint8_t fill : {0, 0x35})
                        for (const bool cached : {false, true}) {
                            const std::string what = "outline " + std::to_string(o) + " at (" + std::to_string(origin[0]) +
                                                     ", " + std::to_string(origin[1]) + "), transform " +
                                                     std::to_string(&t - transforms) + ", fill " + std::to_string(fill) +
                                                     (cached ? ", cached" : "");
                            std::vector<Path::Subpath> subpaths;
                            // Copied by value, because the points are changed in place and
                            // outlines[o] must stay in font units for the other route.
                            for (Text::PathElement e : outlines[o]) {
                                // Font units run upwards and the buffer downwards, so y is
                                // subtracted: with origin 40.5 and scale 0.04, a point at 100
                                // lands on 36.5.
                                for (Path::Point& p : e.points)
                                    p = Path::Point{origin[0] + p[0] * scales[o], origin[1] - p[1] * scales[o]};
                                Text::appendPathElement(subpaths, e);
                            }
                            AnyBuffer expected(f.type, f.format, 120, 90, fill), painted(f.type, f.format, 120, 90, fill);
                            // One cache for each route, so that the glyph route cannot find spans
                            // stored by the reference drawing.
                            Text::GlyphRasterCache before(1 << 20), cache(1 << 20);
                            const Text::RasterClip clip{2, 1, 110, 85};
                            const bool paints =
                                Text::rasteriseOutline(subpaths, t, clip, expected.buffer, cached ? &before : nullptr);
                            // Twice with a cache: the second time from its spans.
                            for (int time = 0; time < (cached ? 2 : 1); ++time) {
                                EXPECT_EQ(Text::rasteriseGlyphOutline(outlines[o], scales[o], origin, t, clip, painted.buffer,
                                                                      cached ? &cache : nullptr),
                                          paints)
                                    << what;
                                // The second pass paints over the first and would deepen partly
                                // covered pixels, so the bytes are compared after one pass only;
                                // the return value is checked on both.
                                if (time == 0) {
                                    EXPECT_EQ(painted.bytes, expected.bytes) << what;
                                }
                            }
                        }
}

TEST_F(TextRasterTest, OverAnEmptyBufferAPixelTakesItsCoverageWhole) {
    // 8 and 16 bits: coverage c of 255 paints c and 257 c.
    const Text::TextLayout layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("Rag", sans(17.0)), {500.0});
    int partial = 0;
    for (std::size_t g = 0; g < layout.glyphs().size(); ++g) {
        std::vector<Path::Subpath> glyph;
        layout.appendGlyphOutline(g, glyph, {2.3, 3.1});
        AnyBuffer eight(Type::UInt8, Format::Y, 60, 30, 0), sixteen(Type::UInt16, Format::Y, 60, 30, 0);
        ASSERT_TRUE(Text::rasteriseOutline(glyph, {}, {0, 0, 60, 30}, eight.buffer));
        ASSERT_TRUE(Text::rasteriseOutline(glyph, {}, {0, 0, 60, 30}, sixteen.buffer));
        for (std::size_t i = 0; i < eight.bytes.size(); ++i) {
            std::uint16_t wide;
            // Copied through memcpy because the storage is plain bytes. With one component and no
            // row padding, sample i starts at byte 2 * i.
            std::memcpy(&wide, sixteen.bytes.data() + 2 * i, 2);
            const auto narrow = static_cast<std::uint16_t>(eight.bytes[i]);
            // 65535 / 255 = 257, so a coverage of 128 becomes 32896 with no rounding difference
            // between the depths.
            EXPECT_EQ(wide, narrow * 257) << g << ", " << i;
            partial += narrow > 0 && narrow < 255 ? 1 : 0;
        }
    }
    // Pixels at 0 and 255 alone would prove little, so enough edge pixels must have been compared.
    EXPECT_GT(partial, 20);
}

TEST_F(TextRasterTest, BrokenAndFarOutlinesPaintNothingOrOnlyTheirPartInside) {
    Grey16 grey(16, 16);
    // One coordinate that is not a number rejects the whole outline: the call returns false and
    // the buffer stays empty, as the next drawing needs.
    Path::Subpath nan;
    nan.moveTo({1, 1});
    nan.lineTo({std::nan(""), 5});
    nan.lineTo({1, 8});
    const std::vector<Path::Subpath> broken{nan};
    EXPECT_FALSE(Text::rasteriseOutline(broken, {}, {0, 0, 16, 16}, grey.buffer));
    EXPECT_EQ(grey.sum(), 0.0);
    // A box reaching 1e30 to the right fills the buffer's rows it covers.
    Path::Subpath far;
    far.moveTo({4, 4});
    far.lineTo({1e30, 4});
    far.lineTo({1e30, 8});
    far.lineTo({4, 8});
    far.close();
    const std::vector<Path::Subpath> wide{far};
    EXPECT_TRUE(Text::rasteriseOutline(wide, {}, {0, 0, 16, 16}, grey.buffer));
    // Columns 4 to 15 and rows 4 to 7 are filled: 12 x 4 = 48 full pixels.
    EXPECT_DOUBLE_EQ(grey.sum(), 12.0 * 4.0);
}

} // namespace
