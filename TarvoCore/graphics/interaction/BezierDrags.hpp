#pragma once
// The drags of the edit tool on the paths the Bézier editor edits: a control
// drag pulls one handle, a vertex drag moves the selected vertices (or whole
// paths), an endpoint drag is a vertex drag that may close its subpath or
// join it to another on release, and a segment drag moves the selected
// vertices while the pointer holds a segment.
//
//   std::unique_ptr<BezierInteraction<Backend>> drag = makeBezierInteraction(editor, press);
//   drag->begin(press, flags);
//   // each step: snap against drag->stationaryPoints(), then
//   if (auto next = drag->transition(q, flags)) { drag = std::move(next); }
//   std::int32_t hint = drag->translate(q, flags);   // 1 may join, 2 may close
//   drag->end(flags);                                 // then tidy and write back
//
// Every position is in the space of the editor's paths. Each step turns the
// pointer into a translation of the editor's points; with the constrain flag
// the dragged point moves along a direction fixed at the first step that
// leaves the anchor (a multiple of 45 degrees, or a control's own handle
// direction when that lies closer to the pointer), and at the first step
// after the constraint is let go it jumps back under the pointer. The modify
// flag held at the press converts the pressed vertex: dragged, it pulls a
// symmetrical handle out of it; clicked, it swaps corner and symmetrical.
//
// Sections: the base and the direction constraint; the control drag; the
// vertex drag; the endpoint drag; the segment drag; making a drag.
//
// Failure contract: nothing throws except for exhausted memory. A locator
// that no longer resolves makes a step move nothing, a transition make no
// drag and an end skip its conversion or merge.

#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/geometry/GeometryVertexConversion.hpp"
#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

namespace Detail {

using DragPoint = Data::GeometryPoint;

// |v| < 2^-52 + 2^-50·|v|.
[[nodiscard]] inline bool isDragNearlyZero(double v) noexcept {
    const double a = std::abs(v);
    return a < 0x1p-52 + a * 0x1p-50;
}
[[nodiscard]] inline bool isDragNearlyZero(const DragPoint& v) noexcept {
    return isDragNearlyZero(v[0]) && isDragNearlyZero(v[1]);
}

// The vector scaled to unit length; zero when its length is nearly zero.
[[nodiscard]] inline DragPoint normalisedOrZero(const DragPoint& v) noexcept {
    const double length = std::hypot(v[0], v[1]);
    return isDragNearlyZero(length) ? DragPoint{0.0, 0.0} : DragPoint{v[0] / length, v[1] / length};
}

// The translation by (dx, dy, 0).
[[nodiscard]] inline Data::GeometryMatrix dragTranslation(const DragPoint& delta) noexcept {
    return Foundation::Math::Matrix::translation(Foundation::Math::Vector::vec<double, 3>{delta[0], delta[1], 0.0});
}

// Whether the subpath's first and last points are one: closed by "Z" and
// within 2^-16 (squared, with the relative term).
[[nodiscard]] inline bool hasDragLoopEnds(const Data::GeometrySubpath& subpath) noexcept {
    return hasRepeatedEnd(subpath, 0x1p-16);
}

// The vertex that owns a control point: of the first segment of three or
// more points that has the control next to one of its ends, the start
// vertex for the control after the start (a quadratic's lone control
// included), else the end vertex.
template <typename Editor>
[[nodiscard]] std::optional<BezierEditorVertexLocator> nearestVertexLocatorAt(const Editor& editor,
                                                                             const BezierEditorVertexLocator& control) {
    const Data::GeometrySubpath* subpath =
        editor.subpathAt({control.path, Data::GeometrySubpathLocator{control.vertex.subpath}});
    if (subpath == nullptr) {
        return std::nullopt;
    }
    const std::size_t c = control.vertex.vertex.value();
    const std::size_t count = subpath->segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        const Data::GeometrySegment range = subpath->segments[k];
        if (range.size() < 3) {
            continue;
        }
        if (c == std::size_t{range.begin} + 1) {
            return BezierEditorVertexLocator{control.path, {control.vertex.subpath, Data::GeometryVertexIndex{range.begin}}};
        }
        if (c + 2 == std::size_t{range.end}) {
            return BezierEditorVertexLocator{control.path,
                                             {control.vertex.subpath, Data::GeometryVertexIndex{range.end - 1u}}};
        }
    }
    return std::nullopt;
}

// Runs `visit(subpath)` on every subpath of every item whose attribute list
// is as long as its point list and not empty, in the editor's order.
template <typename Editor, typename Visit>
void forEachDragSubpath(const Editor& editor, Visit&& visit) {
    for (const BezierEditorItem& item : editor.items) {
        for (const Data::GeometrySubpath& subpath : item.path.subpaths) {
            if (subpath.vertices.empty() || subpath.attributes.size() != subpath.vertices.size()) {
                continue;
            }
            visit(subpath);
        }
    }
}

} // namespace Detail

// ---- The base ---------------------------------------------------------------------------

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierInteraction {
public:
    using Editor = BezierEditor<Backend, DocumentController>;
    using Point = Data::GeometryPoint;
    using Box = BezierEditorItem::Box;
    using Flags = Base::TransformFlags;

    explicit BezierInteraction(Editor& edited) noexcept : editor(edited) {}
    BezierInteraction(const BezierInteraction&) = default;
    BezierInteraction& operator=(const BezierInteraction&) = delete;
    virtual ~BezierInteraction() = default;

    [[nodiscard]] virtual std::unique_ptr<BezierInteraction> clone() const = 0;
    virtual void begin(const Point& position, const Flags& flags) = 0;
    // A drag that replaces this one from this step on (already begun), or
    // nothing when this drag stays.
    [[nodiscard]] virtual std::unique_ptr<BezierInteraction> transition(const Point& position, const Flags& flags) = 0;
    // 0 nothing, 1 an end of another open subpath under the pointer, 2 the
    // other end of the dragged end's own subpath under the pointer.
    virtual std::int32_t translate(const Point& position, const Flags& flags) = 0;
    // Whether the release changed the path or the vertex selection.
    virtual bool end(const Flags& flags) = 0;
    // The snapping targets of the drag: the points that do not move.
    [[nodiscard]] virtual std::span<const Point> stationaryPoints() const { return {}; }
    // The box of the moving points: here, of every selected point.
    [[nodiscard]] virtual std::optional<Box> movingBoundingBox() const { return selectedPointsBox(); }

    // The direction a constrained drag follows, chosen once at the first
    // constrained step whose delta is not nearly zero and dropped when the
    // constraint is let go: the delta's angle rounded to a multiple of
    // `step` (halves to the even multiple), or the preferred direction when
    // the delta lies closer to its line.
    static void updateConstraintDirection(std::optional<Point>& direction, const Point& delta, bool constrain,
                                          double step, const std::optional<Point>& preferred) {
        constexpr double turn = 2.0 * std::numbers::pi;
        if (!constrain) {
            direction.reset();
            return;
        }
        if (direction || Detail::isDragNearlyZero(delta)) {
            return;
        }
        double a = std::atan2(delta[1], delta[0]);
        if (a < 0.0) {
            a += turn;
        }
        const double r = 0.0;
        double d = a - r;
        if (a < r) {
            d += turn;
        }
        const double q = d - std::remainder(d, step) + r;
        const Point candidate{std::cos(q), std::sin(q)};
        if (!preferred) {
            direction = candidate;
            return;
        }
        const Point p = Detail::normalisedOrZero(*preferred);
        const Point n = Detail::normalisedOrZero(delta);
        const double toPreferred = std::acos(std::min(1.0, std::abs(Foundation::Math::Vector::dot(p, n))));
        const double toCandidate = std::acos(std::min(1.0, std::abs(Foundation::Math::Vector::dot(candidate, n))));
        direction = toCandidate > toPreferred ? p : candidate;
    }

protected:
    // The shared step: the translation of the current point C towards the
    // reference P (the constrained target, or P itself right after the
    // constraint is let go), else the raw pointer movement since the last
    // step. Records whether this step was constrained.
    [[nodiscard]] static Point stepDelta(std::optional<Point>& direction, bool& wasConstrained, const Point& anchor,
                                         const Point& lastPosition, const Point& reference, const Point* current,
                                         const Point& position, const Flags& flags,
                                         const std::optional<Point>& preferred) {
        const bool constrain = flags.shouldConstrainItems;
        updateConstraintDirection(direction, reference - anchor, constrain, std::numbers::pi / 4.0, preferred);
        Point delta{0.0, 0.0};
        if (constrain) {
            const Point target =
                direction ? anchor + Foundation::Math::Vector::dot(reference - anchor, *direction) * *direction : anchor;
            delta = current != nullptr ? target - *current : Point{0.0, 0.0};
        } else if (wasConstrained) {
            delta = current != nullptr ? reference - *current : Point{0.0, 0.0};
        } else {
            delta = position - lastPosition;
        }
        wasConstrained = constrain;
        return delta;
    }

    // Every vertex (`unselectedOnly`: every vertex without Selected), with a
    // loop's repeated last point left out and its first point kept only
    // when the last is not selected.
    [[nodiscard]] std::vector<Point> gatherVertices(bool unselectedOnly) const {
        std::vector<Point> points;
        Detail::forEachDragSubpath(editor, [&](const Data::GeometrySubpath& subpath) {
            std::size_t count = subpath.vertices.size();
            bool lastSelected = false;
            const bool loop = unselectedOnly && Detail::hasDragLoopEnds(subpath);
            if (loop) {
                lastSelected = subpath.attributes.back().isSelected();
                --count;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const Data::GeometryVertexAttribute a = subpath.attributes[i];
                if (!a.isVertex() || (unselectedOnly && a.isSelected()) || (loop && i == 0 && lastSelected)) {
                    continue;
                }
                points.push_back(subpath.vertices[i]);
            }
        });
        return points;
    }

    [[nodiscard]] std::optional<Box> selectedPointsBox() const {
        std::optional<Box> box;
        for (const BezierEditorItem& item : editor.items) {
            for (const Data::GeometrySubpath& subpath : item.path.subpaths) {
                const std::size_t count = std::min(subpath.attributes.size(), subpath.vertices.size());
                for (std::size_t j = 0; j < count; ++j) {
                    if (!subpath.attributes[j].isSelected()) {
                        continue;
                    }
                    const Point& p = subpath.vertices[j];
                    if (!box) {
                        box = Box{p, p};
                        continue;
                    }
                    box->min = Point{std::min(box->min[0], p[0]), std::min(box->min[1], p[1])};
                    box->max = Point{std::max(box->max[0], p[0]), std::max(box->max[1], p[1])};
                }
            }
        }
        return box;
    }

public:
    Editor& editor;
};

// ---- The control drag -------------------------------------------------------------------

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierInteractionControl : public BezierInteraction<Backend, DocumentController> {
public:
    using Base = BezierInteraction<Backend, DocumentController>;
    using typename Base::Box;
    using typename Base::Editor;
    using typename Base::Flags;
    using typename Base::Point;

    BezierInteractionControl(Editor& edited, BezierEditorVertexLocator control) : Base(edited), locator(std::move(control)) {
        const std::optional<BezierEditorVertexLocator> owner = Detail::nearestVertexLocatorAt(this->editor, locator);
        if (!owner) {
            return;
        }
        if (const Point* vertex = this->editor.vertexAt(*owner)) {
            anchor = *vertex;
        }
        if (const Point* handle = this->editor.controlAt(locator)) {
            const Point difference = *handle - anchor;
            if (!Detail::isDragNearlyZero(difference)) {
                preferredDirection = Detail::normalisedOrZero(difference);
            }
        }
    }

    [[nodiscard]] std::unique_ptr<Base> clone() const override {
        return std::make_unique<BezierInteractionControl>(*this);
    }

    void begin(const Point& position, const Flags& flags) override {
        const Point* handle = this->editor.controlAt(locator);
        lastPosition = handle != nullptr ? *handle : position;
        modifyPending = flags.shouldModifyItems;
        stationary = this->gatherVertices(false);
    }

    // With the modify flag held at the press: the owning vertex's controls
    // made independent and every control of its path shown, then a new
    // control drag on the first visible control under the pointer.
    [[nodiscard]] std::unique_ptr<Base> transition(const Point& position, const Flags&) override {
        if (!modifyPending) {
            return nullptr;
        }
        modifyPending = false;
        const std::optional<BezierEditorVertexLocator> owner = Detail::nearestVertexLocatorAt(this->editor, locator);
        if (!owner) {
            return nullptr;
        }
        {
            BezierEditorGuard<Data::GeometryPath> guard = this->editor.editPath(owner->path, BezierEditorScope::Geometry);
            if (!guard) {
                return nullptr;
            }
            if (owner->vertex.subpath < guard->subpaths.size()) {
                Data::convertAt(guard->subpaths[owner->vertex.subpath], owner->vertex.vertex,
                                Enum::GeometryVertexConvertAction::Disconnected);
            }
            for (Data::GeometrySubpath& subpath : guard->subpaths) {
                subpath.showControls();
            }
        }
        const double radius = this->editor.pointRadius;
        const auto near = Detail::makeControlSearchPredicate(position, radius);
        for (std::size_t i = 0; i < this->editor.items.size(); ++i) {
            const std::optional<Box> hull = this->editor.items[i].hullBox();
            if (!hull || !Detail::isInGrownBox(*hull, radius, position)) {
                continue;
            }
            const auto& subpaths = this->editor.items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                const std::size_t count = std::min(subpaths[s].attributes.size(), subpaths[s].vertices.size());
                for (std::size_t j = 0; j < count; ++j) {
                    if (near(subpaths[s].attributes[j], subpaths[s].vertices[j])) {
                        auto made = std::make_unique<BezierInteractionControl>(
                            this->editor,
                            BezierEditorVertexLocator{this->editor.itemPaths[i], {s, Data::GeometryVertexIndex{j}}});
                        made->begin(position, Flags{});
                        return made;
                    }
                }
            }
        }
        return nullptr;
    }

    std::int32_t translate(const Point& position, const Flags& flags) override {
        const Point delta = Base::stepDelta(constraintDirection, wasConstrained, anchor, lastPosition, position,
                                            this->editor.controlAt(locator), position, flags, preferredDirection);
        {
            BezierEditorGuard<Data::GeometryPath> guard = this->editor.editPath(locator.path, BezierEditorScope::Geometry);
            if (guard && locator.vertex.subpath < guard->subpaths.size()) {
                Data::GeometrySubpath& subpath = guard->subpaths[locator.vertex.subpath];
                if (locator.vertex.vertex.value() < subpath.vertices.size()) {
                    subpath.transformAt(locator.vertex.vertex, Detail::dragTranslation(delta));
                }
            }
        }
        lastPosition = position;
        return 0;
    }

    bool end(const Flags&) override { return false; }

    [[nodiscard]] std::span<const Point> stationaryPoints() const override { return stationary; }

    [[nodiscard]] std::optional<Box> movingBoundingBox() const override {
        const Point* handle = this->editor.controlAt(locator);
        return handle != nullptr ? std::optional<Box>(Box{*handle, *handle}) : std::nullopt;
    }

    BezierEditorVertexLocator locator{};
    Point lastPosition{};
    Point anchor{};
    std::optional<Point> constraintDirection{};
    std::optional<Point> preferredDirection{};
    bool modifyPending = false;
    bool wasConstrained = false;
    std::vector<Point> stationary{};
};

// ---- The vertex drag --------------------------------------------------------------------

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierInteractionVertex : public BezierInteraction<Backend, DocumentController> {
public:
    using Base = BezierInteraction<Backend, DocumentController>;
    using typename Base::Box;
    using typename Base::Editor;
    using typename Base::Flags;
    using typename Base::Point;

    // 0 no vertex selected, 1 one, 2 two or more and some unselected, 3 two
    // or more and none unselected.
    BezierInteractionVertex(Editor& edited, BezierEditorVertexLocator pressed) : Base(edited), locator(std::move(pressed)) {
        if (const Point* vertex = this->editor.vertexAt(locator)) {
            anchor = *vertex;
        }
        std::uint64_t selected = 0;
        std::uint64_t unselected = 0;
        for (BezierEditorItem& item : this->editor.items) {
            const auto [s, u] = item.selectionCounts();
            selected += s;
            unselected += u;
            if (selected >= 2 && unselected >= 1) {
                break;
            }
        }
        selectionKind = selected == 0 ? 0 : selected == 1 ? 1 : unselected == 0 ? 3 : 2;
    }

    [[nodiscard]] std::unique_ptr<Base> clone() const override {
        return std::make_unique<BezierInteractionVertex>(*this);
    }

    void begin(const Point& position, const Flags& flags) override {
        const Point* vertex = this->editor.vertexAt(locator);
        lastPosition = vertex != nullptr ? *vertex : position;
        modifyPending = flags.shouldModifyItems;
        selectOnRelease = !flags.shouldModifyItems;
        stationary.clear();
        if (movesSelectedOnly()) {
            stationary = this->gatherVertices(true);
        }
    }

    // With the modify flag held at the press: the pressed vertex made
    // symmetrical and its controls shown; the nearer of its controls (the
    // outgoing one on a tie) put under the pointer, the other mirrored
    // through the vertex; the drag goes on as a control drag on it.
    [[nodiscard]] std::unique_ptr<Base> transition(const Point& position, const Flags&) override {
        if (!modifyPending) {
            return nullptr;
        }
        modifyPending = false;
        const BezierEditorSubpathLocator pressed{locator.path, Data::GeometrySubpathLocator{locator.vertex.subpath}};
        {
            BezierEditorGuard<Data::GeometrySubpath> guard =
                this->editor.editSubpathAt(pressed, BezierEditorScope::Geometry);
            if (!guard) {
                return nullptr;
            }
            Data::convertAt(*guard, locator.vertex.vertex, Enum::GeometryVertexConvertAction::Symmetrical);
            guard->showControls();
        }
        // The conversion may have renumbered the points.
        std::optional<std::size_t> found;
        if (const Data::GeometrySubpath* subpath = this->editor.subpathAt(pressed)) {
            const auto near = Detail::makeVertexSearchPredicate(lastPosition, this->editor.pointRadius);
            const std::size_t count = std::min(subpath->attributes.size(), subpath->vertices.size());
            for (std::size_t j = 0; j < count && !found; ++j) {
                if (near(subpath->attributes[j], subpath->vertices[j])) {
                    found = j;
                }
            }
        }
        if (!found) {
            return nullptr;
        }
        std::size_t moved = 0;
        {
            BezierEditorGuard<Data::GeometrySubpath> guard =
                this->editor.editSubpathAt(pressed, BezierEditorScope::Geometry);
            if (!guard) {
                return nullptr;
            }
            Data::GeometrySubpath& subpath = *guard;
            const Data::GeometryVertexIndex v{*found};
            const auto control = [&](std::optional<Data::GeometrySegmentIndex> segment,
                                     bool incoming) -> std::optional<std::size_t> {
                if (!segment || segment->value() >= subpath.segments.size()) {
                    return std::nullopt;
                }
                const Data::GeometrySegment range = subpath.segments[segment->value()];
                if (range.size() < 3 || range.end > subpath.vertices.size()) {
                    return std::nullopt;
                }
                return incoming ? std::size_t{range.end} - 2 : std::size_t{range.begin} + 1;
            };
            const std::optional<std::size_t> in = control(subpath.incomingSegmentIndexAt(v), true);
            const std::optional<std::size_t> out = control(subpath.outgoingSegmentIndexAt(v), false);
            const Point vertex = subpath.vertices[*found];
            if (in && out) {
                const double toIn = Detail::squaredDistance(subpath.vertices[*in], position);
                const double toOut = Detail::squaredDistance(subpath.vertices[*out], position);
                const std::size_t follows = toOut > toIn ? *in : *out;
                const std::size_t mirrors = toOut > toIn ? *out : *in;
                subpath.vertices[follows] = position;
                subpath.vertices[mirrors] = 2.0 * vertex - position;
                moved = follows;
            } else if (in || out) {
                moved = in ? *in : *out;
                subpath.vertices[moved] = position;
            } else {
                return nullptr;
            }
        }
        auto made = std::make_unique<BezierInteractionControl<Backend, DocumentController>>(
            this->editor, BezierEditorVertexLocator{locator.path, {locator.vertex.subpath, Data::GeometryVertexIndex{moved}}});
        made->begin(position, Flags{});
        return made;
    }

    std::int32_t translate(const Point& position, const Flags& flags) override {
        const Point delta = Base::stepDelta(constraintDirection, wasConstrained, anchor, lastPosition, position,
                                            this->editor.vertexAt(locator), position, flags, std::nullopt);
        const Data::GeometryMatrix move = Detail::dragTranslation(delta);
        if (movesSelectedOnly()) {
            this->editor.transformIf(&Detail::isSelectedVertex, move);
        } else {
            this->editor.transformAll(move);
        }
        lastPosition = position;
        selectOnRelease = false;
        return 0;
    }

    // A modify-click toggles the pressed vertex between corner and
    // symmetrical; a plain click makes it the only selected vertex.
    bool end(const Flags&) override {
        const bool ran = modifyPending || selectOnRelease;
        if (modifyPending) {
            toggleVertexKind();
        }
        if (selectOnRelease) {
            this->editor.deselectAll();
            this->editor.selectAt(locator);
        }
        modifyPending = false;
        selectOnRelease = false;
        return ran;
    }

    [[nodiscard]] std::span<const Point> stationaryPoints() const override { return stationary; }

    [[nodiscard]] std::optional<Box> movingBoundingBox() const override {
        return movesSelectedOnly() ? this->selectedPointsBox() : this->editor.selectionBoundingBox();
    }

    [[nodiscard]] bool movesSelectedOnly() const noexcept { return selectionKind == 1 || selectionKind == 2; }

    BezierEditorVertexLocator locator{};
    Point lastPosition{};
    Point anchor{};
    std::optional<Point> constraintDirection{};
    std::int32_t selectionKind = 0;
    bool modifyPending = false;
    bool selectOnRelease = false;
    bool wasConstrained = false;
    std::vector<Point> stationary{};

private:
    // The conversion of a modify-click: symmetrical for a bare vertex (a
    // line leaves it, or a side without a usable handle), a corner
    // otherwise; then the controls shown or hidden as a selection change
    // shows them.
    void toggleVertexKind() {
        const BezierEditorSubpathLocator pressed{locator.path, Data::GeometrySubpathLocator{locator.vertex.subpath}};
        bool touched = false;
        {
            BezierEditorGuard<Data::GeometrySubpath> guard =
                this->editor.editSubpathAt(pressed, BezierEditorScope::Geometry);
            if (!guard) {
                return;
            }
            Data::GeometrySubpath& subpath = *guard;
            const Data::GeometryVertexIndex v = locator.vertex.vertex;
            if (v.value() >= subpath.vertices.size()) {
                return;
            }
            const Point vertex = subpath.vertices[v.value()];
            const auto rangeOf = [&](Data::GeometrySegmentIndex k) {
                return k.value() < subpath.segments.size() ? subpath.segments[k.value()] : Data::GeometrySegment{};
            };
            const auto coincides = [&](std::size_t point) {
                if (point >= subpath.vertices.size()) {
                    return true;
                }
                const double d = Detail::squaredDistance(subpath.vertices[point], vertex);
                return d < 0x1p-52 + d * 0x1p-50;
            };
            std::optional<Enum::GeometryVertexConvertAction> action;
            const std::optional<Data::GeometrySegmentIndex> out = subpath.outgoingSegmentIndexAt(v);
            if (out) {
                touched = true;
                const char letter = out->value() < subpath.commands.size() ? subpath.commands[out->value()] : 'L';
                bool bare = false;
                if (letter == 'L' || letter == 'M') {
                    bare = true;
                } else {
                    std::optional<Data::GeometrySegmentIndex> in;
                    const std::optional<Data::GeometrySegmentIndex> first = subpath.firstSegmentIndexIf(2);
                    if (first && *first != *out) {
                        in = Data::GeometrySegmentIndex{out->value() - 1};
                    } else if (Detail::hasDragLoopEnds(subpath)) {
                        in = subpath.lastSegmentIndexIf(2);
                    }
                    if (in) {
                        const Data::GeometrySegment a = rangeOf(*in);
                        const Data::GeometrySegment b = rangeOf(*out);
                        bare = a.size() < 3 || coincides(std::size_t{a.end} - 2) || b.size() < 3 ||
                               coincides(std::size_t{b.begin} + 1);
                    }
                }
                action = bare ? Enum::GeometryVertexConvertAction::Symmetrical : Enum::GeometryVertexConvertAction::Corner;
            } else if (const std::optional<Data::GeometrySegmentIndex> in = subpath.incomingSegmentIndexAt(v)) {
                touched = true;
                const Data::GeometrySegment a = rangeOf(*in);
                action = a.size() < 3 || coincides(std::size_t{a.end} - 2) ? Enum::GeometryVertexConvertAction::Symmetrical
                                                                           : Enum::GeometryVertexConvertAction::Corner;
            }
            if (action) {
                Data::convertAt(subpath, v, *action);
            }
        }
        if (touched) {
            this->editor.refreshControlVisibility();
        }
    }
};

// ---- The endpoint drag ------------------------------------------------------------------

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierInteractionEndpoint : public BezierInteractionVertex<Backend, DocumentController> {
public:
    using Vertex = BezierInteractionVertex<Backend, DocumentController>;
    using typename Vertex::Base;
    using typename Vertex::Editor;
    using typename Vertex::Flags;
    using typename Vertex::Point;

    BezierInteractionEndpoint(Editor& edited, BezierEditorVertexLocator pressed) : Vertex(edited, std::move(pressed)) {}

    [[nodiscard]] std::unique_ptr<Base> clone() const override {
        return std::make_unique<BezierInteractionEndpoint>(*this);
    }

    std::int32_t translate(const Point& position, const Flags& flags) override {
        static_cast<void>(Vertex::translate(position, flags));
        if (!flags.shouldMergeItems) {
            return 0;
        }
        if (this->editor.canClosePath(this->locator, position)) {
            return 2;
        }
        return this->editor.canJoinPath(this->locator, position) ? 1 : 0;
    }

    // With the merge flag: closes the subpath when the dragged end lies
    // within the point radius of its other end (landing exactly on it), or
    // else joins it to the first open subpath with an end that near.
    bool end(const Flags& flags) override {
        const bool released = Vertex::end(flags);
        if (!flags.shouldMergeItems) {
            return released;
        }
        const double limit = this->editor.pointRadius * this->editor.pointRadius;
        const BezierEditorSubpathLocator own{this->locator.path, Data::GeometrySubpathLocator{this->locator.vertex.subpath}};
        if (const Data::GeometrySubpath* subpath = this->editor.subpathAt(own); subpath && !subpath->vertices.empty()) {
            const std::size_t index = this->locator.vertex.vertex.value();
            const std::size_t oppositeIndex = index != 0 ? 0 : subpath->vertices.size() - 1;
            const BezierEditorVertexLocator opposite{this->locator.path,
                                                     {this->locator.vertex.subpath, Data::GeometryVertexIndex{oppositeIndex}}};
            const Point* moving = this->editor.endpointAt(this->locator);
            const Point* other = this->editor.endpointAt(opposite);
            if (oppositeIndex != index && moving != nullptr && other != nullptr &&
                Detail::squaredDistance(*moving, *other) <= limit) {
                const Point target = *other;
                BezierEditorGuard<Data::GeometryPoint> end = this->editor.editEndpointAt(this->locator, BezierEditorScope::All);
                BezierEditorGuard<Data::GeometrySubpath> closing = this->editor.editSubpathAt(own, BezierEditorScope::All);
                if (end && closing) {
                    *end = target;
                    closing->closeSubpath(std::nullopt);
                    return true;
                }
            }
        }
        const Point* dragged = this->editor.endpointAt(this->locator);
        if (dragged == nullptr) {
            return released;
        }
        const Point e = *dragged;
        for (std::size_t i = 0; i < this->editor.items.size(); ++i) {
            const auto& subpaths = this->editor.items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                const Data::GeometrySubpath& subpath = subpaths[s];
                if ((this->editor.itemPaths[i] == this->locator.path && s == this->locator.vertex.subpath) ||
                    subpath.vertices.empty() || subpath.closed()) {
                    continue;
                }
                std::size_t vertex = 0;
                if (Detail::squaredDistance(e, subpath.vertices.front()) > limit) {
                    if (Detail::squaredDistance(e, subpath.vertices.back()) > limit) {
                        continue;
                    }
                    vertex = subpath.vertices.size() - 1;
                }
                return join(this->editor.itemPaths[i], {s, Data::GeometryVertexIndex{vertex}}) || released;
            }
        }
        return released;
    }

private:
    bool join(const IndexPath& otherPath, const Data::GeometryVertexLocator& other) {
        BezierEditorItem* item = this->editor.itemAt(this->locator.path);
        BezierEditorItem* target = this->editor.itemAt(otherPath);
        if (item == nullptr || target == nullptr) {
            return false;
        }
        BezierEditorGuard<Data::GeometryPath> path = item->editPath(BezierEditorScope::All);
        if (item == target) {
            return Data::joinWith(*path, this->locator.vertex, *path, other, Enum::GeometrySubpathJoinAction::Move);
        }
        BezierEditorGuard<Data::GeometryPath> otherGuard = target->editPath(BezierEditorScope::All);
        return Data::joinWith(*path, this->locator.vertex, *otherGuard, other, Enum::GeometrySubpathJoinAction::Move);
    }
};

// ---- The segment drag -------------------------------------------------------------------

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierInteractionSegment : public BezierInteraction<Backend, DocumentController> {
public:
    using Base = BezierInteraction<Backend, DocumentController>;
    using typename Base::Editor;
    using typename Base::Flags;
    using typename Base::Point;

    BezierInteractionSegment(Editor& edited, BezierEditorSegmentLocator pressed) : Base(edited), locator(std::move(pressed)) {
        const std::span<const Point> span = this->editor.segmentSpanAt(locator);
        if (!span.empty()) {
            anchor = span.front();
        }
    }

    [[nodiscard]] std::unique_ptr<Base> clone() const override {
        return std::make_unique<BezierInteractionSegment>(*this);
    }

    void begin(const Point& position, const Flags&) override {
        lastPosition = position;
        grabOffset = position - anchor;
    }

    [[nodiscard]] std::unique_ptr<Base> transition(const Point&, const Flags&) override { return nullptr; }

    // Moves the selected vertices (the segment's own only when selected),
    // keeping the press's offset from the segment's start.
    std::int32_t translate(const Point& position, const Flags& flags) override {
        const std::span<const Point> span = this->editor.segmentSpanAt(locator);
        const Point delta = Base::stepDelta(constraintDirection, wasConstrained, anchor, lastPosition,
                                            position - grabOffset, span.empty() ? nullptr : &span.front(), position,
                                            flags, std::nullopt);
        this->editor.transformIf(&Detail::isSelectedVertex, Detail::dragTranslation(delta));
        lastPosition = position;
        return 0;
    }

    bool end(const Flags&) override { return false; }

    BezierEditorSegmentLocator locator{};
    Point lastPosition{};
    Point anchor{};
    std::optional<Point> constraintDirection{};
    Point grabOffset{};
    bool wasConstrained = false;
};

// ---- Making a drag ----------------------------------------------------------------------

// The drag for the vertex, control, endpoint or segment under the position;
// nothing over a subpath's inside or over nothing.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::unique_ptr<BezierInteraction<Backend, DocumentController>>
makeBezierInteraction(BezierEditor<Backend, DocumentController>& editor, const Data::GeometryPoint& position) {
    const std::optional<BezierEditorIntercept> hit =
        editor.interceptAt(position, {.vertex = true, .control = true, .endpoint = true, .segment = true, .path = false});
    if (!hit) {
        return nullptr;
    }
    if (const auto* vertex = std::get_if<BezierEditorVertexIntercept>(&*hit)) {
        return std::make_unique<BezierInteractionVertex<Backend, DocumentController>>(editor, vertex->locator);
    }
    if (const auto* control = std::get_if<BezierEditorControlIntercept>(&*hit)) {
        return std::make_unique<BezierInteractionControl<Backend, DocumentController>>(editor, control->locator);
    }
    if (const auto* endpoint = std::get_if<BezierEditorEndpointIntercept>(&*hit)) {
        return std::make_unique<BezierInteractionEndpoint<Backend, DocumentController>>(editor, endpoint->locator);
    }
    if (const auto* segment = std::get_if<BezierEditorSegmentIntercept>(&*hit)) {
        return std::make_unique<BezierInteractionSegment<Backend, DocumentController>>(editor, segment->locator);
    }
    return nullptr;
}

} // namespace TarvoCore::Graphics::Interaction::Support
