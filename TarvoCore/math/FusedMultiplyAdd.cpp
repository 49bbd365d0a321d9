#include "TarvoCore/math/FusedMultiplyAdd.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Fused {

namespace {

// The kernels' one body each, inlined into a baseline and an FMA-target copy.
[[gnu::always_inline]] inline void productBody(double const* a, double const* b, double* out) noexcept {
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
    for (std::size_t i = count; i-- > 0;) {
        value = std::fma(value, x, c[i]);
    }
    return value;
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

#if defined(__x86_64__) || defined(__i386__)
#define TARVO_FUSED_TARGET [[gnu::target("fma")]]
constexpr bool fusedBuilt = true;
#else
#define TARVO_FUSED_TARGET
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

bool detect() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
#else
    return false;
#endif
}

bool const available = fusedBuilt && detect();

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

} // namespace TarvoCore::Foundation::Math::Fused
