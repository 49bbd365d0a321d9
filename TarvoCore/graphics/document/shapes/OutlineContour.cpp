/*
 * Collects the curves of one closed outline, joining straight runs as they arrive, then writes
 * them as a subpath whose letters record how each curve meets the one before. The letters come
 * from comparing the handles on both sides of a joint.
 */
#include "TarvoCore/graphics/document/shapes/OutlineContour.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Path = Foundation::Path;
namespace Vector = Foundation::Math::Vector;

void OutlineContour::lineTo(Point const& from, Point const& to) {
    Point const d = to - from;
    double const dl = Vector::length(d);
    if (!(dl > 1e-12)) {
        return;
    }
    if (!curves.empty() && curves.back().degree == 1) {
        Path::Curve& last = curves.back();
        Point const p = last.points[1] - last.points[0];
        double const pl = Vector::length(p);
        // The cross product bounds the sine of the angle, whatever the lengths; the dot product
        // keeps a line that doubles back separate. Only the end point moves, so `from` is taken to
        // be the last line's end without a check.
        if (std::fabs(Vector::cross(p, d)) <= dl * pl * 1e-12 && Vector::dot(p, d) > 0.0) {
            last.points[1] = to;
            return;
        }
    }
    curves.push_back(Path::Curve::line(from, to));
}

void OutlineContour::cubicTo(Point const& p0, Point const& p1, Point const& p2, Point const& p3) {
    Path::Curve c;
    c.points = {p0, p1, p2, p3};
    c.degree = 3;
    curves.push_back(c);
}

char jointLetter(Path::Curve const& previous, Path::Curve const& next) noexcept {
    if (previous.degree == 1 || next.degree == 1) {
        return next.degree == 1 ? 'L' : 'C';
    }
    Point const joint = previous.end();
    Point const a = joint - previous.points[static_cast<std::size_t>(previous.degree) - 1];
    Point const b = next.points[1] - joint;
    double const g = Vector::length(a);
    double const h = Vector::length(b);
    // A handle of zero length has no direction to compare, so the joint counts as a corner.
    if (!(g > 0.0) || !(h > 0.0)) {
        return 'C';
    }
    Point const ua = a / g;
    Point const ub = b / h;
    if (std::fabs(Vector::cross(ua, ub)) > 1e-9 || Vector::dot(ua, ub) <= 0.0) {
        return 'C';
    }
    // The tolerance is relative: handles of 0.5 and 0.5 give S, 0.5 and 0.25 give R.
    return std::fabs(g - h) <= 1e-9 * std::max(g, h) ? 'S' : 'R';
}

namespace {

// Skips the curve's first point, where the subpath already stands.
void emit(Path::Subpath& s, Path::Curve const& c, char letter) {
    s.curveTo(std::span<Point const>(c.points.data() + 1, static_cast<std::size_t>(c.degree)), letter);
}

} // namespace

Path::Subpath OutlineContour::subpath() const {
    Path::Subpath s;
    if (curves.empty()) {
        return s;
    }
    std::size_t const n = curves.size();
    // Four lines of a square emit three, and close() draws the fourth.
    bool const closingLine = n >= 2 && curves.back().degree == 1;
    std::size_t const emitted = closingLine ? n - 1 : n;
    s.moveTo(curves.front().start());
    // A curve-ended contour's first joint is the one from its last curve; a
    // line-ended one is entered through the closing line, a corner.
    char const firstLetter = closingLine ? (curves.front().degree == 1 ? 'L' : 'C')
                                         : jointLetter(curves.back(), curves.front());
    emit(s, curves.front(), firstLetter);
    for (std::size_t i = 1; i < emitted; ++i) {
        emit(s, curves[i], jointLetter(curves[i - 1], curves[i]));
    }
    if (!closingLine) {
        // Removes any rounding gap before the close. With a closing line the last point is that
        // line's start and must stay.
        s.points.back() = s.points.front();
    }
    s.close();
    return s;
}

} // namespace TarvoCore::Graphics::Document::Nodes
