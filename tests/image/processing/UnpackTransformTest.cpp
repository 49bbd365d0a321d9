/*
 * Feeds packed pixels with known bits to the unpack transform and checks the separate channels
 * that come out. Fields are read from the top bit down and each is scaled so that its largest
 * value becomes the largest value of the output type. Layouts 0 to 3 give 8-bit channels and
 * layouts 4 and 5 give 16-bit ones. Images that the layout does not apply to must come back with
 * their buffer untouched.
 */
#include "TarvoCore/image/processing/UnpackTransform.hpp"

#include "ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;

    // Unpacks a single pixel and widens its channels to 64 bits, so that 8-bit and 16-bit results
    // compare against one list type. Any result type other than UInt8 is read as 16-bit. The
    // layout number must be below 6, as it indexes the array unchecked.
    template <typename U>
    std::vector<std::uint64_t> unpackOne(std::size_t layout, U value)
    {
        // in_place_index needs a compile-time constant, so a run-time number can only pick from
        // ready-made alternatives.
        const Processing::BitfieldLayout descriptors[] = {
            Processing::BitfieldLayout(std::in_place_index<0>), Processing::BitfieldLayout(std::in_place_index<1>),
            Processing::BitfieldLayout(std::in_place_index<2>), Processing::BitfieldLayout(std::in_place_index<3>),
            Processing::BitfieldLayout(std::in_place_index<4>), Processing::BitfieldLayout(std::in_place_index<5>)};
        const auto result = Processing::Detail::UnpackTransform(
            makeImage<U, 1>(Format::RGBA, {1, 1, 1}, {value}, Channel::Encoding::Packed), descriptors[layout]);
        EXPECT_EQ(result.encoding(), Channel::Encoding::Normalised);
        std::vector<std::uint64_t> out;
        const auto n = result.countPerElement();
        for (std::size_t c = 0; c < n; ++c)
            out.push_back(result.type() == Channel::Type::UInt8 ? static_cast<const std::uint8_t*>(result.pointer())[c]
                                                                : static_cast<const std::uint16_t*>(result.pointer())[c]);
        return out;
    }

    using Values = std::vector<std::uint64_t>;

    TEST(UnpackTransformTest, KnownAnswers)
    {
        // Each hex digit is a four-bit field, scaled by 255 / 15 = 17: 1 becomes 0x11 and 4
        // becomes 0x44.
        EXPECT_EQ(unpackOne<std::uint16_t>(0, 0x1234), (Values{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(unpackOne<std::uint16_t>(1, 0xFFFF), (Values{255, 255, 255, 255}));
        // The top five bits are 10000, or 16, and 16 * 255 / 31 = 131.6 rounds to 132. The lowest
        // bit is a field of its own, so 1 gives 255.
        EXPECT_EQ(unpackOne<std::uint16_t>(1, 0x8001), (Values{132, 0, 0, 255}));
        // Here the one-bit field comes first, at the top of the pixel.
        EXPECT_EQ(unpackOne<std::uint16_t>(2, 0x8000), (Values{255, 0, 0, 0}));
        EXPECT_EQ(unpackOne<std::uint16_t>(2, 0x7FFF), (Values{0, 255, 255, 255}));
        EXPECT_EQ(unpackOne<std::uint16_t>(3, 0xF800), (Values{255, 0, 0}));
        EXPECT_EQ(unpackOne<std::uint16_t>(3, 0x07E0), (Values{0, 255, 0}));
        EXPECT_EQ(unpackOne<std::uint16_t>(3, 0x001F), (Values{0, 0, 255}));
        EXPECT_EQ(unpackOne<std::uint32_t>(4, 0xFFFFFFFF), (Values{65535, 65535, 65535, 65535}));
        // Bit 30 sets the top ten-bit field to 256, and 256 * 65535 / 1023 = 16399.8 rounds to
        // 16400.
        EXPECT_EQ(unpackOne<std::uint32_t>(4, 1u << 30), (Values{16400, 0, 0, 0}));
        EXPECT_EQ(unpackOne<std::uint32_t>(4, 3), (Values{0, 0, 0, 65535}));
        EXPECT_EQ(unpackOne<std::uint32_t>(5, 0xC0000000u), (Values{65535, 0, 0, 0}));
        // Wider sources contribute their top bits.
        EXPECT_EQ(unpackOne<std::uint32_t>(0, 0x1234ABCDu), (Values{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(unpackOne<std::uint64_t>(0, 0x1234'5678'9ABC'DEF0ull), (Values{0x11, 0x22, 0x33, 0x44}));
        // A 32-bit layout on 16-bit pixels gives zeros.
        EXPECT_EQ(unpackOne<std::uint16_t>(4, 0xFFFF), (Values{0, 0, 0, 0}));
    }

    TEST(UnpackTransformTest, PassThroughAndFields)
    {
        const Processing::BitfieldLayout layout{std::in_place_index<0>};
        for (auto image : {makeImage<std::uint8_t, 1>(Format::A, {1, 1, 1}, {7}),
                           makeImage<std::int16_t, 1>(Format::A, {1, 1, 1}, {7}),
                           makeImage<std::uint16_t, 4>(Format::RGBA, {1, 1, 1}, {7})})
        {
            // Index and pointer are read before the image is moved from. Equal values afterwards
            // prove that neither the storage type nor the buffer changed.
            const auto index = image.index();
            const void* pixels = image.pointer();
            const auto result = Processing::Detail::UnpackTransform(std::move(image), layout);
            EXPECT_EQ(result.index(), index);
            EXPECT_EQ(result.pointer(), pixels);
        }
        const auto rgb = Processing::MakeUnpackTransform(Processing::BitfieldLayout{std::in_place_index<3>})(
            makeImage<std::uint16_t, 1>(Format::RGB, {3, 2, 2}, {0xF800}, Channel::Encoding::Packed));
        EXPECT_EQ(rgb.index(), (Channel::alternativeIndex<std::uint8_t, 3>));
        EXPECT_EQ(rgb.format(), Format::RGB);
        EXPECT_EQ(rgb.size(), (Container::Size{3, 2, 2}));
        // Every plane is unpacked, in parallel or not alike.
        const auto packed = randomImage(Channel::Type::UInt16, 1, Format::RGBA, {200, 170, 2}, 9);
        const auto one = Processing::Detail::UnpackTransform(Container::StorageVariant(packed), layout, {1, true});
        const auto many = Processing::Detail::UnpackTransform(Container::StorageVariant(packed), layout, {16, true});
        EXPECT_TRUE(Container::isIdentical(one, many));
        // The last pixel lies in the second plane, so stopping after the first would show here.
        const auto last = packed.countPerVolume() - 1;
        const auto v = std::get<Container::Storage<std::uint16_t, 1>>(packed.base()).data[last].elements[0];
        // The fourth channel is the lowest four bits times 17, for example 0xA gives 170.
        EXPECT_EQ((pixel<std::uint8_t, 4>(one, last)[3]), (v >> 0 & 0xF) * 17);
    }
} // namespace
