#pragma once

// Affine values over the sample grid of one pixel, exact to double: the
// shape-space coordinates of the 16 x 8 samples, and whatever rotations,
// mirrors and offsets take them to, are a + bi i + bj j in the sample's
// column i and row j. Used to decide many samples of a pixel at once when
// the float arithmetic of the sample path cannot stray from these values by
// more than a known bound. Internal to the shape coverage sources.

#include "TarvoCore/shader/ShapeCoverageLanes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Shader::Coverage::Grid {

struct Affine {
    double a = 0.0, bi = 0.0, bj = 0.0;

    [[nodiscard]] Affine minus(double k) const noexcept { return {a - k, bi, bj}; }
    [[nodiscard]] Affine negated() const noexcept { return {-a, -bi, -bj}; }

    // The least and greatest value over the grid: an affine value takes
    // them at the grid's corners.
    [[nodiscard]] double low() const noexcept {
        return a + std::min(0.0, (Lanes::across - 1) * bi) + std::min(0.0, (Lanes::down - 1) * bj);
    }
    [[nodiscard]] double high() const noexcept {
        return a + std::max(0.0, (Lanes::across - 1) * bi) + std::max(0.0, (Lanes::down - 1) * bj);
    }

    // 1 when the value exceeds e at every sample, -1 when it lies below -e
    // at every sample, else 0 (also for NaN).
    [[nodiscard]] int sign(double e) const noexcept {
        if (low() > e) {
            return 1;
        }
        if (high() < -e) {
            return -1;
        }
        return 0;
    }
};

// An affine value k0 + kx ox + ky oy of a sample's offset (ox, oy) from the
// shape's centre, in pixels.
struct Linear {
    double k0, kx, ky;

    [[nodiscard]] Linear minus(double k) const noexcept { return {k0 - k, kx, ky}; }
    [[nodiscard]] Linear negated() const noexcept { return {-k0, -kx, -ky}; }

    // Over the grid of a pixel whose first sample lies at (ox0, oy0): the
    // samples step by 1/16 along x and 1/8 along y.
    [[nodiscard]] Affine over(double ox0, double oy0) const noexcept {
        return {k0 + kx * ox0 + ky * oy0, kx / Lanes::across, ky / Lanes::down};
    }
};

// A Linear's sign over the grid of a pixel, as Affine::sign gives it, with
// the grid's reach below and above the first sample worked out once: the
// sums differ from Affine's by a rounding of the value's size, far below
// the bounds e it is tested against.
struct LinearSign {
    double k0 = 0.0, kx = 0.0, ky = 0.0;
    double below = 0.0, above = 0.0;

    LinearSign() noexcept = default;
    explicit LinearSign(Linear const& v) noexcept : k0(v.k0), kx(v.kx), ky(v.ky) {
        Affine const step{0.0, v.kx / Lanes::across, v.ky / Lanes::down};
        below = step.low();
        above = step.high();
    }

    [[nodiscard]] int over(double ox0, double oy0, double e) const noexcept {
        double const a = k0 + kx * ox0 + ky * oy0;
        if (a + below > e) {
            return 1;
        }
        if (a + above < -e) {
            return -1;
        }
        return 0;
    }
};

// ka u + kb v.
[[nodiscard]] inline Linear combine(Linear u, double ka, Linear v, double kb) noexcept {
    return {u.k0 * ka + v.k0 * kb, u.kx * ka + v.kx * kb, u.ky * ka + v.ky * kb};
}

// Where an affine value lies along one sample row j, with RowWindows'
// arithmetic: within e of 0 on the columns [first, end), below -e on
// those before them when belowFirst (else on those after them), above e
// on the rest. A row wholly below -e is first = end = 16, belowFirst; one
// wholly above e first = end = 0, belowFirst. The value and e must be
// finite.
struct RowSplit {
    int first = 0;
    int end = 0;
    bool belowFirst = true;

    // The columns of [from, to) on each side: below [belowFrom, belowTo),
    // open [openFrom, openTo), above [aboveFrom, aboveTo).
    struct Parts {
        int belowFrom, belowTo, openFrom, openTo, aboveFrom, aboveTo;
    };

    // The splits of the rows of one value, with what they share made once.
    class Rows {
    public:
        Rows() noexcept = default;
        Rows(Affine const& v, double bound) noexcept
            : a(v.a), bj(v.bj), b(v.bi), e(bound), rise(std::max(0.0, (Lanes::across - 1) * v.bi)),
              fall(std::min(0.0, (Lanes::across - 1) * v.bi)), inverse(0.0), w(0.0),
              sloped(std::fabs(v.bi) > 1e-6 * bound) {
            inverse = sloped ? 1.0 / b : 0.0;
            w = e * std::fabs(inverse);
            w += 1e-9 * (17.0 + 2.0 * w);
        }

        [[nodiscard]] RowSplit row(int j) const noexcept {
            constexpr int across = Lanes::across;
            double const at = a + bj * j;
            if (at + rise < -e) {
                return {across, across, true};
            }
            if (at + fall > e) {
                return {0, 0, true};
            }
            if (!sloped) {
                return {0, across, true};
            }
            double const t0 = -at * inverse;
            int const lo = std::clamp(ceiling(t0 - w), 0, across);
            int const hi = std::clamp(floorOf(t0 + w) + 1, lo, across);
            return {lo, hi, b > 0.0};
        }

    private:
        // Left unset when made without a value (and zero when value
        // initialised), so that a list of them costs nothing to make.
        double a, bj, b, e;
        double rise, fall, inverse, w;
        bool sloped;
    };

    [[nodiscard]] static RowSplit of(Affine const& v, int j, double e) noexcept { return Rows(v, e).row(j); }

    [[nodiscard]] Parts within(int from, int to) const noexcept {
        int const openFrom = std::clamp(first, from, to);
        int const openTo = std::clamp(end, openFrom, to);
        if (belowFirst) {
            return {from, openFrom, openFrom, openTo, openTo, to};
        }
        return {openTo, to, openFrom, openTo, from, openFrom};
    }

    // floor(x), and ceil(x), for x held to [-18, 18] first (enough for
    // columns 0 to 16): truncation floors the positive x + 19.
    [[nodiscard]] static int floorOf(double x) noexcept {
        return static_cast<int>(std::clamp(x, -18.0, 18.0) + 19.0) - 19;
    }
    [[nodiscard]] static int ceiling(double x) noexcept { return -floorOf(-x); }
};

// The columns of each row whose value lies within e of 0, [first[j],
// end[j]), and how many samples lie below -e: those are the samples whose
// sign the value does not decide when the float path is known to stay
// within e of it. The value and e must be finite.
struct RowWindows {
    int first[Lanes::down] = {};
    int end[Lanes::down] = {};
    int below = 0;
    int open = 0; // the samples in the windows

    RowWindows(Affine const& v, double e) noexcept {
        constexpr int across = Lanes::across;
        double const b = v.bi;
        double const rise = std::max(0.0, (across - 1) * b);
        double const fall = std::min(0.0, (across - 1) * b);
        // Along a row the value crosses 0 at t0 and lies within e of it on
        // t0 -+ w. A row that holds such a sample has t0 in [-w, 15 + w],
        // so that widening w by 1e-9 of 17 + 2 w takes it far past the
        // rounding of t0 and w. Where w would exceed a million columns the
        // row is taken as level, all of it open.
        bool const sloped = std::fabs(b) > 1e-6 * e;
        double const inverse = sloped ? 1.0 / b : 0.0;
        double w = e * std::fabs(inverse);
        w += 1e-9 * (17.0 + 2.0 * w);
        for (int j = 0; j < Lanes::down; ++j) {
            double const a = v.a + v.bj * j;
            if (a + rise < -e) {
                below += across;
                continue;
            }
            if (a + fall > e) {
                continue;
            }
            int lo = 0;
            int hi = across;
            if (sloped) {
                double const t0 = -a * inverse;
                lo = std::clamp(ceiling(t0 - w), 0, across);
                hi = std::clamp(floorOf(t0 + w) + 1, lo, across);
                below += b > 0.0 ? lo : across - hi;
            }
            first[j] = lo;
            end[j] = hi;
            open += hi - lo;
        }
    }

private:
    // floor(x), and ceil(x), for x held to [-18, 18] first (enough for
    // columns 0 to 16): truncation floors the positive x + 19.
    [[nodiscard]] static int floorOf(double x) noexcept {
        return static_cast<int>(std::clamp(x, -18.0, 18.0) + 19.0) - 19;
    }
    [[nodiscard]] static int ceiling(double x) noexcept { return -floorOf(-x); }
};

// What RowWindows gives, the rows four at a time, each lane with
// RowWindows' arithmetic, so that the windows and counts are its own.
struct RowCounts {
    int first[Lanes::down] = {};
    int end[Lanes::down] = {};
    int below = 0;
    int open = 0;
};

namespace Detail {

typedef double Doubles4 __attribute__((vector_size(4 * sizeof(double))));
typedef std::int32_t Ints4 __attribute__((vector_size(4 * sizeof(std::int32_t))));

// The lane helpers are always inlined, so their vector values never pass
// through a call and the ABI note g++ gives for them does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// RowWindows::floorOf lane by lane: the truncation of the positive x + 19
// back in double, where every integer it takes is exact. With `rounds`
// (only where AVX is on) the truncation is AVX's rounding towards minus
// infinity, which is the truncation of a positive value, in one step
// rather than through int lanes and back.
template <bool rounds = false>
[[nodiscard]] inline __attribute__((always_inline)) Doubles4 floorOf(Doubles4 x) noexcept {
    Doubles4 const held = x < -18.0 ? Doubles4{} - 18.0 : (x > 18.0 ? Doubles4{} + 18.0 : x);
    if constexpr (rounds) {
        return __builtin_ia32_roundpd256(held + 19.0, 0x09) - 19.0; // floor, exceptions masked
    } else {
        return __builtin_convertvector(__builtin_convertvector(held + 19.0, Ints4), Doubles4) - 19.0;
    }
}

[[nodiscard]] inline __attribute__((always_inline)) Doubles4 held(Doubles4 x, Doubles4 lo, double hi) noexcept {
    return x < lo ? lo : (x > hi ? Doubles4{} + hi : x);
}

#pragma GCC diagnostic pop

template <bool rounds = false>
inline __attribute__((always_inline)) void rowCountsLanes(Affine const& v, double e, RowCounts& out) noexcept {
    constexpr double across = Lanes::across;
    double const b = v.bi;
    double const rise = std::max(0.0, (Lanes::across - 1) * b);
    double const fall = std::min(0.0, (Lanes::across - 1) * b);
    bool const sloped = std::fabs(b) > 1e-6 * e;
    double const inverse = sloped ? 1.0 / b : 0.0;
    double w = e * std::fabs(inverse);
    w += 1e-9 * (17.0 + 2.0 * w);
    Doubles4 below{};
    Doubles4 open{};
    static_assert(Lanes::down % 4 == 0);
    for (int j0 = 0; j0 < Lanes::down; j0 += 4) {
        Doubles4 const j = Doubles4{0.0, 1.0, 2.0, 3.0} + static_cast<double>(j0);
        Doubles4 const a = v.a + v.bj * j;
        auto const under = a + rise < -e;
        auto const over = a + fall > e;
        Doubles4 lo{};
        Doubles4 hi = Doubles4{} + across;
        Doubles4 left{};
        if (sloped) {
            Doubles4 const t0 = -a * inverse;
            lo = held(Doubles4{} - floorOf<rounds>(-(t0 - w)), Doubles4{}, across);
            hi = held(floorOf<rounds>(t0 + w) + 1.0, lo, across);
            left = b > 0.0 ? lo : across - hi;
        }
        below += under ? Doubles4{} + across : (over ? Doubles4{} : left);
        auto const shut = under || over;
        open += shut ? Doubles4{} : hi - lo;
        Ints4 const first = __builtin_convertvector(shut ? Doubles4{} : lo, Ints4);
        Ints4 const end = __builtin_convertvector(shut ? Doubles4{} : hi, Ints4);
        std::memcpy(out.first + j0, &first, sizeof first);
        std::memcpy(out.end + j0, &end, sizeof end);
    }
    out.below = static_cast<int>(below[0] + below[1] + below[2] + below[3]);
    out.open = static_cast<int>(open[0] + open[1] + open[2] + open[3]);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline void rowCountsAVX2(Affine const& v, double e, RowCounts& out) noexcept {
    rowCountsLanes<true>(v, e, out);
}
#endif

} // namespace Detail

// RowWindows(v, e)'s windows and counts into out. The value and e must be
// finite.
inline void rowCounts(Affine const& v, double e, RowCounts& out) noexcept {
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (avx2) {
        Detail::rowCountsAVX2(v, e, out);
        return;
    }
#endif
    Detail::rowCountsLanes(v, e, out);
}

} // namespace TarvoCore::Shader::Coverage::Grid
