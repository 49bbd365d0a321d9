// The analytic shape kernels: drawRectangleShape, drawSuperellipseShape and
// drawPolygramShape write the coverage of their record (ShapeCoverage.hpp)
// into channel 0 of the target, one thread per pixel of the region.
//
// Bindings: bytes 0: the record; texture 1: the target; bytes 2 (optional):
// Int2, the target pixel at which the region's first pixel lands ((0, 0)
// when unbound). The grid is the region: thread (x, y) computes region pixel
// (x, y) and writes target pixel (x, y) + that origin; pixels outside the
// target are left out. Each row runs as one contiguous span, so results do
// not depend on the number of workers.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

// The encoded texel of (0, 0, 0, 1) and whether it is all zero bytes.
struct ZeroTexel {
    std::array<std::byte, 16> bytes{};
    std::uint32_t size = 0;
    bool blank = true;

    explicit ZeroTexel(Software::TextureView const& view) noexcept {
        size = std::min<std::uint32_t>(view.format->bytesPerTexel, 16);
        Software::writeFloat(*view.format, bytes.data(), {0.0f, 0.0f, 0.0f, 1.0f});
        blank = std::all_of(bytes.begin(), bytes.begin() + size, [](std::byte b) { return b == std::byte{0}; });
    }

    void fill(Software::TextureView const& view, std::uint32_t x0, std::uint32_t y, std::uint32_t count) const noexcept {
        if (count == 0) {
            return;
        }
        std::byte* at = view.texel(x0, y);
        if (blank) {
            std::memset(at, 0, std::size_t{count} * size);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(at + std::size_t{i} * size, bytes.data(), size);
        }
    }
};

template <typename Record, typename Shape>
void drawShape(Software::ThreadgroupCall const& call) {
    Shape const shape(readRecord<Record>(call, 0));
    Software::TextureView const target = call.textureView(1);
    if (!target) {
        return;
    }
    Int2 const origin = readRecord<Int2>(call, 2);
    ZeroTexel const zero(target);
    CoverageRowWriter const write(target);
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        std::int64_t const ty = std::int64_t{y} + origin.y;
        if (ty < 0 || ty >= std::int64_t{target.height}) {
            return;
        }
        // The row's threads, clipped to the target.
        std::int64_t first = std::max<std::int64_t>(x0, -std::int64_t{origin.x});
        std::int64_t const end =
            std::min<std::int64_t>(std::int64_t{x0} + count, std::int64_t{target.width} - origin.x);
        if (first >= end) {
            return;
        }
        auto const [coveredFirst, coveredEnd] = shape.frame.columns(y);
        std::int64_t const a = std::clamp(coveredFirst, first, end);
        std::int64_t const b = std::clamp(coveredEnd, a, end);
        auto const row = static_cast<std::uint32_t>(ty);
        zero.fill(target, static_cast<std::uint32_t>(first + origin.x), row, static_cast<std::uint32_t>(a - first));
        constexpr std::int64_t chunk = 256;
        float values[chunk];
        for (std::int64_t x = a; x < b; x += chunk) {
            std::int64_t const n = std::min(chunk, b - x);
            shape.row(y, x, x + n, values);
            write(static_cast<std::uint32_t>(x + origin.x), row, values, static_cast<std::uint32_t>(n));
        }
        zero.fill(target, static_cast<std::uint32_t>(b + origin.x), row, static_cast<std::uint32_t>(end - b));
    });
}

void drawRectangleShape(Software::ThreadgroupCall const& call) {
    drawShape<RectangleShape, Coverage::RectangleCoverage>(call);
}

void drawSuperellipseShape(Software::ThreadgroupCall const& call) {
    drawShape<SuperellipseShape, Coverage::SuperellipseCoverage>(call);
}

void drawPolygramShape(Software::ThreadgroupCall const& call) {
    drawShape<PolygramShape, Coverage::PolygramCoverage>(call);
}

Software::ShaderRegistration const rectangleRegistration("TarvoCore::Shader::drawRectangleShape", &drawRectangleShape);
Software::ShaderRegistration const superellipseRegistration("TarvoCore::Shader::drawSuperellipseShape",
                                                            &drawSuperellipseShape);
Software::ShaderRegistration const polygramRegistration("TarvoCore::Shader::drawPolygramShape", &drawPolygramShape);

} // namespace

} // namespace TarvoCore::Shader
