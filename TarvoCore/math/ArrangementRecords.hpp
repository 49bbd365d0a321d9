// The working records of the arrangement builder: the monotone segments
// with their splits, the sweep's frames, the hits it finds and where every
// edge of the graph comes from.
//
//   Arrangement::Detail::Segment s;                 // a monotone piece of one input's edge
//   s.splits.push_back(Arrangement::Detail::Split{0.5, point});
//   bool const ordered = Arrangement::Detail::strictlyAscending(s.splits);
#pragma once

#include "TarvoCore/math/Edge.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

struct Split {
    double t = 0.0;
    std::uint32_t point = 0;
};

// What only the sweep reads of a segment, kept apart so that the segments
// every pass walks stay small: its box, and the extent of its control points
// in the frame at its start whose first axis u runs along its chord (the
// second axis is u turned a quarter counter-clockwise).
struct SweepFrame {
    Box box;
    Point u{1.0, 0.0};
    double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;

    [[nodiscard]] Point v() const noexcept { return Point{-u[1], u[0]}; }
};

struct Segment {
    Curve curve;
    Origin origin;
    std::uint32_t input = 0;
    Point range{0.0, 1.0};
    // Most segments split at their own ends and where their neighbours
    // meet them: kept inside the segment, off the heap.
    boost::container::small_vector<Split, 4> splits;
    boost::container::small_vector<std::uint32_t, 4> vertices; // vertices met in the current pass, ascending
};

struct Hit {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    double a = 0.0;
    double b = 0.0;
    std::uint32_t point = 0;
};

struct Source {
    std::uint32_t segment = 0;
    double t0 = 0.0;
    double t1 = 1.0;
};

// Whether every split lies before the next.
template <typename Splits> [[nodiscard]] bool strictlyAscending(Splits const& splits) noexcept {
    for (std::size_t k = 1; k < splits.size(); ++k) {
        if (!(splits[k - 1].t < splits[k].t)) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] inline double sourceParameter(Point const& range, double p) noexcept {
    return range[0] + (range[1] - range[0]) * p;
}

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
