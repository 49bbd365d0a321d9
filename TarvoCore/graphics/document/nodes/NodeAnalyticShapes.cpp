// What the render planning asks of a node's shape when it composes its
// material: whether it draws analytically (and with which record), the
// record's bytes, and the sharp corners of its outline.
//
// Sections: helpers; kind and parameters; outline corners per kind.
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"
#include "TarvoCore/graphics/document/shapes/CornerJoint.hpp"
#include "TarvoCore/graphics/document/shapes/PolygramCorners.hpp"
#include "TarvoCore/graphics/document/shapes/RectangleGeometry.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Matrix = Foundation::Math::Matrix;
namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;

// ---- Helpers ------------------------------------------------------------------

namespace {

// One full turn in radians, the unit the pie's start and sweep are measured in.
constexpr double twoPi = 2.0 * std::numbers::pi;

// The comparison is exact, so a sweep even slightly below a full turn counts as partial and takes
// the pie-corner path. A NaN sweep is not full.
[[nodiscard]] bool fullPie(NodePie const& pie) noexcept {
    return pie.sweep >= twoPi;
}

// Written as a negated comparison so that a NaN sweep counts as empty too, and the joint builders
// then return no corners for it.
[[nodiscard]] bool emptyPie(NodePie const& pie) noexcept {
    return !(pie.sweep > 0.0);
}

// Whether a unit-space direction lies in the pie (a zero direction never
// lies in a partial one).
[[nodiscard]] bool directionInPie(Point const& v, NodePie const& pie) noexcept {
    // The full pie is answered before the zero test, so that a zero direction still lies in a full
    // pie.
    if (fullPie(pie)) {
        return true;
    }
    if (Scalar::nearZero(Vector::dot(v, v))) {
        return false;
    }
    // atan2 answers in [-pi, pi]; negative angles are moved up by one turn so that w lies in the
    // range from 0 to 2 pi.
    double w = std::atan2(v[1], v[0]);
    if (w < 0.0) {
        w += twoPi;
    }
    // The offset from the pie's start, wrapped to one turn because fmod keeps the sign of its
    // first argument. With start 3 pi / 2 and sweep pi, direction (1, 0) has w = 0, o = -3 pi / 2
    // + 2 pi = pi / 2, and is inside; direction (-1, 0) has w = pi, o = 3 pi / 2, and is outside.
    double o = std::fmod(w - pie.start, twoPi);
    if (o < 0.0) {
        o += twoPi;
    }
    // Both edges belong to the pie within 1e-9 radians. The second test catches a direction just
    // before the start, whose offset has wrapped to almost a full turn.
    return o <= pie.sweep + 1e-9 || o >= twoPi - 1e-9;
}

// Copies the record's object representation, padding included, so Record must be trivially
// copyable. The length of the result is what tells a caller which record it received.
template <typename Record>
[[nodiscard]] std::vector<std::byte> recordBytes(Record const& record) {
    std::vector<std::byte> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

// The tangent turned so that cross(point, tangent) >= 0.
[[nodiscard]] Point oriented(Detail::BoundaryHit const& hit) noexcept {
    // Gives the tangent in the sense of growing angle, which the pie corners rely on to tell
    // arriving from leaving. At point (1, 0) the tangent (0, -1) has cross product -1 and is
    // turned to (0, 1).
    return Vector::cross(hit.point, hit.tangent) < 0.0 ? -hit.tangent : hit.tangent;
}

// The two pie-edge corners and the centre corner of a partial pie, from a
// boundary probe in unit space and the unit-to-target matrix.
template <typename Probe>
void appendPieCorners(std::vector<CornerJoint>& joints, NodePie const& pie, Matrix4 const& toTarget, Probe&& probe) {
    // The outline of a partial pie is walked from the centre out along d0, round the boundary with
    // growing angle to d1, and back to the centre. Each joint is given as its point, the arriving
    // direction and the leaving direction. Directions are transformed without the translation,
    // points with it.
    Point const d0{std::cos(pie.start), std::sin(pie.start)};
    Point const d1{std::cos(pie.start + pie.sweep), std::sin(pie.start + pie.sweep)};
    Point const D0 = Matrix::transformDirection(d0, toTarget);
    Point const D1 = Matrix::transformDirection(d1, toTarget);
    // Here the walk arrives along D0 and leaves along the boundary. When the probe finds no
    // boundary point, this joint is left out and the others are still added.
    if (std::optional<Detail::BoundaryHit> const h = probe(d0)) {
        appendCornerJoint(joints, Matrix::transformPoint(h->point, toTarget), D0,
                          Matrix::transformDirection(oriented(*h), toTarget));
    }
    // At the far edge the roles swap: the walk arrives along the boundary tangent and leaves
    // inwards, hence -D1.
    if (std::optional<Detail::BoundaryHit> const h = probe(d1)) {
        appendCornerJoint(joints, Matrix::transformPoint(h->point, toTarget),
                          Matrix::transformDirection(oriented(*h), toTarget), -D1);
    }
    // The centre is the origin of unit space and needs no probe. The walk arrives from the d1 edge
    // and leaves along the d0 edge.
    appendCornerJoint(joints, Matrix::transformPoint(Point{0.0, 0.0}, toTarget), -D1, D0);
}

// ---- Outline corners per kind -------------------------------------------------

[[nodiscard]] std::vector<CornerJoint> rectangleJoints(Math::double4 const& radii, double exponent, NodePie const& pie,
                                                       Matrix4 const& placement, double scale) {
    std::vector<CornerJoint> joints;
    if (emptyPie(pie)) {
        return joints;
    }
    // Top left, top right, bottom right, bottom left.
    std::array<Point, 4> const box{
        Matrix::transformPoint(Point{0.0, 0.0}, placement), Matrix::transformPoint(Point{1.0, 0.0}, placement),
        Matrix::transformPoint(Point{1.0, 1.0}, placement), Matrix::transformPoint(Point{0.0, 1.0}, placement)};
    // The same four corners in the geometry's unit space, which is centred on the origin and runs
    // from -1 to 1, while the placement maps a square from 0 to 1. Entry i must name the same
    // corner in both arrays.
    std::array<Point, 4> const directions{Point{-1.0, -1.0}, Point{1.0, -1.0}, Point{1.0, 1.0}, Point{-1.0, 1.0}};
    // The radii arrive as top left, top right, bottom left, bottom right; swapping the last two
    // gives the walking order of `box`.
    std::array<double, 4> const cornerRadius{radii[0], radii[1], radii[3], radii[2]};
    auto const previous = [&box](std::size_t i) { return box[(i + 3) % 4]; };
    auto const next = [&box](std::size_t i) { return box[(i + 1) % 4]; };
    for (std::size_t i = 0; i < 4; ++i) {
        // A corner without a radius is the box corner itself, joined by its two sides. The pie
        // test drops corners that a partial pie cuts away.
        if (cornerRadius[i] <= 0.0 && directionInPie(directions[i], pie)) {
            appendCornerJoint(joints, box[i], box[i] - previous(i), next(i) - box[i]);
        }
    }
    // The placement is already in target pixels, so the raster scale is applied to the radii
    // alone. The matrix `unitInverse` is used below to take unit-space points to the target.
    Detail::RectangleGeometry const g = Detail::makeRectangleGeometry(radii * scale, exponent, pie, placement);
    Matrix4 const& toTarget = g.unitInverse;
    // A rounded corner with an exponent above 1 meets the sides tangentially and leaves no sharp
    // point. At 1 it is a straight chamfer and below 1 it curves inwards, so both ends of the cut
    // are corners. The small margins let an exponent within 1e-6 of 1 count as the chamfer.
    if (exponent <= 1.000001) {
        // The record's corners are bottom right, bottom left, top left, top right.
        std::array<std::size_t, 4> const recordIndex{2, 3, 0, 1};
        bool const concave = exponent < 0.999999;
        for (std::size_t i = 0; i < 4; ++i) {
            if (cornerRadius[i] <= 0.0) {
                continue;
            }
            Detail::RectangleCorner const& c = g.corners[recordIndex[i]];
            if (c.radius[0] <= 0.0 || c.radius[1] <= 0.0) {
                continue;
            }
            Point const d = directions[i];
            Point const onVertical{d[0], c.centre[1]};
            Point const onHorizontal{c.centre[0], d[1]};
            // e1 is where the walk reaches the cut and e2 where it leaves it. At the top left (i =
            // 0) the walk comes up the left side, so the vertical side is first: with centre
            // (-0.8, -0.6), e1 is (-1, -0.6) and e2 is (-0.8, -1). At the next corner it arrives
            // along the top, so the order alternates with i.
            Point const e1 = i % 2 == 0 ? onVertical : onHorizontal;
            Point const e2 = i % 2 == 0 ? onHorizontal : onVertical;
            if (!directionInPie(e1, pie) || !directionInPie(e2, pie)) {
                continue;
            }
            Point const t1 = Matrix::transformPoint(e1, toTarget);
            Point const t2 = Matrix::transformPoint(e2, toTarget);
            Point const tc = Matrix::transformPoint(c.centre, toTarget);
            // The chamfer runs straight from t1 to t2. A concave cut starts and ends on tangents
            // through the corner's centre, so there the centre stands in for the opposite end.
            appendCornerJoint(joints, t1, t1 - previous(i), (concave ? tc : t2) - t1);
            appendCornerJoint(joints, t2, t2 - (concave ? tc : t1), next(i) - t2);
        }
    }
    if (!fullPie(pie)) {
        appendPieCorners(joints, pie, toTarget,
                         [&g](Point const& d) { return Detail::rectangleBoundaryProbe(g, d); });
    }
    return joints;
}

// Where the ray from the centre along v leaves |x|^p + |y|^p = 1, with a tangent.
[[nodiscard]] std::optional<Detail::BoundaryHit> superellipseProbe(Point const& v, double p) noexcept {
    // Dividing by the larger component keeps the powers in range for long or tiny directions. The
    // negated test below rejects a zero direction.
    double const m = std::max(std::fabs(v[0]), std::fabs(v[1]));
    if (!(m > 0.0)) {
        return std::nullopt;
    }
    double const q = std::pow(std::fabs(v[0] / m), p) + std::pow(std::fabs(v[1] / m), p);
    if (!std::isfinite(q) || Scalar::nearZero(q)) {
        return std::nullopt;
    }
    // Scaling v / m by q^(-1/p) makes the powers sum to 1. For v = (3, 4) and p = 2: m = 4, q =
    // 0.5625 + 1 = 1.5625, the factor is 0.8 / 4 = 0.2 and the point is (0.6, 0.8).
    Point const point = (std::pow(q, -1.0 / p) / m) * v;
    // The gradient of the curve without its constant factor p; the tangent is this turned by a
    // quarter. For p below 1 a point on an axis raises 0 to a negative power, which is infinite,
    // so no hit is returned there.
    Point const g{std::copysign(std::pow(std::fabs(point[0]), p - 1.0), point[0]),
                  std::copysign(std::pow(std::fabs(point[1]), p - 1.0), point[1])};
    if (!std::isfinite(g[0]) || !std::isfinite(g[1]) || Scalar::nearZero(Vector::dot(g, g))) {
        return std::nullopt;
    }
    return Detail::BoundaryHit{point, Point{-g[1], g[0]}};
}

[[nodiscard]] std::vector<CornerJoint> superellipseJoints(double exponent, NodePie const& pie, Matrix4 const& placement) {
    std::vector<CornerJoint> joints;
    // The joints built here come from the pie's edges, so a full pie has nothing to add.
    if (emptyPie(pie) || fullPie(pie)) {
        return joints;
    }
    Detail::SuperellipseGeometry const g = Detail::makeSuperellipseGeometry(exponent, pie, placement);
    appendPieCorners(joints, pie, g.unitInverse, [exponent](Point const& d) { return superellipseProbe(d, exponent); });
    return joints;
}

[[nodiscard]] std::vector<CornerJoint> polygramJoints(int points, double ratio, bool outerCorners, bool innerCorners,
                                                      NodePie const& pie, Matrix4 const& placement,
                                                      Detail::PolygramShape const& shape) {
    std::vector<CornerJoint> joints;
    if (emptyPie(pie)) {
        return joints;
    }
    // The outline's own corners come first and those made by the pie's edges are appended after
    // them.
    joints = Detail::polygramCornerJoints(points, ratio, outerCorners, innerCorners, pie, placement);
    std::vector<CornerJoint> const pieJoints = Detail::polygramPieCornerJoints(shape, pie);
    joints.insert(joints.end(), pieJoints.begin(), pieJoints.end());
    return joints;
}

[[nodiscard]] std::vector<CornerJoint> pathJoints(Data::GeometryPath const& path, Matrix4 const& placement) {
    std::vector<CornerJoint> joints;
    std::vector<std::vector<Point>> segments;
    for (Data::GeometrySubpath const& subpath : path.subpaths) {
        if (!subpath.complete()) {
            continue;
        }
        segments.clear();
        for (Data::GeometrySegment const& s : subpath.segments) {
            // Segments are half-open index ranges into the vertices. The order of begin and end is
            // tested first, so that the length is not computed for a reversed range. A range needs
            // two vertices to have a direction.
            if (s.end < s.begin || s.end > subpath.vertices.size() || s.end - s.begin < 2) {
                continue;
            }
            std::vector<Point> polygon;
            polygon.reserve(s.end - s.begin);
            for (std::uint32_t i = s.begin; i < s.end; ++i) {
                polygon.push_back(Matrix::transformPoint(subpath.vertices[i], placement));
            }
            segments.push_back(std::move(polygon));
        }
        if (segments.empty()) {
            continue;
        }
        bool const closed = subpath.closed();
        if (closed) {
            Point const first = segments.front().front();
            Point const last = segments.back().back();
            Point const gap = last - first;
            // The limit is on the squared distance and grows with the first point's distance from
            // the origin: about 1e-6 pixels near the origin, 1e-3 at (1000, 0). A wider gap gets a
            // straight closing segment, so that its two ends become separate joints.
            if (Vector::dot(gap, gap) > 1e-12 * std::max(1.0, Vector::dot(first, first))) {
                segments.push_back({last, first});
            }
        }
        auto const incoming = [](std::vector<Point> const& s) {
            Point const end = s.back();
            // Walks back past vertices equal to the end, which would give no direction: (0, 0),
            // (2, 0), (2, 0) gives (2, 0). A segment whose vertices all coincide gives the zero
            // vector.
            for (std::size_t i = s.size() - 1; i-- > 0;) {
                if (s[i] != end) {
                    return Point(end - s[i]);
                }
            }
            return Point{0.0, 0.0};
        };
        auto const outgoing = [](std::vector<Point> const& s) {
            Point const start = s.front();
            for (std::size_t i = 1; i < s.size(); ++i) {
                if (s[i] != start) {
                    return Point(s[i] - start);
                }
            }
            return Point{0.0, 0.0};
        };
        std::size_t const n = segments.size();
        // Joints lie between consecutive segments, never inside one, whose inner vertices are
        // passed over. Three segments give the pairs 0-1, 1-2 and 2-0 when closed, and the first
        // two when open. The empty check above keeps n - 1 from wrapping.
        std::size_t const pairs = closed ? n : n - 1;
        for (std::size_t k = 0; k < pairs; ++k) {
            std::vector<Point> const& a = segments[k];
            std::vector<Point> const& b = segments[(k + 1) % n];
            appendCornerJoint(joints, a.back(), incoming(a), outgoing(b));
        }
    }
    return joints;
}

} // namespace

// ---- Kind and parameters ------------------------------------------------------

template <typename Backend>
RasterShapeKind Node<Backend>::analyticShapeKind() const noexcept {
    // get_if answers null for another kind and for a valueless variant, so this function can be
    // noexcept; a valueless content gives None.
    if (auto const* c = std::get_if<kindIndex<Data::PageRectangleShape>>(&content)) {
        return fullPie(rectanglePie(c->startAngle, c->endAngle)) ? RasterShapeKind::Rectangle : RasterShapeKind::None;
    }
    if (auto const* c = std::get_if<kindIndex<Data::PageSuperellipseShape>>(&content)) {
        return fullPie(rectanglePie(c->startAngle, c->endAngle)) ? RasterShapeKind::Superellipse
                                                                 : RasterShapeKind::None;
    }
    if (auto const* c = std::get_if<kindIndex<Data::PagePolygonShape>>(&content)) {
        return fullPie(polygramPie(c->startAngle, c->endAngle)) ? RasterShapeKind::Polygram : RasterShapeKind::None;
    }
    if (auto const* c = std::get_if<kindIndex<Data::PageStarShape>>(&content)) {
        return fullPie(polygramPie(c->startAngle, c->endAngle)) ? RasterShapeKind::Polygram : RasterShapeKind::None;
    }
    return RasterShapeKind::None;
}

// The pie is not tested here: the angles go into the record, so a partial pie also yields bytes.
// Callers that need a full pie ask analyticShapeKind first.
template <typename Backend>
std::vector<std::byte> Node<Backend>::analyticShapeParameters(Matrix const& placement, double scale) const {
    if (auto const* c = std::get_if<kindIndex<Data::PageRectangleShape>>(&content)) {
        Math::double4 const radii{c->topLeftRadius, c->topRightRadius, c->bottomLeftRadius, c->bottomRightRadius};
        return recordBytes(
            rectangleShapeParameters(radii, c->cornerExponent, c->startAngle, c->endAngle, placement, scale));
    }
    if (auto const* c = std::get_if<kindIndex<Data::PageSuperellipseShape>>(&content)) {
        // A superellipse has no corner radii, so the raster scale plays no part in its record.
        return recordBytes(superellipseShapeParameters(c->exponent, c->startAngle, c->endAngle, placement));
    }
    if (auto const* c = std::get_if<kindIndex<Data::PagePolygonShape>>(&content)) {
        return recordBytes(
            polygonShapeParameters(c->points, c->cornerRadius, c->startAngle, c->endAngle, placement, scale));
    }
    if (auto const* c = std::get_if<kindIndex<Data::PageStarShape>>(&content)) {
        return recordBytes(starShapeParameters(c->points, c->incircleRadius, c->cornerRadius, c->wedgeRadius,
                                               c->startAngle, c->endAngle, placement, scale));
    }
    return {};
}

template <typename Backend>
void Node<Backend>::appendOutlineCorners(Matrix const& placement, double scale,
                                         std::vector<Shader::MaterialCorner>& corners) const {
    std::vector<CornerJoint> joints;
    if (auto const* c = std::get_if<kindIndex<Data::PageRectangleShape>>(&content)) {
        Math::double4 const radii{c->topLeftRadius, c->topRightRadius, c->bottomLeftRadius, c->bottomRightRadius};
        joints = rectangleJoints(radii, c->cornerExponent, rectanglePie(c->startAngle, c->endAngle), placement, scale);
    } else if (auto const* c = std::get_if<kindIndex<Data::PageSuperellipseShape>>(&content)) {
        joints = superellipseJoints(c->exponent, rectanglePie(c->startAngle, c->endAngle), placement);
    } else if (auto const* c = std::get_if<kindIndex<Data::PagePolygonShape>>(&content)) {
        // The inner points of a regular polygon lie on the middles of its edges, at cos(pi / n) of
        // the outer radius: 0.7071 for 4 points, 0.8660 for 6. The fallback constant is cos(pi /
        // 3) in double, a triangle's ratio, for fewer than three points.
        double const ratio = c->points >= 3 ? std::cos(std::numbers::pi / std::min(c->points, 1000))
                                            : 0.5000000000000001;
        joints = polygramJoints(c->points, ratio, c->cornerRadius <= 0.0, true, polygramPie(c->startAngle, c->endAngle),
                                placement, Detail::makePolygonPolygram(c->points, scale * c->cornerRadius, placement));
    } else if (auto const* c = std::get_if<kindIndex<Data::PageStarShape>>(&content)) {
        // clamp passes NaN through, as its comparisons are all false, so NaN is replaced by 0 in
        // the call below.
        double const ratio = std::clamp(c->incircleRadius, 0.0, 1.0);
        // A tip or a notch counts as sharp when its own radius is not positive; the two are
        // decided separately.
        joints = polygramJoints(c->points, std::isnan(ratio) ? 0.0 : ratio, c->cornerRadius <= 0.0,
                                c->wedgeRadius <= 0.0, polygramPie(c->startAngle, c->endAngle), placement,
                                Detail::makeStarPolygram(c->points, c->incircleRadius, scale * c->cornerRadius,
                                                         scale * c->wedgeRadius, placement));
    } else if (auto const* c = std::get_if<kindIndex<Data::PagePathShape>>(&content)) {
        if (c->content != nullptr) {
            joints = pathJoints(c->content->path, placement);
        }
    } else if (content.valueless_by_exception()) {
        // Every get_if above answers null for a valueless variant, so it would otherwise look like
        // a kind without an outline.
        throw std::bad_variant_access();
    }
    Detail::appendMaterialCorners(corners, joints);
}

using DefaultNode = Node<Foundation::GPU::DefaultBackend>;
// The definitions live in this source file, so each member needs its explicit instantiation here
// for other translation units to link.
template RasterShapeKind DefaultNode::analyticShapeKind() const noexcept;
template std::vector<std::byte> DefaultNode::analyticShapeParameters(Matrix const&, double) const;
template void DefaultNode::appendOutlineCorners(Matrix const&, double, std::vector<Shader::MaterialCorner>&) const;

} // namespace TarvoCore::Graphics::Document::Nodes
