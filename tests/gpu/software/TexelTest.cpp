#include "TarvoCore/gpu/software/Texel.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;

    [[nodiscard]] std::uint16_t softwareHalf(float value)
    {
        return std::bit_cast<std::uint16_t>(static_cast<_Float16>(value));
    }

    // Half texels are narrowed by F16C where the processor has it: the bits
    // must be those of the software conversion for every float, including
    // ties, subnormals, overflow and NaN payloads.
    TEST(TexelTest, HalfWritesRoundAsTheSoftwareConversion)
    {
        const Software::FormatRow& format = *Software::formatRow(Software::FormatCode::RGBA16Float);
        std::vector<std::uint32_t> patterns = {
            0x00000000u, 0x80000000u, 0x3f800000u, 0x3f801000u, 0x3f802000u, 0x3f803000u, // ties to even
            0x33800000u, 0x33000000u, 0x33000001u, 0x387fc000u, 0x38800000u,             // subnormal halves
            0x477fe000u, 0x477ff000u, 0x477fefffu, 0x47800000u, 0x7f7fffffu,             // overflow
            0x7f800000u, 0xff800000u, 0x7fc00000u, 0x7f800001u, 0xffbfffffu, 0x7fa02000u, // NaN payloads
            0x00000001u, 0x80800000u, 0xc2f6e979u};
        std::mt19937 random(44);
        for (int i = 0; i < 200000; ++i)
            patterns.push_back(static_cast<std::uint32_t>(random()));
        for (std::size_t i = 0; i + 4 <= patterns.size(); i += 3)
        {
            const Software::Float4 value{std::bit_cast<float>(patterns[i]), std::bit_cast<float>(patterns[i + 1]),
                                         std::bit_cast<float>(patterns[i + 2]), std::bit_cast<float>(patterns[i + 3])};
            std::uint16_t written[4] = {};
            Software::writeFloat(format, reinterpret_cast<std::byte*>(written), value);
            for (std::size_t c = 0; c < 4; ++c)
                ASSERT_EQ(written[c], softwareHalf(value[c])) << std::hex << "float bits " << patterns[i + c];
        }
    }

    // A two-channel half format writes its two values and leaves the bytes
    // after them alone.
    TEST(TexelTest, HalfWritesStopAtTheFormatsChannels)
    {
        const Software::FormatRow& format = *Software::formatRow(Software::FormatCode::RG16Float);
        std::uint16_t texels[4] = {0xaaaau, 0xaaaau, 0xaaaau, 0xaaaau};
        Software::writeFloat(format, reinterpret_cast<std::byte*>(texels), {1.0f, -2.0f, 3.0f, 4.0f});
        EXPECT_EQ(texels[0], 0x3c00u);
        EXPECT_EQ(texels[1], 0xc000u);
        EXPECT_EQ(texels[2], 0xaaaau);
        EXPECT_EQ(texels[3], 0xaaaau);
    }

    // The first channel alone reads as the whole texel's first value, NaN
    // and subnormal bit patterns included.
    TEST(TexelTest, FirstChannelReadsAsTheWholeTexel)
    {
        using Code = Software::FormatCode;
        std::mt19937 random(7);
        for (const Code code : {Code::R8Unorm, Code::RGBA8Unorm, Code::R16Float, Code::RGBA16Float, Code::R32Float,
                                Code::RGBA32Float, Code::R16Unorm, Code::RG16Unorm, Code::Depth32FloatStencil8})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            for (int i = 0; i < 2000; ++i)
            {
                std::uint32_t bytes[4] = {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random()),
                                          static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())};
                const auto* texel = reinterpret_cast<const std::byte*>(bytes);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(Software::readFirst(format, texel)),
                          std::bit_cast<std::uint32_t>(Software::readFloat(format, texel).r))
                    << "format " << static_cast<int>(code) << std::hex << " bits " << bytes[0];
            }
        }
    }

    // A row of first channels reads what readFirst reads texel by texel, at
    // the format's stride and at wider ones, NaN and subnormal bit patterns
    // included.
    TEST(TexelTest, RowsOfFirstChannelsReadAsEachTexel)
    {
        using Code = Software::FormatCode;
        std::mt19937 random(17);
        for (const Code code : {Code::R8Unorm, Code::RGBA8Unorm, Code::R16Float, Code::RGBA16Float, Code::R32Float,
                                Code::RGBA32Float, Code::R16Unorm, Code::RG16Unorm, Code::R8Uint, Code::R16Snorm,
                                Code::Depth32FloatStencil8})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            for (const std::uint64_t stride : {std::uint64_t{format.bytesPerTexel}, std::uint64_t{format.bytesPerTexel} + 4})
            {
                std::vector<std::byte> bytes(40 * stride);
                for (std::byte& b : bytes)
                    b = static_cast<std::byte>(random());
                std::vector<float> row(41, 5.0f);
                Software::readFirstRow(format, bytes.data(), stride, 40, row.data());
                for (std::uint32_t k = 0; k < 40; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(row[k]),
                              std::bit_cast<std::uint32_t>(Software::readFirst(format, bytes.data() + k * stride)))
                        << "format " << static_cast<int>(code) << " texel " << k;
                EXPECT_EQ(row[40], 5.0f);
            }
        }
    }
} // namespace
