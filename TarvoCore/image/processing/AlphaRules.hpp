#pragma once

// When an alpha value is opaque and when it counts as zero, per element type.
//
// Opaque: the type's maximum for integers, exactly 1 for floating types (NaN
// is not opaque). Zero: exactly 0 for integers (negative values of signed
// types are not zero); |a| < 4 eps |a| + eps for floating types, evaluated in
// the type itself (Half rounds every step to Half).

#include "TarvoCore/image/processing/ChannelSelector.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    template <typename T>
    [[nodiscard]] inline bool alphaIsOpaque(T alpha) noexcept
    {
        return alpha == Channel::constantOne<T>();
    }

    template <typename T>
    [[nodiscard]] inline bool alphaCountsAsZero(T alpha) noexcept
    {
        if constexpr (std::is_integral_v<T>)
            return alpha == T(0);
        else if constexpr (std::is_same_v<T, Math::Half>)
        {
            // eps = 2^-10; each step rounded to Half.
            const Math::Half magnitude = alpha < Math::Half(0) ? Math::Half(-alpha) : alpha;
            const Math::Half scaled = static_cast<Math::Half>(magnitude * Math::Half(0x1p-8f));
            const Math::Half bound = static_cast<Math::Half>(scaled + Math::Half(0x1p-10f));
            return magnitude < bound;
        }
        else
            return Math::Scalar::nearZero(alpha);
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
