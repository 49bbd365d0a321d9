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
        const Software::Heap heap = device.makeHeap(4 * placement.size, {"Transient", {}});
        ASSERT_TRUE(heap);
        EXPECT_EQ(heap.label(), "Transient");

        const Software::Texture a = heap.makeTexture(rgba8(16, 16), placement.size);
        Common::TextureDescriptor otherFormat = rgba8(16, 16);
        otherFormat.pixelFormat = {Type::UInt32, Format::R, Encoding::Literal};
        const Software::Texture b = heap.makeTexture(otherFormat, placement.size);
        const Software::Texture c = heap.makeTexture(rgba8(16, 16), 2 * placement.size);
        ASSERT_TRUE(a && b && c);
        a.view().write(3, 2, {1.0f, 0.0f, 1.0f, 0.0f});
        EXPECT_EQ(Software::readUInt(*b.view().format, b.view().texel(3, 2)).r, 0x00ff00ffu);
        EXPECT_EQ(c.view().read(3, 2), (Software::Float4{0, 0, 0, 0}));
    }

    TEST(HeapTest, OffsetsOutOfRangeGiveEmptyHandles)
    {
        const Software::Device device = Software::makeDevice();
        const Software::Heap heap = device.makeHeap(2048, {});
        EXPECT_TRUE(heap.makeTexture(rgba8(16, 16), 1024));
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), 1280));  // reaches past the end
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), 100));   // not aligned
        EXPECT_FALSE(heap.makeTexture(rgba8(16, 16), ~std::uint64_t{0} - 255));
        EXPECT_FALSE(heap.makeTexture(rgba8(0, 16), 0));
        EXPECT_FALSE(Software::Heap().makeTexture(rgba8(1, 1), 0));
        EXPECT_EQ(device.heapTextureSizeAndAlign(rgba8(0, 1)).size, 0u);
        // The answer depends on the descriptor alone.
        EXPECT_EQ(Software::Device::withFamilies({}).heapTextureSizeAndAlign(rgba8(5, 3)).size,
                  device.heapTextureSizeAndAlign(rgba8(5, 3)).size);
    }

    TEST(HeapTest, ATextureKeepsItsHeapAlive)
    {
        Software::Texture texture;
        {
            const Software::Heap heap = Software::makeDevice().makeHeap(4096, {});
            texture = heap.makeTexture(rgba8(8, 8), 0);
        }
        ASSERT_TRUE(texture);
        texture.view().write(7, 7, {1, 1, 1, 1});
        EXPECT_EQ(texture.view().read(7, 7), (Software::Float4{1, 1, 1, 1}));
    }
} // namespace
