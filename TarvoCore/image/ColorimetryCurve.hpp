#pragma once

// Parametric tone curves and gamuts of colour management.
//
//   using namespace TarvoCore::Foundation::Colorimetry;
//   Curve srgb = Curve::DisplayP3;              // the sRGB transfer curve
//   double v = Curve::evaluate(srgb, 0.5);      // forward, odd-symmetric
//   double c = Gamut::BT2020.coverage(Gamut::sRGB);  // ~0.53
//
// A Curve mirrors the parametric curves of the colour-management library
// (identifier and parameter order as it defines them). Every curve is
// evaluated over the extended range: negative inputs mirror the curve (odd
// symmetry) and inputs above 1 follow the formula, so out-of-gamut and
// over-bright colours survive every transform.

#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstdint>

namespace TarvoCore::Foundation::Colorimetry {

struct Curve {
    struct Type {
        std::int64_t identifier = 0;
        std::uint64_t count = 0;

        [[nodiscard]] constexpr bool operator==(const Type&) const noexcept = default;
    };

    static const Type Type1;
    static const Type Type2;
    static const Type Type3;
    static const Type Type4;
    static const Type Type5;
    static const Type Type6;
    static const Type Type7;
    static const Type Type8;
    static const Type Type108;

    static const Curve Linear;
    static const Curve BT709;
    static const Curve BT2020;
    static const Curve DCIP3;
    static const Curve DisplayP3; // the sRGB transfer curve
    static const Curve AdobeRGB1998;

    Type type{};
    std::array<double, 10> parameters{};

    // Equal identifiers and counts, and every parameter within 0.001.
    [[nodiscard]] bool operator==(const Curve& other) const noexcept;

    // True for the empty curve (identifier 0, count 0): no parametric curve.
    [[nodiscard]] bool empty() const noexcept { return type.identifier == 0 && type.count == 0; }

    // The curve of an identifier (negative for the inverse) at x, extended by
    // odd symmetry; unknown identifiers give 0.
    [[nodiscard]] static double evaluate(std::int32_t identifier, const double* parameters, double x) noexcept;
    [[nodiscard]] static double evaluate(const Curve& curve, double x) noexcept {
        return evaluate(static_cast<std::int32_t>(curve.type.identifier), curve.parameters.data(), x);
    }
};

struct Gamut {
    using Point = Math::Vector::vec<double, 2>;

    static const Gamut sRGB;
    static const Gamut BT2020;
    static const Gamut DCIP3;
    static const Gamut DisplayP3;
    static const Gamut AdobeRGB1998;
    static const Gamut ACEScg;
    static const Gamut ACEScg_D65;

    Point red{};
    Point green{};
    Point blue{};
    Point white{};

    // The fraction (0 to 1) of this gamut's chromaticity triangle that lies
    // inside the other's. White points only matter for the near-identical
    // shortcut. A degenerate triangle covers 0.
    [[nodiscard]] double coverage(const Gamut& other) const noexcept;
};

} // namespace TarvoCore::Foundation::Colorimetry
