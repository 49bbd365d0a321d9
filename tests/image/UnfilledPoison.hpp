#pragma once

// A scope in which every pixel array made without the zero fill comes
// filled with one byte instead of whatever its memory held, so that a pixel
// its maker leaves unwritten shows in the result: a maker run under 0x00
// (the zero-filled result) and under 0xFF must give the same bytes.
//
//   Container::StorageVariant zero, full;
//   { const UnfilledPoison poison(0x00); zero = make(); }
//   { const UnfilledPoison poison(0xFF); full = make(); }
//   EXPECT_TRUE(Container::isIdentical(zero, full));

#include "TarvoCore/image/UnfilledStorage.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace TarvoTest
{
    class UnfilledPoison
    {
    public:
        explicit UnfilledPoison(std::uint8_t byte) noexcept
        {
            TarvoCore::Foundation::Image::Container::Detail::setUnfilledPoison(byte);
        }
        ~UnfilledPoison() { TarvoCore::Foundation::Image::Container::Detail::setUnfilledPoison(std::nullopt); }
        UnfilledPoison(const UnfilledPoison&) = delete;
        UnfilledPoison& operator=(const UnfilledPoison&) = delete;
    };

    /// make() under the poisons 0x00 and 0xFF, as a pair.
    template <typename Make>
    [[nodiscard]] auto underBothPoisons(const Make& make)
    {
        auto zero = [&] { const UnfilledPoison poison(0x00); return make(); }();
        auto full = [&] { const UnfilledPoison poison(0xFF); return make(); }();
        return std::pair{std::move(zero), std::move(full)};
    }
} // namespace TarvoTest
