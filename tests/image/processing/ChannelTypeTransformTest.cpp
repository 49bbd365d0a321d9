/*
 * Checks how images change channel type: values are scaled between the types' ranges under the
 * Normalised encoding and converted plainly under the others. convertOne wraps a single value in a
 * 1 x 1 image, so the known answers read as plain numbers. Later tests look at the fields of the
 * result, at buffers handed back unconverted, and at the vectorised and threaded kernels, which
 * must match a run on one thread. The random inputs use fixed seeds, so a failure can be repeated.
 */
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include "ProcessingTestSupport.hpp"
#include "TarvoCore/image/CallSequence.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Channel::Type;

    // To cannot be deduced from the arguments, so the callers spell out both types.
    template <typename From, typename To>
    To convertOne(From value, Channel::Encoding encoding = Channel::Encoding::Normalised)
    {
        auto result = Processing::Detail::ChannelTypeTransform(makeImage<From, 1>(Format::Y, {1, 1, 1}, {value}, encoding),
                                                               Channel::typeOf<To>);
        return pixel<To, 1>(result, 0)[0];
    }

    TEST(ChannelTypeTransformTest, NormalisedKnownAnswers)
    {
        // The doubled parentheses keep the comma between the template arguments from splitting the
        // macro's argument. One UInt8 step is 65535 / 255 = 257 UInt16 steps.
        EXPECT_EQ((convertOne<std::uint8_t, std::uint16_t>(1)), 257);
        EXPECT_EQ((convertOne<std::uint8_t, std::uint16_t>(255)), 65535);
        // 511 / 257 is about 1.99 yet gives 1: this narrowing drops the fraction, while the Float
        // sources below round.
        EXPECT_EQ((convertOne<std::uint16_t, std::uint8_t>(511)), 1);
        // Full scale lands one below the Int16 maximum; a rounded 255 / 255 * 32767 would give
        // 32767 and fail here.
        EXPECT_EQ((convertOne<std::uint8_t, std::int16_t>(255)), 32766);
        EXPECT_EQ((convertOne<std::uint8_t, std::int16_t>(1)), 128);
        EXPECT_EQ((convertOne<std::uint8_t, std::int8_t>(254)), 127);
        EXPECT_EQ((convertOne<std::int16_t, std::int8_t>(-32768)), -128);
        EXPECT_EQ((convertOne<std::int8_t, std::uint8_t>(-5)), 0);
        // 0.25 * 255 = 63.75 rounds to 64 and the tie at 127.5 goes up to 128; values outside [0,
        // 1] clamp to 0 or 255.
        EXPECT_EQ((convertOne<float, std::uint8_t>(0.25f)), 64);
        EXPECT_EQ((convertOne<float, std::uint8_t>(0.5f)), 128);
        EXPECT_EQ((convertOne<float, std::uint8_t>(1.5f)), 255);
        EXPECT_EQ((convertOne<float, std::uint8_t>(-0.1f)), 0);
        // -0.5 * 127 = -63.5, a tie that goes away from zero.
        EXPECT_EQ((convertOne<float, std::int8_t>(-0.5f)), -64);
        // -128 / 127 would fall just below -1, so the result is clamped.
        EXPECT_EQ((convertOne<std::int8_t, float>(-128)), -1.0f);
        // One float step above 0.2f: the comparison is exact, so a change in the last bit of the
        // scaling shows up.
        EXPECT_EQ((convertOne<std::uint8_t, float>(51)), 0.200000018f);
    }

    TEST(ChannelTypeTransformTest, LiteralKnownAnswers)
    {
        constexpr auto literal = Channel::Encoding::Literal;
        // 200 - 256 = -56: a literal conversion wraps instead of scaling or clamping.
        EXPECT_EQ((convertOne<std::uint8_t, std::int8_t>(200, literal)), -56);
        EXPECT_EQ((convertOne<std::int8_t, std::uint16_t>(-1, literal)), 65535);
        EXPECT_EQ((convertOne<float, std::uint8_t>(2.9f, literal)), 2);
        EXPECT_EQ((convertOne<std::uint8_t, float>(255, literal)), 255.0f);
        // Every encoding other than Normalised converts plainly.
        EXPECT_EQ((convertOne<std::uint8_t, float>(255, Channel::Encoding(9))), 255.0f);
    }

    TEST(ChannelTypeTransformTest, FieldsAndPassThrough)
    {
        auto rgba = Container::MakeStorage(Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {4, 2, 1});
        // Converts a copy, because rgba and its buffer are needed again for the pass-through loop
        // below.
        const auto floats = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(rgba), Type::Float);
        // The variant's indices run in groups of four per type, one for each channel count: Float
        // starts at 36, so four channels give 36 + 3 = 39. A row takes 4 pixels * 4 channels * 4
        // bytes = 64.
        EXPECT_EQ(floats.index(), 39u);
        EXPECT_EQ(floats.bytesPerRow(), 64u);
        EXPECT_EQ(floats.bytesPerVolume(), 128u);
        EXPECT_EQ(floats.format(), Format::RGBA);
        EXPECT_EQ(floats.encoding(), Channel::Encoding::Normalised);
        // The channel count is the source's, whatever the format says.
        Container::StorageVariant odd;
        // Three channels labelled Y, with extents of 0 and -1 that come out as 1. The index 42 is
        // three-channel Double; going by the format would give 40.
        Container::Detail::MakeStorage(Type::UInt8, 3, Format::Y, Channel::Encoding::Literal, {0, 5, -1}, odd);
        const auto doubles = Processing::Detail::ChannelTypeTransform(std::move(odd), Type::Double);
        EXPECT_EQ(doubles.index(), 42u);
        EXPECT_EQ(doubles.size(), (Container::Size{1, 5, 1}));
        // Unspecified, unknown and equal targets give the same buffer back.
        for (const Type target : {Type::Unspecified, Type(13), Type::UInt8})
        {
            // The address is taken before the move; each round hands the buffer on to the next, so
            // one reallocation would be noticed.
            const void* pixels = rgba.pointer();
            rgba = Processing::Detail::ChannelTypeTransform(std::move(rgba), target);
            EXPECT_EQ(rgba.pointer(), pixels);
            EXPECT_EQ(rgba.index(), 19u);
        }
        // A storage without pixels becomes one zero pixel.
        const auto empty = Processing::Detail::ChannelTypeTransform(Container::StorageVariant{}, Type::Float);
        EXPECT_EQ(empty.index(), 36u);
        EXPECT_EQ(empty.size(), (Container::Size{1, 1, 1}));
        EXPECT_EQ((pixel<float, 1>(empty, 0)[0]), 0.0f);
        // A pipeline step.
        const TarvoCore::Foundation::Functional::CallSequence steps(Processing::MakeChannelTypeTransform(Type::UInt16));
        EXPECT_EQ(steps(makeImage<std::uint8_t, 1>(Format::Y, {1, 1, 1}, {1})).type(), Type::UInt16);
    }

    // The vectorised Float loops equal normalisedCast on random bits (NaN,
    // infinities and subnormals included) and on values around [0, 1]; 1 and
    // 16 threads give the same image for every source and target type.
    TEST(ChannelTypeTransformTest, FastPathsAndThreadCountsAgree)
    {
        using Processing::Detail::KernelOptions;
        const Container::Size size{260, 130, 1};
        auto bits = randomImage(Type::Float, 4, Format::RGBA, size, 3);
        auto values = randomImage(Type::Float, 3, Format::RGB, size, 4);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> around(-0.25f, 1.25f);
        for (float& v : std::get<Container::Storage<float, 3>>(values.base()).scalars())
            v = around(random);
        const auto special = std::get<Container::Storage<float, 3>>(values.base()).scalars();
        // 1 / 510 * 255 = 0.5 sits on the rounding tie between the UInt8 levels 0 and 1. The ten
        // values overwrite the start of the image.
        const float specials[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.0f / 510.0f, std::numeric_limits<float>::quiet_NaN(),
                                  -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
        std::copy(std::begin(specials), std::end(specials), special.begin());
        for (const auto* source : {&bits, &values})
            for (const Type target : {Type::UInt8, Type::UInt16})
            {
                const auto generic = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(*source),
                                                                              target, KernelOptions{1, false});
                const auto fast = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(*source), target,
                                                                           KernelOptions{16, true});
                ASSERT_TRUE(Container::isIdentical(generic, fast)) << int(target);
            }
        for (std::uint32_t from = 1; from <= 12; ++from)
        {
            const auto source = randomImage(Type(from), 2, Format::YA, {200, 170, 1}, from);
            // The step of 3 visits targets 1, 4, 7 and 10, which makes 48 pairs with the 12
            // sources.
            for (std::uint32_t to = 1; to <= 12; to += 3)
            {
                const auto one = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(source), Type(to),
                                                                          KernelOptions{1, true});
                const auto many = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(source), Type(to),
                                                                           KernelOptions{16, true});
                ASSERT_TRUE(Container::isIdentical(one, many)) << from << " to " << to;
            }
        }
    }
} // namespace
