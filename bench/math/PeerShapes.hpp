#pragma once

// The outlines the region-offset and boolean benchmarks and the offset
// digest share: wavy n-gons, sets of 64-gons and closed operands of
// polygons. The digest hashes what the benchmarks time, so both build their
// inputs here, point for point the same.
//
//   auto const set = TarvoBench::Shapes::circlePolygons(1000, 100.0, false, 7);
//   auto const a = TarvoBench::Shapes::operand(set);

#include "TarvoCore/math/Boolean.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace TarvoBench::Shapes {

using Point = TarvoCore::Foundation::Path::Point;
using Polygon = std::vector<Point>;

// A closed n-gon around `centre` whose radius `radius` waves `waves` times
// round by `amplitude`.
[[nodiscard]] inline Polygon wavy(std::size_t count, double radius, double amplitude, double waves, double phase,
                                  Point centre = {}) {
    Polygon p;
    for (std::size_t i = 0; i < count; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        double const r = radius + amplitude * std::sin(waves * a + phase);
        p.push_back(centre + Point{r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// `count` 64-gons, centres in a square of side `side`, radii 2 to 6, with
// every vertex's radius jittered by up to 20 % (star-shaped) or not
// (regular).
[[nodiscard]] inline std::vector<Polygon> circlePolygons(std::size_t count, double side, bool jittered,
                                                         std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> centre(0.0, side);
    std::uniform_real_distribution<double> radius(2.0, 6.0);
    std::uniform_real_distribution<double> jitter(0.8, 1.0);
    std::vector<Polygon> out;
    for (std::size_t i = 0; i < count; ++i) {
        Point const c{centre(rng), centre(rng)};
        double const r = radius(rng);
        Polygon p;
        for (int k = 0; k < 64; ++k) {
            double const a = 2.0 * std::numbers::pi * k / 64.0;
            double const rk = jittered ? r * jitter(rng) : r;
            p.push_back(c + Point{rk * std::cos(a), rk * std::sin(a)});
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Each polygon as a closed subpath of lines.
[[nodiscard]] inline std::vector<TarvoCore::Foundation::Path::Subpath> closedSubpaths(
    std::vector<Polygon> const& polygons) {
    std::vector<TarvoCore::Foundation::Path::Subpath> out;
    for (Polygon const& polygon : polygons) {
        TarvoCore::Foundation::Path::Subpath s;
        s.moveTo(polygon.front());
        for (std::size_t i = 1; i < polygon.size(); ++i) {
            s.lineTo(polygon[i]);
        }
        s.close();
        out.push_back(std::move(s));
    }
    return out;
}

// The polygons as one operand, filled by `rule`.
[[nodiscard]] inline TarvoCore::Foundation::Path::Boolean::Operand operand(
    std::vector<Polygon> const& polygons,
    TarvoCore::Foundation::Path::FillRule rule = TarvoCore::Foundation::Path::FillRule::NonZero) {
    return TarvoCore::Foundation::Path::Boolean::Operand{TarvoCore::Foundation::Path::PathInput(closedSubpaths(polygons)),
                                                         rule};
}

} // namespace TarvoBench::Shapes
