#pragma once
// The engine of the pen tool: one pointer step at a time (an action, the
// chosen pen mode, the flags and the snapped pointer in canvas space) it
// moves from one of nine states to the next, draws into a path of the Bézier
// editor and answers the feedback the client shows.
//
//   PenStateMachine<Backend> pen(editor, 10.0);                // idle, hit radius 10
//   pen.execute(PenAction::Down, PenMode::Freehand, {}, p);    // 7: a new subpath starts at p
//   pen.execute(PenAction::Up, PenMode::Freehand, {}, p);      // 8: M placed, a line pending
//   pen.execute(PenAction::Move, PenMode::Tangent, {}, q);     // the pending end follows q
//   pen.currentSegment();                                      // the pending points, for the overlay
//
// Sections: data and construction; `execute` (gate, effective mode, mode
// change); the idle transitions; the drawing transitions (hover, line to
// curve, curve drag, commits); the state queries, `relocate` and
// `transformAll`.
//
// Presses and releases alternate: after `Move` or `Up` only `Move` and
// `Down` are taken, after `Down` or `Drag` only `Drag` and `Up`; anything
// else answers 12 and changes nothing. Only `Up` commits a segment. A mode
// above `Arc` acts as `Freehand`.
//
// Failure contract: every step that touches the path locks the editor link
// and throws std::bad_weak_ptr when the editor is gone; the state and the
// last action then stay as they were. A subpath that no longer resolves
// sends the hover steps to the idle state with answer 0; commits into it
// append nothing.

#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/GeometryIndex.hpp"
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "TarvoCore/graphics/interaction/PenModeConstraint.hpp"
#include "TarvoCore/graphics/interaction/PenStates.hpp"
#include "TarvoCore/shader/CanvasRecords.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

// A node of the pen overlay: its image and its position.
using PenNode = std::pair<Shader::BezierNodeTextureIndex, Data::GeometryPoint>;

namespace Detail {

// Squared distance below 0.25 (plus the relative term).
[[nodiscard]] inline bool penPointsCoincide(Data::GeometryPoint a, Data::GeometryPoint b) noexcept {
    return Foundation::Math::Scalar::nearZero(Foundation::Math::Vector::lengthSquared(a - b), 0.25);
}

[[nodiscard]] inline bool isCurveLetter(char letter) noexcept {
    return letter == 'Q' || letter == 'T' || letter == 'U' || letter == 'C' || letter == 'S' || letter == 'R';
}

template <typename S>
inline constexpr bool isPenDrawingState = std::is_same_v<S, LineToState> || std::is_same_v<S, CurveToState> ||
                                          std::is_same_v<S, TangentToState> || std::is_same_v<S, ExtendToState> ||
                                          std::is_same_v<S, ArcToState>;

template <typename S>
inline constexpr bool isPenCurveState =
    std::is_same_v<S, CurveToState> || std::is_same_v<S, ExtendToState> || std::is_same_v<S, ArcToState>;

template <typename S>
inline constexpr bool hasPenLocator = isPenDrawingState<S> || std::is_same_v<S, ResumeState>;

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class PenStateMachine {
public:
    using Editor = BezierEditor<Backend, DocumentController>;
    using Point = Data::GeometryPoint;
    using Points = std::span<const Point>;
    using Matrix = Data::GeometryMatrix;

    Foundation::Memory::WeakPtr<Editor> editor{};
    PenModeConstraint constraint{};
    PenFlags flags{};
    PenState state{};
    PenAction lastAction = PenAction::Move;
    // Within this radius (canvas units) a control counts as lying on its anchor.
    double hitRadius = 0.0;

    PenStateMachine() = default;
    PenStateMachine(Foundation::Memory::WeakPtr<Editor> link, double radius) noexcept
        : editor(std::move(link)), hitRadius(radius) {}
    PenStateMachine(PenStateMachine&& other) noexcept
        : editor(std::exchange(other.editor, {})), constraint(movedConstraint(other.constraint)), flags(other.flags),
          state(std::move(other.state)), lastAction(other.lastAction), hitRadius(other.hitRadius) {}
    PenStateMachine& operator=(PenStateMachine&& other) noexcept {
        if (this != &other) {
            editor = std::exchange(other.editor, {});
            constraint = movedConstraint(other.constraint);
            flags = other.flags;
            state = std::move(other.state);
            lastAction = other.lastAction;
            hitRadius = other.hitRadius;
        }
        return *this;
    }
    PenStateMachine(const PenStateMachine&) = default;
    PenStateMachine& operator=(const PenStateMachine&) = default;
    ~PenStateMachine() = default;

    // True for one point, or when two consecutive points lie apart (squared
    // distance at least 0.25): the segment has a direction to follow.
    [[nodiscard]] static bool isFollowableSegment(Points points) noexcept {
        if (points.size() == 1) {
            return true;
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (!Detail::penPointsCoincide(points[i - 1], points[i])) {
                return true;
            }
        }
        return false;
    }

    // One pointer step; the only operation that changes the state.
    PenFeedbackResponse execute(PenAction action, PenMode mode, const PenFlags& stepFlags, Point point) {
        if (!accepts(lastAction, action)) {
            return {12, {}};
        }
        PenMode effective = PenMode::Freehand;
        if (const Data::GeometrySubpath* subpath = currentSubpath()) {
            const Points span = subpath->lastSegmentSpanIf(&isFollowableSegment);
            if (span.size() >= 2 && mode <= PenMode::Arc) {
                effective = mode;
            }
        }
        if (effective != PenMode::Arc && constraint.mode == PenMode::Arc) {
            constraint.arcCircle.reset();
        }
        constraint.mode = effective;
        constraint.flags = stepFlags;
        flags = stepFlags;
        // The transition works on a converted copy, so that a failure leaves
        // the state as it was.
        Step step = std::visit(
            [&](auto&& s) { return transition(std::move(s), action, point); },
            Detail::convertPenState(state, effective, stepFlags.alternate));
        state = std::move(step.state);
        lastAction = action;
        return step.response;
    }

    // ---- State queries ----------------------------------------------------------

    // The subpath being drawn (inside the editor's item), or null.
    [[nodiscard]] const Data::GeometrySubpath* currentSubpath() const {
        const BezierEditorSubpathLocator* locator = locatorOf(state);
        if (locator == nullptr) {
            return nullptr;
        }
        return editor.lock()->subpathAt(*locator);
    }

    // The pending segment's points; valid until the machine changes.
    [[nodiscard]] Points currentSegment() const noexcept {
        return std::visit(
            [](const auto& s) -> Points {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, ArcToState>) {
                    return s.pieces.size() >= 5 ? Points(s.pieces) : Points(s.points);
                } else if constexpr (Detail::isPenDrawingState<S>) {
                    return Points(s.points);
                } else {
                    return {};
                }
            },
            state);
    }

    [[nodiscard]] std::vector<PenNode> currentVertexNodes() const {
        using Index = Shader::BezierNodeTextureIndex;
        return std::visit(
            [&](const auto& s) -> std::vector<PenNode> {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, ResumeState>) {
                    const Data::GeometrySubpath* subpath = editor.lock()->subpathAt(s.locator);
                    const bool curve = subpath != nullptr && !subpath->commands.empty() &&
                                       Detail::isCurveLetter(subpath->commands.back());
                    return {{curve ? Index::AnchorCurveSelected : Index::AnchorStraightSelected, s.point}};
                } else if constexpr (std::is_same_v<S, MoveToState>) {
                    return {{Index::AnchorStraightSelected, s.point}};
                } else if constexpr (std::is_same_v<S, CurveMoveToState>) {
                    return {{Index::AnchorCurveSelected, s.point}};
                } else if constexpr (std::is_same_v<S, LineToState> || std::is_same_v<S, TangentToState>) {
                    return {{Index::AnchorStraight, s.points[0]}, {Index::AnchorStraightSelected, s.points[1]}};
                } else if constexpr (Detail::isPenCurveState<S>) {
                    const Data::GeometrySubpath* subpath = editor.lock()->subpathAt(s.locator);
                    const bool curve = subpath != nullptr && (subpath->commands.empty() ||
                                                              Detail::isCurveLetter(subpath->commands.back()));
                    std::vector<PenNode> nodes;
                    if constexpr (std::is_same_v<S, ArcToState>) {
                        if (constraint.arcCircle) {
                            nodes.emplace_back(Index::CreationPoint, constraint.arcCircle->centre);
                        }
                    }
                    nodes.emplace_back(curve ? Index::AnchorCurve : Index::AnchorStraight, s.points[0]);
                    nodes.emplace_back(Index::AnchorCurveSelected, s.points[3]);
                    return nodes;
                } else {
                    return {};
                }
            },
            state);
    }

    [[nodiscard]] std::vector<PenNode> currentControlNodes() const {
        using Index = Shader::BezierNodeTextureIndex;
        if (const auto* s = std::get_if<CurveMoveToState>(&state)) {
            return {{Index::BezierHandle, s->handle}, {Index::BezierHandle, 2.0 * s->point - s->handle}};
        }
        if (const auto* s = std::get_if<CurveToState>(&state)) {
            return {{Index::BezierHandle, s->points[2]}, {Index::BezierHandle, 2.0 * s->points[3] - s->points[2]}};
        }
        return {};
    }

    // Lines to draw, as pairs of points.
    [[nodiscard]] std::vector<Point> currentControlSegments() const {
        if (const auto* s = std::get_if<CurveMoveToState>(&state)) {
            return {2.0 * s->point - s->handle, s->handle};
        }
        if (const auto* s = std::get_if<CurveToState>(&state)) {
            return {2.0 * s->points[3] - s->points[2], s->points[2]};
        }
        if (const auto* s = std::get_if<ArcToState>(&state)) {
            const std::optional<PenArcCircle>& circle = constraint.arcCircle;
            if (circle && !Foundation::Math::Scalar::nearZero(circle->radius) && circle->radius < 10000.0) {
                return {circle->centre, s->points[0], circle->centre, s->points[3]};
            }
        }
        return {};
    }

    // The subpath's last point, when the state has a subpath with points.
    [[nodiscard]] std::optional<BezierEditorVertexLocator> currentEndpointLocator() const {
        const BezierEditorSubpathLocator* locator = locatorOf(state);
        if (locator == nullptr) {
            return std::nullopt;
        }
        return endpointLocatorOf(*editor.lock(), *locator);
    }

    // The point the user is moving, inside the state.
    [[nodiscard]] const Point* interactedNode() const noexcept {
        return std::visit(
            [&](const auto& s) -> const Point* {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, ResumeState> || std::is_same_v<S, MoveToState>) {
                    return &s.point;
                } else if constexpr (std::is_same_v<S, CurveMoveToState>) {
                    return lastAction == PenAction::Drag ? &s.handle : &s.point;
                } else if constexpr (Detail::isPenDrawingState<S>) {
                    return &s.points.back();
                } else {
                    return nullptr;
                }
            },
            state);
    }

    [[nodiscard]] std::optional<IndexPath> locatorPath() const {
        if (const BezierEditorSubpathLocator* locator = locatorOf(state)) {
            return locator->path;
        }
        if (const auto* s = std::get_if<MoveToState>(&state)) {
            return s->path;
        }
        if (const auto* s = std::get_if<CurveMoveToState>(&state)) {
            return s->path;
        }
        return std::nullopt;
    }

    // Points the state at the path's new place (its layer moved).
    void relocate(const IndexPath& path) {
        std::visit(
            [&](auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (Detail::hasPenLocator<S>) {
                    if (&s.locator.path != &path) {
                        s.locator.path = path;
                    }
                } else if constexpr (std::is_same_v<S, MoveToState> || std::is_same_v<S, CurveMoveToState>) {
                    if (&s.path != &path) {
                        s.path = path;
                    }
                }
            },
            state);
    }

    // Maps every point of the state (not the constraint's circle).
    void transformAll(const Matrix& matrix) {
        const auto map = [&](Point& p) { p = Data::geometryTransformPoint(p, matrix); };
        std::visit(
            [&](auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, ResumeState> || std::is_same_v<S, MoveToState>) {
                    map(s.point);
                } else if constexpr (std::is_same_v<S, CurveMoveToState>) {
                    map(s.point);
                    map(s.handle);
                } else if constexpr (Detail::isPenDrawingState<S>) {
                    for (Point& p : s.points) {
                        map(p);
                    }
                    if constexpr (std::is_same_v<S, CurveToState>) {
                        map(s.defaultControl);
                        if (s.savedStart) {
                            map(s.savedStart->point);
                        }
                    } else if constexpr (std::is_same_v<S, ArcToState>) {
                        for (Point& p : s.pieces) {
                            map(p);
                        }
                    }
                }
            },
            state);
    }

    // ---- Drawing transitions ------------------------------------------------------

    struct Step {
        PenState state{};
        PenFeedbackResponse response{};
    };

    // The hover step of a drawing state: the pending segment follows the
    // pointer and snaps onto an end it would close or join.
    template <typename S>
    [[nodiscard]] Step moveAction(S s, Point point) {
        const auto held = editor.lock();
        const Data::GeometrySubpath* subpath = held->subpathAt(s.locator);
        if (subpath == nullptr) {
            return {};
        }
        const Points span = subpath->lastSegmentSpanIf(&isFollowableSegment);
        const PenFeedbackResponse r = constraint(span, point, std::span<Point>(s.points));
        if constexpr (std::is_same_v<S, ArcToState>) {
            s.pieces = constraint.arcPieces;
        }
        const std::optional<BezierEditorVertexLocator> end = endpointLocatorOf(*held, s.locator);
        if (!end) {
            return {std::move(s), r};
        }
        const auto snapTo = [&](const BezierEditorVertexLocator& target) {
            const Point* e = held->endpointAt(target);
            if (e == nullptr) {
                return;
            }
            snapEnd(s, *e);
        };
        if (const std::optional<BezierEditorVertexLocator> target = held->canClosePath(*end, point)) {
            snapTo(*target);
            return {std::move(s), {5, {0.0, r.value[1]}}};
        }
        if (const std::optional<BezierEditorVertexLocator> target = held->canJoinPath(*end, point)) {
            snapTo(*target);
            return {std::move(s), {3, {0.0, r.value[1]}}};
        }
        return {std::move(s), r};
    }

    // The commit of a pending line: an "L" to its end, then a close or a
    // join, or the next line of the same kind from the end.
    template <typename S>
    [[nodiscard]] Step upAction(S s, Point) {
        const Point a = s.points[0];
        const Point b = s.points[1];
        if (Detail::penPointsCoincide(a, b)) {
            return {std::move(s), {}};
        }
        const auto held = editor.lock();
        {
            BezierEditorGuard<Data::GeometrySubpath> subpath = held->editSubpathAt(s.locator, BezierEditorScope::All);
            if (subpath) {
                const std::array<Point, 1> end{b};
                (void)subpath->appendElement('L', end);
            }
        }
        if (const std::optional<Step> finished = closeOrJoin(*held, s.locator, b, false)) {
            return *finished;
        }
        return {S{s.locator, {b, b}}, {8, {}}};
    }

private:
    [[nodiscard]] static PenModeConstraint movedConstraint(PenModeConstraint& other) noexcept {
        PenModeConstraint moved;
        moved.mode = other.mode;
        moved.flags = other.flags;
        moved.arcCircle = other.arcCircle;
        moved.arcPieces = std::move(other.arcPieces);
        return moved;
    }

    [[nodiscard]] static bool accepts(PenAction last, PenAction action) noexcept {
        switch (last) {
        case PenAction::Move:
        case PenAction::Up:
            return action == PenAction::Move || action == PenAction::Down;
        case PenAction::Down:
        case PenAction::Drag:
            return action == PenAction::Drag || action == PenAction::Up;
        default:
            return false;
        }
    }

    [[nodiscard]] static const BezierEditorSubpathLocator* locatorOf(const PenState& s) noexcept {
        return std::visit(
            [](const auto& v) -> const BezierEditorSubpathLocator* {
                using S = std::decay_t<decltype(v)>;
                if constexpr (Detail::hasPenLocator<S>) {
                    return &v.locator;
                } else {
                    return nullptr;
                }
            },
            s);
    }

    [[nodiscard]] static std::optional<BezierEditorVertexLocator> endpointLocatorOf(
        const Editor& held, const BezierEditorSubpathLocator& locator) {
        const Data::GeometrySubpath* subpath = held.subpathAt(locator);
        if (subpath == nullptr || subpath->vertices.empty()) {
            return std::nullopt;
        }
        return BezierEditorVertexLocator{
            locator.path, {locator.subpath.subpath, Data::GeometryVertexIndex{subpath->vertices.size() - 1}}};
    }

    // The pending end lands on e; a curve's end control moves with it.
    template <typename S>
    static void snapEnd(S& s, Point e) noexcept {
        if constexpr (std::is_same_v<S, LineToState> || std::is_same_v<S, TangentToState>) {
            s.points[1] = e;
        } else {
            const Point offset = e - s.points[3];
            s.points[2] += offset;
            s.points[3] = e;
            if constexpr (std::is_same_v<S, ArcToState>) {
                if (s.pieces.size() >= 2) {
                    const Point last = e - s.pieces.back();
                    s.pieces.back() = e;
                    if (s.pieces.size() >= 3) {
                        s.pieces[s.pieces.size() - 2] += last;
                    }
                }
            }
        }
    }

    // After a commit that ended at `end`: closes the subpath onto its start
    // (6) or joins it to another open end (4), leaving the pen idle. A curve
    // that closes smoothly (`linkClosing`) bends the first segment to match.
    [[nodiscard]] std::optional<Step> closeOrJoin(Editor& held, const BezierEditorSubpathLocator& locator, Point end,
                                                  bool linkClosing) {
        const std::optional<BezierEditorVertexLocator> endpoint = endpointLocatorOf(held, locator);
        if (!endpoint) {
            return std::nullopt;
        }
        if (const std::optional<BezierEditorSubpathLocator> closed = held.tryClosePath(*endpoint, end)) {
            if (linkClosing) {
                BezierEditorGuard<Data::GeometrySubpath> subpath = held.editSubpathAt(*closed, BezierEditorScope::All);
                if (subpath) {
                    Detail::linkClosedStart(*subpath);
                }
            }
            return Step{PenState{}, {6, {}}};
        }
        if (held.tryJoinPath(*endpoint, end)) {
            return Step{PenState{}, {4, {}}};
        }
        return std::nullopt;
    }

    // The pointer as the mode constraint places it after the one-point span.
    [[nodiscard]] Point constrained(Point from, Point pointer) const {
        const std::array<Point, 1> span{from};
        return constraint(Points(span), pointer);
    }

    // Starts a subpath with a move at `at` in the item at `path`; the new
    // subpath's index, or nothing when the item is gone.
    [[nodiscard]] std::optional<std::size_t> beginSubpath(const IndexPath& path, Point at) {
        const auto held = editor.lock();
        BezierEditorGuard<Data::GeometryPath> guard = held->editPath(path, BezierEditorScope::All);
        if (!guard) {
            return std::nullopt;
        }
        const std::size_t n = guard->subpaths.size();
        guard->subpaths.emplace_back();
        const std::array<Point, 1> move{at};
        (void)guard->subpaths.back().beginElement('M', move);
        return n;
    }

    Step transition(std::monostate, PenAction action, Point point) {
        if (action != PenAction::Move && action != PenAction::Down) {
            return {};
        }
        const auto held = editor.lock();
        const std::optional<BezierEditorVertexLocator> open = held->canResumePath(point);
        if (action == PenAction::Move) {
            return {PenState{}, {open ? 1 : 0, {}}};
        }
        if (open) {
            const BezierEditorSubpathLocator locator{open->path, Data::GeometrySubpathLocator{open->vertex.subpath}};
            if (open->vertex.vertex.value() == 0) {
                BezierEditorGuard<Data::GeometrySubpath> subpath =
                    held->editSubpathAt(locator, BezierEditorScope::Geometry);
                if (subpath) {
                    Data::reverse(*subpath);
                }
            }
            Point resume = point;
            if (const Data::GeometrySubpath* subpath = held->subpathAt(locator)) {
                if (const std::optional<Data::GeometrySegmentIndex> last = subpath->lastSegmentIndexIf(1)) {
                    const Points span = subpath->segmentSpanAt(*last);
                    if (!span.empty()) {
                        resume = span.back();
                    }
                }
            }
            return {ResumeState{locator, resume}, {}};
        }
        if (held->itemPaths.empty()) {
            return {};
        }
        return {MoveToState{held->itemPaths.back(), point}, {7, {}}};
    }

    Step transition(ResumeState s, PenAction action, Point point) {
        if (action == PenAction::Up) {
            return {LineToState{s.locator, {s.point, point}}, {2, {}}};
        }
        return {std::move(s), {}};
    }

    Step transition(MoveToState s, PenAction action, Point point) {
        if (action == PenAction::Drag) {
            const Point handle = constrained(s.point, point);
            return {CurveMoveToState{std::move(s.path), s.point, handle}, {}};
        }
        if (action != PenAction::Up) {
            return {std::move(s), {}};
        }
        const Point end = constrained(s.point, point);
        const std::optional<std::size_t> subpath = beginSubpath(s.path, s.point);
        if (!subpath) {
            return {std::move(s), {}};
        }
        return {LineToState{{s.path, Data::GeometrySubpathLocator{*subpath}}, {s.point, end}}, {8, {}}};
    }

    Step transition(CurveMoveToState s, PenAction action, Point point) {
        if (action == PenAction::Drag) {
            s.handle = constrained(s.point, point);
            return {std::move(s), {}};
        }
        if (action != PenAction::Up) {
            return {std::move(s), {}};
        }
        const Point v = constrained(s.point, point);
        const std::optional<std::size_t> subpath = beginSubpath(s.path, s.point);
        if (!subpath) {
            return {std::move(s), {}};
        }
        return {CurveToState{{s.path, Data::GeometrySubpathLocator{*subpath}}, {s.point, s.handle, v, v}, s.handle,
                             std::nullopt},
                {8, {}}};
    }

    template <typename S>
        requires Detail::isPenDrawingState<S>
    Step transition(S s, PenAction action, Point point) {
        switch (action) {
        case PenAction::Move:
            return moveAction(std::move(s), point);
        case PenAction::Down:
            return {std::move(s), {7, {}}};
        case PenAction::Drag:
            if constexpr (std::is_same_v<S, LineToState>) {
                return lineToCurve(std::move(s));
            } else if constexpr (std::is_same_v<S, CurveToState>) {
                return curveDrag(std::move(s), point);
            } else {
                return moveAction(std::move(s), point);
            }
        case PenAction::Up:
            if constexpr (std::is_same_v<S, LineToState> || std::is_same_v<S, TangentToState>) {
                return upAction(std::move(s), point);
            } else {
                return curveCommit(std::move(s), point);
            }
        default:
            return {std::move(s), {}};
        }
    }

    // A drag on a pending line makes it a curve whose first control mirrors
    // the previous curve's incoming control.
    Step lineToCurve(LineToState s) {
        const auto held = editor.lock();
        const Data::GeometrySubpath* subpath = held->subpathAt(s.locator);
        if (subpath == nullptr) {
            return {};
        }
        const Point a = s.points[0];
        const Point b = s.points[1];
        Point m = a;
        if (const std::optional<Data::GeometrySegmentIndex> last = subpath->lastSegmentIndexIf(1)) {
            const Points span = subpath->segmentSpanAt(*last);
            if (span.size() > 2) {
                m = 2.0 * span.back() - span[span.size() - 2];
            }
        }
        return {CurveToState{s.locator, {a, flags.alternate ? a : m, b, b}, m, std::nullopt}, {}};
    }

    // A drag on a pending curve shapes its end; on a curve that ends on the
    // subpath's start it also bends the first segment (and unbends it when
    // the handle comes back onto the end).
    Step curveDrag(CurveToState s, Point point) {
        const Point h = constraint(Points(s.points), point);
        s.points[2] = 2.0 * s.points[3] - h;
        const auto held = editor.lock();
        const std::optional<BezierEditorVertexLocator> end = endpointLocatorOf(*held, s.locator);
        if (!end || !held->canClosePath(*end, s.points[3])) {
            return {std::move(s), {}};
        }
        BezierEditorGuard<Data::GeometrySubpath> subpath = held->editSubpathAt(s.locator, BezierEditorScope::Geometry);
        if (!subpath || subpath->segmentCount() == 0) {
            return {std::move(s), {}};
        }
        const std::size_t pos = subpath->commands.front() == 'M' ? 1 : 0;
        if (pos >= subpath->segmentCount()) {
            return {std::move(s), {}};
        }
        const Data::GeometrySegmentIndex first{pos};
        const std::span<Point> segment = subpath->segmentSpanAt(first);
        if (!Detail::isLinkableStart(subpath->commands[pos], segment.size())) {
            return {std::move(s), {}};
        }
        if (!s.savedStart) {
            s.savedStart = PenSavedStart{segment.size() == 4 ? segment[1] : segment[0], subpath->commands[pos]};
        }
        const Point c2 = s.points[2];
        const Point p3 = s.points[3];
        const double r = 1.5 * hitRadius;
        if (r * r >= Foundation::Math::Vector::lengthSquared(c2 - p3)) {
            const char letter = s.savedStart->letter;
            if (letter == 'L' || letter == 'M') {
                if (segment.size() == 4) {
                    const std::array<Point, 1> lineEnd{segment.back()};
                    (void)subpath->replaceElementAt(first, letter, lineEnd);
                }
            } else {
                if (segment.size() == 4) {
                    segment[1] = s.savedStart->point;
                }
                subpath->commands[pos] = letter;
            }
        } else {
            double length = Foundation::Math::Vector::length(s.savedStart->point - segment.front());
            if (Foundation::Math::Scalar::nearZero(length, 0x1p-16)) {
                length = Foundation::Math::Vector::length(c2 - segment.front());
            }
            Detail::linkStart(*subpath, first, c2, length);
        }
        return {std::move(s), {}};
    }

    // The commit of a pending curve or arc.
    template <typename S>
    Step curveCommit(S s, Point point) {
        using Foundation::Math::Vector::lengthSquared;
        auto& p = s.points;
        if (Detail::penPointsCoincide(p[0], p[1]) && Detail::penPointsCoincide(p[1], p[2]) &&
            Detail::penPointsCoincide(p[2], p[3])) {
            return {std::move(s), {}};
        }
        const double reach = 1.5 * hitRadius;
        const double r = reach * reach;
        bool farEnd = true;
        if constexpr (!std::is_same_v<S, ArcToState>) {
            farEnd = r < lengthSquared(p[2] - p[3]);
            const bool nearStart = r >= lengthSquared(p[1] - p[0]);
            if (nearStart) {
                p[1] = p[0];
            }
            if (!farEnd) {
                p[2] = p[3];
                if (nearStart) {
                    return upAction(LineToState{s.locator, {p[0], p[3]}}, point);
                }
            }
        }
        const auto held = editor.lock();
        {
            BezierEditorGuard<Data::GeometrySubpath> subpath = held->editSubpathAt(s.locator, BezierEditorScope::All);
            if (subpath) {
                Points pts(p);
                if constexpr (std::is_same_v<S, ArcToState>) {
                    if (s.pieces.size() >= 5) {
                        pts = Points(s.pieces);
                    }
                }
                appendFirstPiece(*subpath, pts);
                if constexpr (std::is_same_v<S, ArcToState>) {
                    for (std::size_t i = 6; i < pts.size(); i += 3) {
                        const std::array<Point, 2> next{pts[i - 1], pts[i]};
                        subpath->symmetricCurveTo(next);
                    }
                }
            }
        }
        if (const std::optional<Step> finished = closeOrJoin(*held, s.locator, p[3], farEnd)) {
            return *finished;
        }
        const Point end = p[3];
        if constexpr (std::is_same_v<S, CurveToState>) {
            const Point m = 2.0 * end - p[2];
            if (hitRadius * hitRadius >= lengthSquared(m - end)) {
                return {LineToState{s.locator, {end, end}}, {8, {}}};
            }
            return {CurveToState{s.locator, {end, m, m, m}, m, std::nullopt}, {8, {}}};
        } else {
            return {ExtendToState{s.locator, {end, end, end, end}}, {8, {}}};
        }
    }

    // Appends the first cubic of `pts`: "S" when it continues the previous
    // curve's last control with the same length, "R" with another length,
    // "C" otherwise.
    static void appendFirstPiece(Data::GeometrySubpath& subpath, Points pts) {
        using Foundation::Math::Scalar::nearZero;
        using Foundation::Math::Vector::lengthSquared;
        const std::array<Point, 2> rest{pts[2], pts[3]};
        if (const std::optional<Data::GeometrySegmentIndex> last = subpath.lastSegmentIndexIf(1)) {
            const Points span = std::as_const(subpath).segmentSpanAt(*last);
            if (span.size() >= 3) {
                const Point u = span[span.size() - 2] - span.back();
                const Point v = pts[1] - pts[0];
                const double cross = std::abs(u[0] * v[1] - u[1] * v[0]);
                if (Foundation::Math::Vector::dot(u, v) < 0.0 && nearZero(cross, 0x1p-16)) {
                    if (nearZero(std::abs(lengthSquared(u) - lengthSquared(v)), 0x1p-16)) {
                        subpath.symmetricCurveTo(rest);
                    } else {
                        subpath.asymmetricCurveTo(Foundation::Math::Vector::length(v), rest);
                    }
                    return;
                }
            }
        }
        const std::array<Point, 3> cubic{pts[1], pts[2], pts[3]};
        (void)subpath.appendElement('C', cubic);
    }
};

} // namespace TarvoCore::Graphics::Interaction::Support
