#include "TarvoCore/graphics/document/nodes/ChildBoxUnion.hpp"

#include <bit>
#include <cmath>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace {

[[nodiscard]] bool sameBits(double a, double b) noexcept {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// One side of one axis of the union, `u`, when a member's value there goes
// from `o` to `n` (either absent). `beyond(a, b)` is true when a lies further
// out than b (below it for lower sides, above it for upper ones). Uniting in
// order keeps the first of equal values, so a tie between values of
// different bits (signed zeros) cannot be settled here. False when the side
// cannot follow.
template <typename Beyond>
[[nodiscard]] bool followSide(double& u, std::optional<double> o, std::optional<double> n, Beyond beyond) noexcept {
    if (std::isnan(u) || (o && std::isnan(*o)) || (n && std::isnan(*n))) {
        return false;
    }
    if (o && *o == u) {
        // The member held this side, perhaps with others.
        if (n && beyond(*n, u)) {
            u = *n;
            return true;
        }
        return n && sameBits(*n, *o);
    }
    if (n) {
        if (beyond(*n, u)) {
            u = *n;
        } else if (*n == u && !sameBits(*n, u)) {
            return false;
        }
    }
    return true;
}

} // namespace

void changeMember(ChildBoxCell& cell, std::optional<BoxCorners> const& from,
                  std::optional<BoxCorners> const& to) noexcept {
    if (!cell.valid) {
        return;
    }
    if (!cell.any) {
        if (from) {
            cell.valid = false;
            return;
        }
        if (to) {
            bool const numbers = [&] {
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    if (std::isnan(to->lower[axis]) || std::isnan(to->upper[axis])) {
                        return false;
                    }
                }
                return true;
            }();
            if (!numbers) {
                cell.valid = false;
                return;
            }
            cell.united = *to;
            cell.any = true;
        }
        return;
    }
    BoxCorners united = cell.united;
    auto const below = [](double a, double b) { return a < b; };
    auto const above = [](double a, double b) { return a > b; };
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::optional<double> const fromLower = from ? std::optional<double>(from->lower[axis]) : std::nullopt;
        std::optional<double> const toLower = to ? std::optional<double>(to->lower[axis]) : std::nullopt;
        std::optional<double> const fromUpper = from ? std::optional<double>(from->upper[axis]) : std::nullopt;
        std::optional<double> const toUpper = to ? std::optional<double>(to->upper[axis]) : std::nullopt;
        if (!followSide(united.lower[axis], fromLower, toLower, below) ||
            !followSide(united.upper[axis], fromUpper, toUpper, above)) {
            cell.valid = false;
            return;
        }
    }
    cell.united = united;
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
