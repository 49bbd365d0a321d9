/*
 * Runs small matrix, polynomial, dot product and curve-splitting kernels on std::fma, choosing
 * between two compiled copies of each. Every kernel has one always-inlined body, wrapped by a
 * Portable function for the baseline target and a Hardware function that may use the FMA
 * instruction on x86. The public functions choose a wrapper on each call through useHardware,
 * which combines the caller's Kernel with a processor flag set during static initialisation.
 * Because both wrappers share a body, the order of operations, and so the rounding, is the same on
 * either path.
 */
#include "TarvoCore/math/FusedMultiplyAdd.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Fused {

namespace {

// The kernels' one body each, inlined into a baseline and an FMA-target copy.
[[gnu::always_inline]] inline void productBody(double const* a, double const* b, double* out) noexcept {
    // Each entry is stored while later entries still read a and b, which is why out must not
    // overlap them.
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            double s = 0.0;
            for (std::size_t k = 0; k < 4; ++k) {
                s = std::fma(a[i * 4 + k], b[k * 4 + j], s);
            }
            out[i * 4 + j] = s;
        }
    }
}

// The inner loop walks down column j of m, four doubles apart, so v acts as a row vector on the
// left.
[[gnu::always_inline]] inline void rowBody(double const* v, double const* m, double* out) noexcept {
    for (std::size_t j = 0; j < 4; ++j) {
        double s = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            s = std::fma(v[i], m[i * 4 + j], s);
        }
        out[j] = s;
    }
}

[[gnu::always_inline]] inline double hornerBody(double const* c, std::size_t count, double x) noexcept {
    double value = 0.0;
    // Testing before the decrement lets the unsigned index reach 0 without wrapping, and a count
    // of 0 returns 0. With c = {1, 2, 3} and x = 2, value goes 3, 8, 17.
    for (std::size_t i = count; i-- > 0;) {
        value = std::fma(value, x, c[i]);
    }
    return value;
}

// Strides count doubles, not bytes: a stride of 4 walks a column of a row-major 4×4 matrix. A
// count of 0 gives 0.
[[gnu::always_inline]] inline double dotBody(double const* a, std::size_t as, double const* b, std::size_t bs,
                                             std::size_t count) noexcept {
    double s = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        s = std::fma(a[i * as], b[i * bs], s);
    }
    return s;
}

// a·(1 − c) + b·c, one coordinate.
[[gnu::always_inline]] inline double lerpBody(double a, double b, double c) noexcept {
    // For finite inputs this gives a at c = 0 and b at c = 1, so splitting at either end
    // reproduces the control points.
    return std::fma(a, 1.0 - c, b * c);
}

[[gnu::always_inline]] inline void subdivideBody(double const* q, std::size_t count, double t, double* start,
                                                 double* end) noexcept {
    // The row buffer has room for four points, so this check must come before the copy.
    if (count < 2 || count > 4) {
        return;
    }
    // Row r of the triangle holds count − r points; its first point goes to
    // the start piece, its last to the end piece.
    double row[8];
    // Working on a copy leaves q intact while the rows are reduced in place.
    for (std::size_t i = 0; i < 2 * count; ++i) {
        row[i] = q[i];
    }
    // The start piece fills forwards and the end piece backwards, so both run in the curve's
    // direction. For x values 0, 4, 4 at t = 0.5 the rows are 0 4 4, then 2 4, then 3: start gets
    // 0 2 3 and end gets 3 4 4, sharing the split point exactly.
    for (std::size_t r = 0; r < count; ++r) {
        std::size_t const n = count - r;
        for (std::size_t c = 0; c < 2; ++c) {
            if (start != nullptr) {
                start[2 * r + c] = row[c];
            }
            if (end != nullptr) {
                end[2 * (count - 1 - r) + c] = row[2 * (n - 1) + c];
            }
        }
        // Going upwards is what makes the in-place update work: point i + 1 still holds its old
        // value when point i is overwritten.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            row[2 * i] = lerpBody(row[2 * i], row[2 * i + 2], t);
            row[2 * i + 1] = lerpBody(row[2 * i + 1], row[2 * i + 3], t);
        }
    }
}

void productPortable(double const* a, double const* b, double* out) noexcept {
    productBody(a, b, out);
}
void rowPortable(double const* v, double const* m, double* out) noexcept {
    rowBody(v, m, out);
}
double hornerPortable(double const* c, std::size_t count, double x) noexcept {
    return hornerBody(c, count, x);
}

double dotPortable(double const* a, std::size_t as, double const* b, std::size_t bs, std::size_t count) noexcept {
    return dotBody(a, as, b, bs, count);
}
void subdividePortable(double const* q, std::size_t count, double t, double* start, double* end) noexcept {
    subdivideBody(q, count, t, start, end);
}

#if defined(__x86_64__) || defined(__i386__)
// Only functions marked with this may contain FMA instructions, so they must be reached only after
// the processor check.
#define TARVO_FUSED_TARGET [[gnu::target("fma")]]
constexpr bool fusedBuilt = true;
#else
#define TARVO_FUSED_TARGET
// Elsewhere the Hardware functions compile like the Portable ones and are not selected, because
// available stays false.
constexpr bool fusedBuilt = false;
#endif

TARVO_FUSED_TARGET void productHardware(double const* a, double const* b, double* out) noexcept {
    productBody(a, b, out);
}
TARVO_FUSED_TARGET void rowHardware(double const* v, double const* m, double* out) noexcept {
    rowBody(v, m, out);
}
TARVO_FUSED_TARGET double hornerHardware(double const* c, std::size_t count, double x) noexcept {
    return hornerBody(c, count, x);
}

TARVO_FUSED_TARGET double dotHardware(double const* a, std::size_t as, double const* b, std::size_t bs,
                                      std::size_t count) noexcept {
    return dotBody(a, as, b, bs, count);
}
TARVO_FUSED_TARGET void subdivideHardware(double const* q, std::size_t count, double t, double* start,
                                          double* end) noexcept {
    subdivideBody(q, count, t, start, end);
}

bool detect() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    // Detection runs during static initialisation, so the processor data is set up explicitly
    // before it is queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

// A call from another file's static initialiser may come before this is set. It then reads false
// and takes the portable path, with the same results.
bool const available = fusedBuilt && detect();

// Automatic and Hardware are treated alike, so a forced Hardware request still depends on the
// processor check.
bool useHardware(Kernel kernel) noexcept {
    return kernel != Kernel::Portable && available;
}

} // namespace

bool hardware() noexcept {
    return available;
}

void product4x4(double const* a, double const* b, double* out, Kernel kernel) noexcept {
    if (useHardware(kernel)) {
        productHardware(a, b, out);
    } else {
        productPortable(a, b, out);
    }
}

void rowTimes4x4(double const* v, double const* m, double* out, Kernel kernel) noexcept {
    if (useHardware(kernel)) {
        rowHardware(v, m, out);
    } else {
        rowPortable(v, m, out);
    }
}

double horner(double const* c, std::size_t count, double x, Kernel kernel) noexcept {
    return useHardware(kernel) ? hornerHardware(c, count, x) : hornerPortable(c, count, x);
}

double dot(double const* a, std::size_t aStride, double const* b, std::size_t bStride, std::size_t count,
           Kernel kernel) noexcept {
    return useHardware(kernel) ? dotHardware(a, aStride, b, bStride, count)
                               : dotPortable(a, aStride, b, bStride, count);
}

// Both paths check count and null outputs in the shared body, so nothing is tested here.
void subdivide(double const* q, std::size_t count, double t, double* start, double* end, Kernel kernel) noexcept {
    if (useHardware(kernel)) {
        subdivideHardware(q, count, t, start, end);
    } else {
        subdividePortable(q, count, t, start, end);
    }
}

} // namespace TarvoCore::Foundation::Math::Fused
