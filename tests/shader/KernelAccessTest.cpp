#include "TarvoCore/shader/KernelAccess.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

namespace Software = TarvoCore::Foundation::GPU::Software;
using Code = Software::FormatCode;

// A texture view over bytes of its own.
struct Page {
    Page(std::uint32_t width, std::uint32_t height, Code code)
        : bytes(std::size_t{width} * height * Software::bytesPerTexel(code)) {
        view.data = bytes.data();
        view.format = Software::formatRow(code);
        view.width = width;
        view.height = height;
        view.depth = 1;
        view.rowPitch = std::uint64_t{width} * view.format->bytesPerTexel;
        view.planePitch = view.rowPitch * height;
    }

    std::vector<std::byte> bytes;
    Software::TextureView view;
};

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

} // namespace
