/*
 * Builds a rectangle's closed outline in centred space, with each corner made of cubics that
 * follow a superellipse. rectangleOutline turns the four placement radii into corner centres and
 * fractional radii, then appends the corners clockwise on screen from the top right. One contour
 * and one current point pass through those calls, and each corner first draws the straight edge
 * from where the last one stopped, so the call order shapes the outline. The closed contour is cut
 * to the pie last.
 */
#include "TarvoCore/graphics/document/shapes/RectangleShape.hpp"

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

namespace Detail {

Point cornerSigns(int index) noexcept {
    switch (index) {
    case 1:
        return Point{1.0, 1.0};
    case 2:
        return Point{-1.0, 1.0};
    case 3:
        return Point{-1.0, -1.0};
    default:
        return Point{1.0, -1.0};
    }
}

RectangleCorner makeRectangleCorner(double radius, Matrix4 const& unit, Matrix4 const& unitInverse,
                                    int index) noexcept {
    // The half-width and half-height vectors of the box in placement units.
    Point const ex = Matrix::transformDirection(Point{1.0, 0.0}, unitInverse);
    Point const ey = Matrix::transformDirection(Point{0.0, 1.0}, unitInverse);
    double const lx = Vector::length(ex);
    double const ly = Vector::length(ey);
    // The clamp keeps two arcs on one side from overlapping: with half sides 100 and 50, a radius
    // of 80 becomes 50.
    double const r = radius < 0.0 ? 0.0 : std::min({radius, lx, ly});
    Point const s = cornerSigns(index);
    // The negated test also sends a NaN radius down the sharp path.
    if (!(r > 0.0)) {
        return RectangleCorner{s, Point{0.0, 0.0}};
    }
    // A half side too short to divide by gets factor 0, which leaves the inset out along that
    // axis.
    double const ix = Scalar::nearZero(lx) ? 0.0 : 1.0 / lx;
    double const iy = Scalar::nearZero(ly) ? 0.0 : 1.0 / ly;
    // Steps back from the corner by r along both sides, in placement units. Half sides 100 and 50
    // with r = 10 give k = (0.9, 0.8) and radii (0.1, 0.2), so a circular corner is generally
    // elliptical in centred space.
    Point const inside = ex + ey - r * ix * ex - r * iy * ey;
    // Rounding can push a fully clamped corner slightly past the centre; the floor at 0 keeps the
    // fractional radii at most 1.
    Point const k = Vector::max(Matrix::transformDirection(inside, unit), Point{0.0, 0.0});
    return RectangleCorner{Point{s[0] * k[0], s[1] * k[1]}, Point{1.0 - k[0], 1.0 - k[1]}};
}

void appendRectangleCorner(OutlineContour& contour, Point& current, double halfX, double halfY, double exponent,
                           RectangleCorner const& corner, int index) {
    Point const s = cornerSigns(index);
    if (corner.radius[0] == 0.0 && corner.radius[1] == 0.0) {
        contour.lineTo(current, s);
        current = s;
        return;
    }
    // Multiplying by the half sides undoes the fractions, so both products are about the clamped
    // placement radius: 10 takes 3 pieces, 40 takes 6.
    int const pieces = std::max(halfX * corner.radius[0], halfY * corner.radius[1]) < 32.0 ? 3 : 6;
    std::vector<Cubic> quarter = superellipseQuarter(corner.radius[0], corner.radius[1], exponent, pieces);
    // Mirroring in one axis alone flips the direction of travel, which happens at the top right
    // and bottom left. Both the piece order and the points within each piece are reversed to keep
    // the contour clockwise.
    if (s[0] * s[1] < 0.0) {
        std::reverse(quarter.begin(), quarter.end());
        for (Cubic& piece : quarter) {
            std::reverse(piece.begin(), piece.end());
        }
    }
    for (Cubic& piece : quarter) {
        for (Point& p : piece) {
            p = Point{s[0] * p[0], s[1] * p[1]} + corner.centre;
        }
        // Only the first pass draws an edge; later pieces start at the point where the previous
        // one ended.
        contour.lineTo(current, piece[0]);
        contour.cubicTo(piece[0], piece[1], piece[2], piece[3]);
        current = piece[3];
    }
}

} // namespace Detail

std::vector<Cubic> superellipseQuarter(double rx, double ry, double exponent, int pieces) {
    if (std::fabs(exponent - 2.0) <= 1e-6) {
        double const k = 0.5522847498307936;
        return {Cubic{Point{rx, 0.0}, Point{rx, k * ry}, Point{k * rx, ry}, Point{0.0, ry}}};
    }
    int const n = std::max(pieces, 1);
    double const p = 2.0 / exponent;
    double const q = 2.0 - 2.0 / exponent;
    auto curvePoint = [&](double th) {
        // Rounding near the ends could make the cosine or sine slightly negative, and pow would
        // then return NaN for a fractional power.
        double const c = std::max(0.0, std::cos(th));
        double const s = std::max(0.0, std::sin(th));
        return Point{rx * std::pow(c, p), ry * std::pow(s, p)};
    };
    auto tangent = [&](double th) {
        double const c = std::max(0.0, std::cos(th));
        double const s = std::max(0.0, std::sin(th));
        // The derivative scaled by a positive factor, which leaves its direction alone. Exponents
        // below 1 make q negative, so the second form swaps the powers to avoid infinities at the
        // ends.
        Point const t = q >= 0.0 ? Point{-rx * std::pow(s, q), ry * std::pow(c, q)}
                                 : Point{-rx * std::pow(c, -q), ry * std::pow(s, -q)};
        double const l = Vector::length(t);
        return l > 0.0 ? t / l : Point{0.0, 0.0};
    };
    std::vector<Cubic> result;
    result.reserve(static_cast<std::size_t>(n));
    double const quarterTurn = std::numbers::pi / 2.0;
    for (int i = 0; i < n; ++i) {
        double const th0 = quarterTurn * static_cast<double>(i) / static_cast<double>(n);
        double const th1 = quarterTurn * static_cast<double>(i + 1) / static_cast<double>(n);
        double const thm = quarterTurn * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        Point const p0 = curvePoint(th0);
        Point const p3 = curvePoint(th1);
        Point const m = curvePoint(thm);
        Point const t0 = tangent(th0);
        Point const t1 = tangent(th1);
        // a·T0 − b·T1 = (8/3)(M − (P0 + P3)/2), by Cramer's rule.
        Point const rhs = (8.0 / 3.0) * (m - (p0 + p3) * 0.5);
        double const det = t0[0] * (-t1[1]) - (-t1[0]) * t0[1];
        double a = (rhs[0] * (-t1[1]) - (-t1[0]) * rhs[1]) / det;
        double b = (t0[0] * rhs[1] - rhs[0] * t0[1]) / det;
        // Parallel tangents make det 0, as on the straight quarter of exponent 1, and a negative
        // length would turn a handle backwards. A third of the chord replaces both lengths.
        if (!(std::isfinite(a) && a > 0.0 && std::isfinite(b) && b > 0.0)) {
            a = b = Vector::length(p3 - p0) / 3.0;
        }
        result.push_back(Cubic{p0, p0 + a * t0, p3 - b * t1, p3});
    }
    return result;
}

std::vector<Path::Subpath> rectangleOutline(Foundation::Math::double4 const& radii, double exponent,
                                            NodePie const& pie, Matrix4 const& placement) {
    Matrix4 const unit = Utility::makeUnitCircleMatrix(placement);
    Matrix4 const unitInverse = Matrix::affineInverse(unit);
    double const halfX = Vector::length(Matrix::transformDirection(Point{1.0, 0.0}, unitInverse));
    double const halfY = Vector::length(Matrix::transformDirection(Point{0.0, 1.0}, unitInverse));
    // The radii come in reading order, while the last argument is the corner index, hence 3, 4, 2,
    // 1.
    Detail::RectangleCorner const topLeft = Detail::makeRectangleCorner(radii[0], unit, unitInverse, 3);
    Detail::RectangleCorner const topRight = Detail::makeRectangleCorner(radii[1], unit, unitInverse, 4);
    Detail::RectangleCorner const bottomLeft = Detail::makeRectangleCorner(radii[2], unit, unitInverse, 2);
    Detail::RectangleCorner const bottomRight = Detail::makeRectangleCorner(radii[3], unit, unitInverse, 1);
    bool const sharpTopLeft = topLeft.radius[0] == 0.0 && topLeft.radius[1] == 0.0;
    Point const start{sharpTopLeft ? -1.0 : topLeft.centre[0], -1.0};
    OutlineContour contour;
    Point current = start;
    Detail::appendRectangleCorner(contour, current, halfX, halfY, exponent, topRight, 4);
    Detail::appendRectangleCorner(contour, current, halfX, halfY, exponent, bottomRight, 1);
    Detail::appendRectangleCorner(contour, current, halfX, halfY, exponent, bottomLeft, 2);
    Detail::appendRectangleCorner(contour, current, halfX, halfY, exponent, topLeft, 3);
    contour.lineTo(current, start);
    std::vector<Path::Subpath> outline{contour.subpath()};
    return outlineInPie(std::move(outline), pie);
}

} // namespace TarvoCore::Graphics::Document::Nodes
