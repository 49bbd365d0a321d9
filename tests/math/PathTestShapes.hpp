// Small path shapes shared by the path tests and benchmarks: closed polygons,
// circles of four cubics, and a full-precision listing of subpaths for
// failure messages.
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace PathTest {

// The closed polygon through the points, in order.
inline TarvoCore::Foundation::Path::Subpath polygon(std::vector<TarvoCore::Foundation::Path::Point> const& points) {
    TarvoCore::Foundation::Path::Subpath s;
    s.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        s.lineTo(points[i]);
    }
    s.close();
    return s;
}

// A circle of four cubics, counter-clockwise, starting at (c.x + r, c.y).
inline TarvoCore::Foundation::Path::Subpath circle(TarvoCore::Foundation::Path::Point const& c, double r) {
    using TarvoCore::Foundation::Path::Point;
    double const k = 0.5522847498307936 * r;
    TarvoCore::Foundation::Path::Subpath s;
    s.moveTo(c + Point{r, 0});
    Point const q1[] = {c + Point{r, k}, c + Point{k, r}, c + Point{0, r}};
    Point const q2[] = {c + Point{-k, r}, c + Point{-r, k}, c + Point{-r, 0}};
    Point const q3[] = {c + Point{-r, -k}, c + Point{-k, -r}, c + Point{0, -r}};
    Point const q4[] = {c + Point{k, -r}, c + Point{r, -k}, c + Point{r, 0}};
    s.curveTo(q1, 'C');
    s.curveTo(q2, 'C');
    s.curveTo(q3, 'C');
    s.curveTo(q4, 'C');
    s.close();
    return s;
}

// Each subpath's letters and points at full precision, one line a subpath.
inline std::string describe(std::vector<TarvoCore::Foundation::Path::Subpath> const& subpaths) {
    std::ostringstream s;
    s.precision(17);
    for (auto const& sp : subpaths) {
        s << "subpath " << sp.commands << ":";
        for (auto const& p : sp.points) {
            s << " (" << p[0] << ", " << p[1] << ")";
        }
        s << "\n";
    }
    return s.str();
}

// A closed n-gon around a centre whose radius waves `waves` times round,
// each vertex's radius jittered.
inline TarvoCore::Foundation::Path::Subpath wavy(std::size_t n, TarvoCore::Foundation::Path::Point centre,
                                                 double radius, double waves, double phase, std::mt19937_64& rng) {
    using TarvoCore::Foundation::Path::Point;
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    std::vector<Point> points;
    for (std::size_t i = 0; i < n; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        double const r = radius * (1.0 + 0.15 * std::sin(waves * a + phase) + jitter(rng));
        points.push_back(centre + Point{r * std::cos(a), r * std::sin(a)});
    }
    return polygon(points);
}

} // namespace PathTest
