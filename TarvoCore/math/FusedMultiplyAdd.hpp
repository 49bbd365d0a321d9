// Fused multiply-add kernels on the processor's own instruction when it has
// one. The baseline x86-64 target has no such instruction, so std::fma there
// is a library call; these kernels are built twice, for the baseline and for
// processors with FMA, and the second is chosen once at run time when the
// processor offers it. A fused multiply-add is exactly rounded either way,
// so both give identical bits.
//
//   namespace Fused = TarvoCore::Foundation::Math::Fused;
//   double out[16];
//   Fused::product4x4(a.elements, b.elements, out);              // out = a·b, row-major
//   double y = Fused::horner(coefficients, count, x);            // lowest coefficient first
//   double y = Fused::dot(a, 1, b, 4, 3);                        // a[0]·b[0] + a[1]·b[4] + a[2]·b[8]
//   Fused::subdivide(q, 4, 0.5, left, right);                    // de Casteljau halves of a cubic
//   Fused::hardware();                                           // whether the FMA path runs
//
// `Kernel::Portable` and `Kernel::Hardware` force one path (tests compare
// them); forcing Hardware on a processor without FMA runs Portable.
// Failure contract: none (pure arithmetic; pointers must cover the sizes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::Math::Fused {

enum class Kernel : std::int32_t {
    Automatic = 0,
    Portable = 1,
    Hardware = 2,
};

// Whether the processor has the fused multiply-add instruction (asked once).
[[nodiscard]] bool hardware() noexcept;

// out(i, j) = Σ_k a(i, k)·b(k, j) for 4×4 row-major matrices, accumulated
// from 0 over k in increasing order; out may not alias a or b.
void product4x4(double const* a, double const* b, double* out, Kernel kernel = Kernel::Automatic) noexcept;

// out[j] = Σ_i v[i]·m(i, j) for a 4-vector and a row-major 4×4 matrix,
// accumulated from 0 in increasing i; out may not alias v or m.
void rowTimes4x4(double const* v, double const* m, double* out, Kernel kernel = Kernel::Automatic) noexcept;

// Horner's scheme from c[count − 1] down to c[0], starting from 0.
[[nodiscard]] double horner(double const* c, std::size_t count, double x, Kernel kernel = Kernel::Automatic) noexcept;

// Σ_i a[i·aStride]·b[i·bStride] for i < count, accumulated from 0 in
// increasing i.
[[nodiscard]] double dot(double const* a, std::size_t aStride, double const* b, std::size_t bStride,
                         std::size_t count, Kernel kernel = Kernel::Automatic) noexcept;

// De Casteljau's split at t of a Bézier curve of `count` (2 to 4) plane
// points stored x, y, x, y, …: `start` receives the control points of the
// piece [0, t], `end` those of [t, 1] (either may be null; each holds
// 2·count doubles and may not alias q). Every interpolation a·(1 − t) + b·t
// is one fused multiply-add per coordinate. Other counts write nothing.
void subdivide(double const* q, std::size_t count, double t, double* start, double* end,
               Kernel kernel = Kernel::Automatic) noexcept;

} // namespace TarvoCore::Foundation::Math::Fused
