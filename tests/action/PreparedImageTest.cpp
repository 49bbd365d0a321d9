/*
 * Tests the steps between a rendered image and the pixels a job writes: collapsing a sliced image,
 * scaling paddings, turning a measured box into a cut, and choosing between sharing the render and
 * copying it. The pixel checks rest on numbered grey images, where a value tells which source
 * pixel it came from. The last test joins the steps, with a box measured at 1x, the render's
 * origin and the paddings deciding together whether prepareImage hands back the shared image or an
 * own one.
 */
#include "TarvoCore/action/PreparedImage.hpp"

#include "StubCanvas.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using TarvoTest::int2;
namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;

// A UInt8 grey image whose pixel (x, y) holds x + 16 y.
[[nodiscard]] Container::StorageVariant numbered(int width, int height) {
    auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::Y, Channel::Encoding::Normalised,
                                        {width, height, 1});
    // std::get throws for any other storage, so this also proves that the image holds one UInt8
    // channel.
    auto& grey = std::get<Container::Storage<std::uint8_t, 1>>(image.base());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast wraps at 256, so values are unique only up to 16 x 16 pixels. The 80 x 60
            // case below repeats values, but it compares only sizes and the description.
            grey.data[grey.indexOf(x, y)][0] = static_cast<std::uint8_t>(x + 16 * y);
        }
    }
    return image;
}

[[nodiscard]] int at(const Container::StorageVariant& image, int x, int y) {
    const auto& grey = std::get<Container::Storage<std::uint8_t, 1>>(image.base());
    return grey.data[grey.indexOf(x, y)][0];
}

TEST(PreparedImage, CollapsingKeepsCapsAndOneCenterPixel) {
    struct Case {
        std::string name;
        int width, height;
        std::uint32_t type;
        std::array<double, 4> insets;
        double scale;
        SlicedImage expected;
    };
    // Insets run left, top, right, bottom and are multiplied by the scale. In the first case 6 and
    // 4 at 2x give caps of 12 and 8, so the size is 12 + 1 + 12 = 25 by 8 + 1 + 8 = 17. A center
    // pixel must always remain: insets 4 and 6 in a width of 10 leave none, so the right cap drops
    // to 5 and exceedsImage is set.
    const Case cases[] = {
        {"nine part, worked example", 80, 60, 4, {6, 4, 6, 4}, 2.0, {4, 25, 17, 12, 8, 12, 8, 12, 8, 1, 1, false}},
        {"vertical only", 10, 12, 3, {3, 2, 3, 5}, 1.0, {3, 10, 8, 0, 2, 0, 5, 0, 2, 10, 1, false}},
        {"horizontal only", 10, 12, 2, {3, 2, 4, 5}, 1.0, {2, 8, 12, 3, 0, 4, 0, 3, 0, 1, 12, false}},
        {"insets fill the width", 10, 4, 2, {4, 0, 6, 0}, 1.0, {2, 10, 4, 4, 0, 5, 0, 4, 0, 1, 4, true}},
        {"inset wider than the image", 10, 4, 2, {30, 0, 0, 0}, 1.0, {2, 10, 4, 9, 0, 0, 0, 9, 0, 1, 4, true}},
        {"negative and not finite insets count 0", 6, 6, 4,
         {-2, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1}, 1.0,
         {4, 1, 2, 0, 0, 0, 1, 0, 0, 1, 1, false}},
        {"huge insets stop at a million pixels", 6, 6, 3, {0, 1e300, 0, 0}, 1.0, {3, 6, 6, 0, 5, 0, 0, 0, 5, 6, 1, true}},
        {"half pixels round up", 10, 10, 2, {1.5, 0, 2.49, 0}, 1.0, {2, 5, 10, 2, 0, 2, 0, 2, 0, 1, 10, false}},
    };
    for (const Case& c : cases) {
        const CollapsedImage collapsed = collapseSlicedImage(numbered(c.width, c.height), c.type, c.insets, c.scale);
        const SlicedImage& d = collapsed.description;
        const SlicedImage& e = c.expected;
        EXPECT_EQ(std::tie(d.type, d.width, d.height, d.capLeft, d.capTop, d.capRight, d.capBottom, d.centerX,
                           d.centerY, d.centerWidth, d.centerHeight, d.exceedsImage),
                  std::tie(e.type, e.width, e.height, e.capLeft, e.capTop, e.capRight, e.capBottom, e.centerX,
                           e.centerY, e.centerWidth, e.centerHeight, e.exceedsImage))
            << c.name;
        // The description and the pixels are built for each other, so their sizes must agree.
        EXPECT_EQ(collapsed.image.size()[0], e.width) << c.name;
        EXPECT_EQ(collapsed.image.size()[1], e.height) << c.name;
    }
}

TEST(PreparedImage, CollapsedPixelsComeFromTheCapsAndTheCenter) {
    // 8 x 6, caps 2 left, 1 right, 1 top, 2 bottom: columns 0, 1, 2 (center)
    // and 7; rows 0, 1 (center), 4 and 5.
    const auto collapsed = collapseSlicedImage(numbered(8, 6), 4, {2, 1, 1, 2}, 1.0);
    ASSERT_EQ(collapsed.image.size()[0], 4);
    ASSERT_EQ(collapsed.image.size()[1], 4);
    // Source indices by collapsed position. Pixel (3, 2) comes from column 7 and row 4, so it
    // holds 7 + 16 * 4 = 71.
    const int columns[] = {0, 1, 2, 7};
    const int rows[] = {0, 1, 4, 5};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(collapsed.image, x, y), columns[x] + 16 * rows[y]) << x << ", " << y;
        }
    }
}

TEST(PreparedImage, PaddingsAndCutsScaleFromTheMeasuredBox) {
    // Halves round upwards, so 1.5 gives 2 but -2.5 gives -2. Large values stop at a million, and
    // a product that is not finite counts as 0.
    EXPECT_EQ(scalePaddings({1.5, -2.5, 2.0e9, std::numeric_limits<double>::quiet_NaN()}, 1.0),
              (std::array<std::int32_t, 4>{2, -2, 1'000'000, 0}));
    EXPECT_EQ(scalePaddings({1, 1, 1, 1}, std::numeric_limits<double>::infinity()),
              (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // 1x box (3, 5) to (7, 9) at 3x: (9, 15) to (21, 27), origin (8, 14),
    // paddings 1, 2, 3, 4.
    const PixelBox cut = measuredCut({int2{3, 5}, int2{7, 9}}, 3.0, int2{8, 14}, {1, 2, 3, 4});
    // Relative to the origin the box is (1, 1) to (13, 13). The left and top paddings are
    // subtracted and the other two added, so a negative minimum is valid and means the cut starts
    // outside the render.
    EXPECT_EQ(cut, (PixelBox{int2{0, -1}, int2{16, 17}}));
    // A fractional scale floors the minimum and raises the maximum.
    EXPECT_EQ(measuredCut({int2{1, 1}, int2{3, 3}}, 0.5, int2{0, 0}, {0, 0, 0, 0}), (PixelBox{int2{0, 0}, int2{2, 2}}));
    // Far corners stay inside the 32-bit range.
    const PixelBox far = measuredCut({int2{0, 0}, int2{std::numeric_limits<int>::max(), 1}}, 64.0, int2{-5, 0},
                                     {0, 0, 1'000'000, 0});
    EXPECT_EQ(far.max[0], std::numeric_limits<std::int32_t>::max());
}

TEST(PreparedImage, AnUncutImageIsNotCopied) {
    auto rendered = std::make_shared<RenderedImages>();
    rendered->images.push_back(numbered(4, 4));
    rendered->origins.push_back({10, 10});
    BuildJob job;
    job.indexPath = {0, 0};
    job.layerName = "a";
    job.clipping.padding = {1, 1, 1, 1};
    // The job's path is the first in the batch, which pairs it with images[0] and origins[0].
    RenderBatch batch{.paths = {{0, 0}}};
    BuildReported reported;
    BuildResult result;

    // Canvas-clipped: used as rendered, paddings and all.
    job.clipping.type = Enum::toNumber(Enum::LayerClipping::Canvas);
    // The measured bounds are empty here, since a canvas-clipped job does not need its box.
    auto prepared = prepareImage(job, batch, rendered, {}, reported, result);
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->ownsImage());
    EXPECT_EQ(prepared->image().pointer(), rendered->images[0].pointer());

    // Measured, and the cut is the whole image: still the same pixels.
    job.clipping.type = Enum::toNumber(Enum::LayerClipping::Crop);
    // The box grown by 1 on each side is (10, 10) to (14, 14). Less the origin (10, 10), that is
    // (0, 0) to (4, 4), exactly the 4 x 4 render.
    const MeasuredBounds measured{{IndexPath{0, 0}, PixelBox{int2{11, 11}, int2{13, 13}}}};
    prepared = prepareImage(job, batch, rendered, measured, reported, result);
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->ownsImage());
    EXPECT_TRUE(result.issues.empty());

    // Padding 2 reaches outside the render: an own copy, transparent there.
    job.clipping.padding = {2, 0, 0, 0};
    // The cut now runs from (-1, 1) to (3, 3), so column 0 of the copy lies left of the render and
    // column 2 is source column 1. Pixel (2, 0) therefore holds source pixel (1, 1).
    prepared = prepareImage(job, batch, rendered, measured, reported, result);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->ownsImage());
    EXPECT_EQ(prepared->image().size()[0], 4);
    EXPECT_EQ(at(prepared->image(), 0, 0), 0);
    EXPECT_EQ(at(prepared->image(), 2, 0), 1 + 16);
}

} // namespace
