/*
 * Prepares rectangles with rounded corners and superellipses in centred units, where the sides lie
 * at distance 1 from the centre, and finds where a ray from the centre meets a rectangle's
 * boundary. Both builders derive the unit matrix and its inverse first, then squared inner and
 * outer radii widened by a pixel diagonal. The rectangle builder also searches its corner arcs for
 * their nearest point when the exponent is below 2. The ray probe reads the corners and exponents
 * stored by that builder and works in the same centred units.
 */
#include "TarvoCore/graphics/document/shapes/RectangleGeometry.hpp"

#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"
#include "TarvoCore/math/CharacteristicPolynomial.hpp"
#include "TarvoCore/math/GoldenSection.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace Matrix = Foundation::Math::Matrix;
namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;

namespace {

// One pixel diagonal of the placement's space in centred units.
[[nodiscard]] double pixelDiagonal(Matrix4 const& unit) noexcept {
    return std::max(Vector::length(Matrix::transformDirection(Point{1.0, 1.0}, unit)),
                    Vector::length(Matrix::transformDirection(Point{1.0, -1.0}, unit)));
}

[[nodiscard]] double signedPower(double u, double p) noexcept {
    // pow gives NaN for a negative base with a fractional exponent, so the power is taken of the
    // size and the sign put back: (−0.25, 0.5) gives −0.5.
    return std::copysign(std::pow(std::fabs(u), p), u);
}

} // namespace

double rectangleArcDistance(RectangleCorner const& corner, int index, double exponent) noexcept {
    double const n = std::max(0.05, exponent);
    // The coordinate where the unit curve aⁿ + bⁿ = 1 meets its diagonal, about 0.7071 for n = 2
    // and 0.5 for n = 1.
    double const x = std::pow(2.0, -1.0 / n);
    Point const s = cornerSigns(index);
    // Walks the arc for t from 0 to 1, with t = 0.5 on the diagonal and the second half swapping
    // the axes.
    auto f = [&](double t) {
        double const tau = 2.0 * std::min(t, 1.0 - t);
        double a = 0.0;
        double b = 0.0;
        // The coordinate stepped evenly depends on n, so that the other one, solved from the
        // curve, doesn't change with unbounded slope near the axis.
        if (n >= 1.0) {
            b = tau * x;
            a = std::pow(std::max(0.0, 1.0 - std::pow(b, n)), 1.0 / n);
        } else {
            a = 1.0 - tau * (1.0 - x);
            b = std::pow(std::max(0.0, 1.0 - std::pow(a, n)), 1.0 / n);
        }
        Point const local = t < 0.5 ? Point{a, b} : Point{b, a};
        Point const p{corner.centre[0] + s[0] * corner.radius[0] * local[0],
                      corner.centre[1] + s[1] * corner.radius[1] * local[1]};
        return Vector::length(p);
    };
    int best = 0;
    double smallest = f(0.0);
    // The distance may dip more than once along the arc, while golden section follows a single
    // dip. The coarse scan picks the lowest sample, and the search then refines between its two
    // neighbours.
    for (int j = 1; j <= 32; ++j) {
        double const v = f(static_cast<double>(j) / 32.0);
        if (v < smallest) {
            smallest = v;
            best = j;
        }
    }
    double const lo = static_cast<double>(std::max(best - 1, 0)) / 32.0;
    double const hi = static_cast<double>(std::min(best + 1, 32)) / 32.0;
    // A bracket of at least 1/32 never narrows to nothing in 24 steps.
    auto const bracket = Scalar::goldenSectionNarrow(f, lo, hi, 24, 0.0);
    // Taking the smaller value ensures that refining never gives a worse answer than the scan.
    return std::min(f((bracket.lo + bracket.hi) / 2.0), smallest);
}

RectangleGeometry makeRectangleGeometry(Foundation::Math::double4 const& radii, double exponent, NodePie const& pie,
                                        Matrix4 const& placement) noexcept {
    RectangleGeometry r;
    r.unitMatrix = Utility::makeUnitCircleMatrix(placement);
    r.unitInverse = Matrix::affineInverse(r.unitMatrix);
    r.mirrored = Matrix::isMirroring(r.unitMatrix);
    r.pie = pie;
    // Reorders the radii to the quadrant order that rectangleBoundaryProbe uses to index corners:
    // x and y positive first, then x negative, both negative, y negative.
    double const cornerRadius[4] = {radii[3], radii[2], radii[0], radii[1]};
    for (int i = 0; i < 4; ++i) {
        RectangleCorner const c = makeRectangleCorner(cornerRadius[i], r.unitMatrix, r.unitInverse, i + 1);
        r.corners[static_cast<std::size_t>(i)] = c;
        bool const sharp = c.radius[0] == 0.0 && c.radius[1] == 0.0;
        // A sharp corner gets the neutral exponent 2. The others pass through float, so the stored
        // value may differ slightly from the argument.
        r.exponents[static_cast<std::size_t>(i)] = sharp ? 2.0 : static_cast<double>(static_cast<float>(exponent));
    }
    double w = 1.0;
    // For exponents of 2 or more w stays 1, the distance to the sides. Below 2 an arc can cut
    // closer: a corner centred at 0 with radii 1 and exponent 1 comes as near as 0.7071.
    if (exponent < 2.0) {
        for (int i = 0; i < 4; ++i) {
            RectangleCorner const& c = r.corners[static_cast<std::size_t>(i)];
            if (static_cast<float>(c.radius[0]) > 0.0f && static_cast<float>(c.radius[1]) > 0.0f) {
                w = std::min(w, rectangleArcDistance(c, i + 1, r.exponents[static_cast<std::size_t>(i)]));
            }
        }
    }
    double const p = pixelDiagonal(r.unitMatrix);
    // With w = 1 and p = 0.1 the inner radius is 0.9, stored as 0.81. The outer one starts from
    // √2, the distance of the square's vertices.
    double const inner = std::min(std::max(w - p, 0.0), 1.0);
    double const outer = p + 1.4142135623730951;
    r.innerOuterRadii = {inner * inner, outer * outer};
    return r;
}

SuperellipseGeometry makeSuperellipseGeometry(double exponent, NodePie const& pie, Matrix4 const& placement) noexcept {
    SuperellipseGeometry s;
    s.unitMatrix = Utility::makeUnitCircleMatrix(placement);
    s.unitInverse = Matrix::affineInverse(s.unitMatrix);
    s.mirrored = Matrix::isMirroring(s.unitMatrix);
    s.exponent = exponent;
    s.pie = pie;
    // The distance from the centre to the curve on the diagonal.
    double const c = std::pow(2.0, 0.5 - 1.0 / exponent);
    double const p = pixelDiagonal(s.unitMatrix);
    double const inner = std::min(std::max(c - p, 0.0), 1.0);
    // Below exponent 2 the farthest points lie on the axes at distance 1; above 2 they lie on the
    // diagonal, about 1.189 for exponent 4.
    double const outer = std::max(c, 1.0) + p;
    s.innerOuterRadii = {inner * inner, outer * outer};
    return s;
}

std::optional<BoundaryHit> rectangleBoundaryProbe(RectangleGeometry const& shape, Point const& d) noexcept {
    double const d2 = Vector::dot(d, d);
    if (Scalar::nearZero(d2)) {
        return std::nullopt;
    }
    double const x = d[0];
    double const y = d[1];
    double const l = std::fabs(x) >= std::fabs(y) ? std::fabs(x) : std::fabs(y);
    // Dividing by the larger coordinate puts t on the square with half side 1: (2, 1) becomes (1,
    // 0.5).
    Point const t = d / l;
    std::size_t const k = y >= 0.0 ? (x >= 0.0 ? 0 : 1) : (x < 0.0 ? 2 : 3);
    RectangleCorner const& corner = shape.corners[k];
    double const n = shape.exponents[k];
    double const cx = corner.centre[0];
    double const cy = corner.centre[1];
    double const rx = corner.radius[0];
    double const ry = corner.radius[1];
    // The arc matters only if t lies beyond the corner's centre on both axes. With the centre at
    // (0.6, 0.6), t = (1, 0.5) hits the straight side instead.
    if (rx > 0.0 && ry > 0.0 && std::fabs(cx) < std::fabs(t[0]) && std::fabs(cy) < std::fabs(t[1])) {
        if (std::fabs(n - 2.0) <= 1e-6) {
            double const q = (x / rx) * (x / rx) + (y / ry) * (y / ry);
            double const b = 2.0 * ((x / rx) * (-cx / rx) + (y / ry) * (-cy / ry));
            double const c = (cx / rx) * (cx / rx) + (cy / ry) * (cy / ry) - 1.0;
            double const disc = b * b - 4.0 * q * c;
            if (q > 0.0 && disc >= 0.0) {
                // The larger root is the exit from the ellipse. For centre (0.5, 0.5), radii 0.5
                // and d = (1, 1), q is 8, b is −8 and c is 1, so s ≈ 0.854.
                double const s = (std::sqrt(disc) - b) / (2.0 * q);
                Point const p = s * d;
                return BoundaryHit{p, Point{-(p[1] - cy) / (ry * ry), (p[0] - cx) / (rx * rx)}};
            }
        } else {
            double const hx = x != 0.0 ? std::fabs(cx) / std::fabs(x) : 0.0;
            double const hy = y != 0.0 ? std::fabs(cy) / std::fabs(y) : 0.0;
            double const G = 1.0 / l;
            // H is where the ray enters the corner's box and G where it reaches the square, so the
            // crossing lies between them. Capping H at G keeps the range valid for std::clamp.
            double const H = std::min(std::max(hx, hy), G);
            auto local = [&](double s) { return Point{(s * x - cx) / rx, (s * y - cy) / ry}; };
            double s = G;
            // Below 1 the slope grows without bound as a local coordinate nears zero, which would
            // upset Newton steps, so the bracket is halved 24 times instead.
            if (n < 1.0) {
                double lo = H;
                double hi = G;
                for (int i = 0; i < 24; ++i) {
                    double const mid = (lo + hi) / 2.0;
                    Point const u = local(mid);
                    double const level = std::pow(std::fabs(u[0]), n) + std::pow(std::fabs(u[1]), n) - 1.0;
                    if (level < 0.0) {
                        lo = mid;
                    } else {
                        hi = mid;
                    }
                }
                s = (lo + hi) / 2.0;
            } else {
                // Newton's method starts at the square, on or outside the arc, and is clamped to
                // [H, G]. It stops on a slope that isn't positive, NaN included, or once a step
                // falls below 1e-9.
                for (int i = 0; i < 12; ++i) {
                    Point const u = local(s);
                    double const value = std::pow(std::fabs(u[0]), n) + std::pow(std::fabs(u[1]), n) - 1.0;
                    double const slope =
                        n * (signedPower(u[0], n - 1.0) * x / rx + signedPower(u[1], n - 1.0) * y / ry);
                    if (!(slope > 0.0)) {
                        break;
                    }
                    double const next = std::clamp(s - value / slope, H, G);
                    double const step = std::fabs(next - s);
                    s = next;
                    if (step < 1e-9) {
                        break;
                    }
                }
            }
            Point const u = local(s);
            Point const g{signedPower(u[0], n - 1.0) / rx, signedPower(u[1], n - 1.0) / ry};
            // With an exponent below 1 a zero local coordinate makes the gradient infinite, so no
            // tangent exists and the probe reports no hit.
            if (!std::isfinite(g[0]) || !std::isfinite(g[1]) || Scalar::nearZero(Vector::dot(g, g))) {
                return std::nullopt;
            }
            return BoundaryHit{s * d, Point{-g[1], g[0]}};
        }
    }
    // Straight sides, and circular corners whose discriminant is negative, end here. The tangent's
    // sense isn't uniform: at (0, 1) it is (1, 0), against growing angle, while the arcs above run
    // with it.
    return BoundaryHit{t, std::fabs(y) > std::fabs(x) ? Point{1.0, 0.0} : Point{0.0, 1.0}};
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
