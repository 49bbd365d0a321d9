#include "TarvoCore/image/PixelBuffer.hpp"

#include "TarvoCore/image/PixelBufferKept.hpp"

#include "TarvoCore/math/Vector.hpp"

#include "UnfilledPoison.hpp"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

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

    // A buffer made while an unfilled scope is open has the size, moves and
    // copies of a zeroed one; none is made for no elements, and the test
    // poison fills every byte, kept blocks and fresh ones, small, kept and
    // large sizes alike. Closing the scope brings the fill back.
    TEST(PixelBufferTest, UnfilledBuffersHaveTheirSizeAndTakeThePoison)
    {
        const Container::Detail::UnfilledPixelsScope scope;
        const Buffer none(0);
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(none.data(), nullptr);
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        for (const std::size_t bytes : {std::size_t{100}, std::size_t{9216}, std::size_t{36864},
                                        std::size_t{200000}, std::size_t{9} << 20})
        {
            SCOPED_TRACE(bytes);
            for (int round = 0; round < 2; ++round) // the second round takes kept blocks
            {
                const TarvoTest::UnfilledPoison poison(static_cast<std::uint8_t>(0x5A + round));
                Bytes buffer(bytes);
                ASSERT_EQ(buffer.size(), bytes);
                ASSERT_NE(buffer.data(), nullptr);
                std::size_t other = 0;
                for (const std::uint8_t byte : buffer)
                    other += byte != 0x5A + round ? 1 : 0;
                ASSERT_EQ(other, 0u);
                buffer.back() = 7;
                const Bytes copy = buffer;
                EXPECT_EQ(copy.back(), 7);
                const std::uint8_t* pixels = buffer.data();
                const Bytes moved = std::move(buffer);
                EXPECT_EQ(moved.data(), pixels);
                EXPECT_TRUE(buffer.empty()); // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
            }
        }
        {
            const Container::Detail::UnfilledPixelsScope inner; // nested scopes restore the outer state
        }
        const TarvoTest::UnfilledPoison poison(0x77);
        const Container::PixelBuffer<std::uint8_t> stillUnfilled(5000);
        EXPECT_EQ(stillUnfilled.front(), 0x77);
        EXPECT_THROW(Buffer(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    }

    // A dirty block an unfilled buffer left is zero again for the next
    // zero-filled buffer of its class, larger or smaller.
    TEST(PixelBufferTest, ZeroedBuffersAfterUnfilledOnesStartZero)
    {
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        for (const auto& [freed, made] : {std::pair{std::size_t{36864}, std::size_t{36864}},
                                          std::pair{std::size_t{33000}, std::size_t{36864}},
                                          std::pair{std::size_t{36864}, std::size_t{33000}},
                                          std::pair{std::size_t{3} << 20, (std::size_t{3} << 20) - 4000}})
        {
            SCOPED_TRACE(testing::Message() << freed << " -> " << made);
            {
                const TarvoTest::UnfilledPoison poison(0xA5);
                const Container::Detail::UnfilledPixelsScope scope;
                std::vector<Bytes> dirty;
                for (int i = 0; i < 8; ++i)
                    dirty.emplace_back(freed);
            }
            std::vector<Bytes> fresh;
            for (int i = 0; i < 8; ++i)
            {
                fresh.emplace_back(made);
                std::size_t nonZero = 0;
                for (const std::uint8_t byte : fresh.back())
                    nonZero += byte != 0 ? 1 : 0;
                ASSERT_EQ(nonZero, 0u) << "array " << i;
            }
        }
    }

    TEST(PixelBufferTest, BuffersOutsideAnUnfilledScopeAreZero)
    {
        const TarvoTest::UnfilledPoison poison(0x77);
        {
            const Container::Detail::UnfilledPixelsScope scope;
        }
        for (const std::size_t bytes : {std::size_t{100}, std::size_t{36864}, std::size_t{9} << 20})
        {
            const Container::PixelBuffer<std::uint8_t> zeroed(bytes);
            EXPECT_EQ(zeroed.front(), 0);
            EXPECT_EQ(zeroed.back(), 0);
        }
    }

    TEST(PixelBufferTest, ImpossibleSizesThrowBadAlloc)
    {
        // count x 12 bytes overflows: the allocator refuses instead of wrapping.
        EXPECT_THROW(Buffer(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
    }

    // Freed arrays are handed out again, dirty, to later arrays of their
    // size class, which must still start zero: the same size, a smaller one
    // of the class, a larger one of the class (which reads bytes the freed
    // array never had), and copies (whose blocks are not made at a class
    // size) freed and reused.
    // A released array kept for reuse is poisoned for AddressSanitizer, as
    // freed memory is, so a read through a stale pointer is still reported;
    // the next array made on it is readable again.
    TEST(PixelBufferTest, KeptArraysArePoisonedUnderAddressSanitizer)
    {
#if defined(__SANITIZE_ADDRESS__)
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        for (const std::size_t bytes : {std::size_t{9216}, std::size_t{36864}, std::size_t{200000}, std::size_t{2} << 20})
        {
            SCOPED_TRACE(bytes);
            const void* stale = nullptr;
            {
                Bytes released(bytes);
                stale = released.data();
            }
            EXPECT_TRUE(__asan_address_is_poisoned(stale));
            Bytes next(bytes);
            EXPECT_FALSE(__asan_address_is_poisoned(next.data()));
            EXPECT_FALSE(__asan_address_is_poisoned(next.data() + bytes - 1));
        }
#else
        GTEST_SKIP() << "built without AddressSanitizer";
#endif
    }

    TEST(PixelBufferTest, ReusedArraysStartZero)
    {
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        struct Case
        {
            std::size_t freed;   ///< bytes of the dirty array freed first
            std::size_t made;    ///< bytes of the array made next
            bool freedIsCopy;
        };
        const Case cases[] = {
            {9216, 9216, false}, {36864, 36864, false}, {36864, 33000, false},
            {33000, 36864, false}, {9216, 8100, true},  {200000, 200000, false},
            // Page-sized arrays, kept as large blocks: the same class, a
            // smaller image of the class, a copy's block (made at its exact
            // size, not the class's) and a block just past the small kind.
            {std::size_t{3} << 20, std::size_t{3} << 20, false},
            {(std::size_t{3} << 20) + 65536, (std::size_t{3} << 20) + 1000, false},
            {(std::size_t{2} << 20) + 12345, std::size_t{2} << 20, true},
            {600000, 589824, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.freed << " -> " << c.made << (c.freedIsCopy ? " (copy)" : ""));
            for (int round = 0; round < 3; ++round)
            {
                {
                    std::vector<Bytes> dirty;
                    for (int i = 0; i < 8; ++i)
                    {
                        Bytes original(c.freed);
                        for (auto& byte : original)
                            byte = 0xA5;
                        dirty.push_back(c.freedIsCopy ? Bytes(original) : std::move(original));
                    }
                }
                std::vector<Bytes> fresh;
                for (int i = 0; i < 8; ++i)
                {
                    fresh.emplace_back(c.made);
                    const Bytes& made = fresh.back();
                    std::size_t nonZero = 0;
                    for (const std::uint8_t byte : made)
                        nonZero += byte != 0 ? 1 : 0;
                    ASSERT_EQ(nonZero, 0u) << "array " << i << " of round " << round;
                }
            }
        }
    }

    // Arrays alive together never share a kept block: each keeps what is
    // written to it while the others are written.
    TEST(PixelBufferTest, ArraysAliveTogetherAreDistinct)
    {
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        for (const std::size_t bytes : {std::size_t{9216}, std::size_t{36864}, std::size_t{1} << 20})
        {
            SCOPED_TRACE(bytes);
            {
                std::vector<Bytes> warm;
                for (int i = 0; i < 8; ++i)
                    warm.emplace_back(bytes);
            }
            std::vector<Bytes> arrays;
            for (int i = 0; i < 8; ++i)
            {
                arrays.emplace_back(bytes);
                for (auto& byte : arrays.back())
                    byte = static_cast<std::uint8_t>(i + 1);
            }
            for (std::size_t i = 0; i < arrays.size(); ++i)
            {
                EXPECT_EQ(arrays[i].front(), i + 1);
                EXPECT_EQ(arrays[i].back(), i + 1);
            }
        }
    }

    // What is held for reuse stays bounded, however many arrays are freed at
    // once, and arrays too small or too large to keep are not held. Small
    // blocks are held up to 32 MiB and 512 a class, large ones (page-sized
    // images) up to 64 MiB and 2 a class.
    TEST(PixelBufferTest, KeptArraysAreBounded)
    {
        using Bytes = Container::PixelBuffer<std::uint8_t>;
        struct Case
        {
            std::size_t bytes;
            std::size_t count;
            std::size_t atMost; ///< bytes kept from these arrays
        };
        const Case cases[] = {
            {1000, 100, 0},
            {(std::size_t{64} << 20) + (std::size_t{64} << 10), 2, 0},
            {std::size_t{80} << 20, 2, 0},
            {std::size_t{4} << 20, 4, std::size_t{2} * (std::size_t{4} << 20)},
            {12000, 1000, std::size_t{512} * 12288},
            {200000, 400, std::size_t{32} << 20},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.bytes);
            std::vector<Bytes> arrays;
            for (std::size_t i = 0; i < c.count; ++i)
                arrays.emplace_back(c.bytes);
            const std::size_t before = Container::Detail::keptPixelBufferBytes();
            const std::size_t largeBefore = Container::Detail::keptLargePixelBufferBytes();
            arrays.clear();
            const std::size_t kept = Container::Detail::keptPixelBufferBytes() - before;
            EXPECT_LE(kept, c.atMost);
            const std::size_t large = Container::Detail::keptLargePixelBufferBytes();
            EXPECT_LE(large, std::size_t{64} << 20);
            EXPECT_LE(Container::Detail::keptPixelBufferBytes() - large, std::size_t{32} << 20);
            if (c.atMost > 0)
            {
                // Room was left by earlier tests of this process: some are kept.
                const bool isLarge = c.bytes > (std::size_t{512} << 10);
                const std::size_t keptOfKind = isLarge ? largeBefore : before - largeBefore;
                if (keptOfKind < (std::size_t{isLarge ? 48u : 16u} << 20))
                {
                    EXPECT_GT(kept, 0u);
                }
                EXPECT_LT(kept, c.count * c.bytes);
            }
        }
    }
} // namespace
