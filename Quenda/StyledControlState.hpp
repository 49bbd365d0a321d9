#pragma once

// The control state of every styled control: a set of flags over a signed
// 64-bit raw value, with the texts of its members, its single-member
// elements and its specificity (how many non-default members it holds).
// Per-state tables of the kit are maps keyed by it, walked from the lowest
// raw value up.
//
//   StyledControlState s = StyledControlState::default_ | StyledControlState::on;
//   s.description();          // "default, on"
//   s.specificity();          // 1
//   s.contains(StyledControlState::on);
//
// Equality compares the raw value; hashing feeds the description, so values
// that differ only above bit 0x80 hash alike.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace Quenda {

struct StyledControlState {
    std::int64_t rawValue = 0;

    constexpr StyledControlState() noexcept = default;
    constexpr explicit StyledControlState(std::int64_t raw) noexcept : rawValue(raw) {}
    // The union of the states.
    constexpr StyledControlState(std::initializer_list<StyledControlState> states) noexcept {
        for (const StyledControlState s : states)
            rawValue |= s.rawValue;
    }

    static const StyledControlState default_;
    static const StyledControlState disabled;
    static const StyledControlState selected;
    static const StyledControlState highlighted;
    static const StyledControlState focused;
    static const StyledControlState on;
    static const StyledControlState mixed;
    static const StyledControlState invalid;

    // The seven members other than default, in bit order, made once.
    [[nodiscard]] static std::span<const StyledControlState> nonDefaultStates();

    [[nodiscard]] constexpr bool isEmpty() const noexcept { return rawValue == 0; }
    [[nodiscard]] constexpr bool contains(StyledControlState member) const noexcept {
        return (rawValue & member.rawValue) == member.rawValue;
    }
    // Whether any bit of the other is set here.
    [[nodiscard]] constexpr bool intersects(StyledControlState other) const noexcept {
        return (rawValue & other.rawValue) != 0;
    }
    // Every bit of this state is set in the other.
    [[nodiscard]] constexpr bool isSubset(StyledControlState of) const noexcept {
        return (rawValue & ~of.rawValue) == 0;
    }
    void insert(StyledControlState member) noexcept { rawValue |= member.rawValue; }
    void remove(StyledControlState member) noexcept { rawValue &= ~member.rawValue; }

    // The names of the set members from 0x01 to 0x80, joined with ", ".
    [[nodiscard]] std::string description() const;
    // Default first (set or not), then every other set member in bit order.
    [[nodiscard]] std::vector<StyledControlState> elements() const;
    // How many of the non-default members are set (0 to 7).
    [[nodiscard]] int specificity() const noexcept;

    friend constexpr StyledControlState operator|(StyledControlState a, StyledControlState b) noexcept {
        return StyledControlState(a.rawValue | b.rawValue);
    }
    friend constexpr StyledControlState operator&(StyledControlState a, StyledControlState b) noexcept {
        return StyledControlState(a.rawValue & b.rawValue);
    }
    friend constexpr StyledControlState operator^(StyledControlState a, StyledControlState b) noexcept {
        return StyledControlState(a.rawValue ^ b.rawValue);
    }
    friend constexpr bool operator==(StyledControlState a, StyledControlState b) noexcept = default;
    // Tables are walked from the lowest raw value.
    friend constexpr bool operator<(StyledControlState a, StyledControlState b) noexcept {
        return a.rawValue < b.rawValue;
    }
};

inline constexpr StyledControlState StyledControlState::default_{0x01};
inline constexpr StyledControlState StyledControlState::disabled{0x02};
inline constexpr StyledControlState StyledControlState::selected{0x04};
inline constexpr StyledControlState StyledControlState::highlighted{0x08};
inline constexpr StyledControlState StyledControlState::focused{0x10};
inline constexpr StyledControlState StyledControlState::on{0x20};
inline constexpr StyledControlState StyledControlState::mixed{0x40};
inline constexpr StyledControlState StyledControlState::invalid{0x80};

} // namespace Quenda

template <>
struct std::hash<Quenda::StyledControlState> {
    [[nodiscard]] std::size_t operator()(const Quenda::StyledControlState& state) const {
        return std::hash<std::string>{}(state.description());
    }
};
