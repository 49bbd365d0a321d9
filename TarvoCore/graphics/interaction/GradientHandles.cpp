// The gradient handles' hit test, their unit-space arithmetic and the edits
// their drags write. Sections: numbers; placing; the hit test; drag steps;
// the edits.

#include "TarvoCore/graphics/interaction/GradientHandles.hpp"

#include "TarvoCore/graphics/interaction/GradientHandleEdits.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace TarvoCore::Graphics::Interaction::Support {

namespace {

namespace Math = Foundation::Math;
namespace Matrix = Foundation::Math::Matrix;
using Foundation::Hash::Key;
using Math::double2;
using Math::double4x4;
using Topology = Enum::GeometryTopology;
using Interpolation = Enum::ColorInterpolation;

[[nodiscard]] bool isTopology(std::uint32_t value, Topology topology) noexcept {
    return value == static_cast<std::uint32_t>(topology);
}

// |x| below 2^-52 plus 2^-50 |x|.
[[nodiscard]] bool isNearlyZero(double x) noexcept {
    // The relative term is far too small to matter for large numbers, so in effect this holds only
    // for |x| up to about 2.2e-16. A NaN compares false and counts as not nearly zero.
    return std::abs(x) < std::ldexp(1.0, -52) + std::ldexp(std::abs(x), -50);
}

[[nodiscard]] double lengthOf(double2 v) noexcept {
    return std::hypot(v[0], v[1]);
}

[[nodiscard]] double2 mapPoint(double2 p, const double4x4& m) noexcept {
    return Matrix::transformPoint(p, m);
}

[[nodiscard]] bool contains(const std::vector<Key>& keys, Key key) noexcept {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Points into the layer's own content, so writes through it change the layer. It is null when the
// layer holds another kind of content, and the edits below then return false having changed
// nothing.
[[nodiscard]] Data::MaterialGradientGenerator* gradientOf(Data::MaterialLayer& layer) noexcept {
    return std::get_if<Data::MaterialGradientGenerator>(&layer.content);
}

// A plain value with a fresh key in place of whatever the expression held.
void setValue(Data::ExpressionVariant& expression, double value) {
    expression = Data::makeExpression(value);
}

// The transform composed with the angles given in degrees.
[[nodiscard]] double4x4 composeInDegrees(Matrix::CenterTransform<double> t) noexcept {
    // The transform comes in by value, so the conversion leaves the caller's copy in degrees,
    // which is the unit drags and the document work in.
    for (std::size_t i = 0; i < 6; ++i) {
        t.shear[i] = Math::Scalar::radians(t.shear[i]);
    }
    t.rotate.angle = Math::Scalar::radians(t.rotate.angle);
    return Matrix::composeCenterTransform(t);
}

} // namespace

// ---- Numbers ---------------------------------------------------------------------

namespace Detail {

double toThreeDecimals(double value) noexcept {
    return std::round(value * 1000.0) / 1000.0;
}

// Inverts the upper 3x3 part by cofactors and takes the translation from row 3; column 3 is
// presumed to be (0, 0, 0, 1) and is not read. With a determinant of exactly zero the linear part
// stays the identity and only the translation is negated, so the result is then no true inverse.
double4x4 affineInverseOf(const double4x4& m) noexcept {
    const double a = m(0, 0), b = m(0, 1), c = m(0, 2);
    const double d = m(1, 0), e = m(1, 1), f = m(1, 2);
    const double g = m(2, 0), h = m(2, 1), i = m(2, 2);
    const double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const double det = a * c00 + b * c01 + c * c02;
    double4x4 result = double4x4::identity();
    if (det != 0.0) {
        // The adjugate (transposed cofactors) over the determinant.
        result(0, 0) = c00 / det;
        result(1, 0) = c01 / det;
        result(2, 0) = c02 / det;
        result(0, 1) = -(b * i - c * h) / det;
        result(1, 1) = (a * i - c * g) / det;
        result(2, 1) = -(a * h - b * g) / det;
        result(0, 2) = (b * f - c * e) / det;
        result(1, 2) = -(a * f - c * d) / det;
        result(2, 2) = (a * e - b * d) / det;
    }
    // From p' = p·A + t follows p = p'·A⁻¹ - t·A⁻¹, so this has to run after the linear part is
    // filled in. With scale 2 and translation 10 the inverse has scale 0.5 and translation -5: 14
    // goes back to 7 - 5 = 2.
    for (std::size_t col = 0; col < 3; ++col) {
        double sum = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            sum += m(3, k) * result(k, col);
        }
        result(3, col) = -sum;
    }
    return result;
}

// ---- Placing ---------------------------------------------------------------------

double2 placeVertex(std::uint32_t topology, double2 value) noexcept {
    // Only cellular gradients use both components; the others place a vertex by value[0] alone.
    // movedValues undoes these mappings, so a factor changed here must change there too.
    switch (static_cast<Topology>(topology)) {
    case Topology::Axial:
        return {value[0], 0.5};
    case Topology::Radial:
    case Topology::Contour:
        // Value 0 sits at the centre and value 1 at the right edge of the unit square, so one step
        // of value covers half a step of unit space.
        return {0.5 + 0.5 * value[0], 0.5};
    case Topology::Angular: {
        // The value counts turns from the positive x axis towards smaller y. A value of 0.25 gives
        // a cosine of 0 and a sine of 1, hence (0.5, 0.05). turnOf is the inverse.
        const double turn = 2.0 * std::numbers::pi * value[0];
        return {0.5 + 0.45 * std::cos(turn), 0.5 - 0.45 * std::sin(turn)};
    }
    case Topology::Cellular:
        return value;
    }
    // Reached by a stored number that matches no enumerator; such a vertex is placed as if its
    // gradient were cellular.
    return value;
}

std::optional<double> ringRadiusOf(std::uint32_t topology, std::uint32_t interpolation, double radius,
                                   double exponent) noexcept {
    if (!isTopology(topology, Topology::Cellular)) {
        return std::nullopt;
    }
    switch (static_cast<Interpolation>(interpolation)) {
    case Interpolation::Gaussian:
    case Interpolation::Blobs:
        return std::max(0.001, radius);
    case Interpolation::Shepard:
        // Shepard vertices have no radius of their own, so the exponent is shown as one: exponent
        // 2 gives 0.1, and the ring stays between 0.005 and 0.5. The sign is dropped. applyRings
        // divides by the same 0.05, so the two must stay in step.
        return std::clamp(std::abs(exponent), 0.1, 10.0) * 0.05;
    default:
        return std::nullopt;
    }
}

void placePieces(GradientHost& host) {
    // Needs gradientToCanvas, topology and the units of the vertices to be set already. Tracks,
    // rings, origin and end are emptied first, so a second call on the same host adds no
    // duplicates.
    const double4x4& m = host.gradientToCanvas;
    for (GradientHostVertex& vertex : host.vertices) {
        vertex.canvas = mapPoint(vertex.unit, m);
    }
    host.tracks.clear();
    host.rings.clear();
    host.origin.reset();
    host.end.reset();
    switch (static_cast<Topology>(host.topology)) {
    case Topology::Axial:
        host.tracks.push_back({mapPoint(axialStart, m), mapPoint(radialRim, m)});
        host.origin = mapPoint(axialStart, m);
        host.end = mapPoint(radialRim, m);
        break;
    case Topology::Angular:
        // Rings stay in unit space, unlike tracks, because a circle there may become an ellipse on
        // the canvas. The radius matches the 0.45 at which placeVertex sets angular vertices.
        host.rings.push_back({radialCentre, 0.45});
        host.origin = mapPoint(radialCentre, m);
        break;
    case Topology::Radial:
        host.tracks.push_back({mapPoint(radialCentre, m), mapPoint(radialRim, m)});
        host.rings.push_back({radialCentre, 0.5});
        host.origin = mapPoint(radialCentre, m);
        host.end = mapPoint(radialRim, m);
        break;
    case Topology::Contour:
        host.tracks.push_back({mapPoint(radialCentre, m), mapPoint(radialRim, m)});
        break;
    case Topology::Cellular:
        break;
    }
}

double turnOf(double2 unit) noexcept {
    // The distance from the centre plays no part, only the direction. At the centre itself there
    // is no direction, and the answer is 0.
    const double x = unit[0] - 0.5;
    const double y = unit[1] - 0.5;
    if (isNearlyZero(x) && isNearlyZero(y)) {
        return 0.0;
    }
    const double turn = std::atan2(-y, x) / (2.0 * std::numbers::pi);
    const double fraction = turn - std::floor(turn);
    // A tiny negative turn such as -1e-20 minus its floor rounds to exactly 1.0; mapping that to 0
    // keeps the result in [0, 1).
    return fraction >= 1.0 ? 0.0 : fraction;
}

} // namespace Detail

// ---- The hit test ----------------------------------------------------------------

std::optional<GradientHandles::Hit> GradientHandles::hoverAt(double2 point) const {
    if (hosts.empty()) {
        return std::nullopt;
    }
    // Measured in canvas units against a radius the refresh has divided by the zoom, so the hit
    // area keeps its size on screen. A point exactly on the radius counts.
    const auto within = [&](double2 handle) { return lengthOf(handle - point) <= vertexRadius; };
    // Selected vertices first, then the others.
    for (const bool selected : {true, false}) {
        // Within one pass the first match in host and vertex order wins, not the nearest one.
        for (std::size_t h = 0; h < hosts.size(); ++h) {
            for (const GradientHostVertex& vertex : hosts[h].vertices) {
                if (contains(selectedVertexKeys, vertex.key) == selected && within(vertex.canvas)) {
                    return Hit{GradientHandleKind::Vertex, h, vertex.key, vertex.canvas};
                }
            }
        }
    }
    // Tested only after the vertices of every host, so a vertex lying on an origin or an end can
    // still be picked.
    for (std::size_t h = 0; h < hosts.size(); ++h) {
        if (hosts[h].origin && within(*hosts[h].origin)) {
            return Hit{GradientHandleKind::Origin, h, Key{}, *hosts[h].origin};
        }
        if (hosts[h].end && within(*hosts[h].end)) {
            return Hit{GradientHandleKind::End, h, Key{}, *hosts[h].end};
        }
    }
    // The nearest ring, by its distance in canvas units to first order.
    std::optional<Hit> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t h = 0; h < hosts.size(); ++h) {
        const GradientHost& host = hosts[h];
        const double2 q = mapPoint(point, host.canvasToGradient);
        const double4x4& j = host.canvasToGradient;
        for (const GradientHostVertex& vertex : host.vertices) {
            if (!vertex.hasRing) {
                continue;
            }
            const double2 offset = q - vertex.unit;
            const double d = lengthOf(offset);
            // At the vertex itself the direction is undefined, so the x axis stands in and avoids
            // a division by zero.
            const double2 u = d == 0.0 ? double2{1.0, 0.0} : offset / d;
            // The gradient of the unit distance with respect to the canvas point.
            const double2 slope{j(0, 0) * u[0] + j(0, 1) * u[1], j(1, 0) * u[0] + j(1, 1) * u[1]};
            const double slopeLength = lengthOf(slope);
            // Dividing by the slope turns a unit distance into a canvas distance. If the unit
            // square covers 200 canvas units the slope is 0.005; a point at unit distance 0.12
            // from a ring of radius 0.1 is then 0.02 / 0.005 = 4 canvas units away. A zero slope
            // gives infinity, which exceeds any finite tolerance.
            const double distance = slopeLength == 0.0 ? std::numeric_limits<double>::infinity()
                                                       : std::abs(d - vertex.ringRadius) / slopeLength;
            // On equal distances the later ring replaces the earlier one.
            if (distance <= ringTolerance && distance <= bestDistance) {
                bestDistance = distance;
                best = Hit{GradientHandleKind::Ring, h, vertex.key, point};
            }
        }
    }
    return best;
}

// ---- Drag steps ------------------------------------------------------------------

namespace Detail {

GradientValues movedValues(const GradientHost& host, const GradientHandles::Drag& drag, double2 q) {
    // The move is measured from the grab point and added to the start values, not to the last
    // step's result, so rounding does not build up over a drag.
    const double2 grab = drag.grab;
    double du = 0.0;
    double dv = 0.0;
    const bool angular = isTopology(host.topology, Topology::Angular);
    const bool cellular = isTopology(host.topology, Topology::Cellular);
    switch (static_cast<Topology>(host.topology)) {
    case Topology::Axial:
        du = q[0] - grab[0];
        break;
    case Topology::Radial:
    case Topology::Contour:
        // Doubled to undo the half scale of placeVertex: moving 0.1 in unit space changes the
        // value by 0.2.
        du = 2.0 * (q[0] - grab[0]);
        break;
    case Topology::Cellular:
        du = q[0] - grab[0];
        dv = q[1] - grab[1];
        break;
    case Topology::Angular: {
        const double turn = turnOf(q) - turnOf(grab);
        // Takes the short way round across the seam: from a turn of 0.95 to 0.05 the difference is
        // -0.9, and minus its rounded value -1 that leaves 0.1.
        du = turn - std::round(turn);
        break;
    }
    }
    if (!angular) {
        // No vertex leaves the unit range: the move stops at the first edge.
        for (const auto& [key, value] : drag.startValues) {
            // All vertices share one move, so their spacing survives. With starts 0.2 and 0.9 and
            // a move of 0.3, the second vertex cuts it to 0.1, giving 0.3 and 1.0. The min and max
            // with 0 keep the bounds in order and stop a start value already out of range from
            // forcing a move.
            du = std::clamp(du, std::min(0.0, -value[0]), std::max(0.0, 1.0 - value[0]));
            dv = std::clamp(dv, std::min(0.0, -value[1]), std::max(0.0, 1.0 - value[1]));
        }
    }
    GradientValues moved;
    moved.reserve(drag.startValues.size());
    for (const auto& [key, value] : drag.startValues) {
        double x = toThreeDecimals(value[0] + du);
        double y = 0.0;
        if (angular) {
            // Angular values wrap instead of stopping: 1.1 becomes 0.1 and -0.3 becomes 0.7.
            x -= std::floor(x);
            if (x >= 1.0) {
                x = 0.0;
            }
        } else {
            y = toThreeDecimals(value[1] + dv);
            x = std::clamp(x, 0.0, 1.0);
            y = std::clamp(y, 0.0, 1.0);
        }
        moved.emplace_back(key, double2{x, y});
    }
    return moved;
}

std::optional<GradientRadii> movedRings(const GradientHost& host, const GradientHandles::Drag& drag, double2 q) {
    // The host may have been rebuilt since the drag began, so the vertex is looked up by key;
    // without it there is no centre to measure from and no result.
    const auto vertex = std::find_if(host.vertices.begin(), host.vertices.end(),
                                     [&](const GradientHostVertex& v) { return v.key == drag.hit.vertexKey; });
    if (vertex == host.vertices.end()) {
        return std::nullopt;
    }
    // The change in the pointer's distance from the dragged vertex is added to every selected
    // ring. Grabbed at 0.10 and pulled to 0.13, rings of 0.1 and 0.2 become 0.13 and 0.23.
    const double delta = lengthOf(q - vertex->unit) - lengthOf(drag.grab - vertex->unit);
    GradientRadii moved;
    moved.reserve(drag.startRings.size());
    for (const auto& [key, radius] : drag.startRings) {
        moved.emplace_back(key, toThreeDecimals(std::max(0.001, radius + delta)));
    }
    return moved;
}

// The point h lies in the space where the gradient's own transform acts, the same space as
// pivotParent and centreParent. Angles and shears stay in degrees throughout.
Matrix::CenterTransform<double> movedTransform(const GradientHost& host, const GradientHandles::Drag& drag, double2 h) {
    const Matrix::CenterTransform<double>& start = drag.startTransform;
    const bool axial = isTopology(host.topology, Topology::Axial);
    // Here the origin is the centre, so dragging it only translates. An axial origin is one end of
    // the track and goes on to the pivot path below.
    if (drag.hit.kind == GradientHandleKind::Origin && !axial) {
        Matrix::CenterTransform<double> moved = start;
        moved.translate[0] += h[0] - drag.centreParent[0];
        moved.translate[1] += h[1] - drag.centreParent[1];
        return moved;
    }
    // The pivot stays put; the handle lands on h.
    const double du = drag.handleUnit[0] - drag.pivotUnit[0];
    if (isNearlyZero(du)) {
        return start;
    }
    // This is the vector the unit x axis has to map to. When the handle lies left of the pivot du
    // is negative, and the division turns the vector back to point along positive x.
    const double2 d = (h - drag.pivotParent) / du;
    const double length = lengthOf(d);
    if (length <= 1e-9) {
        return start;
    }
    // Keeping the ratio of y to x scale lets the gradient grow evenly with the drag. A start x
    // scale of nearly zero has no usable ratio, so 1 is taken.
    const double ratio = isNearlyZero(start.scale[0]) ? 1.0 : start.scale[1] / start.scale[0];
    Matrix::CenterTransform<double> shape = start;
    // Composed with x scale 1, no rotation and no translation, the first row shows the length and
    // direction the x axis has before the drag's own scale and angle are applied. Both are then
    // measured against it.
    shape.scale = {1.0, ratio, start.scale[2]};
    shape.rotate.angle = 0.0;
    shape.translate = {};
    const double4x4 a = composeInDegrees(shape);
    const double2 axis{a(0, 0), a(0, 1)};
    const double n = lengthOf(axis);
    if (n <= 1e-9) {
        return start;
    }
    shape.scale[0] = length / n;
    shape.scale[1] = ratio * shape.scale[0];
    const double theta = Math::Scalar::degrees(std::atan2(d[1], d[0]) - std::atan2(axis[1], axis[0]));
    const double2 direction = d / length;
    const auto alignment = [&](double angle) {
        Matrix::CenterTransform<double> turned = shape;
        turned.rotate.angle = angle;
        const double4x4 c = composeInDegrees(turned);
        const double2 x{c(0, 0), c(0, 1)};
        const double xLength = lengthOf(x);
        return xLength == 0.0 ? -std::numeric_limits<double>::infinity()
                              : (x[0] * direction[0] + x[1] * direction[1]) / xLength;
    };
    // Both signs are composed and the one whose x axis lies closer to the wanted direction is
    // kept, so the result does not depend on which way a positive angle turns.
    shape.rotate.angle = alignment(theta) >= alignment(-theta) ? theta : -theta;
    const double4x4 c = composeInDegrees(shape);
    // The translation comes last because it depends on the final scale and angle: the pivot is
    // mapped without translation, and the gap to pivotParent is what puts it back in place.
    const double2 placed = mapPoint(drag.pivotUnit, c);
    Matrix::CenterTransform<double> moved = shape;
    moved.translate = {drag.pivotParent[0] - placed[0], drag.pivotParent[1] - placed[1], start.translate[2]};
    return moved;
}

// ---- The edits -------------------------------------------------------------------

bool applyValues(Data::MaterialLayer& layer, std::span<const std::pair<Key, double2>> values) {
    Data::MaterialGradientGenerator* gradient = gradientOf(layer);
    if (gradient == nullptr) {
        return false;
    }
    // Only cellular gradients get their y written; for the others the stored y, expression
    // included, stays as it was.
    const bool cellular = gradient->topology == Topology::Cellular;
    bool matched = false;
    for (auto& vertex : gradient->vertexList) {
        if (!vertex) {
            continue;
        }
        for (const auto& [key, value] : values) {
            if (key != vertex->key) {
                continue;
            }
            setValue(vertex->position.x, value[0]);
            if (cellular) {
                setValue(vertex->position.y, value[1]);
            }
            matched = true;
        }
    }
    return matched;
}

bool applyRings(Data::MaterialLayer& layer, std::span<const std::pair<Key, double>> radii) {
    Data::MaterialGradientGenerator* gradient = gradientOf(layer);
    if (gradient == nullptr) {
        return false;
    }
    // Read from the document's gradient, not the host, and it decides which single field is
    // written: the exponent for Shepard, the radius otherwise.
    const bool shepard = gradient->interpolation == Interpolation::Shepard;
    bool matched = false;
    for (auto& vertex : gradient->vertexList) {
        if (!vertex) {
            continue;
        }
        for (const auto& [key, value] : radii) {
            if (key != vertex->key) {
                continue;
            }
            double r = std::max(0.001, value);
            if (shepard) {
                // The inverse of the Shepard case in ringRadiusOf: a ring of 0.1 is stored as
                // exponent 2, and the smallest radius 0.001 gives 0.02, which is raised to 0.1.
                r = std::clamp(r / 0.05, 0.1, 10.0);
            }
            setValue(shepard ? vertex->exponent : vertex->radius, toThreeDecimals(r));
            matched = true;
        }
    }
    return matched;
}

bool applyTransform(Data::MaterialLayer& layer, const Matrix::CenterTransform<double>& transform) {
    Data::MaterialGradientGenerator* gradient = gradientOf(layer);
    if (gradient == nullptr) {
        return false;
    }
    // Shears and the z components are not written, as movedTransform carries them over from the
    // start unchanged. The angle goes in as degrees, and unlike vertex values nothing is rounded.
    Data::ImageTransform& target = gradient->transform;
    setValue(target.scale.x, transform.scale[0]);
    setValue(target.scale.y, transform.scale[1]);
    setValue(target.centerRotate.angle, transform.rotate.angle);
    setValue(target.translate.x, transform.translate[0]);
    setValue(target.translate.y, transform.translate[1]);
    return true;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
