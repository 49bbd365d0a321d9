#include "TarvoCore/shader/KernelAccess.hpp"

#include "shader/TexelPage.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

namespace Software = TarvoCore::Foundation::GPU::Software;
using Code = Software::FormatCode;

using Page = TarvoCore::Tests::Shader::TexelPage;

// The writer stores what the view's own write stores, in place or not:
// NaNs with their payloads, signed zeros, infinities and values past any
// quantisation.
TEST(KernelAccessTest, TexelWriterStoresTheBitsOfTheFormatsWriter) {
    float payload = 0.0f;
    const std::uint32_t bits = 0x7fa01234u;
    std::memcpy(&payload, &bits, sizeof payload);
    const float inf = std::numeric_limits<float>::infinity();
    const Software::Float4 values[] = {{payload, -0.0f, inf, -inf},  {0.25f, 1.5f, -2.0f, 1.0f},
                                       {1e-40f, 65504.5f, 0.5f, 0.0f}, {-0.0f, payload, 3.0f, 0.75f}};
    for (const Code code : {Code::R32Float, Code::RGBA32Float, Code::RG32Float, Code::RGBA16Float, Code::R16Float,
                            Code::R16Unorm, Code::RGBA8Unorm}) {
        Page general(3, 2, code);
        Page written(3, 2, code);
        const TarvoCore::Shader::TexelWriter write(written.view);
        for (std::uint32_t k = 0; k < 6; ++k) {
            general.view.write(k % 3, k / 3, values[k % 4]);
            write(k % 3, k / 3, values[k % 4]);
        }
        EXPECT_EQ(general.bytes, written.bytes) << "format " << static_cast<int>(code);
    }
}

// Rows of coverage store what the view's own write of (c, 0, 0, 1) stores:
// values past [0, 1], halves of a step, NaN, signed zeros and infinities.
TEST(KernelAccessTest, CoverageRowWriterStoresTheBitsOfTheFormatsWriter) {
    float payload = 0.0f;
    const std::uint32_t bits = 0x7fa01234u;
    std::memcpy(&payload, &bits, sizeof payload);
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {payload, -0.0f, inf,  -inf,         0.25f,          1.5f,   -2.0f,          1.0f,
                            1e-40f,  0.5f,  0.0f, 0.5f / 255.0f, 0.5f / 65535.0f, 0.999f, 32767.5f / 65535.0f};
    constexpr std::uint32_t count = sizeof values / sizeof values[0];
    for (const Code code : {Code::R16Unorm, Code::R8Unorm, Code::R32Float, Code::R16Float, Code::RG16Unorm,
                            Code::RGBA8Unorm, Code::RGBA32Float}) {
        Page general(count + 2, 2, code);
        Page written(count + 2, 2, code);
        const TarvoCore::Shader::CoverageRowWriter write(written.view);
        for (std::uint32_t k = 0; k < count; ++k)
            general.view.write(k + 1, 1, {values[k], 0.0f, 0.0f, 1.0f});
        write(1, 1, values, count);
        EXPECT_EQ(general.bytes, written.bytes) << "format " << static_cast<int>(code);
    }
}

// A filled run stores what the view's own write of (c, 0, 0, 1) stores in
// every texel, and nothing beside the run.
TEST(KernelAccessTest, CoverageRowFillsStoreTheBitsOfTheFormatsWriter) {
    float payload = 0.0f;
    const std::uint32_t bits = 0x7fa01234u;
    std::memcpy(&payload, &bits, sizeof payload);
    const float values[] = {0.0f, 1.0f, 0.5f, -0.0f, payload, 2.0f, 0.5f / 65535.0f, 1e-40f};
    constexpr std::uint32_t count = 37; // past one line of 16-bit texels
    for (const Code code : {Code::R16Unorm, Code::R8Unorm, Code::R32Float, Code::R16Float, Code::RGBA8Unorm}) {
        for (const float c : values) {
            Page general(count + 2, 2, code);
            Page filled(count + 2, 2, code);
            const TarvoCore::Shader::CoverageRowWriter write(filled.view);
            for (std::uint32_t k = 0; k < count; ++k)
                general.view.write(k + 1, 1, {c, 0.0f, 0.0f, 1.0f});
            write.fill(1, 1, c, count);
            write.fill(0, 0, c, 0);
            EXPECT_EQ(general.bytes, filled.bytes) << "format " << static_cast<int>(code) << " coverage " << c;
        }
    }
}

} // namespace
