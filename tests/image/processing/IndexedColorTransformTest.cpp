/*
 * Checks the palette lookup that replaces each index in a one-channel image with the palette pixel
 * at that position. It is reached both through a transform built once from a palette and through
 * the direct function taking image, palette and options. The tests cover where the result's
 * properties come from, indexes beyond the palette, inputs handed back unchanged, and agreement
 * between serial and parallel runs.
 */
#include "TarvoCore/image/processing/IndexedColorTransform.hpp"

#include "ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Values = std::vector<std::uint8_t>;

    TEST(IndexedColorTransformTest, LooksUpEntries)
    {
        // Sixteen values at four a pixel make entries 0 to 3, so index 3 must give 13, 14, 15, 16.
        const auto palette = makeImage<std::uint8_t, 4>(Format::RGBA, {4, 1, 1},
                                                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        const auto result = Processing::MakeIndexedColorTransform(palette)(
            makeImage<std::uint8_t, 1>(Format::Y, {3, 2, 1}, {0, 1, 2, 3, 4, 255}, Channel::Encoding::Literal));
        EXPECT_EQ(result.index(), 19u);
        // Format and encoding come from the palette, since the indexes were Y and Literal; only
        // the size comes from the index image.
        EXPECT_EQ(result.format(), Format::RGBA);
        EXPECT_EQ(result.encoding(), Channel::Encoding::Normalised);
        EXPECT_EQ(result.size(), (Container::Size{3, 2, 1}));
        EXPECT_EQ((pixel<std::uint8_t, 4>(result, 3)), (Values{13, 14, 15, 16}));
        EXPECT_EQ((pixel<std::uint8_t, 4>(result, 4)), (Values{0, 0, 0, 0})); // index == entry count
        // An index past the last entry gives zero in every channel, alpha included, instead of
        // being clamped to the last entry.
        EXPECT_EQ((pixel<std::uint8_t, 4>(result, 5)), (Values{0, 0, 0, 0}));
        // Two planes make eight entries; wide indexes; a NaN entry kept bit for bit.
        auto planes = makeImage<float, 1>(Format::Y, {4, 1, 2}, {0, 1, 2, 3, 4, 5, 6, std::numeric_limits<float>::quiet_NaN()});
        // Entries are numbered on through the palette's planes, so index 5 is the second pixel of
        // the second plane. Indexes 8 and 300 fall outside the eight entries.
        const auto wide = Processing::Detail::IndexedColorTransform(
            makeImage<std::uint16_t, 1>(Format::Y, {3, 1, 3}, {5, 7, 300, 8, 0, 0, 1, 1, 1}), planes);
        EXPECT_EQ(wide.size(), (Container::Size{3, 1, 3}));
        EXPECT_EQ((pixel<float, 1>(wide, 0)[0]), 5.0f);
        EXPECT_TRUE(std::isnan(pixel<float, 1>(wide, 1)[0]));
        EXPECT_EQ((pixel<float, 1>(wide, 2)[0]), 0.0f);
        EXPECT_EQ((pixel<float, 1>(wide, 3)[0]), 0.0f);
        // Pixel 8 is the last one of the third plane, which shows that every plane of the index
        // image is looked up, not just the first.
        EXPECT_EQ((pixel<float, 1>(wide, 8)[0]), 1.0f);
    }

    TEST(IndexedColorTransformTest, PassesThroughWhatItCannotRead)
    {
        const auto palette = makeImage<std::uint8_t, 4>(Format::RGBA, {4, 1, 1}, {1, 2, 3, 4});
        // Signed, three-channel and floating-point images cannot serve as indexes. The loop
        // variable is a non-const copy because initializer_list elements are const and could not
        // be moved from.
        for (auto image : {makeImage<std::int8_t, 1>(Format::Y, {2, 1, 1}, {1, 2}),
                           makeImage<std::uint8_t, 3>(Format::RGB, {2, 1, 1}, {1, 2}),
                           makeImage<float, 1>(Format::Y, {2, 1, 1}, {1, 2})})
        {
            const auto index = image.index();
            // Taken before the move. Finding the same address in the result shows that the storage
            // was handed through and not copied.
            const void* pixels = image.pointer();
            const auto result = Processing::Detail::IndexedColorTransform(std::move(image), palette);
            EXPECT_EQ(result.index(), index);
            EXPECT_EQ(result.pointer(), pixels);
        }
        const auto indexes = makeImage<std::uint8_t, 1>(Format::Y, {2, 1, 1}, {1, 2});
        // An empty palette also returns the indexes as they were, rather than a blank image.
        const auto same = Processing::Detail::IndexedColorTransform(Container::StorageVariant(indexes),
                                                                    Container::StorageVariant{});
        EXPECT_TRUE(Container::isIdentical(same, indexes));
        // Parallel lookup over row domains equals the serial one.
        const auto many = randomImage(Channel::Type::UInt8, 1, Format::Y, {200, 170, 1}, 2);
        // The palette has 100 x 2 = 200 entries, so byte indexes from 200 to 255 exercise the
        // out-of-range path as well.
        const auto big = randomImage(Channel::Type::Float, 3, Format::RGB, {100, 2, 1}, 3);
        // Each call gets its own copy of the indexes, because the transform may take over the
        // storage it is given. The two calls differ only in the first option, 1 against 16.
        EXPECT_TRUE(Container::isIdentical(
            Processing::Detail::IndexedColorTransform(Container::StorageVariant(many), big, {1, true}),
            Processing::Detail::IndexedColorTransform(Container::StorageVariant(many), big, {16, true})));
    }
} // namespace
