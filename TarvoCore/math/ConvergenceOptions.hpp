// Settings of the iterative curve routines (roots, projections, arc
// parameters, fitting).
//
//   Math::Bezier::ConvergenceOptions options;            // {24, 64}
//   Math::Bezier::ConvergenceOptions{16, 64}              // coarse pointer hit tests
//   options.tolerance()                                   // 2^-precisionBits
//
// Geometry code uses `geometryConvergence` ({24, 64}); the two pointer hit
// tests of selection (segment under the pointer, distance from a stroked
// outline) use `hitTestConvergence` ({16, 64}).
#pragma once

#include <cmath>
#include <cstdint>

namespace TarvoCore::Foundation::Math::Bezier {

struct ConvergenceOptions {
    // The absolute tolerance of an iteration is 2^-precisionBits.
    std::uint64_t precisionBits = 24;
    // The largest number of iterations.
    std::uint64_t maxIterations = 64;

    // 2^-precisionBits (0 for 1075 bits and more).
    [[nodiscard]] double tolerance() const noexcept {
        std::uint64_t const bits = precisionBits > 2000 ? 2000 : precisionBits;
        return std::ldexp(1.0, -static_cast<int>(bits));
    }

    [[nodiscard]] friend constexpr bool operator==(ConvergenceOptions const&, ConvergenceOptions const&) = default;
};

inline constexpr ConvergenceOptions geometryConvergence{24, 64};
inline constexpr ConvergenceOptions hitTestConvergence{16, 64};

} // namespace TarvoCore::Foundation::Math::Bezier
