/*
 * Evaluates parametric tone curves in both directions and measures how much of one chromaticity
 * triangle lies inside another. Curve::evaluate strips the sign of its input, hands the magnitude
 * to the forward or inverse formulas and puts the sign back. Gamut::coverage orients both
 * triangles counter-clockwise, clips one by the edges of the other and divides the areas. The two
 * halves share no mutable state, and the constants are the presets that callers pass in.
 */
#include "TarvoCore/image/ColorimetryCurve.hpp"

#include "TarvoCore/math/Scalar.hpp"

#include <cmath>
#include <vector>

namespace TarvoCore::Foundation::Colorimetry {

// Each pair is the identifier that selects a formula below and the number of parameters that
// formula uses.
const Curve::Type Curve::Type1{1, 1};
const Curve::Type Curve::Type2{2, 3};
const Curve::Type Curve::Type3{3, 4};
const Curve::Type Curve::Type4{4, 5};
const Curve::Type Curve::Type5{5, 7};
const Curve::Type Curve::Type6{6, 4};
const Curve::Type Curve::Type7{7, 5};
const Curve::Type Curve::Type8{8, 5};
const Curve::Type Curve::Type108{108, 1};

// Written with the literal types so that these constants do not depend on the
// initialisation order of the Type constants above.
const Curve Curve::Linear{{1, 1}, {1.0}};
const Curve Curve::BT709{{4, 5}, {2.2222222222222223, 0.9099181073703367, 0.09008189262966326, 0.2222222222222222, 0.081}};
const Curve Curve::BT2020{{4, 5}, {2.2222222222222223, 0.909672415686275, 0.090327584313725, 0.2222222222222222, 0.081242858298633}};
const Curve Curve::DCIP3{{1, 1}, {2.6}};
// Type 4 order is g, a, b, c, d: 0.5 lies above d = 0.04045, so it decodes to (0.9479 * 0.5 +
// 0.0521)^2.4, about 0.214.
const Curve Curve::DisplayP3{{4, 5}, {2.4, 0.9478672985781991, 0.05213270142180093, 0.07739938080495357, 0.04045}};
const Curve Curve::AdobeRGB1998{{1, 1}, {2.19921875}};

namespace {

constexpr Gamut::Point kD65{0.31271, 0.32902};

} // namespace

const Gamut Gamut::sRGB{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65};
const Gamut Gamut::BT2020{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, kD65};
const Gamut Gamut::DCIP3{{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}, {0.314, 0.351}};
const Gamut Gamut::DisplayP3{{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}, kD65};
const Gamut Gamut::AdobeRGB1998{{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, kD65};
const Gamut Gamut::ACEScg{{0.713, 0.293}, {0.165, 0.83}, {0.128, 0.044}, {0.32168, 0.33767}};
const Gamut Gamut::ACEScg_D65{{0.713, 0.293}, {0.165, 0.83}, {0.128, 0.044}, kD65};

bool Curve::operator==(const Curve& other) const noexcept
{
    if (type.identifier != other.type.identifier || type.count != other.type.count)
        return false;
    // All ten slots are compared, including those past type.count, so unused slots must stay zero
    // for curves to match. The tolerance makes BT709 equal to BT2020, whose parameters differ by
    // about 0.00025. The negated test makes a NaN parameter unequal to everything.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (!(std::fabs(parameters[i] - other.parameters[i]) < 0.001))
            return false;
    return true;
}

namespace {

// The curve formulas on a non-negative x. P0 is the exponent g and P1.. are
// a..f, except for type 8 whose P0..P4 are a..e.
double forward(std::int32_t type, const double* p, double x) noexcept
{
    // Seven values are read whatever the type, so the caller's array must hold at least seven
    // doubles even for a plain gamma.
    const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1: return std::pow(x, g);
    case 2: return x < -b / a ? 0.0 : std::pow(a * x + b, g);
    case 3: return x < -b / a ? c : std::pow(a * x + b, g) + c;
    case 4: return x < d ? c * x : std::pow(a * x + b, g);
    case 5: return x < d ? c * x + f : std::pow(a * x + b, g) + e;
    case 6: return std::pow(a * x + b, g) + c;
    case 7: return a * std::log10(b * std::pow(x, g) + c) + d;
    case 8: return p[0] * std::pow(p[1], p[2] * x + p[3]) + p[4];
    case 108: return std::pow(1.0 - std::pow(1.0 - x, 1.0 / g), 1.0 / g);
    default: return 0.0;
    }
}

double inverse(std::int32_t type, const double* p, double x) noexcept
{
    const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1: return std::pow(x, 1.0 / g);
    // The forward curve flattens everything below -b / a to 0, so 0 inverts to the end of that
    // flat part, -b / a.
    case 2: return (std::pow(x, 1.0 / g) - b) / a;
    case 3: return x < c ? -b / a : (std::pow(x - c, 1.0 / g) - b) / a;
    // The branch is chosen on the output side, at the forward value of the break: for DisplayP3
    // 0.04045 * 0.0774, about 0.00313. An input of 0.002 is therefore divided by c and gives about
    // 0.0258.
    case 4: return x < d * c ? x / c : (std::pow(x, 1.0 / g) - b) / a;
    case 5: return x < d * c + f ? (x - f) / c : (std::pow(x - e, 1.0 / g) - b) / a;
    case 6: return (std::pow(x - c, 1.0 / g) - b) / a;
    case 7: return std::pow((std::pow(10.0, (x - d) / a) - c) / b, 1.0 / g);
    case 8: return (std::log((x - p[4]) / p[0]) / std::log(p[1]) - p[3]) / p[2];
    case 108: return 1.0 - std::pow(1.0 - std::pow(x, g), g);
    default: return 0.0;
    }
}

} // namespace

double Curve::evaluate(std::int32_t identifier, const double* parameters, double x) noexcept
{
    // The identity (gamma 1) both ways: pow(x, 1) is x exactly.
    if ((identifier == 1 || identifier == -1) && parameters[0] == 1.0)
        return x;
    const double sign = std::signbit(x) ? -1.0 : 1.0;
    const double magnitude = std::fabs(x);
    const double value = identifier >= 0 ? forward(identifier, parameters, magnitude)
                                         : inverse(-identifier, parameters, magnitude);
    // The result takes the input's sign and the formula's own sign is dropped: -0.5 on DisplayP3
    // gives about -0.214.
    return sign * std::fabs(value);
}

namespace {

using Point = Gamut::Point;

bool nearZero(double v) noexcept
{
    return Math::Scalar::nearZero(v);
}

double squaredDistance(const Point& a, const Point& b) noexcept
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// Shoelace sum, positive for counter-clockwise vertices; index 0 pairs with the last vertex to
// close the outline. For sRGB the terms 0.0111 + 0.285 - 0.072 halve to 0.11205. An empty polygon
// gives 0.
double signedArea(const std::vector<Point>& polygon) noexcept
{
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& previous = polygon[i == 0 ? polygon.size() - 1 : i - 1];
        const Point& current = polygon[i];
        sum += previous.x() * current.y() - current.x() * previous.y();
    }
    return 0.5 * sum;
}

// The inside test in coverage keeps the left of each edge, so a clockwise triangle must be
// reversed or its interior would be rejected. The area reported is the signed one from before the
// reversal.
std::vector<Point> counterClockwise(const Gamut& gamut, double* area) noexcept
{
    std::vector<Point> triangle{gamut.red, gamut.green, gamut.blue};
    const double a = signedArea(triangle);
    if (area != nullptr)
        *area = a;
    if (std::signbit(a))
        triangle = {gamut.blue, gamut.green, gamut.red};
    return triangle;
}

// Crosses the infinite lines through s, p and e0, e1; coverage calls it only when s and p fall on
// different sides of the edge. Near-parallel lines give the origin instead of a division by almost
// zero.
Point intersection(const Point& s, const Point& p, const Point& e0, const Point& e1) noexcept
{
    const double d = (p.y() - s.y()) * (e1.x() - e0.x()) - (e1.y() - e0.y()) * (p.x() - s.x());
    if (nearZero(d))
        return Point{0.0, 0.0};
    const double m = e0.y() * e1.x() - e1.y() * e0.x();
    const double g = s.y() * p.x() - p.y() * s.x();
    return Point{(m * (p.x() - s.x()) - (e1.x() - e0.x()) * g) / d,
                 (m * (p.y() - s.y()) - (e1.y() - e0.y()) * g) / d};
}

} // namespace

double Gamut::coverage(const Gamut& other) const noexcept
{
    // The limits are on squared distances, so points up to about 0.032 apart match; DCIP3 and
    // DisplayP3, which differ only in white, give 1.
    if (squaredDistance(red, other.red) < 0.001 && squaredDistance(green, other.green) < 0.001 &&
        squaredDistance(blue, other.blue) < 0.001 && squaredDistance(white, other.white) < 0.001)
        return 1.0;

    double area = 0.0;
    std::vector<Point> polygon = counterClockwise(*this, &area);
    const std::vector<Point> clip = counterClockwise(other, nullptr);

    // Each pass cuts the polygon by one edge's half-plane and feeds the next pass. This works
    // because the clipping triangle is convex.
    const std::pair<std::size_t, std::size_t> edges[] = {{2, 0}, {0, 1}, {1, 2}};
    for (const auto& [from, to] : edges) {
        const Point& e0 = clip[from];
        const Point& e1 = clip[to];
        auto inside = [&](const Point& q) {
            const double side = (q.y() - e0.y()) * (e1.x() - e0.x()) - (e1.y() - e0.y()) * (q.x() - e0.x());
            // Points on the edge count as inside, which keeps corners that both gamuts share, such
            // as blue in sRGB and DCIP3.
            return side > 0.0 || nearZero(side);
        };
        std::vector<Point> next;
        if (polygon.empty())
            break;
        // Starting from the last vertex makes the closing side get clipped too.
        Point s = polygon.back();
        for (const Point& p : polygon) {
            if (inside(p)) {
                if (!inside(s))
                    next.push_back(intersection(s, p, e0, e1));
                next.push_back(p);
            } else if (inside(s)) {
                next.push_back(intersection(s, p, e0, e1));
            }
            s = p;
        }
        polygon = std::move(next);
    }

    std::vector<Point> clipped;
    // Clipping through a corner can emit the same point twice; repeats must go before the vertex
    // count below decides whether any area is left.
    for (std::size_t i = 0; i < polygon.size(); ++i)
        if (i == 0 || !nearZero(squaredDistance(polygon[i], polygon[i - 1])))
            clipped.push_back(polygon[i]);

    const double intersected = clipped.size() < 3 ? 0.0 : std::fabs(signedArea(clipped));
    const double whole = std::fabs(area);
    // Dividing by this gamut's own area makes the result directional: BT2020 over sRGB is 0.112 /
    // 0.212, about 0.53, while the reverse is 1.
    return nearZero(whole) ? 0.0 : intersected / whole;
}

} // namespace TarvoCore::Foundation::Colorimetry
