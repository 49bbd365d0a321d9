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
// straight RGBA result; bytes 2, optional: an UnpremultiplyRegion (see
// ReadBackKernels.hpp), without which texel (x, y) of the source goes to
// (x, y) of the target. An alpha too small to divide by
// (|a| < |a| 2^-21 + 2^-23) leaves the colour as it is.

#include "TarvoCore/shader/ReadBackKernels.hpp"

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    UnpremultiplyRegion const region =
        call.hasBuffer(2) ? readRecord<UnpremultiplyRegion>(call, 2)
                          : UnpremultiplyRegion{0, 0, 0, 0, UINT32_MAX, UINT32_MAX};
    // Float RGBA targets, the read-back's, go by rows of raw texels.
    bool const floatTarget = fourOf(*target.format, Software::ComponentKind::Float);
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        std::uint64_t const sy = std::uint64_t{region.sourceY} + y;
        std::uint64_t const ty = std::uint64_t{region.targetY} + y;
        if (y >= region.height || sy >= source.height || ty >= target.height) {
            return;
        }
        // Threads [x0, end) of the row, clipped to the region and both textures.
        std::uint64_t const end = std::min({std::uint64_t{x0} + count, std::uint64_t{region.width},
                                            std::uint64_t{source.width} - std::min<std::uint64_t>(region.sourceX, source.width),
                                            std::uint64_t{target.width} - std::min<std::uint64_t>(region.targetX, target.width)});
        if (x0 >= end) {
            return;
        }
        auto const sx = static_cast<std::uint32_t>(region.sourceX + x0);
        auto const tx = static_cast<std::uint32_t>(region.targetX + x0);
        auto const n = static_cast<std::uint32_t>(end - x0);
        if (floatTarget) {
            unpremultiplyTexels(*source.format, source.texel(sx, static_cast<std::uint32_t>(sy)),
                                target.texel(tx, static_cast<std::uint32_t>(ty)), n);
            return;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            target.write(tx + i, static_cast<std::uint32_t>(ty),
                         unpremultiplied(source.read(sx + i, static_cast<std::uint32_t>(sy))));
        }
    });
}

Software::ShaderRegistration const colorPick("TarvoCore::Shader::colorPickTexture", &colorPickTexture);
Software::ShaderRegistration const unpremultiply("TarvoCore::Shader::unpremultiplyTexture", &unpremultiplyTexture);

#if defined(__x86_64__)
// UNorm16 texels two at a time: each channel k / 65535 by division, the
// colour divided by the alpha lane by lane where the alpha allows it, the
// bits of unpremultiplied(). Returns the texels done (an even count).
__attribute__((target("avx2"))) std::uint32_t unpremultiplyUNorm16Pairs(std::byte const* from, std::byte* to,
                                                                        std::uint32_t count) noexcept {
    __m256 const maximum = _mm256_set1_ps(65535.0f);
    __m256 const relative = _mm256_set1_ps(0x1p-21f);
    __m256 const least = _mm256_set1_ps(0x1p-23f);
    __m256 const magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 const colour = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
    std::uint32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        __m128i const words = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + std::size_t{i} * 8));
        __m256 const p = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(words)), maximum);
        __m256 const a = _mm256_permute_ps(p, _MM_SHUFFLE(3, 3, 3, 3));
        __m256 const size = _mm256_and_ps(a, magnitude);
        __m256 const tiny = _mm256_cmp_ps(size, _mm256_add_ps(_mm256_mul_ps(size, relative), least), _CMP_LT_OQ);
        __m256 const divided = _mm256_div_ps(p, a);
        _mm256_storeu_ps(reinterpret_cast<float*>(to + std::size_t{i} * 16),
                         _mm256_blendv_ps(p, divided, _mm256_andnot_ps(tiny, colour)));
    }
    return i;
}
#endif

} // namespace

void unpremultiplyTexels(Software::FormatRow const& format, std::byte const* from, std::byte* to,
                         std::uint32_t count) noexcept {
    // UNorm16, half and float RGBA, the surfaces' formats, read their raw
    // texels as the general texel reader does.
    bool const unorm16 = fourOf(format, Software::ComponentKind::UNorm16);
#if defined(__x86_64__)
    static bool const avx2 = Software::Kernels::hasAVX2();
    if (unorm16 && avx2 && format.bytesPerTexel == 8) {
        std::uint32_t const done = unpremultiplyUNorm16Pairs(from, to, count);
        from += std::size_t{done} * 8;
        to += std::size_t{done} * 16;
        count -= done;
    }
#endif
    bool const half = fourOf(format, Software::ComponentKind::Half);
    bool const single = fourOf(format, Software::ComponentKind::Float);
    for (std::uint32_t i = 0; i < count; ++i, to += 16) {
        Software::Float4 p;
        if (unorm16) {
            std::uint16_t u[4];
            std::memcpy(u, from, sizeof u);
            p = {static_cast<float>(u[0]) / 65535.0f, static_cast<float>(u[1]) / 65535.0f,
                 static_cast<float>(u[2]) / 65535.0f, static_cast<float>(u[3]) / 65535.0f};
        } else if (half) {
            std::uint16_t h[4];
            std::memcpy(h, from, sizeof h);
            p = {Software::Texel::halfToFloat(h[0]), Software::Texel::halfToFloat(h[1]),
                 Software::Texel::halfToFloat(h[2]), Software::Texel::halfToFloat(h[3])};
        } else if (single) {
            std::memcpy(&p, from, 16);
        } else {
            p = Software::readFloat(format, from);
        }
        from += format.bytesPerTexel;
        p = unpremultiplied(p);
        std::memcpy(to, &p, 16);
    }
}

} // namespace TarvoCore::Shader
