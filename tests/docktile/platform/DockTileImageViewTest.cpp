/*
 * Checks where a view places its image under different scalings, and which pixels it renders.
 * Placement is compared as a rectangle, rendering by sampling single pixels of an image that is
 * red on the left and blue on the right, so a shift, a flip or a wrong scale shows as a wrong
 * colour.
 */
#include "docktile/platform/DockTileImageView.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

namespace TarvoDockTile::Platform {
namespace {

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// The 4 x 2 fixture: the left half red, the right half blue.
[[nodiscard]] Image redBlue()
{
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_file(TarvoDockTileTest::fixture("red-blue-4x2.png").c_str(), nullptr);
    return Image::adopt(pixbuf);
}

TEST(DockTileImageViewTest, PlacesTheImageCentredForEachScaling)
{
    struct Case {
        ImageScaling scaling;
        Rect frame;
        Rect expected;
    };
    // In the first case the factors are 128/4 = 32 and 128/2 = 64; the smaller gives 128 x 64 and
    // leaves 32 above and below. In a 2 x 10 frame the factor 0.5 gives 2 x 1 at (10 - 1)/2 = 4.5,
    // unrounded. Without scaling, (2 - 4)/2 = -1 lets the image overhang. The frame's origin does
    // not enter the result.
    const Case cases[] = {
        {ImageScaling::proportionallyUpOrDown, {0, 0, 128, 128}, {0, 32, 128, 64}},
        {ImageScaling::proportionallyUpOrDown, {5, 5, 64, 32}, {0, 0, 64, 32}},
        {ImageScaling::proportionallyUpOrDown, {0, 0, 2, 10}, {0, 4.5, 2, 1}},
        {ImageScaling::proportionallyDown, {0, 0, 128, 128}, {62, 63, 4, 2}},
        {ImageScaling::proportionallyDown, {0, 0, 2, 10}, {0, 4.5, 2, 1}},
        {ImageScaling::axesIndependently, {0, 0, 10, 20}, {0, 0, 10, 20}},
        {ImageScaling::none, {0, 0, 2, 2}, {-1, 0, 4, 2}},
        {ImageScaling::proportionallyUpOrDown, {0, 0, 0, 128}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DockTileImageView view(c.frame);
        view.setImageScaling(c.scaling);
        view.setImage(redBlue());
        EXPECT_EQ(view.imageRect(), c.expected) << static_cast<int>(c.scaling) << " in " << c.frame.width << " x "
                                                << c.frame.height;
    }
}

TEST(DockTileImageViewTest, RendersTheImageScaledToFitWithItsAspectKept)
{
    DockTileImageView view({0, 0, 128, 128});
    view.setImageScaling(ImageScaling::proportionallyUpOrDown);
    view.setImage(redBlue());
    const Bitmap bitmap = view.render(128, 128);
    ASSERT_EQ(bitmap.width, 128);
    ASSERT_EQ(bitmap.height, 128);
    EXPECT_EQ(bitmap.pixel(16, 64), kRed);
    EXPECT_EQ(bitmap.pixel(112, 64), kBlue);
    // The image covers the rows from 32 to 95: 40 and 90 lie inside, while 31 is the last clear
    // row before it.
    EXPECT_EQ(bitmap.pixel(16, 40), kRed);
    EXPECT_EQ(bitmap.pixel(112, 90), kBlue);
    EXPECT_EQ(bitmap.pixel(64, 10), kClear);
    EXPECT_EQ(bitmap.pixel(64, 120), kClear);
    EXPECT_EQ(bitmap.pixel(64, 31), kClear);

    // At half the size the same places, halved.
    const Bitmap half = view.render(64, 64);
    // The frame is unchanged; only the bitmap shrinks, so (16, 64) becomes (8, 32).
    EXPECT_EQ(half.pixel(8, 32), kRed);
    EXPECT_EQ(half.pixel(56, 32), kBlue);
    EXPECT_EQ(half.pixel(32, 5), kClear);
}

TEST(DockTileImageViewTest, RendersClearWithoutAnImageAndNothingForABadSize)
{
    DockTileImageView view({0, 0, 16, 16});
    const Bitmap empty = view.render(16, 16);
    ASSERT_EQ(empty.rgba.size(), 16U * 16U * 4U);
    EXPECT_EQ(empty.pixel(8, 8), kClear);
    // Reading outside the bitmap gives a clear pixel.
    EXPECT_EQ(empty.pixel(-1, 0), kClear);
    view.setImage(redBlue());
    // The image is set by now, so the size alone explains the empty bitmap.
    for (const auto& [width, height] : {std::pair{0, 16}, {16, -1}, {kMaxRenderSide + 1, 1}}) {
        const Bitmap bitmap = view.render(width, height);
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_TRUE(bitmap.rgba.empty());
    }
}

} // namespace
} // namespace TarvoDockTile::Platform
