#include "Quenda/RoundedRect.hpp"

#include <cmath>
#include <numbers>

namespace Quenda {

namespace Path = TarvoCore::Foundation::Path;

namespace {

// Unit directions from a corner's centre, at the angles 3π/2, 0, π/2 and π
// (angles growing from +x towards +y): exact, so that arcs meet the lines.
constexpr double directions[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Appends the quarter circle around `centre` from the direction `from` to
// the next one as one cubic. The subpath's last point is the arc's start.
void quarterArc(Path::Subpath& s, Point centre, double radius, int from) {
    double const kappa = 4.0 / 3.0 * std::tan(std::numbers::pi / 8);
    double const* d0 = directions[from];
    double const* d1 = directions[(from + 1) % 4];
    Path::Point const p0{centre.x + radius * d0[0], centre.y + radius * d0[1]};
    Path::Point const p3{centre.x + radius * d1[0], centre.y + radius * d1[1]};
    // The tangent at the start is d1, at the end the reverse of d0.
    Path::Point const controls[] = {
        {p0[0] + kappa * radius * d1[0], p0[1] + kappa * radius * d1[1]},
        {p3[0] + kappa * radius * d0[0], p3[1] + kappa * radius * d0[1]},
        p3,
    };
    s.curveTo(controls, 'C');
}

} // namespace

Path::Subpath roundedRect(Rect const& rect, CornerRadii const& radii) {
    double const minX = rect.minX(), minY = rect.minY(), maxX = rect.maxX(), maxY = rect.maxY();
    double const tl = radii.topLeft, tr = radii.topRight, br = radii.bottomRight, bl = radii.bottomLeft;
    Path::Subpath s;
    s.moveTo({minX + tl, minY});
    s.lineTo({maxX - tr, minY});
    if (tr > 0) {
        quarterArc(s, {maxX - tr, minY + tr}, tr, 0);
    }
    s.lineTo({maxX, maxY - br});
    if (br > 0) {
        quarterArc(s, {maxX - br, maxY - br}, br, 1);
    }
    s.lineTo({minX + bl, maxY});
    if (bl > 0) {
        quarterArc(s, {minX + bl, maxY - bl}, bl, 2);
    }
    s.lineTo({minX, minY + tl});
    if (tl > 0) {
        quarterArc(s, {minX + tl, minY + tl}, tl, 3);
    }
    s.close();
    return s;
}

} // namespace Quenda
