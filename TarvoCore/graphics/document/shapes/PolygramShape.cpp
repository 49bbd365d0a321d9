/*
 * Builds the polygram model from a point count, a ratio and rounding radii, then answers
 * containment and outline queries from it. Construction goes from the placement matrix to radii in
 * polygram units, then to one sector with its roundings, and last to the radius bounds. The
 * containment test folds a point into that sector and measures a signed distance there, whereas
 * the outline rotates the sector once per division of the turn, cuts the result to the pie and
 * maps it to the unit square. The point count given to the outline must be the one the shape was
 * built with, as the shape doesn't store it.
 */
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"

#include "TarvoCore/graphics/document/shapes/OutlineContour.hpp"
#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Path = Foundation::Path;
namespace Matrix = Foundation::Math::Matrix;
namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;

using P = PolygramPoint;

namespace {

constexpr double pi = std::numbers::pi;

[[nodiscard]] P perpendicular(P const& e) noexcept {
    return P{-e[1], e[0]};
}

[[nodiscard]] double signOf(double v) noexcept {
    return v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0);
}

[[nodiscard]] P rotated(P const& p, double c, double s) noexcept {
    return P{p[0] * c - p[1] * s, p[0] * s + p[1] * c};
}

// The interior angle between two unit vectors leaving a vertex.
[[nodiscard]] double angleBetween(P const& u, P const& v) noexcept {
    if (Scalar::nearZero(Vector::length(u) * Vector::length(v))) {
        return 0.0;
    }
    // Rounding can push the dot product of unit vectors slightly past ±1, where acos would return
    // NaN.
    return std::acos(std::clamp(Vector::dot(u, v), -1.0, 1.0));
}

// tan of half the angle between two unit vectors: |sin| / (1 + cos).
[[nodiscard]] double tanHalf(P const& u, P const& v) noexcept {
    // A right angle gives 1 / (1 + 0) = 1. Opposite vectors divide by zero, and the result becomes
    // 0, which leaves a straight vertex without a rounding.
    double const t = std::fabs(Vector::cross(u, v)) / (1.0 + Vector::dot(u, v));
    return std::isfinite(t) ? t : 0.0;
}

// A rounding circle of radius `radius` at `vertex` between the unit edges
// `into` and `outOf` with the turn `turn`: its centre and tangent points.
struct Rounding {
    P centre{};
    double radius = 0.0;
    P start{};
    P end{};
};

[[nodiscard]] Rounding roundVertex(P const& vertex, P const& into, P const& outOf, double turn,
                                   double radius) noexcept {
    // A straight vertex has no turn to divide by, and a radius that isn't positive draws nothing.
    // Both collapse to the vertex itself with radius 0, which later code reads as a sharp corner.
    if (Scalar::nearZero(turn) || !(radius > 0.0)) {
        return Rounding{vertex, 0.0, vertex, vertex};
    }
    Rounding r;
    r.radius = radius;
    // The turn's size is the sine of the interior angle, so this factor puts the centre at
    // distance `radius` from both edges. For vertex (0, 0), into (1, 0), outOf (0, 1), turn −1 and
    // radius 0.1 the centre is (−0.1, 0.1), the start (−0.1, 0) and the end (0, 0.1).
    r.centre = vertex + std::fabs(radius / turn) * (outOf - into);
    double const k = signOf(turn) * radius;
    r.start = r.centre + k * perpendicular(into);
    r.end = r.centre + k * perpendicular(outOf);
    return r;
}

} // namespace

namespace Detail {

int polygramPointCount(int points) noexcept {
    return points < 4 ? 3 : points;
}

int polygramSectorCount(int points) noexcept {
    return std::min(polygramPointCount(points), 1000);
}

PolygramMatrix makePolygramMatrix(PolygramMatrix const& placement) noexcept {
    PolygramMatrix m = Utility::makeUnitCircleMatrix(placement);
    // Output (x, y) becomes (−y, x): column 0 ← −column 1, column 1 ← column 0.
    for (std::size_t r = 0; r < 4; ++r) {
        // Column 0 is overwritten first, so its old value has to be kept for column 1.
        double const x = m(r, 0);
        m(r, 0) = -m(r, 1);
        m(r, 1) = x;
    }
    return m;
}

PolygramSector makePolygramSector(int points, double ratio, double cornerRadius, double wedgeRadius) noexcept {
    double const t = pi / static_cast<double>(polygramSectorCount(points));
    double const b = std::min(ratio, 1.0);
    PolygramSector s;
    s.previousInner = b * P{std::cos(t), -std::sin(t)};
    s.outer = P{1.0, 0.0};
    s.inner = b * P{std::cos(t), std::sin(t)};
    // With the inner vertex at the centre there is no line to mirror across. Placing the next
    // outer vertex opposite makes the edges run straight through, so the wedge stays unrounded.
    if (Scalar::nearZero(b * b)) {
        s.nextOuter = P{-1.0, 0.0};
    } else {
        P const u = Vector::normalize(s.inner);
        // Mirrors outer across the line through inner, doubling its angle: for five points inner
        // lies at 36° and nextOuter at 72°.
        s.nextOuter = 2.0 * Vector::dot(u, s.outer) * u - s.outer;
    }
    P const eIn = Vector::normalize(s.outer - s.previousInner);
    P const eOut = Vector::normalize(s.inner - s.outer);
    P const eNext = Vector::normalize(s.nextOuter - s.inner);
    // This is the negated cross product of the two edge directions, so a turn towards growing
    // angles is negative. roundVertex relies on this sign to choose the side of the tangent
    // points.
    double const sOut = eIn[1] * eOut[0] - eOut[1] * eIn[0];
    double const sIn = eOut[1] * eNext[0] - eNext[1] * eOut[0];
    s.outerAngle = angleBetween(-eIn, eOut);
    s.innerAngle = angleBetween(-eOut, eNext);
    s.outerConvex = ((s.previousInner - s.outer) + (s.inner - s.outer))[0] < 0.0;
    // The vertex is convex when its neighbours lie, on average, nearer the centre along its own
    // direction. For five points that means a ratio above cos 36° ≈ 0.809: 0.9 bulges outwards,
    // 0.5 makes a dent.
    s.innerConvex = Vector::dot((s.outer - s.inner) + (s.nextOuter - s.inner), s.inner) < 0.0;

    // Writes both roundings into the sector as a whole, so a second call with smaller radii fully
    // replaces the first.
    auto place = [&](double corner, double wedge) {
        Rounding const c = roundVertex(s.outer, eIn, eOut, sOut, corner);
        Rounding const w = roundVertex(s.inner, eOut, eNext, sIn, wedge);
        s.cornerCentre = c.centre;
        s.cornerRadius = c.radius;
        s.cornerStart = c.start;
        s.cornerEnd = c.end;
        s.wedgeCentre = w.centre;
        s.wedgeRadius = w.radius;
        s.wedgeStart = w.start;
        s.wedgeEnd = w.end;
    };
    place(cornerRadius, wedgeRadius);

    // Roundings that overlap on the shared edge: the corner keeps its
    // tangent length up to the edge length, the wedge gets the rest.
    double const edge = Vector::length(s.inner - s.outer);
    double const cornerTangent = Vector::length(s.cornerEnd - s.outer);
    double const wedgeTangent = Vector::length(s.wedgeStart - s.inner);
    // With an edge of 1 and tangent lengths 0.7 and 0.6, the corner keeps 0.7 and the wedge gets
    // 0.3. A corner needing more than the whole edge leaves the wedge 0, which makes it sharp.
    if (edge < wedgeTangent + cornerTangent) {
        double const tc = std::min(edge, cornerTangent);
        double const tw = edge - tc;
        // A tangent length times the tangent of half the interior angle gives back the radius.
        // Afterwards cornerEnd and wedgeStart practically coincide.
        place(tc * tanHalf(-eIn, eOut), tw * tanHalf(-eOut, eNext));
    }
    return s;
}

std::pair<double, double> polygramEdgeRadii(PolygramSector const& s) noexcept {
    P const a = s.cornerEnd;
    P const d = s.wedgeStart - a;
    double const dd = Vector::dot(d, d);
    P q = a;
    // Finds the point of the straight edge nearest the centre, with u clamped to the segment. When
    // the roundings use up the edge, dd is almost zero and the division is skipped.
    if (!Scalar::nearZero(dd)) {
        double const u = -Vector::dot(a, d) / dd;
        q = u < 0.0 ? a : (u > 1.0 ? s.wedgeStart : a + u * d);
    }
    double const f = Vector::length(q);
    if (Scalar::nearZero(f)) {
        return {0.0, 0.0};
    }
    // A rounding circle's extreme point lies on the line from the centre through its own centre,
    // beyond it for a convex vertex and before it for a dent. With radius 0 this is just the
    // vertex distance.
    double const o = Vector::length(s.cornerCentre) + (s.outerConvex ? s.cornerRadius : -s.cornerRadius);
    double const w = Vector::length(s.wedgeCentre) + (s.innerConvex ? s.wedgeRadius : -s.wedgeRadius);
    return {std::min({w, o, f}), std::max({w, o, f})};
}

namespace {

[[nodiscard]] PolygramShape makePolygram(int points, double ratio, double cornerRadius, double wedgeRadius,
                                         bool polygon, PolygramMatrix const& placement) noexcept {
    PolygramShape shape;
    shape.matrix = makePolygramMatrix(placement);
    shape.inverse = Matrix::affineInverse(shape.matrix);
    int const sectors = polygramSectorCount(points);
    shape.sectorAngle = static_cast<double>(static_cast<float>(2.0 * pi / static_cast<double>(sectors)));
    // Reads shape.matrix by reference, so the matrix must be set first. Under uneven scaling the
    // smaller result wins: if x scales by 1/100 and y by 1/50, a radius of 10 becomes min(0.1,
    // 0.2) = 0.1.
    auto toPolygram = [&](double r) {
        double const x = Vector::length(Matrix::transformDirection(P{r, 0.0}, shape.matrix));
        double const y = Vector::length(Matrix::transformDirection(P{0.0, r}, shape.matrix));
        return std::min(x, y);
    };
    if (polygon) {
        // The inner vertices lie on the straight edges. The cosine takes the
        // stored count, so counts above 1000 keep their own edge; counts below
        // 3 are drawn as triangles, like the sectors.
        int const n = points < 3 ? 3 : points;
        shape.sector = makePolygramSector(points, std::cos(pi / static_cast<double>(n)), toPolygram(cornerRadius), 0.0);
    } else {
        shape.sector = makePolygramSector(points, std::clamp(ratio, 0.0, 1.0), toPolygram(cornerRadius),
                                          toPolygram(wedgeRadius));
    }
    auto const [minRadius, maxRadius] = polygramEdgeRadii(shape.sector);
    shape.minRadius = minRadius;
    shape.maxRadius = maxRadius;
    if (Scalar::nearZero(std::fabs(maxRadius))) {
        shape.innerOuterRadiiSquared = {0.0, 0.0};
    } else {
        // p is the longer of a pixel's two diagonals in polygram units and widens the bounds on
        // both sides. With p = 0.02 and radii 0.5 and 1 the bounds are 0.48 and 1.02, stored
        // squared; the floor p / 2 keeps the inner one positive.
        double const p = std::max(Vector::length(Matrix::transformDirection(P{1.0, 1.0}, shape.matrix)),
                                  Vector::length(Matrix::transformDirection(P{1.0, -1.0}, shape.matrix)));
        double const inner = std::max(p / 2.0, minRadius - p);
        double const outer = maxRadius + p;
        shape.innerOuterRadiiSquared = {inner * inner, outer * outer};
    }
    return shape;
}

} // namespace

PolygramShape makePolygonPolygram(int points, double cornerRadius, PolygramMatrix const& placement) noexcept {
    // The ratio passed here is ignored, because a polygon derives its own from the point count.
    return makePolygram(points, 0.0, cornerRadius, 0.0, true, placement);
}

PolygramShape makeStarPolygram(int points, double ratio, double cornerRadius, double wedgeRadius,
                               PolygramMatrix const& placement) noexcept {
    return makePolygram(points, ratio, cornerRadius, wedgeRadius, false, placement);
}

std::pair<bool, double> polygramContains(PolygramShape const& shape, NodePie const& pie, P const& point) noexcept {
    PolygramSector const& s = shape.sector;
    P const q0 = Matrix::transformPoint(point, shape.matrix);
    double a = std::atan2(q0[1], q0[0]);
    if (a < 0.0) {
        a += 2.0 * pi;
    }
    double const m = shape.sectorAngle;
    P q = q0;
    if (m > 0.0) {
        // Turns the point back by whole sectors, then mirrors it across the bisector at m / 2 if
        // it lies beyond. With m = 72°, a point at 130° goes to 58° and then to 14°, where the
        // stored half sector applies.
        double const turn = -m * std::floor(a / m);
        q = rotated(q0, std::cos(turn), std::sin(turn));
        if (std::cos(m / 2.0) * q[1] - std::sin(m / 2.0) * q[0] > 0.0) {
            double const c2 = std::cos(m);
            double const s2 = std::sin(m);
            q = P{q[0] * c2 + q[1] * s2, q[0] * s2 - q[1] * c2};
        }
    }
    P const e = Vector::normalize(s.inner - s.outer);
    double d = 0.0;
    // Points before the end of the corner rounding are measured against its circle. For a sharp
    // corner the centre is the vertex and the radius 0, so this is the plain distance to the
    // vertex.
    if (Vector::dot(q - s.cornerEnd, e) < 0.0) {
        d = Vector::length(q - s.cornerCentre) - s.cornerRadius;
        if (!s.outerConvex) {
            d = -d;
        }
    } else {
        P n = perpendicular(e);
        // Makes n point outwards. For cornerEnd (1, 0) and an edge running up and to the left, the
        // perpendicular points at the centre and is flipped.
        if (Vector::cross(s.cornerEnd, e) > 0.0) {
            n = -n;
        }
        double const line = Vector::dot(q - s.cornerEnd, n);
        d = line;
        if (Vector::dot(q - s.wedgeStart, e) > 0.0) {
            double const toWedge = Vector::length(q - s.wedgeCentre);
            // A bulging circle contains the shape's side, a dented one lies outside it, hence the
            // opposite signs. A sharp inner vertex has no circle to tell the side, so the sign of
            // the line distance decides.
            if ((s.wedgeRadius > 0.0 && s.innerConvex) || (s.wedgeRadius == 0.0 && line > 0.0)) {
                d = toWedge - s.wedgeRadius;
            } else {
                d = s.wedgeRadius - toWedge;
            }
        }
    }
    if (d > 0.0) {
        return {false, d};
    }
    if (pie.sweep >= 2.0 * pi) {
        return {true, d};
    }
    // The centre has no angle to compare with a partial pie, so it counts as outside, as does
    // every point when the sweep isn't positive.
    if (!(pie.sweep > 0.0) || Scalar::nearZero(Vector::dot(q0, q0))) {
        return {false, d};
    }
    // Uses the angle a taken before the fold, since the pie, unlike the polygram, doesn't repeat
    // with each sector.
    double r = std::fmod(a - pie.start, 2.0 * pi);
    if (r < 0.0) {
        r += 2.0 * pi;
    }
    return {r >= 2.0 * pi - 1e-9 || r <= pie.sweep + 1e-9, d};
}

} // namespace Detail

namespace {

// Appends one vertex of a rotated sector: a sharp corner, or a line to the
// rounding's first tangent point and the arc to its second.
void appendVertex(OutlineContour& contour, P& current, P const& centre, double radius, P const& vertex,
                  P const& tangentStart, P const& tangentEnd) {
    if (!(radius > 0.0)) {
        contour.lineTo(current, vertex);
        current = vertex;
        return;
    }
    contour.lineTo(current, tangentStart);
    P const q0 = tangentStart - centre;
    P const q1 = tangentEnd - centre;
    double const r = Vector::length(q0);
    // atan2 of cross and dot gives the signed angle between the two radii, so the same code draws
    // bulges and dents; the sign carries through step and handle.
    double const sweep = std::atan2(Vector::cross(q0, q1), Vector::dot(q0, q1));
    if (!(r > 1e-12) || !(std::fabs(sweep) > 1e-12)) {
        contour.lineTo(tangentStart, tangentEnd);
        current = tangentEnd;
        return;
    }
    // Each piece spans at most about a quarter turn. A sweep of 2.0 gives ceil(1.27) = 2 pieces of
    // 1.0, and the small subtraction keeps a quarter turn with rounding noise in one piece.
    int const pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (pi / 2.0) - 1e-9)));
    double const step = sweep / static_cast<double>(pieces);
    // The usual handle length of a cubic that approximates a circular arc, about 0.5523 · r for a
    // quarter turn.
    double const handle = r * (4.0 / 3.0) * std::tan(step / 4.0);
    double const a0 = std::atan2(q0[1], q0[0]);
    P start = tangentStart;
    for (int j = 0; j < pieces; ++j) {
        double const from = a0 + step * static_cast<double>(j);
        double const to = a0 + step * static_cast<double>(j + 1);
        // The last piece ends on the given tangent point itself, so rounding in cos and sin leaves
        // no gap before the next edge.
        P const end = j + 1 == pieces ? tangentEnd : centre + r * P{std::cos(to), std::sin(to)};
        P const c1 = start + handle * P{-std::sin(from), std::cos(from)};
        P const c2 = end - handle * P{-std::sin(to), std::cos(to)};
        contour.cubicTo(start, c1, c2, end);
        start = end;
    }
    current = tangentEnd;
}

} // namespace

std::vector<Path::Subpath> polygramOutline(int points, Detail::PolygramShape const& shape, NodePie const& pie) {
    Detail::PolygramSector const& s = shape.sector;
    // The sector was built for this many divisions of the turn; repeating it
    // as often closes the outline.
    int const sectors = Detail::polygramSectorCount(points);
    P const start = s.cornerRadius > 0.0 ? s.cornerStart : s.outer;
    P current = start;
    OutlineContour contour;
    for (int k = 0; k < sectors; ++k) {
        // Computed from the count in full precision; the float-rounded sectorAngle would add up an
        // error over many sectors.
        double const angle = 2.0 * pi * static_cast<double>(k) / static_cast<double>(sectors);
        double const c = std::cos(angle);
        double const sn = std::sin(angle);
        auto R = [&](P const& p) { return rotated(p, c, sn); };
        appendVertex(contour, current, R(s.cornerCentre), s.cornerRadius, R(s.outer), R(s.cornerStart),
                     R(s.cornerEnd));
        appendVertex(contour, current, R(s.wedgeCentre), s.wedgeRadius, R(s.inner), R(s.wedgeStart), R(s.wedgeEnd));
    }
    contour.lineTo(current, start);
    std::vector<Path::Subpath> outline{contour.subpath()};
    // The cut has to come before the mapping below, as the pie's angles belong to polygram space.
    outline = outlineInPie(std::move(outline), pie);
    for (Path::Subpath& subpath : outline) {
        for (P& p : subpath.points) {
            // Undoes the quarter turn of polygram space, then maps [−1, 1] to [0, 1]. The first
            // outer vertex (1, 0) becomes (0, −1) and ends at (0.5, 0), the middle of the top
            // edge.
            P const centred{p[1], -p[0]};
            p = P{centred[0] / 2.0 + 0.5, centred[1] / 2.0 + 0.5};
        }
    }
    return outline;
}

} // namespace TarvoCore::Graphics::Document::Nodes
