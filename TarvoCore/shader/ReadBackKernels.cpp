// The read-back kernels.
//
// colorPickTexture: texture 0: the drawn texture (premultiplied RGBA);
// bytes 1: uint32, the sample count c; buffer 2: c records of four floats.
// Thread i of a (c, 1, 1) grid writes the texel at (i + 1/2) n / c of the
// n = width x height texels in row order, so the samples spread evenly over
// the whole texture (every texel when c >= n). Threads at or past c, or past
// the buffer's records, write nothing; without a texture the samples stay.
//
// unpremultiplyTexture: texture 0: premultiplied RGBA; texture 1: the
// straight RGBA result of the same size. An alpha too small to divide by
// (|a| < |a| 2^-21 + 2^-23) leaves the colour as it is.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

struct Sample {
    float r, g, b, a;
};

void colorPickTexture(Software::ThreadgroupCall const& call) {
    if (!call.hasTexture(0) || !call.hasBuffer(2)) {
        return;
    }
    Software::TextureView const source = call.textureView(0);
    if (!source || source.width == 0 || source.height == 0) {
        return;
    }
    std::uint32_t const count = readRecord<std::uint32_t>(call, 1);
    std::span<std::byte> const bytes = call.buffer(2);
    std::uint64_t const records = std::min<std::uint64_t>(bytes.size() / sizeof(Sample), count);
    std::uint64_t const texels = std::uint64_t{source.width} * source.height;
    call.forEachThread([&](Software::UInt3 position, Software::UInt3) {
        if (position.y != 0 || position.z != 0 || position.x >= records) {
            return;
        }
        // (i + 1/2) n / c in integers.
        std::uint64_t const t = std::min((2 * std::uint64_t{position.x} + 1) * texels / (2 * std::uint64_t{count}),
                                         texels - 1);
        Software::Float4 const texel =
            source.read(static_cast<std::uint32_t>(t % source.width), static_cast<std::uint32_t>(t / source.width));
        Sample const sample{texel.r, texel.g, texel.b, texel.a};
        std::memcpy(bytes.data() + std::size_t{position.x} * sizeof(Sample), &sample, sizeof sample);
    });
}

// The straight colour of a premultiplied one.
[[nodiscard]] Software::Float4 unpremultiplied(Software::Float4 p) noexcept {
    float const a = p.a;
    if (!(std::fabs(a) < std::fabs(a) * 0x1p-21f + 0x1p-23f)) {
        p.r /= a;
        p.g /= a;
        p.b /= a;
    }
    return p;
}

// Whether a format row holds four channels of kind k.
[[nodiscard]] bool fourOf(Software::FormatRow const& row, Software::ComponentKind k) noexcept {
    return row.kind == k && row.components == 4;
}

void unpremultiplyTexture(Software::ThreadgroupCall const& call) {
    if (!call.hasTexture(0) || !call.hasTexture(1)) {
        return;
    }
    Software::TextureView const source = call.textureView(0);
    Software::TextureView const target = call.textureView(1);
    if (!source || !target) {
        return;
    }
    // UNorm16, half or float RGBA into float RGBA, the read-back's cases, go
    // by rows of raw texels; they read and write what the general texel path
    // does.
    bool const floatTarget = fourOf(*target.format, Software::ComponentKind::Float);
    bool const unorm16Source = floatTarget && fourOf(*source.format, Software::ComponentKind::UNorm16);
    bool const halfSource = floatTarget && fourOf(*source.format, Software::ComponentKind::Half);
    bool const floatSource = floatTarget && fourOf(*source.format, Software::ComponentKind::Float);
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        if (y >= source.height || y >= target.height) {
            return;
        }
        std::uint32_t const end = std::min({x0 + count, source.width, target.width});
        if (x0 >= end) {
            return;
        }
        if (unorm16Source || halfSource || floatSource) {
            std::byte const* from = source.texel(x0, y);
            std::byte* to = target.texel(x0, y);
            for (std::uint32_t x = x0; x < end; ++x, to += 16) {
                Software::Float4 p;
                if (unorm16Source) {
                    std::uint16_t u[4];
                    std::memcpy(u, from, sizeof u);
                    p = {static_cast<float>(u[0]) / 65535.0f, static_cast<float>(u[1]) / 65535.0f,
                         static_cast<float>(u[2]) / 65535.0f, static_cast<float>(u[3]) / 65535.0f};
                    from += 8;
                } else if (halfSource) {
                    std::uint16_t h[4];
                    std::memcpy(h, from, sizeof h);
                    p = {Software::Texel::halfToFloat(h[0]), Software::Texel::halfToFloat(h[1]),
                         Software::Texel::halfToFloat(h[2]), Software::Texel::halfToFloat(h[3])};
                    from += 8;
                } else {
                    std::memcpy(&p, from, 16);
                    from += 16;
                }
                p = unpremultiplied(p);
                std::memcpy(to, &p, 16);
            }
            return;
        }
        for (std::uint32_t x = x0; x < end; ++x) {
            target.write(x, y, unpremultiplied(source.read(x, y)));
        }
    });
}

Software::ShaderRegistration const colorPick("TarvoCore::Shader::colorPickTexture", &colorPickTexture);
Software::ShaderRegistration const unpremultiply("TarvoCore::Shader::unpremultiplyTexture", &unpremultiplyTexture);

} // namespace

} // namespace TarvoCore::Shader
