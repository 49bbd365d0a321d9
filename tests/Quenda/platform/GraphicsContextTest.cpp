/*
 * Covers drawing contexts at two levels. RecordingContext stores drawing calls with the transform,
 * colour and settings in force at that moment, so tests can inspect requests without rendering;
 * BitmapContext turns such calls into pixels. Both work with saved graphics states and a y-up user
 * space. Pixel checks index rows from the top and read premultiplied components, so user y and
 * pixel row run in opposite directions.
 */
#include "Quenda/platform/GraphicsContext.hpp"

#include "../../text/TestFonts.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;

TEST(GraphicsContext, CurrentContextStackAndSavedStates) {
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    RecordingContext outer;
    RecordingContext inner;
    {
        // Scopes nest: leaving one brings back the context that was current before it, here outer
        // and finally none.
        ContextScope a(outer);
        {
            ContextScope b(inner);
            EXPECT_EQ(GraphicsContext::current(), &inner);
        }
        EXPECT_EQ(GraphicsContext::current(), &outer);
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);

    outer.saveGState();
    outer.concat(AffineTransform::translation(5, 0));
    outer.setFillColor(SystemColors::white());
    outer.fill({{0, 0}, {1, 1}}, CompositingOperation::sourceIn);
    outer.restoreGState();
    outer.restoreGState();  // nothing saved: no change
    outer.fill({{0, 0}, {2, 2}}, CompositingOperation::sourceOver);
    ASSERT_EQ(outer.calls().size(), 2u);
    EXPECT_EQ(outer.calls()[0].transform, AffineTransform::translation(5, 0));
    EXPECT_EQ(outer.calls()[0].operation, CompositingOperation::sourceIn);
    EXPECT_EQ(outer.calls()[0].color, SystemColors::white());
    EXPECT_TRUE(outer.calls()[1].transform.isIdentity());
    EXPECT_EQ(outer.calls()[1].color, SystemColors::controlText());
}

TEST(BitmapContext, FillsThroughTransformAndClipWithYUp) {
    BitmapContext context(4, 4);
    context.setFillColor(makeColorRef(Color::sRGB(0, 0, 1)));
    context.saveGState();
    // The clip is set before the translation, so it stays at x 0..4 and y 0..2 while the fill
    // moves to x 1..3; together they leave columns 1 and 2 of the two bottom rows.
    context.clip({{0, 0}, {4, 2}});
    context.concat(AffineTransform::translation(1, 0));
    context.fill({{0, 0}, {2, 4}}, CompositingOperation::sourceOver);
    context.restoreGState();
    // Device y grows up: the bottom two rows are rows 2 and 3 from the top.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = (x == 1 || x == 2) && y >= 2;
            EXPECT_EQ(context.pixel(x, y)[3], inside ? 1.0f : 0.0f) << x << "," << y;
        }
    }
    // Source-in keeps the alpha and replaces the colour.
    context.setFillColor(makeColorRef(Color::sRGB(1, 0, 0, 0.5)));
    // The restored state has no clip or translation, so this covers the whole bitmap. Half-opaque
    // red is (0.5, 0, 0, 0.5) premultiplied; it is multiplied by the alpha already there, 1 in the
    // filled pixels and 0 elsewhere.
    context.fill({{0, 0}, {4, 4}}, CompositingOperation::sourceIn);
    EXPECT_EQ(context.pixel(1, 3), (BitmapImage::RGBA{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(context.pixel(0, 0), (BitmapImage::RGBA{0, 0, 0, 0}));
}

TEST(BitmapContext, StretchesBitmapsBilinearlyOrNearest) {
    const std::vector<std::uint8_t> bytes = {0, 0, 0, 255, 255, 255, 255, 255};
    const BitmapImageRef ramp = BitmapImage::fromRGBA8(2, 1, bytes, Colorimetry::Profile::LinearSRGB());
    // The same linear profile on both sides keeps colour conversion from bending the ramp.
    BitmapContext linear(4, 1, 8, Colorimetry::Profile::LinearSRGB());
    linear.drawBitmap(ramp, {{0, 0}, {4, 1}}, {{0, 0}, {2, 1}}, CompositingOperation::sourceOver, 1, {});
    // Pixel centres map back at half scale, and source centres sit at 0.5 and 1.5: x = 1 maps to
    // 1.5 / 2 = 0.75, a quarter of the way from black to white. x = 0 maps to 0.25, before the
    // first centre, and takes the edge value.
    const float expected[] = {0, 0.25f, 0.75f, 1};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(linear.pixel(x, 0)[0], expected[x], 1e-5) << x;

    BitmapContext nearest(4, 1, 8, Colorimetry::Profile::LinearSRGB());
    nearest.drawBitmap(ramp, {{0, 0}, {4, 1}}, {{0, 0}, {2, 1}}, CompositingOperation::sourceOver, 0.5,
                       ImageHints{std::nullopt, ImageInterpolation::none});
    // Nearest sampling repeats each source pixel twice, and the fraction of 0.5 halves colour and
    // alpha.
    const float halves[] = {0, 0, 0.5f, 0.5f};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(nearest.pixel(x, 0)[0], halves[x], 1e-6) << x;
    EXPECT_NEAR(nearest.pixel(0, 0)[3], 0.5f, 1e-6);
}

TEST(BitmapContext, AnUnmakeableSizeDrawsNothing) {
    // A width of zero cannot make a bitmap; drawing is then ignored and makeImage() returns null.
    BitmapContext context(0, 3);
    EXPECT_FALSE(context.isValid());
    context.fill({{0, 0}, {1, 1}}, CompositingOperation::sourceOver);
    EXPECT_EQ(context.makeImage(), nullptr);
}

TEST(BitmapContext, DrawsTextAboveItsBaselineInTheColour) {
    BitmapContext context(30, 30);
    const FontRef font = Font::systemFont(20);
    const Size size = GraphicsContext::measureText("I", font);
    ASSERT_GT(size.width, 2);
    context.drawText("I", {4, 6}, font, makeColorRef(Color::sRGB(0, 0, 1)));
    // The bar of the "I" stands on the baseline (y = 6, up) and reaches the
    // cap height (0.688 em, about 13.8 points): rows 10 to 23 from the top.
    float inside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const auto p = context.pixel(x, y);
            EXPECT_EQ(p[0], 0.0f);
            // Premultiplied opaque blue has its blue component equal to alpha, whatever the
            // coverage at the glyph's edge.
            EXPECT_NEAR(p[2], p[3], 1e-6);
            const bool allowed = x >= 4 && x <= 4 + size.width && y >= 9 && y <= 24;
            if (!allowed) {
                EXPECT_EQ(p[3], 0.0f) << x << "," << y;
            }
            inside += p[3];
        }
    }
    // Keeps a blank bitmap from passing, since the checks above would accept one.
    EXPECT_GT(inside, 20);

    RecordingContext recording;
    recording.concat(AffineTransform::translation(1, 2));
    recording.drawText("Hi", {3, 4}, font, SystemColors::white());
    ASSERT_EQ(recording.calls().size(), 1u);
    EXPECT_EQ(recording.calls()[0].kind, RecordingContext::Kind::drawText);
    EXPECT_EQ(recording.calls()[0].text, "Hi");
    // The origin is recorded untransformed, with the transform kept beside it.
    EXPECT_EQ(recording.calls()[0].rect.origin, (Point{3, 4}));
    EXPECT_EQ(recording.calls()[0].transform, AffineTransform::translation(1, 2));
    EXPECT_EQ(recording.calls()[0].font, font);
}

TEST(BitmapContext, HugeAndNonFiniteGeometryDrawsNothingOrStaysInside) {
    // Points times scale: 2.5 * 2 = 5. Sizes that are too large, NaN or negative give 0, which
    // makes no bitmap.
    EXPECT_EQ(BitmapContext::pixelsFor(2.5, 2), 5);
    EXPECT_EQ(BitmapContext::pixelsFor(1e300), 0);
    EXPECT_EQ(BitmapContext::pixelsFor(std::nan("")), 0);
    EXPECT_EQ(BitmapContext::pixelsFor(-3), 0);

    BitmapContext context(2, 2);
    const BitmapImageRef white = BitmapImage::fromRGBA8(1, 1, std::vector<std::uint8_t>(4, 255), Colorimetry::Profile::sRGB());
    const double nan = std::nan("");
    context.drawBitmap(white, {{0, 0}, {2, 2}}, {{nan, 0}, {1, 1}}, CompositingOperation::sourceOver, 1, {});
    context.fill({{nan, 0}, {2, 2}}, CompositingOperation::sourceOver);
    // Both calls with a NaN coordinate, one in the source and one in the destination, must leave
    // the bitmap empty.
    EXPECT_EQ(context.pixel(0, 0)[3], 0.0f);
    context.drawBitmap(white, {{0, 0}, {2, 2}}, {{-1e300, 0}, {1e300, 1}}, CompositingOperation::sourceOver, 1, {});
    context.clip({{-1e300, -1e300}, {2e300, 2e300}});
    context.fill({{-1e300, -1e300}, {2e300, 2e300}}, CompositingOperation::sourceOver);
    EXPECT_EQ(context.pixel(1, 1)[3], 1.0f);
    // There is no result to compare: the call has to return despite the enormous glyph size.
    context.drawText("I", {0, 0}, Font::systemFont(1e300), SystemColors::white());
}

TEST(GraphicsContext, PathsAreRecordedWithTheirBoundsAndStrokeSettings) {
    RecordingContext context;
    Subpaths square(1);
    square[0].moveTo({2, 3});
    square[0].lineTo({12, 3});
    square[0].lineTo({12, 8});
    square[0].close();
    context.setFillColor(SystemColors::white());
    context.fillPath(square);
    context.strokePath(square, 2, LineCap::round, LineJoin::bevel);
    ASSERT_EQ(context.calls().size(), 2u);
    EXPECT_EQ(context.calls()[0].kind, RecordingContext::Kind::fillPath);
    // The box around the points runs from (2, 3) to (12, 8), hence 10 by 5.
    EXPECT_EQ(context.calls()[0].rect, (Rect{{2, 3}, {10, 5}}));
    EXPECT_EQ(context.calls()[0].color, SystemColors::white());
    EXPECT_EQ(context.calls()[1].kind, RecordingContext::Kind::strokePath);
    EXPECT_EQ(context.calls()[1].lineWidth, 2);
    EXPECT_EQ(context.calls()[1].lineCap, LineCap::round);
    EXPECT_EQ(context.calls()[1].lineJoin, LineJoin::bevel);
}

TEST(GraphicsContext, ABitmapFillsAndStrokesPaths) {
    BitmapContext bitmap(10, 10);
    Subpaths square(1);
    square[0].moveTo({2, 2});
    square[0].lineTo({8, 2});
    square[0].lineTo({8, 8});
    square[0].lineTo({2, 8});
    square[0].close();
    bitmap.setFillColor(SystemColors::white());
    bitmap.fillPath(square);
    // y counted from the top: user y 2..8 are rows 2..7.
    EXPECT_NEAR(bitmap.pixel(5, 5)[3], 1.0f, 1e-5f);
    EXPECT_EQ(bitmap.pixel(1, 5)[3], 0.0f);
    BitmapContext stroked(10, 10);
    stroked.setStrokeColor(SystemColors::white());
    stroked.strokePath(square, 2, LineCap::butt, LineJoin::miter);
    // A 2-wide stroke is centred on the edge x = 2 and covers x 1..3, so columns 1 and 2 are full
    // and the middle stays empty.
    EXPECT_NEAR(stroked.pixel(1, 5)[3], 1.0f, 1e-5f);
    EXPECT_NEAR(stroked.pixel(2, 5)[3], 1.0f, 1e-5f);
    EXPECT_EQ(stroked.pixel(5, 5)[3], 0.0f);
    stroked.strokePath(square, 0, LineCap::butt, LineJoin::miter);
    EXPECT_EQ(stroked.pixel(5, 5)[3], 0.0f);
}
