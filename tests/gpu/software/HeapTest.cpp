/*
 * Checks heaps, blocks of memory in which textures are placed at offsets the caller chooses.
 * Placement is tested for overlap, bounds, alignment and lifetime: textures at one offset share
 * bytes, and a texture keeps its heap's memory valid after the heap handle is gone. Growable heaps
 * are then enlarged while textures are in use, which must neither move nor change existing bytes.
 * Refused requests give an empty handle, or false from grow, and leave the size as it was.
 */
#include "TarvoCore/gpu/software/Heap.hpp"

#include "TarvoCore/gpu/software/Device.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    constexpr std::uint64_t MiB = 1048576;

    // Four bytes per texel, so the sizes below follow directly: 16 by 16 takes 1024 bytes and 32
    // by 32 takes 4096.
    [[nodiscard]] Common::TextureDescriptor rgba8(std::int32_t width, std::int32_t height)
    {
        return TarvoCore::Tests::GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1},
                                                      {Type::UInt8, Format::RGBA, Encoding::Normalised});
    }

    TEST(HeapTest, TexturesAtOneOffsetSeeEachOthersWrites)
    {
        const Software::Device device = Software::makeDevice();
        const Software::SizeAndAlign placement = device.heapTextureSizeAndAlign(rgba8(16, 16));
        EXPECT_EQ(placement.size, 1024u);
        EXPECT_EQ(placement.align, 256u);
        // Room for four textures of 1024 bytes. Two are placed at offset 1024 and one at 2048,
        // directly behind them.
        const Software::Heap heap = device.makeHeap(4 * placement.size, {"Transient", {}});
        ASSERT_TRUE(heap);
        EXPECT_EQ(heap.label(), "Transient");

        const Software::Texture a = heap.makeTexture(rgba8(16, 16), placement.size);
        Common::TextureDescriptor otherFormat = rgba8(16, 16);
        // One 32-bit channel is as wide as four 8-bit ones, so texel (3, 2) covers the same four
        // bytes in both textures.
        otherFormat.pixelFormat = {Type::UInt32, Format::R, Encoding::Literal};
        const Software::Texture b = heap.makeTexture(otherFormat, placement.size);
        const Software::Texture c = heap.makeTexture(rgba8(16, 16), 2 * placement.size);
        ASSERT_TRUE(a && b && c);
        a.view().write(3, 2, {1.0f, 0.0f, 1.0f, 0.0f});
        // The write stores the bytes ff 00 ff 00, which a little-endian machine reads as
        // 0x00ff00ff.
        EXPECT_EQ(Software::readUInt(*b.view().format, b.view().texel(3, 2)).r, 0x00ff00ffu);
        // The neighbour starts where the shared pair ends, so it must still be zero.
        EXPECT_EQ(c.view().read(3, 2), (Software::Float4{0, 0, 0, 0}));
    }

    TEST(HeapTest, OffsetsOutOfRangeGiveEmptyHandles)
    {
        const Software::Device device = Software::makeDevice();
        // A 16 by 16 texture needs 1024 bytes at a multiple of 256. Offset 1024 ends exactly at
        // 2048 and fits; 1280 is aligned but would end at 2304.
        const Software::Heap heap = device.makeHeap(2048, {});
        EXPECT_TRUE(heap.makeTexture(rgba8(16, 16), 1024));
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), 1280));  // reaches past the end
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), 100));   // not aligned
        // This offset is 2^64 - 256, which is aligned. Adding 1024 wraps to 768, which looks in
        // range, so a bounds check on the plain sum would wrongly accept it.
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), ~std::uint64_t{0} - 255));
        // A texture with a zero side has no bytes to place: it is refused, and its reported size
        // is 0.
        EXPECT_FALSE(heap.makeTexture(rgba8(0, 16), 0));
        EXPECT_FALSE(Software::Heap().makeTexture(rgba8(1, 1), 0));
        EXPECT_EQ(device.heapTextureSizeAndAlign(rgba8(0, 1)).size, 0u);
        // The answer depends on the descriptor alone.
        EXPECT_EQ(Software::Device::withFamilies({}).heapTextureSizeAndAlign(rgba8(5, 3)).size,
                  device.heapTextureSizeAndAlign(rgba8(5, 3)).size);
    }

    TEST(HeapTest, ATextureKeepsItsHeapAlive)
    {
        // Declared outside the inner scope so that it outlives the heap handle, and then the
        // memory is written and read through the texture alone.
        Software::Texture texture;
        {
            const Software::Heap heap = Software::makeDevice().makeHeap(4096, {});
            texture = heap.makeTexture(rgba8(8, 8), 0);
        }
        ASSERT_TRUE(texture);
        texture.view().write(7, 7, {1, 1, 1, 1});
        EXPECT_EQ(texture.view().read(7, 7), (Software::Float4{1, 1, 1, 1}));
    }

    TEST(HeapTest, AGrowableHeapGrowsInPlaceKeepingItsBytesAndTextures)
    {
        struct Case
        {
            const char* name;
            std::uint64_t size;
            std::uint64_t grown;
        };
        // Small blocks grow by system pages, large ones by huge pages.
        const Case cases[] = {{"a page", 4096, 1 * MiB}, {"huge pages", 5 * MiB, 21 * MiB + 4096}};
        const Software::Device device = Software::makeDevice();
        for (const Case& c : cases)
        {
            const Software::Heap heap = device.makeGrowableHeap(c.size, 64 * MiB, {"Growing", {}});
            ASSERT_TRUE(heap) << c.name;
            EXPECT_EQ(heap.size(), c.size) << c.name;
            EXPECT_EQ(heap.label(), "Growing") << c.name;
            const Software::Texture early = heap.makeTexture(rgba8(32, 32), 0);  // 4096 bytes
            ASSERT_TRUE(early) << c.name;
            // Texel (31, 31) is the last of the texture. In the first case the texture fills the
            // whole 4096-byte heap, so this is also the heap's last texel.
            early.view().write(31, 31, {1.0f, 0.0f, 1.0f, 1.0f});
            EXPECT_FALSE(heap.makeTexture(rgba8(32, 32), c.size)) << c.name;  // past the end, for now

            // Growing works through a const handle because it changes the shared heap object, not
            // the handle.
            ASSERT_TRUE(heap.grow(c.grown)) << c.name;
            EXPECT_EQ(heap.size(), c.grown) << c.name;
            EXPECT_EQ(early.view().read(31, 31), (Software::Float4{1.0f, 0.0f, 1.0f, 1.0f})) << c.name;
            // A new texture at offset 0 must have the same address as the old one, which shows
            // that the heap was extended in place and not copied elsewhere.
            EXPECT_EQ(heap.makeTexture(rgba8(32, 32), 0).view().data, early.view().data) << c.name;
            // The last bytes of the grown heap are there, and zero.
            const Software::Texture last = heap.makeTexture(rgba8(32, 32), c.grown - 4096);
            // Offset c.grown - 4096 puts the end of the texture exactly at the new end of the
            // heap. It must read as zero and then accept writes, so the added range is really
            // usable.
            ASSERT_TRUE(last) << c.name;
            EXPECT_EQ(last.view().read(31, 31), (Software::Float4{0, 0, 0, 0})) << c.name;
            last.view().write(31, 31, {1.0f, 1.0f, 1.0f, 1.0f});
            EXPECT_EQ(last.view().read(31, 31), (Software::Float4{1, 1, 1, 1})) << c.name;
        }
    }

    TEST(HeapTest, GrowthIsRefusedPastTheReserveBelowTheSizeAndForOrdinaryHeaps)
    {
        const Software::Device device = Software::makeDevice();
        const Software::Heap growing = device.makeGrowableHeap(8192, 3 * MiB, {});
        ASSERT_TRUE(growing);
        // The reserve is kept in whole huge pages: 3 MiB reserves 4 MiB.
        EXPECT_FALSE(growing.grow(4 * MiB + 1));
        // Shrinking is refused and leaves the size alone, while growing to the current size
        // succeeds and changes nothing.
        EXPECT_FALSE(growing.grow(4096));
        EXPECT_EQ(growing.size(), 8192u);
        EXPECT_TRUE(growing.grow(8192));
        // The limit itself is allowed: the full 4 MiB can be used, and one byte more was refused
        // above.
        EXPECT_TRUE(growing.grow(4 * MiB));
        EXPECT_EQ(growing.size(), 4 * MiB);

        const Software::Heap ordinary = device.makeHeap(8192, {});
        ASSERT_TRUE(ordinary);
        // A heap from makeHeap has a fixed size, so grow returns false and the 8192 bytes remain.
        EXPECT_FALSE(ordinary.grow(16384));
        EXPECT_EQ(ordinary.size(), 8192u);
        EXPECT_FALSE(Software::Heap().grow(4096));
        EXPECT_FALSE(device.makeGrowableHeap(0, MiB, {}));
        EXPECT_FALSE(Software::Device().makeGrowableHeap(4096, MiB, {}));
        // A reserve below the size is the size, in whole huge pages.
        const Software::Heap exact = device.makeGrowableHeap(8192, 0, {});
        ASSERT_TRUE(exact);
        EXPECT_EQ(exact.size(), 8192u);
        // The 8192-byte heap reserves one huge page of 2 MiB, so it can still grow that far even
        // though the requested reserve was 0.
        EXPECT_FALSE(exact.grow(2 * MiB + 1));
        EXPECT_TRUE(exact.grow(2 * MiB));
    }
} // namespace
