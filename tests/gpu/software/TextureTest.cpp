/*
 * Checks textures from creation to texel access: which descriptors a device accepts, how slices
 * and levels are laid out, and how values are converted on their way in and out. Descriptors come
 * from describe(), a device turns them into texture handles, and the tests then use views, region
 * copies or the texel functions on the memory behind them. Refusals appear as empty handles or
 * false results, so many checks simply test a handle as a bool.
 */
#include "TarvoCore/gpu/software/Texture.hpp"

#include "TarvoCore/gpu/software/Device.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    using Kind = Software::ComponentKind;

    // Four bytes per texel, which the pitch and offset sums further down rely on.
    constexpr Common::PixelFormat rgba8{Type::UInt8, Format::RGBA, Encoding::Normalised};

    // The defaults describe one level and one array element, so a case only spells out what it is
    // about. Every texture made through here is labelled "Test".
    [[nodiscard]] Common::TextureDescriptor describe(Common::TextureType type, std::array<std::int32_t, 3> size,
                                                     Common::PixelFormat format = rgba8, std::uint64_t levels = 1,
                                                     std::uint64_t arrayLength = 1)
    {
        return TarvoCore::Tests::GPU::describeTexture(type, size, format, levels, arrayLength, "Test");
    }

    TEST(TextureTest, EveryTypeGetsItsSlicesLevelsAndZeroedMemory)
    {
        using T = Common::TextureType;
        // A request, followed by the size and slice count the finished texture must report.
        struct Case
        {
            T type;
            std::array<std::int32_t, 3> size;
            std::uint64_t levels;
            std::uint64_t arrayLength;
            std::array<std::int32_t, 3> madeSize;
            std::uint32_t slices;
        };
        // Sizes that a type does not use are reduced to 1, and the array length counts only for
        // array types: the first case asks for {64, 9, 9} and 4 elements but gets {64, 1, 1} and
        // one slice. Cubes have six slices per element, so a cube array of 2 has 12. Several cases
        // ask for the full chain: 33 wide goes 33, 16, 8, 4, 2, 1, which is 6 levels.
        const Case cases[] = {
            {T::OneDimensional, {64, 9, 9}, 7, 4, {64, 1, 1}, 1},
            {T::OneDimensionalArray, {64, 1, 1}, 1, 3, {64, 1, 1}, 3},
            {T::TwoDimensional, {33, 17, 5}, 6, 1, {33, 17, 1}, 1},
            {T::TwoDimensionalArray, {8, 8, 1}, 4, 5, {8, 8, 1}, 5},
            {T::ThreeDimensional, {8, 4, 16}, 5, 1, {8, 4, 16}, 1},
            {T::Cube, {16, 16, 1}, 5, 1, {16, 16, 1}, 6},
            {T::CubeArray, {4, 4, 1}, 1, 2, {4, 4, 1}, 12},
            {T::TextureBuffer, {100, 1, 1}, 1, 1, {100, 1, 1}, 1},
            {T::TwoDimensionalMultisample, {8, 8, 1}, 1, 1, {8, 8, 1}, 1},
        };
        const Software::Device device = Software::makeDevice();
        for (const Case& c : cases)
        {
            const Software::Texture texture = device.makeTexture(describe(c.type, c.size, rgba8, c.levels, c.arrayLength));
            ASSERT_TRUE(texture) << static_cast<int>(c.type);
            EXPECT_EQ(texture.size(), c.madeSize);
            EXPECT_EQ(texture.mipmapLevelCount(), c.levels);
            EXPECT_EQ(texture.object()->layout.sliceCount, c.slices);
            EXPECT_EQ(texture.label(), "Test");
            for (std::uint32_t slice = 0; slice < c.slices; ++slice)
                for (std::uint32_t level = 0; level < c.levels; ++level)
                {
                    const Software::TextureView view = texture.view(slice, level);
                    ASSERT_TRUE(view);
                    // Each slice and level must start on a 64-byte boundary, not just the
                    // allocation as a whole.
                    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.data) % 64, 0u);
                    // Widths halve rounding down but stop at 1. The 8 x 4 x 16 texture needs this:
                    // its depth allows 5 levels, and at level 4 the shift 8 >> 4 would give 0.
                    EXPECT_EQ(view.width, std::max<std::uint32_t>(c.madeSize[0] >> level, 1));
                    // Going by the plane pitch and not the width also covers any padding at the
                    // ends of rows.
                    for (std::uint64_t i = 0; i < view.planePitch * view.depth; ++i)
                        ASSERT_EQ(view.data[i], std::byte{0});
                }
            // One past the last slice or level gives an empty view.
            EXPECT_FALSE(texture.view(c.slices, 0));
            EXPECT_FALSE(texture.view(0, static_cast<std::uint32_t>(c.levels)));
        }
    }

    TEST(TextureTest, RefusalsMakeEmptyHandles)
    {
        using T = Common::TextureType;
        const Software::Device device = Software::makeDevice();
        // The cases step just past the limits where they can: 16385 for a side, 2049 for depth or
        // array length, and 5 levels for 8 x 8, whose chain 8, 4, 2, 1 has only 4. Zero and
        // negative sizes, and a three-channel format, are refused as well.
        const Common::TextureDescriptor refused[] = {
            describe(T::TwoDimensional, {0, 4, 1}),
            describe(T::TwoDimensional, {4, -1, 1}),
            describe(T::TwoDimensional, {16385, 4, 1}),
            describe(T::OneDimensional, {16385, 1, 1}),
            describe(T::ThreeDimensional, {4, 4, 2049}),
            describe(T::TwoDimensionalArray, {4, 4, 1}, rgba8, 1, 2049),
            describe(T::TwoDimensional, {8, 8, 1}, rgba8, 5),
            describe(T::TwoDimensional, {8, 8, 1}, {Type::UInt8, Format::RGB, Encoding::Normalised}),
            // 16384 x 16384 x 2048 x 16 bytes is far past the byte cap.
            describe(T::ThreeDimensional, {2048, 2048, 2048}, {Type::Float, Format::RGBA, Encoding::Normalised}),
        };
        for (const Common::TextureDescriptor& descriptor : refused)
            EXPECT_FALSE(device.makeTexture(descriptor)) << descriptor.size[0] << 'x' << descriptor.size[1];
        Common::TextureDescriptor multisampled = describe(T::TwoDimensionalMultisample, {8, 8, 1});
        // The same type is accepted with its default sample count in the test above, so the count
        // of 4 is what is refused here.
        multisampled.sampleCount = 4;
        EXPECT_FALSE(device.makeTexture(multisampled));
        // The descriptor itself is fine in both of these checks; it is a device without families,
        // and then an empty device, that must refuse.
        EXPECT_FALSE(Software::Device::withFamilies({}).makeTexture(describe(T::TwoDimensional, {4, 4, 1})));
        EXPECT_FALSE(Software::Device().makeTexture(describe(T::TwoDimensional, {4, 4, 1})));
    }

    TEST(TextureTest, MemorylessTexturesHaveNoMemory)
    {
        Common::TextureDescriptor descriptor = describe(Common::TextureType::TwoDimensional, {4096, 4096, 1});
        descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        const Software::Texture texture = Software::makeDevice().makeTexture(descriptor);
        // The handle is valid and still knows its size, although it has no storage. Code that
        // holds a texture must therefore test its view as well before touching texels.
        ASSERT_TRUE(texture);
        EXPECT_TRUE(texture.memoryless());
        EXPECT_FALSE(texture.object()->storage);
        EXPECT_FALSE(texture.view());
        EXPECT_EQ(texture.size(), (std::array<std::int32_t, 3>{4096, 4096, 1}));
        const std::uint32_t texel = 0;
        // The one-texel region lies well inside the texture, so only the lack of memory can make
        // this fail.
        EXPECT_FALSE(texture.replaceRegion({{0, 0, 0}, {1, 1, 1}}, 0, 0, &texel, 4, 4));
    }

    // Gives four values that a texel of the given kind can hold exactly, so that writing and
    // reading them back may be compared bit for bit. The kinds with extremes include both ends of
    // their range, except where a float cannot hold them exactly.
    [[nodiscard]] std::array<float, 4> samplesOf(Kind kind)
    {
        switch (kind)
        {
        case Kind::UNorm8:
            // Normalised values are written as stored integer over maximum, so that each falls on
            // a step: 51 / 255 is stored as 51.
            return {0.0f, 1.0f, 51.0f / 255.0f, 204.0f / 255.0f};
        case Kind::SNorm8:
            // The signed range is symmetric: -1 stands for -127, which is why the divisor is 127
            // and not 128.
            return {-1.0f, 1.0f, -64.0f / 127.0f, 0.0f};
        case Kind::UInt8:
            return {0.0f, 200.0f, 7.0f, 255.0f};
        case Kind::SInt8:
            return {-128.0f, 127.0f, -5.0f, 0.0f};
        case Kind::UNorm16:
            return {0.0f, 1.0f, 1000.0f / 65535.0f, 65534.0f / 65535.0f};
        case Kind::SNorm16:
            return {-1.0f, 1.0f, -300.0f / 32767.0f, 12.0f / 32767.0f};
        case Kind::UInt16:
            return {0.0f, 65535.0f, 300.0f, 1.0f};
        case Kind::SInt16:
            return {-32768.0f, 32767.0f, -300.0f, 1.0f};
        case Kind::UInt32:
            // 16777216 is 2^24, up to which a float holds every whole number exactly; the true
            // 32-bit maximum would be rounded.
            return {0.0f, 16777216.0f, 5.0f, 1.0f};
        case Kind::SInt32:
            return {-16777216.0f, 16777216.0f, -5.0f, 1.0f};
        case Kind::Half:
            return {0.5f, -2.0f, 1024.0f, 0.25f};
        case Kind::Float:
            // Negative zero is here because it equals 0 in an ordinary comparison, and only the
            // comparison of bits notices a lost sign.
            return {0.1f, -3.5f, 1e20f, -0.0f};
        case Kind::Depth24Stencil8:
            // 5592405 is a third of 16777215, the largest 24-bit value, so the depth falls exactly
            // on a step.
            return {5592405.0f / 16777215.0f, 200.0f, 0.0f, 0.0f};
        case Kind::Depth32FloatStencil8:
            return {0.75f, 17.0f, 0.0f, 0.0f};
        }
        return {};
    }

    TEST(TextureTest, TexelsOfEveryFormatRoundTrip)
    {
        for (const Software::FormatRow& row : Software::formatTable())
        {
            const std::array<float, 4> values = samplesOf(row.kind);
            // Sixteen bytes hold the widest texel, four channels of 32 bits. Starting from zero
            // also leaves the unused bytes known for the comparison of whole arrays below.
            std::array<std::byte, 16> texel{};
            Software::writeFloat(row, texel.data(), {values[0], values[1], values[2], values[3]});
            const Software::Float4 read = Software::readFloat(row, texel.data());
            for (std::uint32_t i = 0; i < row.components; ++i)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(read[i]), std::bit_cast<std::uint32_t>(values[i]))
                    << "format " << static_cast<int>(row.code) << " channel " << i << ": " << read[i];
            // Channels the format lacks read as 0, except the fourth, which reads as 1.
            for (std::uint32_t i = row.components; i < 4; ++i)
                EXPECT_EQ(read[i], i == 3 ? 1.0f : 0.0f) << static_cast<int>(row.code);

            // Literal values move exactly through the integer forms too.
            if (row.pixelFormat.encoding == Encoding::Literal)
            {
                std::array<std::byte, 16> copy{};
                Software::writeInt(row, copy.data(), Software::readInt(row, texel.data()));
                EXPECT_EQ(copy, texel) << static_cast<int>(row.code);
            }
        }
    }

    TEST(TextureTest, FloatWritesClampAndRound)
    {
        const Software::FormatRow& unorm = *Software::formatRow(Software::FormatCode::R8Unorm);
        const Software::FormatRow& snorm = *Software::formatRow(Software::FormatCode::R8Snorm);
        const Software::FormatRow& uint = *Software::formatRow(Software::FormatCode::R16Uint);
        struct Case
        {
            const Software::FormatRow* row;
            float value;
            std::int32_t stored;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Out-of-range values stop at the ends, and NaN is stored as 0. For the fractions, 0.5 *
        // 255 is 127.5 and becomes 128, -0.5 * 127 is -63.5 and becomes -64, and 2.5 becomes 2.
        // The lower end of the signed format is -127, not -128.
        const Case cases[] = {
            {&unorm, 2.0f, 255},   {&unorm, -1.0f, 0},   {&unorm, nan, 0},      {&unorm, 0.5f, 128},
            {&snorm, -2.0f, -127}, {&snorm, nan, 0},     {&snorm, -0.5f, -64},  {&uint, 70000.0f, 65535},
            {&uint, -3.0f, 0},     {&uint, 2.5f, 2},     {&uint, nan, 0},
        };
        for (const Case& c : cases)
        {
            std::array<std::byte, 4> texel{};
            Software::writeFloat(*c.row, texel.data(), {c.value, 0, 0, 0});
            // readInt gives the stored integer without normalising it, so the rounding is seen
            // directly.
            EXPECT_EQ(Software::readInt(*c.row, texel.data()).r, c.stored) << c.value;
        }
    }

    TEST(TextureTest, RegionsGoInAndOutWithTheirStrides)
    {
        const Software::Device device = Software::makeDevice();
        const Software::Texture texture =
            device.makeTexture(describe(Common::TextureType::ThreeDimensional, {5, 4, 3}, rgba8));
        ASSERT_TRUE(texture);
        // Rows of 6 texels and planes of 5 rows in the source: padding is skipped.
        std::vector<std::uint32_t> source(6 * 5 * 3);
        std::iota(source.begin(), source.end(), 1u);
        // The region starts at (1, 1, 0) and is 3 x 2 x 3 texels. The strides are in bytes: 24 for
        // a row of 6 texels and 120 for a plane of 5 rows.
        ASSERT_TRUE(texture.replaceRegion({{1, 1, 0}, {3, 2, 3}}, 0, 0, source.data(), 6 * 4, 6 * 5 * 4));
        std::vector<std::uint32_t> out(3 * 2 * 3);
        // Strides of 0 mean tightly packed, so out needs just 3 * 2 * 3 texels.
        ASSERT_TRUE(texture.getBytes(out.data(), 0, 0, {{1, 1, 0}, {3, 2, 3}}, 0, 0));
        for (std::uint32_t z = 0; z < 3; ++z)
            for (std::uint32_t y = 0; y < 2; ++y)
                for (std::uint32_t x = 0; x < 3; ++x)
                    EXPECT_EQ(out[z * 6 + y * 3 + x], source[z * 30 + y * 6 + x]);
        // Starts as 7 so that the 0 found afterwards must have come from the texture. Texel (0, 0,
        // 0) lies outside the region and keeps its initial zero.
        std::uint32_t corner = 7;
        std::memcpy(&corner, texture.view().texel(0, 0, 0), 4);
        EXPECT_EQ(corner, 0u);

        // The region ends at 3 + 3 = 6, one past the width of 5. The next two calls name an index
        // of 1 where the texture has a single level and a single slice.
        EXPECT_FALSE(texture.replaceRegion({{3, 0, 0}, {3, 1, 1}}, 0, 0, source.data(), 0, 0));
        EXPECT_FALSE(texture.replaceRegion({{0, 0, 0}, {1, 1, 1}}, 1, 0, source.data(), 0, 0));
        EXPECT_FALSE(texture.getBytes(out.data(), 0, 0, {{0, 0, 0}, {1, 1, 1}}, 0, 1));
        EXPECT_FALSE(Software::Texture().getBytes(out.data(), 0, 0, {{0, 0, 0}, {1, 1, 1}}, 0, 0));
    }

    TEST(TextureTest, TexturesOnBuffersUseTheCallersRowPitch)
    {
        const Software::Device device = Software::makeDevice();
        EXPECT_EQ(device.minimumLinearTextureAlignment(rgba8), 256u);
        // Four rows of 256 bytes, exactly enough for the texture below at offset 0.
        const Software::Buffer buffer = device.makeBuffer(256 * 4, {});
        const Common::TextureDescriptor descriptor = describe(Common::TextureType::TwoDimensional, {3, 4, 1});
        const Software::Texture texture = device.makeTexture(buffer, descriptor, 0, 256);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture.buffer(), buffer);
        EXPECT_EQ(texture.view().rowPitch, 256u);
        // The write goes through the texture but is looked for in the buffer, which shows that
        // they share memory. Row 3 starts at byte 768 and texel 2 lies 8 bytes on, so the red byte
        // is at 776.
        texture.view().write(2, 3, {1.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(buffer.content()[3 * 256 + 2 * 4], std::byte{255});
        // A texture with memory of its own reports no buffer.
        EXPECT_FALSE(Software::Texture(device.makeTexture(descriptor)).buffer());

        EXPECT_FALSE(device.makeTexture(buffer, descriptor, 0, 100));   // not aligned
        // The last row would start at 256 + 3 * 256 = 1024, which is already the end of the
        // buffer.
        EXPECT_FALSE(device.makeTexture(buffer, descriptor, 256, 256)); // past the end
        EXPECT_FALSE(device.makeTexture(buffer, describe(Common::TextureType::TwoDimensional, {3, 4, 1}, rgba8, 2), 0,
                                        256)); // levels
        EXPECT_FALSE(device.makeTexture(buffer, describe(Common::TextureType::Cube, {3, 3, 1}), 0, 256));
        // A row of 65 texels takes 260 bytes, more than the pitch of 256, so rows would overlap.
        EXPECT_FALSE(device.makeTexture(buffer, describe(Common::TextureType::TwoDimensional, {65, 1, 1}), 0, 256));
    }

    TEST(TextureTest, LabelsChange)
    {
        const Software::Texture texture =
            Software::makeDevice().makeTexture(describe(Common::TextureType::TwoDimensional, {2, 2, 1}));
        // The handle is const, yet the label can be changed through it.
        texture.setLabel("Renamed");
        EXPECT_EQ(texture.label(), "Renamed");
        // An empty handle answers these queries with an empty label and a zero size, so callers
        // may ask without testing it first.
        EXPECT_EQ(Software::Texture().label(), "");
        EXPECT_EQ(Software::Texture().size(), (std::array<std::int32_t, 3>{0, 0, 0}));
    }
} // namespace
