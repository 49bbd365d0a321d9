/*
 * Builds small images, runs them through the shuffle and compares single pixels, formats, sizes
 * and buffer pointers with expected values. Each selector names the source channel for one output
 * channel, or asks for a constant zero or one. The calls go either straight to the Detail function
 * or through the callable that MakeShuffleTransform returns.
 */
#include "TarvoCore/image/processing/ShuffleTransform.hpp"

#include "ProcessingTestSupport.hpp"
#include "TarvoCore/image/processing/ChannelSelector.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    constexpr unsigned long Z = Channel::ConstantZero;
    constexpr unsigned long O = Channel::ConstantOne;

    TEST(ShuffleTransformTest, Selectors)
    {
        const auto rgb = makeImage<std::uint8_t, 3>(Format::RGB, {1, 1, 1}, {10, 20, 30});
        const auto reversed = Processing::MakeShuffleTransform({2, 1, 0})(Container::StorageVariant(rgb));
        EXPECT_EQ((pixel<std::uint8_t, 3>(reversed, 0)), (std::vector<std::uint8_t>{30, 20, 10}));
        EXPECT_EQ(reversed.format(), Format::RGB);
        // Four selectors on a three-channel image give a four-channel one, yet the format stays
        // RGB. One in 8 bits is 255.
        const auto opaque = Processing::Detail::ShuffleTransform(Container::StorageVariant(rgb), {0, 1, 2, O});
        EXPECT_EQ((pixel<std::uint8_t, 4>(opaque, 0)), (std::vector<std::uint8_t>{10, 20, 30, 255}));
        EXPECT_EQ(opaque.format(), Format::RGB);
        // Index 3 lies past the last of the three channels, so it yields 0 rather than an error.
        const auto past = Processing::Detail::ShuffleTransform(Container::StorageVariant(rgb), {3});
        EXPECT_EQ((pixel<std::uint8_t, 1>(past, 0)), (std::vector<std::uint8_t>{0}));
        const auto floats = Processing::Detail::ShuffleTransform(makeImage<float, 2>(Format::DS, {1, 1, 1}, {0.5f, 0.25f}),
                                                                 {Z, O, 1, 7});
        EXPECT_EQ((pixel<float, 4>(floats, 0)), (std::vector<float>{0.0f, 1.0f, 0.25f, 0.0f}));
        // One for a signed 16-bit channel is its maximum, 32767. Reading pixel 1 shows that the
        // constant is written beyond the first pixel.
        const auto int16 = Processing::Detail::ShuffleTransform(makeImage<std::int16_t, 1>(Format::Y, {2, 1, 1}, {}), {O});
        EXPECT_EQ((pixel<std::int16_t, 1>(int16, 1)), (std::vector<std::int16_t>{32767}));
        using Half = TarvoCore::Foundation::Math::Half;
        const auto half = Processing::Detail::ShuffleTransform(makeImage<Half, 4>(Format::RGBA, {1, 1, 1}, {}), {O});
        EXPECT_EQ(float(pixel<Half, 1>(half, 0)[0]), 1.0f);
    }

    TEST(ShuffleTransformTest, EmptyListAndPlanes)
    {
        auto image = makeImage<std::uint8_t, 3>(Format::RGB, {3, 2, 4}, {1, 2, 3});
        // Taken before the move, as the image must not be read afterwards. An empty selector list
        // has to hand back this very buffer.
        const void* pixels = image.pointer();
        const auto same = Processing::Detail::ShuffleTransform(std::move(image), {});
        EXPECT_EQ(same.pointer(), pixels);
        auto planes = randomImage(Channel::Type::UInt16, 3, Format::RGB, {3, 2, 4}, 1);
        const auto shuffled = Processing::Detail::ShuffleTransform(Container::StorageVariant(planes), {2, 0});
        EXPECT_EQ(shuffled.size(), (Container::Size{3, 2, 4}));
        const auto last = planes.countPerVolume() - 1;
        EXPECT_EQ((pixel<std::uint16_t, 2>(shuffled, last)),
                  (std::vector<std::uint16_t>{pixel<std::uint16_t, 3>(planes, last)[2], pixel<std::uint16_t, 3>(planes, last)[0]}));
        // The same shuffle under settings 1 and 16 must agree in every pixel.
        const auto many = randomImage(Channel::Type::Float, 4, Format::RGBA, {200, 170, 1}, 2);
        EXPECT_TRUE(Container::isIdentical(
            Processing::Detail::ShuffleTransform(Container::StorageVariant(many), {3, 2, O, 0}, {1, true}),
            Processing::Detail::ShuffleTransform(Container::StorageVariant(many), {3, 2, O, 0}, {16, true})));
    }
} // namespace
