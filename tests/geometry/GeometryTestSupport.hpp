// Small builders shared by the geometry-path tests.
#pragma once

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <initializer_list>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Math::Vector {
// Points print as "(x, y)" in test failures.
inline void PrintTo(vec<double, 2> const& p, std::ostream* out) { *out << "(" << p[0] << ", " << p[1] << ")"; }
} // namespace TarvoCore::Foundation::Math::Vector

namespace GeometryTest {

using Point = TarvoCore::Data::GeometryPoint;
using TarvoCore::Data::GeometrySegmentIndex;
using TarvoCore::Data::GeometrySubpath;
using TarvoCore::Data::GeometryVertexIndex;

inline std::vector<Point> pts(std::initializer_list<Point> list) { return std::vector<Point>(list); }

// A subpath begun at `start` with one element per entry of `elements`
// (letter and the points after the shared start).
struct Element {
    char letter;
    std::vector<Point> points;
};

inline GeometrySubpath build(Point start, std::initializer_list<Element> elements, bool close = false) {
    GeometrySubpath s;
    Point const first[1] = {start};
    (void)s.beginElement('M', first);
    for (Element const& e : elements) {
        (void)s.appendElement(e.letter, e.points);
    }
    if (close) {
        s.closeSubpath(std::nullopt);
    }
    return s;
}

inline std::string letters(GeometrySubpath const& s) { return std::string(s.commands.begin(), s.commands.end()); }

// The letters and the points, for failure messages.
inline std::string lettersAndPoints(GeometrySubpath const& s) {
    std::ostringstream out;
    out << letters(s) << " points";
    for (Point const& p : s.vertices) {
        out << " (" << p[0] << ", " << p[1] << ")";
    }
    return out.str();
}

inline std::vector<std::uint8_t> flags(GeometrySubpath const& s) {
    std::vector<std::uint8_t> f;
    for (auto a : s.attributes) {
        f.push_back(a.flags);
    }
    return f;
}

inline std::vector<std::uint32_t> spans(GeometrySubpath const& s) {
    std::vector<std::uint32_t> r;
    for (auto const& g : s.segments) {
        r.push_back(g.begin);
        r.push_back(g.end);
    }
    return r;
}

inline void select(GeometrySubpath& s, std::initializer_list<std::size_t> indices) {
    for (std::size_t i : indices) {
        s.attributes[i].flags |= TarvoCore::Data::GeometryVertexAttribute::selected;
    }
}

// The indices of the selected points, in order.
inline std::vector<std::size_t> selected(GeometrySubpath const& s) {
    std::vector<std::size_t> r;
    for (std::size_t i = 0; i < s.attributes.size(); ++i) {
        if (s.attributes[i].isSelected()) {
            r.push_back(i);
        }
    }
    return r;
}

} // namespace GeometryTest
