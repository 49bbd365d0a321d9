#pragma once
// The handle drags of a creation (included by CreateInteraction.hpp): the
// scale drag sizes the new layer from where the pointer went down to where
// it is (drag-to-size), the translate drag moves it, and the hover answer
// only moves the snapping indicators.
//
//   TransformScaleResponse r = mode.transformInteractionScale(point, {.shouldCenterItems = true});
//   // r.scale = (|w|, |h|, 0), r.position = the box's lower corner, z 0
//
// Drag-to-size: the snapped pointer minus the anchor is the box's diagonal,
// made square (each sign kept) when constrained, limited to ±16384 (±8192
// for a centred drag, whose box spans both sides of the anchor), and never
// thinner than 2^-10 on an axis. Each step applies, as one delta, what
// carries the selection frame onto that box. A line guide's steps move it
// instead, by how far the pointer went since the last step.
//
// Failure contract: without a creation, or when its layer was removed
// (reported once), the steps answer zeros and change nothing. A gone
// controller throws std::bad_weak_ptr where it is first locked.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace TarvoCore::Graphics::Interaction::Base {

namespace Detail {

// The box matrix of two corners: axes (w, 0, 0), (0, h, 0), (0, 0, 1) and
// the smaller corner as origin (z 0).
[[nodiscard]] inline Foundation::Math::Matrix::matrix<double, 4, 4>
createBoxMatrix(const Foundation::Math::Vector::vec<double, 2>& a, const Foundation::Math::Vector::vec<double, 2>& b) {
    auto box = Foundation::Math::Matrix::matrix<double, 4, 4>::identity();
    const double x = std::min(a[0], b[0]);
    const double y = std::min(a[1], b[1]);
    box(0, 0) = std::max(a[0], b[0]) - x;
    box(1, 1) = std::max(a[1], b[1]) - y;
    box(3, 0) = x;
    box(3, 1) = y;
    return box;
}

// Whether some axis row of the frame has all three components below 2^-10.
[[nodiscard]] inline bool hasCollapsedAxis(const Foundation::Math::Matrix::matrix<double, 4, 4>& frame) noexcept {
    for (std::size_t row = 0; row < 3; ++row) {
        bool collapsed = true;
        for (std::size_t column = 0; column < 3; ++column) {
            collapsed = collapsed && std::abs(frame(row, column)) < createMinimumExtent;
        }
        if (collapsed) {
            return true;
        }
    }
    return false;
}

} // namespace Detail

template <typename Backend, typename DocumentController>
HoverInfoResponse CreateInteraction<Backend, DocumentController>::hoverInfo(const Vector3& location) {
    if (!create) {
        static_cast<void>(this->snappingController.lock()->snapAt(this->documentPlanePoint(location), {}, {}, {}));
    }
    return {};
}

template <typename Backend, typename DocumentController>
void CreateInteraction<Backend, DocumentController>::applyCreateDelta(const IndexPathList& paths,
                                                                      const Matrix4& delta) {
    if (Foundation::Math::Matrix::isIdentity(delta)) {
        return;
    }
    this->documentController.lock()->deltaTransformAt(paths, delta);
    this->deltaTransformChanged(delta);
}

template <typename Backend, typename DocumentController>
TransformScaleResponse CreateInteraction<Backend, DocumentController>::transformInteractionScale(
    const Vector3& location, const TransformFlags& flags) {
    using Foundation::Math::Matrix::translation;
    constexpr double m = Detail::createMinimumExtent;
    if (!create) {
        return {};
    }
    // The one path of the layer being made, kept in the list the snap and
    // the step take.
    HeldStepPaths held(stepPaths_);
    IndexPathList& paths = held.paths;
    if (!fillStepPaths(paths)) {
        return {};
    }
    const IndexPath& path = paths.front();
    // The snap leaves out the layer being made, which the step then moves.
    const Vector2 s = this->snappingController.lock()->snapAt(this->documentPlanePoint(location), {}, paths, {});
    Create& c = *create;
    Vector2 v = s - c.anchor;
    const auto lowerCorner = [&] {
        return Vector3{std::min(c.end[0], c.start[0]), std::min(c.end[1], c.start[1]), 0.0};
    };

    if (c.translateOnly) {
        const Vector2 step = s - c.end;
        c.anchor = c.anchor + step;
        c.start = c.start + step;
        c.end = c.end + step;
        applyCreateDelta(paths, translation(Vector3{step[0], step[1], 0.0}));
        return {.scale = Vector3{v[0], v[1], 0.0}, .position = lowerCorner()};
    }

    if (flags.shouldConstrainItems) {
        const double side = std::max(std::abs(v[0]), std::abs(v[1]));
        v = Vector2{std::copysign(side, v[0]), std::copysign(side, v[1])};
    }
    const double limit = flags.shouldCenterItems ? Detail::createCentredLimit : Detail::createLimit;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        v[axis] = std::clamp(v[axis], -limit, limit);
    }
    c.sized = std::abs(v[0]) >= m || std::abs(v[1]) >= m;
    Vector2 a = v;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        // NaN fails the test and becomes the smallest extent too.
        if (!(std::abs(a[axis]) >= m)) {
            a[axis] = a[axis] < 0.0 ? -m : m;
        }
    }
    c.start = c.anchor;
    c.end = c.anchor + a;
    if (flags.shouldCenterItems) {
        c.start = c.anchor - a;
        a = a * 2.0;
    }

    Matrix4 frame = this->selectionMatrix();
    if (Detail::hasCollapsedAxis(frame)) {
        this->documentController.lock()->fixSingularTransformAt(path, Vector3{m, m, 1.0});
        frame = this->selectionMatrix();
    }
    const Matrix4 delta = Foundation::Math::Matrix::affineInverse(frame) * Detail::createBoxMatrix(c.start, c.end);
    applyCreateDelta(paths, delta);
    return {.scale = Vector3{std::abs(a[0]), std::abs(a[1]), 0.0}, .position = lowerCorner()};
}

template <typename Backend, typename DocumentController>
TransformTranslateResponse CreateInteraction<Backend, DocumentController>::transformInteractionTranslate(
    const Vector3& location, const TransformFlags&) {
    if (!create) {
        return {};
    }
    HeldStepPaths held(stepPaths_);
    IndexPathList& paths = held.paths;
    if (!fillStepPaths(paths)) {
        return {};
    }
    Create& c = *create;
    const Vector2 d = this->documentPlanePoint(location);
    const std::array<Vector2, 2> moving{d, d + (c.anchor - c.end)};
    const Vector2 s = this->snappingController.lock()->snapAt(d, moving, paths, {});
    const Vector2 step = s - c.end;
    c.anchor = c.anchor + step;
    c.start = c.start + step;
    c.end = c.end + step;
    applyCreateDelta(paths, Foundation::Math::Matrix::translation(Vector3{step[0], step[1], 0.0}));
    const Matrix4 frame = this->selectionMatrix();
    return {.hint = 0,
            .position = Foundation::Math::Matrix::translationPart(frame),
            .size = Foundation::Math::Matrix::recoverScale(Foundation::Math::Matrix::linearPart(frame))};
}

} // namespace TarvoCore::Graphics::Interaction::Base
