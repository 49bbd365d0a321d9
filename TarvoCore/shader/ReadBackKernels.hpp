// What the unpremultiply kernel and the CPU read-back share: the region
// record the kernel takes, and its conversion of a run of premultiplied
// texels into straight float RGBA, so that a read-back that unpremultiplies
// on the CPU writes the kernel's bits.
//
//   Shader::UnpremultiplyRegion region{2, 0, 0, 0, 2048, 2044};
//   encoder.setBytes(&region, sizeof region, 2);              // the kernel's optional bytes 2
//   Shader::unpremultiplyTexels(*view.format, view.texel(2, y), row, 2048);   // on the CPU
//
// Pure; never throws.
#pragma once

#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Shader {

// Thread (x, y) of the unpremultiply kernel's grid below (width, height)
// reads the source texel (sourceX + x, sourceY + y) and writes the target
// texel (targetX + x, targetY + y); texels outside either texture are
// skipped. Without the record both origins are 0 and the size unbounded.
struct UnpremultiplyRegion {
    std::uint32_t sourceX = 0;
    std::uint32_t sourceY = 0;
    std::uint32_t targetX = 0;
    std::uint32_t targetY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Writes `count` straight float RGBA texels (16 bytes each, from `to`) of
// the `count` premultiplied texels of `format` from `from`: each colour
// channel divided by the alpha, unless the alpha is too small to divide by
// (|a| < |a| 2^-21 + 2^-23), when the colour stays as it is. The same bits
// as the format's texel reader followed by the float RGBA writer.
void unpremultiplyTexels(Foundation::GPU::Software::FormatRow const& format, std::byte const* from, std::byte* to,
                         std::uint32_t count) noexcept;

} // namespace TarvoCore::Shader
