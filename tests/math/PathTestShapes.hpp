// Small path shapes shared by the path tests and benchmarks: closed polygons,
// circles of four cubics, and a full-precision listing of subpaths for
// failure messages.
#pragma once

#include "TarvoCore/math/Subpath.hpp"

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

} // namespace PathTest
