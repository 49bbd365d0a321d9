#pragma once

// A geometry effect that shakes a view sideways as its animation runs: at
// progress p the view moves by amount × sin(p × π × shakes) along x.
//
//   Quenda::ShakeEffect shake{10, 3};
//   shake.animatableData = 0.5;
//   shake.effectValue({40, 20});         // rows (1, 0, 0), (0, 1, 0), (-10, 0, 1)

#include "Quenda/Geometry.hpp"

#include <array>

namespace Quenda {

// A projection transform: points are row vectors, the last row translates.
using ProjectionTransform = std::array<std::array<double, 3>, 3>;

struct ShakeEffect {
    ShakeEffect(double amount, double shakes, double animatableData = 0) noexcept
        : amount_(amount), shakes_(shakes), animatableData(animatableData) {}

    [[nodiscard]] double amount() const noexcept { return amount_; }
    [[nodiscard]] double shakes() const noexcept { return shakes_; }

    // The translation (amount × sin(animatableData × π × shakes), 0); the size
    // is not used.
    [[nodiscard]] ProjectionTransform effectValue(Size size) const noexcept;

private:
    double amount_;
    double shakes_;

public:
    double animatableData;
};

} // namespace Quenda
