/*
 * Checks alpha bounds, cropping, blank images and blitting on images small enough to work out by
 * hand. A fill helper gives each pixel of the first plane its own red value, and a matching reader
 * fetches it, so an expected pixel is named by its source coordinates. Boxes are half-open: min is
 * inside, max is one past the last column and row. Refusals show as an empty box, an invalid image
 * or a false return. Each test builds its own images, so the order of the tests does not matter.
 */
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include "ProcessingTestSupport.hpp"
#include "../UnfilledPoison.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Processing::PixelBox;

    // A w x h image of one-byte RGBA pixels whose red channel is x + 10 y.
    Container::StorageVariant numbered(int w, int h, int depth = 1)
    {
        auto image = Container::MakeStorage(Channel::Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {w, h, depth});
        auto& s = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
        // Only the first plane is numbered. The + 1 keeps pixel (0, 0) from being zero, so a red
        // of 0 in a result always means blank and never a copied pixel. In a 7 x 5 image the last
        // pixel holds 6 + 40 + 1 = 47, and larger images must stay within 255 for the values to
        // remain distinct.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.data[s.indexOf(x, y)] = {{std::uint8_t(x + 10 * y + 1), 0, 0, 255}};
        return image;
    }

    std::uint8_t red(const Container::StorageVariant& image, int x, int y)
    {
        // The alternative must be four-channel UInt8; std::get throws for another one, so this
        // reader suits only images shaped like those of numbered().
        const auto& s = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
        return s.data[s.indexOf(x, y)].elements[0];
    }

    TEST(ImageRegionsTest, AlphaBounds)
    {
        auto image = Container::MakeStorage(Channel::Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {4, 3, 1});
        // A fully transparent image has no box at all, rather than a box of zero size.
        EXPECT_FALSE(Processing::AlphaBounds(image));
        // In a row-major plane of width 4, index 1 * 4 + 2 is x = 2, y = 1. An alpha of 1 is
        // enough to count, and the single pixel gives max = min + 1.
        std::get<Container::Storage<std::uint8_t, 4>>(image.base()).data[1 * 4 + 2].elements[3] = 1;
        EXPECT_EQ(Processing::AlphaBounds(image), (PixelBox{{2, 1}, {3, 2}}));
        // No alpha in the format: the whole plane.
        EXPECT_EQ(Processing::AlphaBounds(Container::MakeStorage(Channel::Type::UInt8, Format::RGB, Channel::Encoding::Normalised, {5, 2, 1})),
                  (PixelBox{{0, 0}, {5, 2}}));
        // Two channels do not imply alpha: RG counts as opaque and gives the whole plane even with
        // all values zero. In YA the second value is alpha, so the first pixel's 9 is ignored and
        // only x = 2, with alpha 4, is boxed.
        EXPECT_EQ(Processing::AlphaBounds(makeImage<std::uint8_t, 2>(Format::RG, {3, 1, 1}, {})), (PixelBox{{0, 0}, {3, 1}}));
        EXPECT_EQ(Processing::AlphaBounds(makeImage<std::uint8_t, 2>(Format::YA, {3, 1, 1}, {9, 0, 0, 0, 0, 4})),
                  (PixelBox{{2, 0}, {3, 1}}));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Only alpha above zero counts as visible, so -1, negative zero and NaN all leave the box
        // empty, whatever the colour channels hold.
        EXPECT_FALSE(Processing::AlphaBounds(makeImage<float, 4>(Format::RGBA, {3, 1, 1}, {1, 1, 1, -1, 1, 1, 1, -0.0f, 1, 1, 1, nan})));
        EXPECT_FALSE(Processing::AlphaBounds(makeImage<std::int8_t, 1>(Format::A, {2, 1, 1}, {-5, 0})));
        // Rows with pixels at both ends and in the middle.
        auto rows = makeImage<std::uint8_t, 1>(Format::A, {8, 2, 1}, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        // The first row is set at x = 1 and 6, the second at x = 3. The box is the union, so the
        // narrower second row extends it downwards without pulling in its sides.
        EXPECT_EQ(Processing::AlphaBounds(rows), (PixelBox{{1, 0}, {7, 2}}));
        // Only plane 0 counts.
        auto planes = makeImage<std::uint8_t, 1>(Format::A, {5, 5, 3}, {});
        // A 5 x 5 plane has 25 pixels, so index 30 lies in the second plane at x = 0, y = 1.
        std::get<Container::Storage<std::uint8_t, 1>>(planes.base()).data[30].elements[0] = 1;
        EXPECT_FALSE(Processing::AlphaBounds(planes));
        EXPECT_FALSE(Processing::AlphaBounds(Container::StorageVariant{}));
    }

    TEST(ImageRegionsTest, Crop)
    {
        const auto image = numbered(4, 4);
        // The result has the size of the region, not of the overlap. Result pixel (x, y) comes
        // from source (x - 2, y - 2), so (2, 2) shows source (0, 0), while (1, 3) would need
        // source x = -1 and stays zero.
        const auto crop = Processing::Crop(image, {{-2, -2}, {2, 2}});
        ASSERT_EQ(crop.size(), (Container::Size{4, 4, 1}));
        EXPECT_EQ(red(crop, 2, 2), red(image, 0, 0));
        EXPECT_EQ(red(crop, 3, 3), red(image, 1, 1));
        EXPECT_EQ(red(crop, 1, 3), 0);
        // Missing the image entirely is no error: the crop is a blank image of the requested size
        // in the source's format. Only an empty region, such as the zero-width one below, or an
        // empty source gives an invalid result.
        const auto outside = Processing::Crop(image, {{10, 10}, {12, 13}});
        EXPECT_TRUE(outside.isValid());
        EXPECT_EQ(outside.size(), (Container::Size{2, 3, 1}));
        EXPECT_EQ(outside.format(), Format::RGBA);
        EXPECT_FALSE(Processing::Crop(image, {{1, 1}, {1, 3}}).isValid());
        EXPECT_FALSE(Processing::Crop(Container::StorageVariant{}, {{0, 0}, {1, 1}}).isValid());
        EXPECT_EQ(Processing::Crop(numbered(2, 2, 3), {{0, 0}, {2, 2}}).size(), (Container::Size{2, 2, 1}));
        // Corners at the ends of the int range: the 64-bit width is refused, not wrapped.
        EXPECT_FALSE(Processing::Crop(image, {{INT_MIN, 0}, {INT_MAX, 1}}).isValid());
        // Each side fits an int here, yet the image as a whole is too large and is refused.
        EXPECT_FALSE(Processing::Crop(image, {{0, 0}, {INT_MAX, INT_MAX}}).isValid());
    }

    // A crop writes every pixel it does not leave transparent: made under
    // either poison of its unfilled storage, the same bytes, the source's
    // inside it and zero outside. Regions inside the image (odd widths, one
    // row, one column, the whole image, the first plane of a volume) and
    // regions reaching past each side.
    TEST(ImageRegionsTest, CropWritesEveryPixel)
    {
        const auto image = numbered(7, 5);
        const auto volume = numbered(3, 3, 2);
        struct Case
        {
            // A pointer lets one table mix regions of the flat image and of the volume without
            // copying either.
            const Container::StorageVariant* from;
            PixelBox region;
        };
        const Case cases[] = {
            {&image, {{1, 1}, {6, 4}}},  {&image, {{0, 0}, {7, 5}}},   {&image, {{2, 4}, {5, 5}}},
            {&image, {{6, 0}, {7, 5}}},  {&image, {{-1, 1}, {3, 3}}},  {&image, {{4, -2}, {7, 2}}},
            {&image, {{5, 2}, {9, 4}}},  {&image, {{1, 3}, {4, 8}}},   {&image, {{-3, -3}, {10, 9}}},
            {&volume, {{0, 0}, {3, 3}}}, {&volume, {{1, 0}, {2, 3}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.region.min[0] << ',' << c.region.min[1] << " - " << c.region.max[0]
                                            << ',' << c.region.max[1]);
            // The lambda crops afresh under each poison. A pixel the crop forgot to write would
            // keep the poison and differ between the two results, which a single run could miss if
            // the leftover happened to be zero.
            const auto [zero, full] = TarvoTest::underBothPoisons([&] { return Processing::Crop(*c.from, c.region); });
            ASSERT_TRUE(zero.isValid());
            EXPECT_TRUE(Container::isIdentical(zero, full));
            const auto& source = std::get<Container::Storage<std::uint8_t, 4>>(c.from->base());
            for (int y = 0; y < zero.size()[1]; ++y)
                for (int x = 0; x < zero.size()[0]; ++x)
                {
                    // Maps back to source coordinates: for the region starting at (-1, 1), result
                    // pixel (0, 0) asks for source (-1, 1), which is outside and must be 0.
                    const int sx = x + c.region.min[0], sy = y + c.region.min[1];
                    const bool in = sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height();
                    ASSERT_EQ(red(zero, x, y), in ? red(*c.from, sx, sy) : 0) << x << ',' << y;
                }
        }
    }

    TEST(ImageRegionsTest, BlankLike)
    {
        using Half = TarvoCore::Foundation::Math::Half;
        const auto half = makeImage<Half, 4>(Format::RGBA, {2, 2, 1}, {Half(1), Half(2)});
        const auto blank = Processing::BlankLike(half, {5, 1});
        // The blank keeps the channel type and count of its model but takes the given width and
        // height, and none of the model's pixel values.
        EXPECT_EQ(blank.index(), half.index());
        EXPECT_EQ(blank.size(), (Container::Size{5, 1, 1}));
        EXPECT_EQ(float(pixel<Half, 4>(blank, 0)[0]), 0.0f);
        EXPECT_FALSE(Processing::BlankLike(half, {0, 5}).isValid());
        EXPECT_FALSE(Processing::BlankLike(half, {INT_MAX, INT_MAX}).isValid());
        EXPECT_FALSE(Processing::BlankLike(Container::StorageVariant{}, {1, 1}).isValid());
    }

    TEST(ImageRegionsTest, Blit)
    {
        const auto source = numbered(4, 4);
        auto destination = Container::MakeStorage(Channel::Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {3, 3, 1});
        // The offset -1 pushes the source's first row and column off the destination, so the
        // remaining 3 x 3 pixels fill it exactly.
        EXPECT_TRUE(Processing::Blit(source, {{0, 0}, {4, 4}}, destination, {-1, -1}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(red(destination, x, y), red(source, x + 1, y + 1)) << x << "," << y;
        // Mismatched alternatives: false and untouched.
        auto rgb = Container::MakeStorage(Channel::Type::UInt8, Format::RGB, Channel::Encoding::Normalised, {3, 3, 1});
        const auto before = rgb;
        EXPECT_FALSE(Processing::Blit(source, {{0, 0}, {4, 4}}, rgb, {0, 0}));
        EXPECT_TRUE(Container::isIdentical(rgb, before));
        Container::StorageVariant empty;
        EXPECT_FALSE(Processing::Blit(source, {{0, 0}, {4, 4}}, empty, {0, 0}));
        // Beyond the destination, or rectangles at the ends of the int range:
        // true, nothing outside either image touched.
        const auto kept = destination;
        // Column 3 is one past the last of the three columns, so nothing lands. True means the two
        // images are compatible, not that pixels were copied.
        EXPECT_TRUE(Processing::Blit(source, {{0, 0}, {4, 4}}, destination, {3, 0}));
        EXPECT_TRUE(Processing::Blit(source, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, destination, {INT_MAX, INT_MAX}));
        // Min above max makes an inverted rectangle, which is treated as empty.
        EXPECT_TRUE(Processing::Blit(source, {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}}, destination, {INT_MIN, INT_MIN}));
        EXPECT_TRUE(Container::isIdentical(destination, kept));
        // Equal corners cancel out, so source (x, y) lands on (x, y) although the clipping starts
        // at INT_MIN. The first blit left 12 at (0, 0); this one must replace it with 1.
        EXPECT_TRUE(Processing::Blit(source, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, destination, {INT_MIN, INT_MIN}));
        EXPECT_EQ(red(destination, 0, 0), red(source, 0, 0));
        EXPECT_EQ(red(destination, 2, 2), red(source, 2, 2));
    }
} // namespace
