// Small polynomials in fixed-capacity storage, and the value types of the
// real-root finders (PolynomialRoots.hpp).
//
//   using namespace TarvoCore::Foundation::Math;
//   Polynomial::Polynomial<double, 3> p{-6.0, 11.0, -6.0, 1.0}; // c0 + c1·x + c2·x² + c3·x³
//   p.degree();                     // 3: the length less one
//   Polynomial::effectiveDegree(p); // largest i ≥ 1 whose coefficient is not near zero, else 0
//   Polynomial::evaluate(p, 0.5);   // Horner's scheme with fused multiply-add
//
// Coefficients are stored lowest power first. A polynomial always holds at
// least the constant; the default one is the zero constant. Nothing here
// allocates: the coefficients live inside the value.
#pragma once

#include "TarvoCore/math/FusedMultiplyAdd.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <boost/container/static_vector.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Math::Polynomial {

// c0 + c1·x + … + cn·x^n with n ≤ N, lowest power first.
template <typename T, std::size_t N>
struct Polynomial {
    using Coefficients = boost::container::static_vector<T, N + 1>;

    // Always at least one coefficient; callers that fill the list themselves
    // keep it so (the root finders answer an empty list with no roots).
    Coefficients coefficients{T(0)};

    constexpr Polynomial() = default;

    // The coefficients c0, c1, … in order; at most N + 1 of them (checked
    // when compiling).
    template <typename... Rest>
    explicit Polynomial(T c0, Rest... rest) : coefficients{c0, static_cast<T>(rest)...} {
        static_assert(sizeof...(Rest) <= N, "more coefficients than the degree bound allows");
    }

    [[nodiscard]] std::size_t size() const noexcept { return coefficients.size(); }
    // The length less one (0 for an empty list).
    [[nodiscard]] std::size_t degree() const noexcept { return coefficients.empty() ? 0 : coefficients.size() - 1; }
    [[nodiscard]] T operator[](std::size_t i) const noexcept { return coefficients[i]; }
    [[nodiscard]] T& operator[](std::size_t i) noexcept { return coefficients[i]; }
};

// Up to N real roots.
template <typename T, std::size_t N>
using Roots = boost::container::static_vector<T, N>;

// One piece of the search interval that holds roots (see
// isolatePositiveRealRootsVincentCollinsAkritas).
template <typename T>
struct IsolatedInterval {
    T lower = T(0);
    T upper = T(0);
    // The number of roots the interval stands for: 1 for an isolating
    // interval and for an exact root, the sign-variation count for an
    // interval reported at the depth limit or without room to split.
    std::uint64_t count = 0;
    // No refinement needed: an exact root (lower = upper) or an interval at
    // the depth limit. Its midpoint is taken as a root, count times.
    bool resolved = false;

    friend bool operator==(IsolatedInterval const&, IsolatedInterval const&) = default;
};

template <typename T, std::size_t N>
using IsolatedIntervals = boost::container::static_vector<IsolatedInterval<T>, N>;

// The largest index i ≥ 1 whose coefficient is not near zero, or 0 when none
// is; the constant is never tested.
template <typename T, std::size_t C>
[[nodiscard]] std::size_t effectiveDegree(boost::container::static_vector<T, C> const& c) noexcept {
    for (std::size_t i = c.size(); i-- > 1;) {
        if (!Scalar::nearZero(c[i])) {
            return i;
        }
    }
    return 0;
}

template <typename T, std::size_t N>
[[nodiscard]] std::size_t effectiveDegree(Polynomial<T, N> const& p) noexcept {
    return effectiveDegree(p.coefficients);
}

// Horner's scheme with fused multiply-add from the top coefficient down; 0 for
// an empty list.
template <typename T, std::size_t C>
[[nodiscard]] T evaluate(boost::container::static_vector<T, C> const& c, T x) noexcept {
    if constexpr (std::is_same_v<T, double>) {
        return Math::Fused::horner(c.data(), c.size(), x);
    } else {
        T value = T(0);
        for (std::size_t i = c.size(); i-- > 0;) {
            value = std::fma(value, x, c[i]);
        }
        return value;
    }
}

template <typename T, std::size_t N>
[[nodiscard]] T evaluate(Polynomial<T, N> const& p, T x) noexcept {
    return evaluate(p.coefficients, x);
}

} // namespace TarvoCore::Foundation::Math::Polynomial
