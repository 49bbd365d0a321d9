/*
 * Fits a parallelogram around a group's shape children and returns the matrix that takes the unit
 * square onto it in raster pixels. A first pass over the children settles which axes to use, and a
 * second projects the shapes' corners onto those axes and keeps the extremes. The extremes and
 * axes then form the frame, which is scaled and shifted into the raster. Degenerate input leaves
 * early with an empty result.
 */
#include "TarvoCore/graphics/document/nodes/ContentFrame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Graphics::Document::Attachments {

namespace {

// Tests against this are written as !(x >= negligible), so that a NaN is refused as well.
constexpr double negligible = 1e-9;

template <typename Backend>
[[nodiscard]] bool isShape(Nodes::Node<Backend> const& node) noexcept {
    return node.compositing.contentForm == 1 && node.compositing.outputForm == 1;
}

} // namespace

template <typename Backend>
std::optional<Math::double4x4> contentFrameOf(Nodes::Node<Backend> const& node, double scale, Math::int2 origin) {
    Nodes::Node<Backend> const* start = &node;
    if (node.attachment) {
        if (Nodes::Node<Backend> const* root = node.attachment->inPlaceRoot()) {
            start = root;
        }
    }
    // The shape children, walked again below rather than listed.
    Nodes::Node<Backend> const* firstShape = nullptr;
    bool severalShapes = false;
    for (Nodes::Node<Backend> const& child : start->children) {
        if (isShape(child)) {
            // Only one shape or several matters for the axes, so the walk stops at the second.
            severalShapes = firstShape != nullptr;
            if (severalShapes) {
                break;
            }
            firstShape = &child;
        }
    }
    if (firstShape == nullptr) {
        return std::nullopt;
    }
    // A lone shape gives a box that follows its own rotation or skew. Several shapes share the
    // axes of the node passed in, even when the children come from an in-place root.
    Math::double4x4 const& axes = severalShapes ? node.modelMatrix : firstShape->modelMatrix;
    double const ax = axes(0, 0);
    double const ay = axes(0, 1);
    double const bx = axes(1, 0);
    double const by = axes(1, 1);
    double const la = std::hypot(ax, ay);
    double const lb = std::hypot(bx, by);
    if (!(la >= negligible) || !(lb >= negligible)) {
        return std::nullopt;
    }
    // Unit axes and their oblique coordinates: p = u·â + v·b̂.
    double const uax = ax / la, uay = ay / la, ubx = bx / lb, uby = by / lb;
    // For unit axes this is the sine of the angle between them, so the threshold does not depend
    // on the shapes' size.
    double const det = uax * uby - uay * ubx;
    if (!(std::abs(det) >= negligible)) {
        return std::nullopt;
    }
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (Nodes::Node<Backend> const& child : start->children) {
        if (!isShape(child)) {
            continue;
        }
        Nodes::Node<Backend> const* shape = &child;
        for (int corner = 0; corner < 4; ++corner) {
            // The two bits of corner give (0,0), (1,0), (0,1) and (1,1). Points are row vectors,
            // so translation sits in row 3 of the matrices.
            Math::double4 const p = Math::double4{static_cast<double>(corner & 1), static_cast<double>(corner >> 1),
                                                  0.0, 1.0} *
                                    shape->modelMatrix;
            // Cramer's rule for the oblique coordinates. With axes (1, 0) and (0.6, 0.8), det is
            // 0.8 and the point (1.6, 0.8) gives u = 1 and v = 1.
            double const u = (p[0] * uby - p[1] * ubx) / det;
            double const v = (uax * p[1] - uay * p[0]) / det;
            lo[0] = std::min(lo[0], u);
            hi[0] = std::max(hi[0], u);
            lo[1] = std::min(lo[1], v);
            hi[1] = std::max(hi[1], v);
        }
    }
    if (!(hi[0] - lo[0] >= negligible) || !(hi[1] - lo[1] >= negligible)) {
        return std::nullopt;
    }
    Math::double4x4 frame = Math::double4x4::identity();
    // Rows 0 and 1 are the box's edge vectors and row 3 its low corner, so (0,0) lands on that
    // corner and (1,1) on the opposite one.
    frame(0, 0) = (hi[0] - lo[0]) * uax;
    frame(0, 1) = (hi[0] - lo[0]) * uay;
    frame(1, 0) = (hi[1] - lo[1]) * ubx;
    frame(1, 1) = (hi[1] - lo[1]) * uby;
    frame(3, 0) = lo[0] * uax + lo[1] * ubx;
    frame(3, 1) = lo[0] * uay + lo[1] * uby;
    Math::double4x4 raster = Math::double4x4::identity();
    raster(0, 0) = scale;
    raster(1, 1) = scale;
    // The origin is in pixels already and is subtracted after scaling: at scale 2 with origin 10,
    // x = 7 becomes 4.
    raster(3, 0) = -static_cast<double>(origin[0]);
    raster(3, 1) = -static_cast<double>(origin[1]);
    return Math::Matrix::then(frame, raster);
}

template std::optional<Math::double4x4>
contentFrameOf<Foundation::GPU::DefaultBackend>(Nodes::Node<Foundation::GPU::DefaultBackend> const&, double,
                                                Math::int2);

} // namespace TarvoCore::Graphics::Document::Attachments
