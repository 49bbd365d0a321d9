/*
 * Finds where rays from a polygram's centre cross its boundary, and turns corners into joints made
 * of a point, an incoming and an outgoing direction. The ray probe folds a direction into the one
 * half sector the shape stores, solves there and rotates the answer back. Outline corners are
 * computed from the point count and ratio alone, so roundings play no part in them, while pie
 * corners use the probe along both pie edges. Geometry is worked out in polygram space and taken
 * to placement space through the inverse matrix before a joint is appended.
 */
#include "TarvoCore/graphics/document/shapes/PolygramCorners.hpp"

#include "TarvoCore/math/Scalar.hpp"

#include <cmath>
#include <numbers>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace Matrix = Foundation::Math::Matrix;
namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;
using P = PolygramPoint;

namespace {

constexpr double pi = std::numbers::pi;

[[nodiscard]] double angleInTurn(double a) noexcept {
    double r = std::fmod(a, 2.0 * pi);
    // fmod keeps the sign of its argument, so −π/2 stays negative and needs a full turn added to
    // become 3π/2. A tiny negative angle can round to 2π itself.
    if (r < 0.0) {
        r += 2.0 * pi;
    }
    return r;
}

[[nodiscard]] bool inPie(double angle, NodePie const& pie) noexcept {
    double const r = angleInTurn(angle - pie.start);
    // The first test accepts angles a hair before the start: for angle = start − 1e-12, r is
    // almost 2π and would fail the sweep test.
    return r >= 2.0 * pi - 1e-9 || r <= pie.sweep + 1e-9;
}

[[nodiscard]] P rotated(P const& p, double a) noexcept {
    double const c = std::cos(a);
    double const s = std::sin(a);
    return P{p[0] * c - p[1] * s, p[0] * s + p[1] * c};
}

// The ray s·u (|u| = 1) against the circle; the larger root for a convex
// vertex, else the smaller; nothing without a real root.
[[nodiscard]] std::optional<P> rayCircle(P const& u, P const& centre, double radius, bool convex) noexcept {
    // Dividing by the radius makes this a unit circle, so the radius must be positive, which both
    // calls check first. With u = (1, 0), centre (0.8, 0) and radius 0.2, b is 4, disc is 1 and
    // the larger root gives s = 5 · 0.2 = 1.
    P const c = centre / radius;
    double const b = Vector::dot(u, c);
    double const disc = b * b - (Vector::dot(c, c) - 1.0);
    // Written as a negation so that a NaN discriminant also counts as a miss.
    if (!(disc >= 0.0)) {
        return std::nullopt;
    }
    double const root = std::sqrt(disc);
    double const s = (convex ? b + root : b - root) * radius;
    return s * u;
}

void appendJoint(std::vector<CornerJoint>& out, P const& point, P const& incoming, P const& outgoing) {
    appendCornerJoint(out, point, incoming, outgoing);
}

} // namespace

std::optional<BoundaryHit> polygramBoundaryProbe(PolygramShape const& shape, P const& r) noexcept {
    PolygramSector const& s = shape.sector;
    double const m = shape.sectorAngle;
    if (Scalar::nearZero(Vector::dot(r, r)) || !(m > 0.0)) {
        return std::nullopt;
    }
    double const a = angleInTurn(std::atan2(r[1], r[0]));
    // Folds the ray into the stored half sector. With m = 72°, a ray at 130° has o = 58°, past the
    // half, so t = 14°; the closing rotation by a − t = 116° puts the hit back on the ray.
    double const o = std::fmod(a, m);
    bool const mirrored = o >= m / 2.0;
    double const t = mirrored ? m - o : o;
    P const u{std::cos(t), std::sin(t)};
    std::optional<BoundaryHit> hit;
    if (s.cornerRadius > 0.0 && Vector::cross(s.cornerEnd, u) < 0.0) {
        if (std::optional<P> const p = rayCircle(u, s.cornerCentre, s.cornerRadius, s.outerConvex)) {
            hit = BoundaryHit{*p, P{-((*p)[1] - s.cornerCentre[1]), (*p)[0] - s.cornerCentre[0]}};
        }
    } else if (s.wedgeRadius > 0.0 && Vector::cross(s.wedgeStart, u) >= 0.0) {
        if (std::optional<P> const p = rayCircle(u, s.wedgeCentre, s.wedgeRadius, s.innerConvex)) {
            hit = BoundaryHit{*p, P{-((*p)[1] - s.wedgeCentre[1]), (*p)[0] - s.wedgeCentre[0]}};
        }
    }
    // Also reached when the ray misses its rounding circle, so the straight edge serves as the
    // fallback.
    if (!hit) {
        // The straight edge from cornerEnd towards wedgeStart.
        P const d = s.wedgeStart - s.cornerEnd;
        double const denominator = Vector::cross(u, d);
        if (Scalar::nearZero(denominator)) {
            return std::nullopt;
        }
        // In along · u = cornerEnd + k · d, crossing both sides with d removes k and leaves this
        // quotient.
        double const along = Vector::cross(s.cornerEnd, d) / denominator;
        if (along < 0.0) {
            return std::nullopt;
        }
        hit = BoundaryHit{along * u, d};
    }
    if (mirrored) {
        // Reflects the tangent across the ray to undo the fold: the part along u stays and the
        // part across it changes sign. The point lies on the ray and needs no reflection.
        hit->tangent = 2.0 * Vector::dot(hit->tangent, u) * u - hit->tangent;
    }
    hit->point = rotated(hit->point, a - t);
    hit->tangent = rotated(hit->tangent, a - t);
    return hit;
}

std::vector<CornerJoint> polygramCornerJoints(int points, double ratio, bool outerCorners, bool innerCorners,
                                              NodePie const& pie, PolygramMatrix const& placement) {
    int const sectors = polygramSectorCount(points);
    double const t = pi / static_cast<double>(sectors);
    double const innerRadius = std::min(1.0, ratio);
    PolygramMatrix const inverse = Matrix::affineInverse(makePolygramMatrix(placement));
    struct Vertex {
        P point;
        bool flagged;
    };
    std::vector<Vertex> vertices;
    vertices.reserve(2 * static_cast<std::size_t>(sectors));
    for (int k = 0; k < 2 * sectors; ++k) {
        bool const outer = k % 2 == 0;
        double const angle = static_cast<double>(k) * t;
        P const local = (outer ? 1.0 : innerRadius) * P{std::cos(angle), std::sin(angle)};
        bool const wanted = outer ? outerCorners : innerCorners;
        bool flagged = false;
        if (pie.sweep >= 2.0 * pi) {
            flagged = wanted;
        } else if (pie.sweep > 0.0) {
            // An inner vertex at the centre has no direction to test against the pie, so a partial
            // pie leaves it out. A sweep of zero or less flags nothing.
            flagged = wanted && !Scalar::nearZero(Vector::length(local)) && inPie(angle, pie);
        }
        // Unflagged vertices are stored too, because their flagged neighbours need them for edge
        // directions.
        vertices.push_back(Vertex{Matrix::transformPoint(local, inverse), flagged});
    }
    std::vector<CornerJoint> out;
    std::size_t const n = vertices.size();
    if (n < 3) {
        return out;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!vertices[i].flagged) {
            continue;
        }
        P const& v = vertices[i].point;
        P const incoming = v - vertices[(i + n - 1) % n].point;
        P const outgoing = vertices[(i + 1) % n].point - v;
        appendJoint(out, v, incoming, outgoing);
    }
    return out;
}

std::vector<CornerJoint> polygramPieCornerJoints(PolygramShape const& shape, NodePie const& pie) {
    std::vector<CornerJoint> out;
    if (!(pie.sweep > 0.0) || pie.sweep >= 2.0 * pi) {
        return out;
    }
    P const d0{std::cos(pie.start), std::sin(pie.start)};
    P const d1{std::cos(pie.start + pie.sweep), std::sin(pie.start + pie.sweep)};
    P const D0 = Matrix::transformDirection(d0, shape.inverse);
    P const D1 = Matrix::transformDirection(d1, shape.inverse);
    P const centre = Matrix::transformPoint(P{0.0, 0.0}, shape.inverse);
    // The sign is tested in polygram space, before the transform, since a mirroring placement
    // would reverse it.
    auto grow = [](BoundaryHit const& h) {
        // The tangent turned to the side of growing angle.
        return Vector::cross(h.point, h.tangent) < 0.0 ? -h.tangent : h.tangent;
    };
    // The three joints follow one walk around the pie: out along D0, along the boundary with
    // growing angle, back along −D1, then through the centre into D0.
    if (std::optional<BoundaryHit> const h = polygramBoundaryProbe(shape, d0)) {
        P const tangent = Matrix::transformDirection(grow(*h), shape.inverse);
        appendJoint(out, Matrix::transformPoint(h->point, shape.inverse), D0, tangent);
    }
    if (std::optional<BoundaryHit> const h = polygramBoundaryProbe(shape, d1)) {
        P const tangent = Matrix::transformDirection(grow(*h), shape.inverse);
        appendJoint(out, Matrix::transformPoint(h->point, shape.inverse), tangent, -D1);
    }
    if (std::fabs(pie.sweep - pi) > 1e-9) {
        appendJoint(out, centre, -D1, D0);
    }
    return out;
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
