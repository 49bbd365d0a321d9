#pragma once

// How many more values a subscriber asks for: a count, or unlimited.
//
//   Demand d = Demand::max(2) + Demand::max(1);   // 3
//   d.isUnlimited();                              // false
//   Demand::unlimited() + Demand::max(5);         // unlimited

#include <cstddef>
#include <optional>

namespace Quenda::Platform {

class Demand {
public:
    [[nodiscard]] static constexpr Demand unlimited() noexcept { return Demand(std::nullopt); }
    [[nodiscard]] static constexpr Demand none() noexcept { return Demand(std::size_t{0}); }
    [[nodiscard]] static constexpr Demand max(std::size_t count) noexcept { return Demand(count); }

    [[nodiscard]] constexpr bool isUnlimited() const noexcept { return !count_; }
    // The count; none when unlimited.
    [[nodiscard]] constexpr std::optional<std::size_t> count() const noexcept { return count_; }
    [[nodiscard]] constexpr bool isNone() const noexcept { return count_ && *count_ == 0; }

    // Sums saturate at unlimited.
    [[nodiscard]] friend constexpr Demand operator+(Demand a, Demand b) noexcept {
        if (!a.count_ || !b.count_)
            return unlimited();
        const std::size_t sum = *a.count_ + *b.count_;
        return sum < *a.count_ ? unlimited() : Demand(sum);
    }
    constexpr Demand& operator+=(Demand b) noexcept { return *this = *this + b; }
    // One value delivered: a count goes down by one (not below zero).
    constexpr void consumeOne() noexcept {
        if (count_ && *count_ > 0)
            --*count_;
    }
    friend constexpr bool operator==(Demand, Demand) noexcept = default;

private:
    constexpr explicit Demand(std::optional<std::size_t> count) noexcept : count_(count) {}
    std::optional<std::size_t> count_;
};

} // namespace Quenda::Platform
