// The Gaussian blur passes and the reduce and expand steps of the field
// encoder, for masks (one float channel) and stacks (premultiplied RGBA).
//
// A pass blurs along a unit direction d with standard deviation sigma: tap k
// samples p + k d / max(|d.x|, |d.y|), so the dominant axis moves by whole
// texels and the other is read linearly between its two neighbours; the
// tap's distance along d is t = k / max(|d.x|, |d.y|) and its weight
// exp(-t^2 / (2 sigma^2)) for |t| <= radius, normalised to sum 1. The
// weights are built once per threadgroup in its threadgroup memory. Texels
// outside the grid read 0; only the region (clipped to the grid) is written.
//
// The reduce averages each factor x factor block (phase-shifted, texels
// outside the grid count 0, the sum divided by factor^2); the expand reads
// the reduced grid bilinearly at ((x + 0.5 + phase) / factor - 0.5), so the
// total is kept.

#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

// Caps a pass at 2 * 1024 + 1 = 2049 taps, and so bounds both the weight table in threadgroup
// memory and the work per pixel, whatever radius the record asks for.
constexpr std::int32_t radiusLimit = 1024;

// A source slice cut to the smaller of the record's size and the texture's. Reads go through at(),
// which answers places outside with zeros, so callers can step past the edges without checks of
// their own.
struct Grid {
    Software::TextureView view;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // One float a texel: read in place.
    const std::byte* floats = nullptr;

    // A negative size counts as 0. Without a view both extents stay 0, and at() then never touches
    // the texture.
    Grid(const Software::TextureView& v, Int2 size) : view(v) {
        if (view) {
            width = std::min<std::int64_t>(std::max(size.x, 0), view.width);
            height = std::min<std::int64_t>(std::max(size.y, 0), view.height);
            // Other formats leave floats null, which sends at() through view.read and keeps
            // blurPass off its row-wise path.
            if (view.format->kind == Software::ComponentKind::Float && view.format->components == 1)
                floats = view.data;
        }
    }
    [[nodiscard]] Software::Float4 at(std::int64_t x, std::int64_t y) const noexcept {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {};
        if (floats != nullptr) {
            float r;
            // rowPitch is in bytes, so the offset is formed in bytes and in 64 bits; memcpy reads
            // the float without relying on alignment or aliasing.
            std::memcpy(&r, floats + static_cast<std::uint64_t>(y) * view.rowPitch + static_cast<std::uint64_t>(x) * 4, 4);
            return {r, 0.0f, 0.0f, 1.0f};
        }
        return view.read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
};

// Adds v * w to acc. With Mask only red is carried and alpha comes back 0, so mask kernels have to
// set alpha to 1 after their last call.
template <bool Mask>
[[nodiscard]] Software::Float4 madd(const Software::Float4& acc, const Software::Float4& v, float w) noexcept {
    if constexpr (Mask)
        return {acc.r + v.r * w, 0.0f, 0.0f, 0.0f};
    else
        return {acc.r + v.r * w, acc.g + v.g * w, acc.b + v.b * w, acc.a + v.a * w};
}

// One directional pass: clip the written region, build the normalised weights, then sum the taps
// for each pixel. Missing views or too little threadgroup memory end it before anything is
// written.
template <bool Mask>
void blurPass(const Software::ThreadgroupCall& call) {
    const auto a = readRecord<BlurPassArguments>(call, 0);
    const Grid source(sliceView(call, 0, a.sourceLayer), a.size);
    const Software::TextureView target = sliceView(call, 1, a.destinationLayer);
    if (!source.view || !target)
        return;
    const std::int64_t width = std::min<std::int64_t>(std::max(a.size.x, 0), target.width);
    const std::int64_t height = std::min<std::int64_t>(std::max(a.size.y, 0), target.height);
    std::int64_t x0 = 0, y0 = 0, x1 = width, y1 = height;
    // A region size of 0 x 0 means the whole grid. If just one side is 0 the region is empty:
    // origin (10, 0) with size (0, 5) gives x0 = x1 = 10.
    if (a.regionSize.x != 0 || a.regionSize.y != 0) {
        x0 = std::max<std::int64_t>(a.regionOrigin.x, 0);
        y0 = std::max<std::int64_t>(a.regionOrigin.y, 0);
        // Widened to 64 bits before the addition so that origin plus size cannot overflow. An
        // origin of -3 with size 10 leaves columns 0 to 6.
        x1 = std::min<std::int64_t>(std::int64_t{a.regionOrigin.x} + a.regionSize.x, width);
        y1 = std::min<std::int64_t>(std::int64_t{a.regionOrigin.y} + a.regionSize.y, height);
    }
    const std::int32_t radius = std::clamp(a.radius, 0, radiusLimit);
    float dx = a.direction.x;
    float dy = a.direction.y;
    // A zero direction would make major 0 and the steps undefined, so unusable directions fall
    // back to a pass along x.
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0.0f && dy == 0.0f)) {
        dx = 1.0f;
        dy = 0.0f;
    }
    // Direction (0.8, 0.6) gives major 0.8 and steps of about (1, 0.75), so tap k lies 1.25 k
    // away. With radius 4, tap 3 at 3.75 counts, while tap 4 at 5 gets weight 0.
    const float major = std::max(std::abs(dx), std::abs(dy));
    const float stepX = dx / major;
    const float stepY = dy / major;
    // The dominant step is exactly 1 or -1, which is why the loops below can cast it to an integer
    // without loss. A tie goes to x.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    // The floor keeps the exponent's divisor above 0. At 0.001 and a unit direction every tap but
    // the centre underflows to 0, so the pass copies its source.
    const float sigma = std::isfinite(a.sigma) && a.sigma > 0.001f ? a.sigma : 0.001f;

    // Weights of taps -radius .. radius, normalised.
    const std::span<std::byte> memory = call.threadgroupMemory(0);
    // The caller's threadgroup memory must hold this many floats: radius 3 needs 7 taps, 28 bytes.
    const std::size_t taps = 2 * static_cast<std::size_t>(radius) + 1;
    if (memory.size() < taps * sizeof(float))
        return;
    auto* weights = reinterpret_cast<float*>(memory.data());
    double total = 0.0;
    for (std::int32_t k = -radius; k <= radius; ++k) {
        const float t = static_cast<float>(k) / major;
        const float w = std::abs(t) <= static_cast<float>(radius) ? std::exp(-(t * t) / (2.0f * sigma * sigma)) : 0.0f;
        weights[k + radius] = w;
        // Summed in double to limit rounding over many small weights. Tap 0 always adds exp(0) =
        // 1, so the total is at least 1.
        total += w;
    }
    const float norm = total > 0.0 ? static_cast<float>(1.0 / total) : 0.0f;
    // Normalising makes up for the tail cut off at the radius, so a constant area keeps its value.
    // Near the grid's edge the weights are not rescaled, so the result fades there.
    for (std::size_t i = 0; i < taps; ++i)
        weights[i] *= norm;

    // Axis-aligned passes over one float a texel: tap by tap across the row,
    // the same sums in the same order as the general loop below.
    const bool aligned = source.floats != nullptr && (stepX == 0.0f || stepY == 0.0f);
    // Declared outside the row callback so that its storage is reused from row to row.
    std::vector<float> sums;
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t xs, std::uint32_t count) {
        if (y < y0 || y >= y1)
            return;
        const std::int64_t from = std::max<std::int64_t>(xs, x0);
        const std::int64_t to = std::min<std::int64_t>(std::int64_t{xs} + count, x1);
        // from < to also guards the cast below, where a negative width would become a huge size.
        if (aligned && from < to) {
            sums.assign(static_cast<std::size_t>(to - from), 0.0f);
            // Here one step is 0 and the other 1 or -1, so every tap falls on a whole texel and
            // needs no interpolation.
            const auto ox = static_cast<std::int64_t>(stepX);
            const auto oy = static_cast<std::int64_t>(stepY);
            for (std::int32_t k = -radius; k <= radius; ++k) {
                const float w = weights[k + radius];
                const std::int64_t sy = std::int64_t{y} + k * oy;
                // Rows outside the grid would add 0. Taps of weight 0 are skipped as in the
                // general loop, so an infinite texel cannot turn into NaN through a product with
                // 0.
                if (w == 0.0f || sy < 0 || sy >= source.height)
                    continue;
                const auto* row = source.floats + static_cast<std::uint64_t>(sy) * source.view.rowPitch;
                const std::int64_t shift = k * ox;
                // Texels outside the grid add 0: only the inside range is summed.
                const std::int64_t first = std::max(from, -shift);
                // With a source 100 wide, shift 3 ends the sum before x = 97 and shift -3 starts
                // it at x = 3. If nothing overlaps, first reaches last and the loop does not run.
                const std::int64_t last = std::min(to, source.width - shift);
                for (std::int64_t x = first; x < last; ++x) {
                    float v;
                    std::memcpy(&v, row + static_cast<std::uint64_t>(x + shift) * 4, 4);
                    sums[static_cast<std::size_t>(x - from)] += v * w;
                }
            }
            for (std::int64_t x = from; x < to; ++x)
                target.write(static_cast<std::uint32_t>(x), y, {sums[static_cast<std::size_t>(x - from)], 0.0f, 0.0f, 1.0f});
            return;
        }
        for (std::int64_t x = from; x < to; ++x) {
            Software::Float4 acc{};
            for (std::int32_t k = -radius; k <= radius; ++k) {
                const float w = weights[k + radius];
                if (w == 0.0f)
                    continue;
                Software::Float4 v;
                if (alongX) {
                    const std::int64_t sx = x + k * static_cast<std::int64_t>(stepX);
                    const float fy = static_cast<float>(y) + static_cast<float>(k) * stepY;
                    // Floor rather than truncation, so places below 0 split correctly: y = 0, k =
                    // -1 and stepY = 0.75 give fy = -0.75, hence row -1 (zeros) at 0.75 and row 0
                    // at 0.25.
                    const float fl = std::floor(fy);
                    const float f = fy - fl;
                    const auto sy = static_cast<std::int64_t>(fl);
                    v = source.at(sx, sy);
                    if (f != 0.0f)
                        v = madd<Mask>(madd<Mask>({}, v, 1.0f - f), source.at(sx, sy + 1), f);
                } else {
                    // The same sampling with the axes exchanged: y moves by whole texels and x is
                    // interpolated.
                    const std::int64_t sy = std::int64_t{y} + k * static_cast<std::int64_t>(stepY);
                    const float fx = static_cast<float>(x) + static_cast<float>(k) * stepX;
                    const float fl = std::floor(fx);
                    const float f = fx - fl;
                    const auto sx = static_cast<std::int64_t>(fl);
                    v = source.at(sx, sy);
                    if (f != 0.0f)
                        v = madd<Mask>(madd<Mask>({}, v, 1.0f - f), source.at(sx + 1, sy), f);
                }
                acc = madd<Mask>(acc, v, w);
            }
            if constexpr (Mask)
                acc = {acc.r, 0.0f, 0.0f, 1.0f};
            target.write(static_cast<std::uint32_t>(x), y, acc);
        }
    });
}

// Writes the reduced grid: a.size bounds the source and a.reducedSize the target, the reverse of
// expand.
template <bool Mask>
void reduce(const Software::ThreadgroupCall& call) {
    const auto a = readRecord<BlurResampleArguments>(call, 0);
    const Grid source(sliceView(call, 0, a.sourceLayer), a.size);
    const Software::TextureView target = sliceView(call, 1, a.destinationLayer);
    // The lower bound rules out division by 0; the upper one limits each output texel to 256 * 256
    // = 65536 reads.
    if (!source.view || !target || a.factor < 1 || a.factor > 256)
        return;
    const std::int64_t g = a.factor;
    const float scale = 1.0f / static_cast<float>(g * g);
    const std::int64_t width = std::min<std::int64_t>(std::max(a.reducedSize.x, 0), target.width);
    const std::int64_t height = std::min<std::int64_t>(std::max(a.reducedSize.y, 0), target.height);
    call.forEachRow([&](std::uint32_t j, std::uint32_t, std::uint32_t xs, std::uint32_t count) {
        if (j >= height)
            return;
        const std::int64_t to = std::min<std::int64_t>(std::int64_t{xs} + count, width);
        for (std::int64_t i = xs; i < to; ++i) {
            Software::Float4 acc{};
            // With factor 4 and phase 1, texel 0 covers source columns -1 to 2 and texel 1 columns
            // 3 to 6. Column -1 adds 0, yet the divisor stays 16.
            for (std::int64_t v = 0; v < g; ++v)
                for (std::int64_t u = 0; u < g; ++u)
                    acc = madd<Mask>(acc, source.at(i * g - a.phase.x + u, std::int64_t{j} * g - a.phase.y + v), 1.0f);
            acc = madd<Mask>({}, acc, scale);
            if constexpr (Mask)
                acc.a = 1.0f;
            target.write(static_cast<std::uint32_t>(i), j, acc);
        }
    });
}

// Reads the reduced grid and writes the full one. It needs the same factor and phase as the
// matching reduce, or the image comes back shifted or scaled.
template <bool Mask>
void expand(const Software::ThreadgroupCall& call) {
    const auto a = readRecord<BlurResampleArguments>(call, 0);
    const Grid source(sliceView(call, 0, a.sourceLayer), a.reducedSize);
    const Software::TextureView target = sliceView(call, 1, a.destinationLayer);
    if (!source.view || !target || a.factor < 1 || a.factor > 256)
        return;
    const float g = static_cast<float>(a.factor);
    const std::int64_t width = std::min<std::int64_t>(std::max(a.size.x, 0), target.width);
    const std::int64_t height = std::min<std::int64_t>(std::max(a.size.y, 0), target.height);
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t xs, std::uint32_t count) {
        if (y >= height)
            return;
        // Undoes reduce's block placement. With factor 4 and phase 1, y = 3 gives 4.5 / 4 - 0.5 =
        // 0.625, so rows 0 and 1 weigh 0.375 and 0.625.
        const float v = (static_cast<float>(y) + 0.5f + static_cast<float>(a.phase.y)) / g - 0.5f;
        const float vf = std::floor(v);
        const float fv = v - vf;
        const auto j = static_cast<std::int64_t>(vf);
        const std::int64_t to = std::min<std::int64_t>(std::int64_t{xs} + count, width);
        for (std::int64_t x = xs; x < to; ++x) {
            const float u = (static_cast<float>(x) + 0.5f + static_cast<float>(a.phase.x)) / g - 0.5f;
            const float uf = std::floor(u);
            const float fu = u - uf;
            const auto i = static_cast<std::int64_t>(uf);
            Software::Float4 acc{};
            // The four weights sum to 1. Neighbours outside the reduced grid read 0 and their
            // share is not handed to the others, so values fall off at the border.
            acc = madd<Mask>(acc, source.at(i, j), (1.0f - fu) * (1.0f - fv));
            acc = madd<Mask>(acc, source.at(i + 1, j), fu * (1.0f - fv));
            acc = madd<Mask>(acc, source.at(i, j + 1), (1.0f - fu) * fv);
            acc = madd<Mask>(acc, source.at(i + 1, j + 1), fu * fv);
            if constexpr (Mask)
                acc.a = 1.0f;
            target.write(static_cast<std::uint32_t>(x), y, acc);
        }
    });
}

using Software::ShaderRegistration;

// These constants register the kernels as they are constructed during static initialisation. The
// template argument must suit the textures: true keeps red alone and writes alpha 1, false carries
// all four channels.
const ShaderRegistration maskBlurRegistration("TarvoCore::Shader::maskBlurKernel", &blurPass<true>);
const ShaderRegistration stackBlurRegistration("TarvoCore::Shader::stackBlurKernel", &blurPass<false>);
const ShaderRegistration maskReduceRegistration("TarvoCore::Shader::maskBlurReduceKernel", &reduce<true>);
const ShaderRegistration maskExpandRegistration("TarvoCore::Shader::maskBlurExpandKernel", &expand<true>);
const ShaderRegistration stackReduceRegistration("TarvoCore::Shader::stackBlurReduceKernel", &reduce<false>);
const ShaderRegistration stackExpandRegistration("TarvoCore::Shader::stackBlurExpandKernel", &expand<false>);

} // namespace

} // namespace TarvoCore::Shader
