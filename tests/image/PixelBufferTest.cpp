#include "TarvoCore/image/PixelBuffer.hpp"

#include "TarvoCore/math/Vector.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    using Pixel = TarvoCore::Foundation::Math::Vector::packed_vec<float, 3>;
    using Buffer = Container::PixelBuffer<Pixel>;

    TEST(PixelBufferTest, DefaultIsEmptyAndAllocatesNothing)
    {
        const Buffer buffer;
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_EQ(buffer.data(), nullptr);
        EXPECT_EQ(buffer.begin(), buffer.end());
        const Buffer zero(0);
        EXPECT_EQ(zero.data(), nullptr);
    }

    TEST(PixelBufferTest, NewBuffersAreZeroAndCopiesAreIndependent)
    {
        Buffer buffer(1000);
        ASSERT_EQ(buffer.size(), 1000u);
        EXPECT_EQ(buffer.bytes(), 12000u);
        for (const auto& pixel : buffer)
            ASSERT_EQ(pixel, (Pixel{0.0f, 0.0f, 0.0f}));
        buffer[999] = {1.0f, 2.0f, 3.0f};

        Buffer copy = buffer;
        ASSERT_NE(copy.data(), buffer.data());
        EXPECT_EQ(copy.back(), (Pixel{1.0f, 2.0f, 3.0f}));
        copy.front() = {4.0f, 5.0f, 6.0f};
        EXPECT_EQ(buffer.front(), (Pixel{0.0f, 0.0f, 0.0f}));

        copy = copy; // self-assignment keeps the pixels
        EXPECT_EQ(copy.front(), (Pixel{4.0f, 5.0f, 6.0f}));

        const Pixel* pixels = buffer.data();
        Buffer moved = std::move(buffer);
        EXPECT_EQ(moved.data(), pixels);
        EXPECT_TRUE(buffer.empty()); // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
        buffer = moved;
        EXPECT_EQ(buffer.size(), 1000u);
        EXPECT_EQ(buffer.span().size(), 1000u);
    }

    TEST(PixelBufferTest, ImpossibleSizesThrowBadAlloc)
    {
        // count x 12 bytes overflows: the allocator refuses instead of wrapping.
        EXPECT_THROW(Buffer(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    }
} // namespace
