// Edges: curves that remember the source segment they came from.
//
//   Path::Edge e{curve, Path::Origin{0, 2, 5}, Path::Point{0.25, 1.0}};
//   e.origin.hasSource();     // true; Origin{} (input 0xFFFFFFFF) has none
//   e.range                   // x: source parameter at the edge's start, y: at its end
//   Path::rangeOfPiece(e.range, 0.5, 1.0)   // (0.625, 1.0): the range of its second half
//
// A range with x > y runs backwards along its source; edges without a source
// carry the range (0, 1).
#pragma once

#include "TarvoCore/math/Curve.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::Path {

// Where an edge came from: the input of the operation, the subpath view in
// that input and the command in that view.
struct Origin {
    static constexpr std::uint32_t noInput = 0xFFFFFFFFu;

    std::uint32_t input = noInput;
    std::uint32_t subpath = 0;
    std::uint32_t segment = 0;

    [[nodiscard]] constexpr bool hasSource() const noexcept { return input != noInput; }
    [[nodiscard]] friend constexpr bool operator==(Origin const&, Origin const&) noexcept = default;
};

struct Edge {
    Curve curve;
    Origin origin;
    Point range{0.0, 1.0};

    [[nodiscard]] friend bool operator==(Edge const&, Edge const&) = default;
};

// The source range of the piece [t0, t1] of an edge whose source range is
// `range`: linear in between, and the range's own ends exactly at 0 and 1.
[[nodiscard]] inline Point rangeOfPiece(Point const& range, double t0, double t1) noexcept {
    double const r0 = range[0];
    double const r1 = range[1];
    Point out;
    out[0] = t0 == 0.0 ? r0 : (t0 == 1.0 ? r1 : r0 + (r1 - r0) * t0);
    out[1] = t1 == 1.0 ? r1 : (t1 == 0.0 ? r0 : r0 + (r1 - r0) * t1);
    return out;
}

} // namespace TarvoCore::Foundation::Path
