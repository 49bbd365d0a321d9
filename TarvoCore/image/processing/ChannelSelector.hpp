#pragma once

// The selectors of channel maps and shuffles: a source channel number 0 to 3,
// or one of two reserved values that stand for a constant.
//
//   namespace Channel = TarvoCore::Foundation::Image::Channel;
//   std::size_t map[] = {0, 1, 2, Channel::ConstantOne};   // RGB plus an opaque alpha
//   Channel::constantOne<std::uint8_t>()                    // 255
//
// "One" is the type's maximum for the integer types and 1.0 for the floating
// types, whatever the storage's encoding.

#include "TarvoCore/image/ElementTypes.hpp"

#include <cstddef>
#include <limits>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Channel
{
    /// The constant 0 (the characters "_C0_", the first in the top byte).
    inline constexpr std::size_t ConstantZero = 0x5F43305F;
    /// The constant one of the element type ("_C1_").
    inline constexpr std::size_t ConstantOne = 0x5F43315F;

    /// One of an element type: its maximum for integers, 1.0 for floating types.
    template <ImageElement T>
    [[nodiscard]] constexpr T constantOne() noexcept
    {
        if constexpr (std::is_integral_v<T>)
            return std::numeric_limits<T>::max();
        else
            return T(1);
    }
} // namespace TarvoCore::Foundation::Image::Channel
