#pragma once

// A texture view over bytes of its own, for the tests of texel reads and
// writes.

#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace TarvoCore::Tests::Shader {

struct TexelPage {
    TexelPage(std::uint32_t width, std::uint32_t height, Foundation::GPU::Software::FormatCode code)
        : bytes(std::size_t{width} * height * Foundation::GPU::Software::bytesPerTexel(code)) {
        view.data = bytes.data();
        view.format = Foundation::GPU::Software::formatRow(code);
        view.width = width;
        view.height = height;
        view.depth = 1;
        view.rowPitch = std::uint64_t{width} * view.format->bytesPerTexel;
        view.planePitch = view.rowPitch * height;
    }

    // Random bytes: floats past [0, 1], NaNs and infinities among them.
    void fillRandomly(std::uint32_t seed) {
        std::mt19937 random(seed);
        for (std::byte& b : bytes)
            b = static_cast<std::byte>(random());
    }

    std::vector<std::byte> bytes;
    Foundation::GPU::Software::TextureView view;
};

} // namespace TarvoCore::Tests::Shader
