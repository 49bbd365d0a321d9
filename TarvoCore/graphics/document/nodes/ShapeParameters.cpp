/*
 * Turns the double-precision geometry of rectangles, superellipses, polygons and stars into the
 * float records that the shaders read. The content-level functions scale the lengths, build a pie
 * from two angles in degrees and hand both to the Detail functions, which copy the geometry field
 * by field. Polygons and stars first become a PolygramShape and so share one conversion. The
 * arithmetic here is done in double and narrowing comes last, so each value is rounded to float
 * once.
 */
#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"

#include "TarvoCore/graphics/document/shapes/RectangleGeometry.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"
#include "TarvoCore/math/CharacteristicPolynomial.hpp"

#include <cmath>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Matrix = Foundation::Math::Matrix;

namespace {

[[nodiscard]] Shader::Float2 narrow(Point const& p) noexcept {
    return {static_cast<float>(p[0]), static_cast<float>(p[1])};
}

[[nodiscard]] Shader::Float4x4 narrow(Matrix4 const& m) noexcept {
    return Renderer::Detail::toShaderMatrix(m);
}

// Works in the box [-1, 1]² with y pointing down. The index counts from 1, and any value other
// than 1, 2 or 3 is taken as the top right corner. Each arc ends on the edge where the next
// corner's arc starts, so swapping a start and an end would break the clockwise run. With centre
// (0.8, 0.6), index 1 gives an arc from (1, 0.6) to (0.8, 1).
[[nodiscard]] Shader::RectangleShapeCorner shaderCorner(Detail::RectangleCorner const& c, double exponent,
                                                        int index) noexcept {
    Shader::RectangleShapeCorner out;
    double const cx = c.centre[0];
    double const cy = c.centre[1];
    // The arc runs from the vertical edge to the horizontal one, turning
    // clockwise on screen around the box.
    switch (index) {
    case 1: // bottom right
        out.arcStart = narrow(Point{1.0, cy});
        out.arcEnd = narrow(Point{cx, 1.0});
        break;
    case 2: // bottom left
        out.arcStart = narrow(Point{cx, 1.0});
        out.arcEnd = narrow(Point{-1.0, cy});
        break;
    case 3: // top left
        out.arcStart = narrow(Point{-1.0, cy});
        out.arcEnd = narrow(Point{cx, -1.0});
        break;
    default: // top right
        out.arcStart = narrow(Point{cx, -1.0});
        out.arcEnd = narrow(Point{1.0, cy});
        break;
    }
    out.centre = narrow(c.centre);
    out.radius = narrow(c.radius);
    out.exponent = static_cast<float>(exponent);
    return out;
}

} // namespace

namespace Detail {

// The angles are in radians, and the end is start plus sweep. A start of -π/2 with a sweep of π/2
// gives the directions (0, -1) and (1, 0), up to rounding. Sweeps of 0 and 2π give nearly the same
// pair of directions, so the directions alone cannot tell them apart.
Shader::ShapePie makeShapePie(NodePie const& pie) noexcept {
    Shader::ShapePie out;
    out.start = {static_cast<float>(std::cos(pie.start)), static_cast<float>(std::sin(pie.start))};
    out.end = {static_cast<float>(std::cos(pie.start + pie.sweep)),
               static_cast<float>(std::sin(pie.start + pie.sweep))};
    // The kind is carried over by its number, so the enumerators behind shapePieKind and those of
    // Shader::ShapePieKind must keep equal values.
    out.kind = static_cast<Shader::ShapePieKind>(static_cast<std::int32_t>(shapePieKind(pie)));
    return out;
}

Shader::RectangleShape makeRectangleShape(Foundation::Math::double4 const& radii, double exponent,
                                          NodePie const& pie, Matrix4 const& placement) noexcept {
    RectangleGeometry const g = makeRectangleGeometry(radii, exponent, pie, placement);
    Shader::RectangleShape r;
    // The matrix and its inverse are narrowed separately from the double results, so their float
    // product is the identity only up to rounding.
    r.unitMatrix = narrow(g.unitMatrix);
    r.unitInverse = narrow(g.unitInverse);
    r.mirrored = g.mirrored;
    for (std::size_t i = 0; i < 4; ++i) {
        // The exponent comes from the geometry, one for each corner, and not from the argument.
        // The + 1 gives the one-based index of shaderCorner, so corners[0] is the bottom right
        // one.
        r.corners[i] = shaderCorner(g.corners[i], g.exponents[i], static_cast<int>(i) + 1);
    }
    r.innerOuterRadii = narrow(g.innerOuterRadii);
    r.pie = makeShapePie(pie);
    return r;
}

Shader::SuperellipseShape makeSuperellipseShape(double exponent, NodePie const& pie, Matrix4 const& placement) noexcept {
    SuperellipseGeometry const g = makeSuperellipseGeometry(exponent, pie, placement);
    Shader::SuperellipseShape s;
    s.unitMatrix = narrow(g.unitMatrix);
    s.unitInverse = narrow(g.unitInverse);
    s.mirrored = g.mirrored;
    // One exponent serves the whole outline, so the argument itself is stored here, unlike in the
    // rectangle record.
    s.exponent = static_cast<float>(exponent);
    s.innerOuterRadii = narrow(g.innerOuterRadii);
    s.pie = makeShapePie(pie);
    return s;
}

Shader::PolygramShape convertPolygramShape(PolygramShape const& shape, NodePie const& pie) noexcept {
    PolygramSector const& s = shape.sector;
    Shader::PolygramShape r;
    r.matrix = narrow(shape.matrix);
    r.inverse = narrow(shape.inverse);
    // The polygram geometry is not asked for a mirrored flag as the other two are; it is worked
    // out here from the double matrix.
    r.mirrored = Matrix::isMirroring(shape.matrix);
    r.cornerCentre = narrow(s.cornerCentre);
    r.cornerRadius = static_cast<float>(s.cornerRadius);
    r.wedgeCentre = narrow(s.wedgeCentre);
    r.wedgeRadius = static_cast<float>(s.wedgeRadius);
    r.previousInner = narrow(s.previousInner);
    r.outer = narrow(s.outer);
    r.inner = narrow(s.inner);
    r.nextOuter = narrow(s.nextOuter);
    r.cornerStart = narrow(s.cornerStart);
    r.cornerEnd = narrow(s.cornerEnd);
    r.wedgeStart = narrow(s.wedgeStart);
    r.wedgeEnd = narrow(s.wedgeEnd);
    r.outerAngle = static_cast<float>(s.outerAngle);
    r.innerAngle = static_cast<float>(s.innerAngle);
    r.outerConvex = s.outerConvex;
    r.innerConvex = s.innerConvex;
    r.sectorAngle = static_cast<float>(shape.sectorAngle);
    r.minRadius = static_cast<float>(shape.minRadius);
    r.maxRadius = static_cast<float>(shape.maxRadius);
    // Element 0 is the inner and element 1 the outer radius, both already squared.
    r.innerRadiusSquared = static_cast<float>(shape.innerOuterRadiiSquared[0]);
    r.outerRadiusSquared = static_cast<float>(shape.innerOuterRadiiSquared[1]);
    r.pie = makeShapePie(pie);
    return r;
}

// Earlier entries of out are kept and the joints follow in their own order, so several contours
// can be gathered by repeated calls. An empty list adds nothing.
void appendMaterialCorners(std::vector<Shader::MaterialCorner>& out, std::vector<CornerJoint> const& joints) {
    for (CornerJoint const& j : joints) {
        Shader::MaterialCorner c;
        c.point = narrow(j.point);
        c.incoming = narrow(j.incoming);
        c.outgoing = narrow(j.outgoing);
        out.push_back(c);
    }
}

} // namespace Detail

// The -90 is in degrees, like the angles: document angle 0 becomes the direction (0, -1), which is
// up because y points down.
NodePie rectanglePie(double startAngle, double endAngle) noexcept {
    return nodePieFromAngles(startAngle, endAngle, -90.0);
}

NodePie polygramPie(double startAngle, double endAngle) noexcept {
    return nodePieFromAngles(startAngle, endAngle, 0.0);
}

// Only the radii are multiplied by the scale, since the placement already maps to target pixels: a
// radius of 4 at scale 2 is passed on as 8.
Shader::RectangleShape rectangleShapeParameters(Foundation::Math::double4 const& radii, double exponent,
                                                double startAngle, double endAngle, Matrix4 const& placement,
                                                double scale) noexcept {
    return Detail::makeRectangleShape(radii * scale, exponent, rectanglePie(startAngle, endAngle), placement);
}

// Takes no scale because its content holds no lengths, only an exponent and angles.
Shader::SuperellipseShape superellipseShapeParameters(double exponent, double startAngle, double endAngle,
                                                      Matrix4 const& placement) noexcept {
    return Detail::makeSuperellipseShape(exponent, rectanglePie(startAngle, endAngle), placement);
}

Shader::PolygramShape polygonShapeParameters(int points, double cornerRadius, double startAngle, double endAngle,
                                             Matrix4 const& placement, double scale) noexcept {
    return Detail::convertPolygramShape(Detail::makePolygonPolygram(points, scale * cornerRadius, placement),
                                        polygramPie(startAngle, endAngle));
}

// The corner and wedge radii are scaled but incircleRadius is passed on as it is: 0.5, 3 and 1 at
// scale 2 become 0.5, 6 and 2.
Shader::PolygramShape starShapeParameters(int points, double incircleRadius, double cornerRadius,
                                          double wedgeRadius, double startAngle, double endAngle,
                                          Matrix4 const& placement, double scale) noexcept {
    return Detail::convertPolygramShape(Detail::makeStarPolygram(points, incircleRadius, scale * cornerRadius,
                                                                 scale * wedgeRadius, placement),
                                        polygramPie(startAngle, endAngle));
}

} // namespace TarvoCore::Graphics::Document::Nodes
