// Fixed-size value vectors of the math layer.
//
//   using namespace TarvoCore::Foundation::Math;
//   double2 p{1.0, 2.0};                 // Vector::vec<double, 2>, an aggregate
//   double3 q{1.0, 2.0, 3.0};            // three elements stored in the room of four
//   p.x(), p.y(), q.z(), p[1]            // element access (x, y, z, w name 0..3)
//   p + p, p - p, p * p, p / p, -p       // element-wise arithmetic
//   p * 2.0, 2.0 * p, p / 2.0            // with a scalar of the element type
//   Vector::dot(a, b), Vector::cross(a, b), Vector::length(v), Vector::normalize(v)
//   Vector::resize<4>(q, 1.0)            // (x, y, z, 1); resize<2>(q) drops z
//   Vector::packed_vec<float, 3>         // dense pixel / vertex record, no padding
//   Vector::pack(v), Vector::unpack(pv)  // between vec and packed_vec
//   Vector::unsignedAngle(a, b)          // angle in [0, π] between two double2
//   Vector::distanceEuclideanSquared(a, b) // squared distance of two float2
//
// Element types: Int8..Int64, UInt8..UInt64, Half (_Float16), float, double,
// long double (and the other built-in integer types). A default-made vector is
// all zeros. Arithmetic of narrow integers wraps back to the element type.
// The operators live in Vector::Operators (an inline namespace, found by ADL).
#pragma once

#include "TarvoCore/math/Scalar.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Math::Vector {

template <Scalar::Element T, std::size_t N>
struct vec;

namespace Detail {

// A three-element vector takes the room of four, like a vector register.
template <std::size_t N>
inline constexpr std::size_t room = N == 3 ? 4 : N;

template <typename T, std::size_t N>
consteval std::size_t alignment() {
    std::size_t const bytes = room<N> * sizeof(T);
    bool const powerOfTwo = (bytes & (bytes - 1)) == 0;
    if (powerOfTwo && bytes <= 16 && bytes > alignof(T)) {
        return bytes;
    }
    return alignof(T);
}

template <typename T, std::size_t N, typename F>
[[nodiscard]] constexpr vec<T, N> map2(vec<T, N> const& a, vec<T, N> const& b, F f) noexcept {
    vec<T, N> r;
    for (std::size_t i = 0; i < N; ++i) {
        r.elements[i] = static_cast<T>(f(a.elements[i], b.elements[i]));
    }
    return r;
}
template <typename T, std::size_t N, typename F>
[[nodiscard]] constexpr vec<T, N> map1(vec<T, N> const& a, F f) noexcept {
    vec<T, N> r;
    for (std::size_t i = 0; i < N; ++i) {
        r.elements[i] = static_cast<T>(f(a.elements[i]));
    }
    return r;
}

} // namespace Detail

// N elements of T with element-wise arithmetic; the padding element of a
// three-element vector is always zero.
template <Scalar::Element T, std::size_t N>
struct alignas(Detail::alignment<T, N>()) vec {
    static_assert(N >= 1, "a vector has at least one element");

    using value_type = T;
    static constexpr std::size_t count = N;

    T elements[Detail::room<N>]{};

    [[nodiscard]] static constexpr std::size_t size() noexcept { return N; }

    [[nodiscard]] constexpr T& operator[](std::size_t i) noexcept { return elements[i]; }
    [[nodiscard]] constexpr T const& operator[](std::size_t i) const noexcept { return elements[i]; }

    [[nodiscard]] constexpr T& x() noexcept { return elements[0]; }
    [[nodiscard]] constexpr T const& x() const noexcept { return elements[0]; }
    [[nodiscard]] constexpr T& y() noexcept requires(N >= 2) { return elements[1]; }
    [[nodiscard]] constexpr T const& y() const noexcept requires(N >= 2) { return elements[1]; }
    [[nodiscard]] constexpr T& z() noexcept requires(N >= 3) { return elements[2]; }
    [[nodiscard]] constexpr T const& z() const noexcept requires(N >= 3) { return elements[2]; }
    [[nodiscard]] constexpr T& w() noexcept requires(N >= 4) { return elements[3]; }
    [[nodiscard]] constexpr T const& w() const noexcept requires(N >= 4) { return elements[3]; }

    [[nodiscard]] constexpr T* begin() noexcept { return elements; }
    [[nodiscard]] constexpr T* end() noexcept { return elements + N; }
    [[nodiscard]] constexpr T const* begin() const noexcept { return elements; }
    [[nodiscard]] constexpr T const* end() const noexcept { return elements + N; }

    // Every element set to value.
    [[nodiscard]] static constexpr vec filled(T value) noexcept {
        vec v;
        for (std::size_t i = 0; i < N; ++i) {
            v.elements[i] = value;
        }
        return v;
    }
};

// The same N elements stored densely with T's own alignment (pixel records of
// image storages, GPU vertex records).
template <Scalar::Element T, std::size_t N>
struct packed_vec {
    static_assert(N >= 1, "a vector has at least one element");

    using value_type = T;
    static constexpr std::size_t count = N;

    T elements[N]{};

    [[nodiscard]] static constexpr std::size_t size() noexcept { return N; }

    [[nodiscard]] constexpr T& operator[](std::size_t i) noexcept { return elements[i]; }
    [[nodiscard]] constexpr T const& operator[](std::size_t i) const noexcept { return elements[i]; }

    [[nodiscard]] constexpr T* begin() noexcept { return elements; }
    [[nodiscard]] constexpr T* end() noexcept { return elements + N; }
    [[nodiscard]] constexpr T const* begin() const noexcept { return elements; }
    [[nodiscard]] constexpr T const* end() const noexcept { return elements + N; }

    [[nodiscard]] friend constexpr bool operator==(packed_vec const& a, packed_vec const& b) noexcept {
        for (std::size_t i = 0; i < N; ++i) {
            if (!(a.elements[i] == b.elements[i])) {
                return false;
            }
        }
        return true;
    }
};

static_assert(sizeof(vec<double, 3>) == 4 * sizeof(double));
static_assert(sizeof(vec<float, 3>) == 4 * sizeof(float));
static_assert(sizeof(vec<double, 2>) == 2 * sizeof(double));
static_assert(sizeof(vec<double, 6>) == 6 * sizeof(double));
static_assert(sizeof(packed_vec<float, 3>) == 3 * sizeof(float));
static_assert(alignof(packed_vec<float, 3>) == alignof(float));

template <typename T, std::size_t N>
[[nodiscard]] constexpr packed_vec<T, N> pack(vec<T, N> const& v) noexcept {
    packed_vec<T, N> p;
    for (std::size_t i = 0; i < N; ++i) {
        p.elements[i] = v.elements[i];
    }
    return p;
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> unpack(packed_vec<T, N> const& p) noexcept {
    vec<T, N> v;
    for (std::size_t i = 0; i < N; ++i) {
        v.elements[i] = p.elements[i];
    }
    return v;
}

// The first M elements of v; elements beyond N are set to fill.
template <std::size_t M, typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, M> resize(vec<T, N> const& v, std::type_identity_t<T> fill = T(0)) noexcept {
    vec<T, M> r;
    for (std::size_t i = 0; i < M; ++i) {
        r.elements[i] = i < N ? v.elements[i] : fill;
    }
    return r;
}

inline namespace Operators {


// Element-wise comparison of the N elements (a NaN element makes it false).
template <typename T, std::size_t N>
[[nodiscard]] constexpr bool operator==(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        if (!(a.elements[i] == b.elements[i])) {
            return false;
        }
    }
    return true;
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator+(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return x + y; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator-(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return x - y; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator*(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return x * y; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator/(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return x / y; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator-(vec<T, N> const& a) noexcept {
    return Detail::map1(a, [](T x) { return -x; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator+(vec<T, N> const& a, std::type_identity_t<T> s) noexcept {
    return Detail::map1(a, [s](T x) { return x + s; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator-(vec<T, N> const& a, std::type_identity_t<T> s) noexcept {
    return Detail::map1(a, [s](T x) { return x - s; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator*(vec<T, N> const& a, std::type_identity_t<T> s) noexcept {
    return Detail::map1(a, [s](T x) { return x * s; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator*(std::type_identity_t<T> s, vec<T, N> const& a) noexcept {
    return Detail::map1(a, [s](T x) { return s * x; });
}
template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> operator/(vec<T, N> const& a, std::type_identity_t<T> s) noexcept {
    return Detail::map1(a, [s](T x) { return x / s; });
}
template <typename T, std::size_t N>
constexpr vec<T, N>& operator+=(vec<T, N>& a, vec<T, N> const& b) noexcept { return a = a + b; }
template <typename T, std::size_t N>
constexpr vec<T, N>& operator-=(vec<T, N>& a, vec<T, N> const& b) noexcept { return a = a - b; }
template <typename T, std::size_t N>
constexpr vec<T, N>& operator*=(vec<T, N>& a, vec<T, N> const& b) noexcept { return a = a * b; }
template <typename T, std::size_t N>
constexpr vec<T, N>& operator/=(vec<T, N>& a, vec<T, N> const& b) noexcept { return a = a / b; }
template <typename T, std::size_t N>
constexpr vec<T, N>& operator*=(vec<T, N>& a, std::type_identity_t<T> s) noexcept { return a = a * s; }
template <typename T, std::size_t N>
constexpr vec<T, N>& operator/=(vec<T, N>& a, std::type_identity_t<T> s) noexcept { return a = a / s; }

} // namespace Operators

// Sum of the element products, accumulated from 0 in index order.
template <typename T, std::size_t N>
[[nodiscard]] constexpr T dot(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    T s = T(0);
    for (std::size_t i = 0; i < N; ++i) {
        s = static_cast<T>(s + a.elements[i] * b.elements[i]);
    }
    return s;
}

template <typename T>
[[nodiscard]] constexpr vec<T, 3> cross(vec<T, 3> const& a, vec<T, 3> const& b) noexcept {
    return vec<T, 3>{static_cast<T>(a[1] * b[2] - a[2] * b[1]), static_cast<T>(a[2] * b[0] - a[0] * b[2]),
                     static_cast<T>(a[0] * b[1] - a[1] * b[0])};
}

// z of the cross product of two plane vectors.
template <typename T>
[[nodiscard]] constexpr T cross(vec<T, 2> const& a, vec<T, 2> const& b) noexcept {
    return static_cast<T>(a[0] * b[1] - a[1] * b[0]);
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr T lengthSquared(vec<T, N> const& v) noexcept {
    return dot(v, v);
}

// Euclidean length: hypot for two elements, the overflow-safe scaled length
// for three (the largest magnitude, NaNs skipped, decides a power-of-two
// scale of 2^±532 outside [2^-512, 2^512]), the plain root of the dot product
// otherwise.
template <Scalar::Real T, std::size_t N>
[[nodiscard]] T length(vec<T, N> const& v) noexcept {
    if constexpr (N == 2) {
        return std::hypot(v[0], v[1]);
    } else if constexpr (N == 3) {
        T s = T(0);
        for (std::size_t i = 0; i < 3; ++i) {
            T const a = std::fabs(v[i]);
            if (a > s) {
                s = a;
            }
        }
        T k = T(1);
        if (s > T(0x1p512)) {
            k = T(0x1p-532);
        } else if (s < T(0x1p-512)) {
            k = T(0x1p532);
        }
        T const x = k * v[0];
        T const y = k * v[1];
        T const z = k * v[2];
        return std::sqrt(x * x + y * y + z * z) / k;
    } else {
        return std::sqrt(dot(v, v));
    }
}

// v·(1/length), or the zero vector when the length is near zero.
template <Scalar::Real T, std::size_t N>
[[nodiscard]] vec<T, N> normalize(vec<T, N> const& v) noexcept {
    T const l = length(v);
    if (Scalar::nearZero(l)) {
        return vec<T, N>{};
    }
    return v * (T(1) / l);
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> min(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return y < x ? y : x; });
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> max(vec<T, N> const& a, vec<T, N> const& b) noexcept {
    return Detail::map2(a, b, [](T x, T y) { return x < y ? y : x; });
}

template <typename T, std::size_t N>
[[nodiscard]] constexpr vec<T, N> abs(vec<T, N> const& a) noexcept {
    return Detail::map1(a, [](T x) { return x < T(0) ? static_cast<T>(-x) : x; });
}

// True when every element is near zero (floating types).
template <Scalar::Real T, std::size_t N>
[[nodiscard]] constexpr bool nearZero(vec<T, N> const& v) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        if (!Scalar::nearZero(v[i])) {
            return false;
        }
    }
    return true;
}

// The angle between a and b in [0, π]; 0 when either is near zero in length.
[[nodiscard]] double unsignedAngle(vec<double, 2> const& a, vec<double, 2> const& b) noexcept;

// ((0 + (a.x − b.x)²) + (a.y − b.y)²) in single precision.
[[nodiscard]] float distanceEuclideanSquared(vec<float, 2> const& a, vec<float, 2> const& b) noexcept;

} // namespace TarvoCore::Foundation::Math::Vector

namespace TarvoCore::Foundation::Math {

using Vector::packed_vec;
using Vector::vec;

using double2 = Vector::vec<double, 2>;
using double3 = Vector::vec<double, 3>;
using double4 = Vector::vec<double, 4>;
using double6 = Vector::vec<double, 6>;
using float2 = Vector::vec<float, 2>;
using float3 = Vector::vec<float, 3>;
using float4 = Vector::vec<float, 4>;
using int2 = Vector::vec<int, 2>;
using int3 = Vector::vec<int, 3>;
using uint2 = Vector::vec<unsigned int, 2>;
using uint3 = Vector::vec<unsigned int, 3>;

} // namespace TarvoCore::Foundation::Math
