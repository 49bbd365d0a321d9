/*
 * Turns animation progress into a horizontal translation that follows a sine wave.
 */
#include "Quenda/ShakeEffect.hpp"

#include <cmath>
#include <numbers>

namespace Quenda {

ProjectionTransform ShakeEffect::effectValue(Size) const noexcept {
    // For 10, 3 and progress 0.5 the sine is taken of 1.5π, giving -10.
    double const offset = amount_ * std::sin((animatableData * std::numbers::pi) * shakes_);
    return {{{1, 0, 0}, {0, 1, 0}, {offset, 0, 1}}};
}

} // namespace Quenda
