// The drags of the edit tool on an editor whose items are set by hand, in
// the editor's own space: the direction constraint, the vertex drag's
// selection kinds, clicks with and without the modify flag, the handle
// pulled out by a modify-drag, closing and joining on release, and the
// segment drag's press offset.

#include "TarvoCore/graphics/interaction/BezierDrags.hpp"

#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using namespace TarvoTest;
namespace Support = Graphics::Interaction::Support;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;
using Drag = Support::BezierInteraction<Backend, FakeDocumentController>;
using VertexDrag = Support::BezierInteractionVertex<Backend, FakeDocumentController>;
using ControlDrag = Support::BezierInteractionControl<Backend, FakeDocumentController>;
using EndpointDrag = Support::BezierInteractionEndpoint<Backend, FakeDocumentController>;
using SegmentDrag = Support::BezierInteractionSegment<Backend, FakeDocumentController>;
using Flags = Graphics::Interaction::Base::TransformFlags;
using Point = Data::GeometryPoint;
using Locator = Support::BezierEditorVertexLocator;

constexpr Flags none{};
constexpr Flags constrained{.shouldConstrainItems = true};
constexpr Flags modify{.shouldModifyItems = true};
constexpr Flags merge{.shouldMergeItems = true};

[[nodiscard]] bool near(const Point& a, const Point& b, double tolerance = 1e-9) {
    return std::abs(a[0] - b[0]) < tolerance && std::abs(a[1] - b[1]) < tolerance;
}

[[nodiscard]] std::string text(const Point& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
}

// Drags work on the fixture's editor and change it in place, so the tests read results back
// through point() and subpath(). The drags are locals of their tests and end before the editor
// does.
class BezierDrags : public ::testing::Test {
protected:
    void add(const IndexPath& key, std::string_view path) {
        Support::BezierEditorItem item;
        item.path.unserialise(path);
        editor.setItem(key, std::move(item));
    }
    // The point index runs over the subpath's whole list, controls included: in "M 0 0 C 0 10 20
    // 10 30 0" the curve's end is 3, not 1.
    [[nodiscard]] Locator at(std::size_t point, const IndexPath& key = {0, 0}, std::size_t subpath = 0) const {
        return Locator{key, {subpath, Data::GeometryVertexIndex{point}}};
    }
    // Refers into the editor's item, so fetch it again after a step that can insert, remove or
    // renumber points.
    [[nodiscard]] const Data::GeometrySubpath& subpath(const IndexPath& key = {0, 0}, std::size_t index = 0) {
        return editor.itemAt(key)->path.subpaths.at(index);
    }
    [[nodiscard]] Point point(std::size_t index, const IndexPath& key = {0, 0}, std::size_t sub = 0) {
        return subpath(key, sub).vertices.at(index);
    }
    // Adds to the selection, leaving points selected earlier as they are. The guard is held while
    // the flag is written. A failed assertion leaves this helper, not the calling test.
    void select(const std::vector<Locator>& points) {
        for (const Locator& locator : points) {
            auto guard = editor.editVertexAt(locator, Support::BezierEditorScope::Selection);
            ASSERT_TRUE(guard);
            editor.itemAt(locator.path)->path.subpaths[locator.vertex.subpath].attributes[locator.vertex.vertex.value()].flags |=
                Data::GeometryVertexAttribute::selected;
        }
    }
    [[nodiscard]] std::vector<std::size_t> selected(const IndexPath& key = {0, 0}) {
        std::vector<std::size_t> found;
        const Data::GeometrySubpath& s = subpath(key);
        for (std::size_t i = 0; i < s.attributes.size(); ++i) {
            if (s.attributes[i].isSelected() && s.attributes[i].isVertex()) {
                found.push_back(i);
            }
        }
        return found;
    }

    Editor editor;
};

TEST_F(BezierDrags, ConstrainedFromThePressTheFirstStepOnTheAnchorSetsNoDirectionAndTheNextFixesIt) {
    add({0, 0}, "M 0 0 L 100 0 L 100 100");
    select({at(1)});
    VertexDrag drag(editor, at(1));
    drag.begin({100, 0}, constrained);

    // The pointer has not left the vertex, so there is no angle to round. Fixing a direction here
    // would lock the drag to an arbitrary line.
    EXPECT_EQ(drag.translate({100, 0}, constrained), 0);
    EXPECT_FALSE(drag.constraintDirection);
    EXPECT_TRUE(near(point(1), {100, 0}));

    // 43 degrees rounds to 45: the vertex lies on that line, at the
    // pointer's projection.
    static_cast<void>(drag.translate({130, 28}, constrained));
    ASSERT_TRUE(drag.constraintDirection);
    // (30, 28) projected on the diagonal gives (30 + 28) / 2 = 29 on both axes, hence (129, 29).
    EXPECT_TRUE(near(*drag.constraintDirection, {std::sqrt(0.5), std::sqrt(0.5)}));
    EXPECT_TRUE(near(point(1), {129, 29})) << text(point(1));
    // The direction holds while the constraint does.
    static_cast<void>(drag.translate({150, 10}, constrained));
    EXPECT_TRUE(near(point(1), {130, 30})) << text(point(1));

    // Let go, the vertex jumps back under the pointer, then follows it.
    static_cast<void>(drag.translate({160, 5}, none));
    EXPECT_FALSE(drag.constraintDirection);
    EXPECT_TRUE(near(point(1), {160, 5})) << text(point(1));
    static_cast<void>(drag.translate({161, 7}, none));
    EXPECT_TRUE(near(point(1), {161, 7})) << text(point(1));
    // The other vertices stay.
    EXPECT_TRUE(near(point(0), {0, 0}));
    EXPECT_TRUE(near(point(2), {100, 100}));
}

TEST_F(BezierDrags, AConstrainedControlFollowsTheNearestOfTheDiagonalAndItsOwnHandle) {
    // The pointer stands at 40 degrees. A handle at 0 is 40 away, so the diagonal at 45 wins; a
    // handle at 38 is 2 away and beats the diagonal's 5.
    struct Case {
        double handleDegrees;
        double followsDegrees;
    };
    constexpr double degree = std::numbers::pi / 180.0;
    for (const Case c : {Case{0.0, 45.0}, Case{38.0, 38.0}}) {
        editor.clear();
        const Point handle{10.0 * std::cos(c.handleDegrees * degree), 10.0 * std::sin(c.handleDegrees * degree)};
        // std::to_string keeps six decimals, so the stored handle is slightly off its angle; the
        // comparison below therefore allows 1e-4.
        add({0, 0}, "M 0 0 C " + std::to_string(handle[0]) + " " + std::to_string(handle[1]) + " 90 0 100 0");
        ControlDrag drag(editor, at(1));
        drag.begin(point(1), constrained);
        const Point pointer{20.0 * std::cos(40.0 * degree), 20.0 * std::sin(40.0 * degree)};
        static_cast<void>(drag.translate(pointer, constrained));

        const Point d{std::cos(c.followsDegrees * degree), std::sin(c.followsDegrees * degree)};
        // The curve starts at the origin, so the dot product is the projected length from the
        // anchor: 20 · cos 5° ≈ 19.92 in the first case, 20 · cos 2° ≈ 19.99 in the second.
        const double along = pointer[0] * d[0] + pointer[1] * d[1];
        EXPECT_TRUE(near(point(1), along * d, 1e-4)) << c.handleDegrees << ": " << text(point(1));
        EXPECT_TRUE(near(point(2), {90, 0}));
    }
}

TEST_F(BezierDrags, VertexDragsWithAllOrNoneSelectedMoveEveryPointAndOfferNoStationaryPoints) {
    // Kind 3 stands for everything selected and 0 for nothing selected. Both move the whole of
    // both items, so no point is left to snap to.
    struct Case {
        const char* name;
        bool selectAll;
        std::int32_t kind;
    };
    for (const Case c : {Case{"all", true, 3}, Case{"none", false, 0}}) {
        editor.clear();
        add({0, 0}, "M 0 0 C 0 10 20 10 30 0");
        add({0, 1}, "M 50 50 L 60 50");
        if (c.selectAll) {
            editor.selectAll();
        }
        VertexDrag drag(editor, at(3));
        EXPECT_EQ(drag.selectionKind, c.kind) << c.name;
        drag.begin({31, 1}, none);
        EXPECT_TRUE(drag.stationaryPoints().empty()) << c.name;
        // The first step moves from the pressed vertex to the pointer.
        static_cast<void>(drag.translate({35, 2}, none));
        // The pressed vertex is at (30, 0), so the step is (5, 2), not (4, 1) as it would be from
        // the press at (31, 1). It carries (0, 10) to (5, 12), and (60, 50) in the other item to
        // (65, 52).
        EXPECT_TRUE(near(point(1), {5, 12})) << c.name;
        EXPECT_TRUE(near(point(3), {35, 2})) << c.name;
        EXPECT_TRUE(near(point(1, {0, 1}), {65, 52})) << c.name;
    }
}

TEST_F(BezierDrags, APartialSelectionMovesOnlyTheSelectedVerticesAndSnapsToTheOthers) {
    // A loop: its repeated last point is offered once, as its first point.
    add({0, 0}, "M 0 0 L 10 0 L 10 10 L 0 0 Z");
    select({at(1), at(2)});
    VertexDrag drag(editor, at(1));
    // Some vertices selected and some not gives kind 2.
    EXPECT_EQ(drag.selectionKind, 2);
    drag.begin({10, 0}, none);
    const std::vector<Point> stationary(drag.stationaryPoints().begin(), drag.stationaryPoints().end());
    EXPECT_EQ(stationary, (std::vector<Point>{{0, 0}}));
    static_cast<void>(drag.translate({12, 1}, none));
    EXPECT_TRUE(near(point(1), {12, 1}));
    EXPECT_TRUE(near(point(2), {12, 11}));
    EXPECT_TRUE(near(point(0), {0, 0}));
    const auto box = drag.movingBoundingBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(near(box->min, {12, 1}));
    EXPECT_TRUE(near(box->max, {12, 11}));
}

TEST_F(BezierDrags, AClickSelectsOnlyThatVertexAndAModifyClickSwapsCornerAndSymmetrical) {
    add({0, 0}, "M 0 0 L 30 0 C 40 10 50 20 60 0 L 90 0");
    select({at(0), at(4)});
    {
        VertexDrag drag(editor, at(1));
        drag.begin({30, 0}, none);
        // No translate came between begin and end, which makes the press a click; end reports it
        // by returning true.
        EXPECT_TRUE(drag.end(none));
        EXPECT_EQ(selected(), (std::vector<std::size_t>{1}));
    }
    const std::string before = editor.itemAt({0, 0})->path.serialise();
    // The conversions may renumber the points: the vertex is found by place.
    const auto vertexAt30 = [&] {
        const Data::GeometrySubpath& s = subpath();
        for (std::size_t i = 0; i < s.vertices.size(); ++i) {
            // A handle pulled in onto its vertex also lies at (30, 0), so the place alone does not
            // tell them apart. If nothing matches, the point count is returned, which is no valid
            // index.
            if (s.attributes[i].isVertex() && near(s.vertices[i], Point{30, 0})) {
                return i;
            }
        }
        return s.vertices.size();
    };
    {
        // Between a line and a curve the vertex is bare: it becomes
        // symmetrical, its handles mirrored through it.
        VertexDrag drag(editor, at(1));
        drag.begin({30, 0}, modify);
        EXPECT_TRUE(drag.end(modify));
        const std::size_t v = vertexAt30();
        EXPECT_EQ(selected(), (std::vector<std::size_t>{v}));
        const Data::GeometrySubpath& s = subpath();
        const auto in = s.incomingSegmentIndexAt(Data::GeometryVertexIndex{v});
        const auto out = s.outgoingSegmentIndexAt(Data::GeometryVertexIndex{v});
        ASSERT_TRUE(in && out);
        ASSERT_GE(s.segments[in->value()].size(), 3u);
        ASSERT_GE(s.segments[out->value()].size(), 3u);
        // Ranges are half open and share their end vertex: end - 1 is the vertex itself, end - 2
        // the handle before it, and begin + 1 the handle after it. With fewer than three points
        // these would be the far ends of lines.
        const Point a = s.vertices[s.segments[in->value()].end - 2];
        const Point b = s.vertices[s.segments[out->value()].begin + 1];
        EXPECT_TRUE(near(a + b, 2.0 * Point{30, 0}, 1e-6)) << text(a) << " " << text(b);
        // Two handles lying on the vertex would also sum to (60, 0), so one is shown to stand off
        // it.
        EXPECT_FALSE(near(a, Point{30, 0}));
    }
    EXPECT_NE(editor.itemAt({0, 0})->path.serialise(), before);
    {
        // With handles on both sides it becomes a corner again.
        VertexDrag drag(editor, at(vertexAt30()));
        drag.begin({30, 0}, modify);
        EXPECT_TRUE(drag.end(modify));
        const Data::GeometrySubpath& s = subpath();
        const auto out = s.outgoingSegmentIndexAt(Data::GeometryVertexIndex{vertexAt30()});
        ASSERT_TRUE(out);
        const Data::GeometrySegment range = s.segments[out->value()];
        // Both forms of a corner pass: the outgoing segment may have become a line, or kept its
        // controls with the first one drawn onto the vertex.
        EXPECT_TRUE(range.size() < 3 || near(s.vertices[range.begin + 1], Point{30, 0}));
    }
    {
        // A drag is no click.
        VertexDrag drag(editor, at(0));
        drag.begin({0, 0}, none);
        // The step has no length, yet calling translate is enough to end the click: the selection
        // stays on the vertex at (30, 0) and does not move to point 0.
        static_cast<void>(drag.translate({0, 0}, none));
        EXPECT_FALSE(drag.end(none));
        EXPECT_EQ(selected(), (std::vector<std::size_t>{vertexAt30()}));
    }
}

TEST_F(BezierDrags, AModifyDragPullsASymmetricalHandleOutOfACorner) {
    add({0, 0}, "M 0 0 C 0 10 20 10 30 0 C 40 10 50 20 60 0");
    select({at(3)});
    VertexDrag drag(editor, at(3));
    drag.begin({30, 0}, modify);
    // Nearer the outgoing handle: it follows, the incoming one mirrors it.
    std::unique_ptr<Drag> next = drag.transition({38, 12}, modify);
    ASSERT_NE(next, nullptr);
    const auto* control = dynamic_cast<const ControlDrag*>(next.get());
    ASSERT_NE(control, nullptr);
    const std::size_t moved = control->locator.vertex.vertex.value();
    const std::size_t mirrored = moved == 4 ? 2 : 4;
    EXPECT_EQ(moved, 4u);
    EXPECT_TRUE(near(point(moved), {38, 12}));
    EXPECT_TRUE(near(point(mirrored), {22, -12}));
    // A control drag offers every vertex; it pulls the new handle.
    EXPECT_EQ(next->stationaryPoints().size(), 3u);
    static_cast<void>(next->translate({40, 14}, none));
    EXPECT_TRUE(near(point(moved), {40, 14}));
    // Its transition never converts again.
    EXPECT_EQ(next->transition({40, 14}, modify), nullptr);
    EXPECT_FALSE(next->end(none));
}

TEST_F(BezierDrags, AnEndpointDroppedOnItsOtherEndWithMergeClosesTheSubpathExactly) {
    // Hint 2 announces a close. A lone segment gets hint 0 in both calls, though releasing it with
    // merge closes it as well.
    struct Case {
        const char* name;
        std::string_view path;
        std::size_t end;
        Point drop;
        std::int32_t hint;
        Point closedAt;
    };
    for (const Case& c : {Case{"three segments", "M 0 0 L 100 0 L 100 100 L 0 100", 3, {1, 2}, 2, {0, 0}},
                          Case{"one segment", "M 0 0 L 5 0", 1, {1, 1}, 0, {0, 0}}}) {
        editor.clear();
        add({0, 0}, c.path);
        select({at(c.end)});
        EndpointDrag drag(editor, at(c.end));
        drag.begin(point(c.end), merge);
        EXPECT_EQ(drag.translate(c.drop, merge), c.hint) << c.name;
        // The hint follows the flags of this very call. A step without merge does not keep the
        // end(merge) below from closing.
        EXPECT_EQ(drag.translate(c.drop, none), 0) << c.name;
        EXPECT_TRUE(drag.end(merge)) << c.name;
        const Data::GeometrySubpath& s = subpath();
        EXPECT_TRUE(s.closed()) << c.name;
        // Compared exactly, not with near: the dropped end must take the start's own coordinates
        // instead of staying at (1, 2) or (1, 1).
        EXPECT_EQ(s.vertices.back(), c.closedAt) << c.name;
    }
}

TEST_F(BezierDrags, AnEndpointReleasedNearTwoOpenSubpathsJoinsTheFirstFound) {
    add({0, 0}, "M 0 0 L 50 0");
    add({0, 1}, "M 300 0 L 103 0");
    add({0, 2}, "M 98 0 L -50 50");
    select({at(1)});
    EndpointDrag drag(editor, at(1));
    drag.begin({50, 0}, merge);
    // Item {0, 1} has an end 3 away and {0, 2} one 2 away. The nearer one loses, as the first
    // found within reach is taken. Hint 1 announces a join.
    EXPECT_EQ(drag.translate({100, 0}, merge), 1);
    EXPECT_TRUE(drag.end(merge));
    // The second item's subpath joined the dragged one and left its path.
    EXPECT_TRUE(editor.itemAt({0, 1})->path.subpaths.empty());
    EXPECT_EQ(editor.itemAt({0, 2})->path.subpaths.size(), 1u);
    const Data::GeometrySubpath& joined = subpath();
    // The join keeps the dragged end's place, (100, 0), and drops (103, 0), so 2 + 2 points become
    // 3. The joined line is turned round, since it was met at its last point.
    EXPECT_EQ(joined.vertices.size(), 3u);
    EXPECT_TRUE(near(joined.vertices.front(), {0, 0}));
    EXPECT_TRUE(near(joined.vertices[1], {100, 0}));
    EXPECT_TRUE(near(joined.vertices.back(), {300, 0}));

    // Within one subpath the first point is preferred to the last.
    editor.clear();
    add({0, 0}, "M 0 0 L 50 0");
    // From (100, 0) the first point is 4 away and the last 3. The first is met, so the far end
    // left over is (97, 0).
    add({0, 1}, "M 104 0 L 97 0");
    select({at(1)});
    EndpointDrag again(editor, at(1));
    again.begin({50, 0}, none);
    static_cast<void>(again.translate({100, 0}, none));
    EXPECT_FALSE(again.end(none));
    EXPECT_EQ(editor.itemAt({0, 1})->path.subpaths.size(), 1u);
    EXPECT_TRUE(again.end(merge));
    EXPECT_TRUE(near(subpath().vertices.back(), {97, 0})) << text(subpath().vertices.back());
}

TEST_F(BezierDrags, ASegmentDragKeepsItsPressOffsetAndMovesOnlyTheSelectedVertices) {
    // With these radii the press at (15, 0.5) misses the vertices, 5 away, and hits the segment,
    // half a unit away.
    editor.pointRadius = 1.0;
    editor.segmentRadius = 2.0;
    add({0, 0}, "M 0 0 L 10 0 L 20 0 L 30 0");
    select({at(1), at(2)});
    std::unique_ptr<Drag> drag = Support::makeBezierInteraction(editor, Point{15, 0.5});
    ASSERT_NE(dynamic_cast<SegmentDrag*>(drag.get()), nullptr);
    drag->begin({15, 0.5}, none);
    // The step is (25, 10.5) - (15, 0.5) = (10, 10), taken from the press and not from a vertex,
    // so the segment does not jump to the pointer.
    static_cast<void>(drag->translate({25, 10.5}, none));
    EXPECT_TRUE(near(point(1), {20, 10}));
    EXPECT_TRUE(near(point(2), {30, 10}));
    EXPECT_TRUE(near(point(3), {30, 0}));
    // Constrained, the segment's start keeps the press offset on the line.
    static_cast<void>(drag->translate({35, 0.6}, constrained));
    // Less its press offset (5, 0.5) the pointer is at (30, 0.1), which from (10, 0) is almost
    // level: the direction rounds to 0 degrees and y comes out 0.
    EXPECT_TRUE(near(point(1), {30, 0}, 1e-9)) << text(point(1));
    EXPECT_FALSE(drag->end(none));
}

TEST_F(BezierDrags, ThePressMakesTheDragOfWhatLiesUnderIt) {
    add({0, 0}, "M 0 0 L 100 0 L 100 100 L 0 100 Z");
    add({0, 1}, "M 200 0 C 200 50 250 50 250 0");
    select({at(0, {0, 1})});
    editor.showControls();
    struct Case {
        Point press;
        const char* kind;
    };
    // (100, 1) gives a vertex and (250, 1) an endpoint: the first subpath is closed and has no
    // ends, the second is open.
    for (const Case& c : {Case{{100, 1}, "vertex"}, Case{{200, 49}, "control"}, Case{{250, 1}, "endpoint"},
                          Case{{50, 3}, "segment"}, Case{{50, 50}, "none"}, Case{{500, 500}, "none"}}) {
        std::unique_ptr<Drag> drag = Support::makeBezierInteraction(editor, c.press);
        std::string made = "none";
        // Endpoint is tried before vertex, so a drag that passes both casts counts as an endpoint.
        // A null drag passes none and stays "none".
        if (dynamic_cast<EndpointDrag*>(drag.get()) != nullptr) {
            made = "endpoint";
        } else if (dynamic_cast<VertexDrag*>(drag.get()) != nullptr) {
            made = "vertex";
        } else if (dynamic_cast<ControlDrag*>(drag.get()) != nullptr) {
            made = "control";
        } else if (dynamic_cast<SegmentDrag*>(drag.get()) != nullptr) {
            made = "segment";
        }
        EXPECT_EQ(made, c.kind) << text(c.press);
        if (drag) {
            // A clone is a drag of the same kind with its own fields.
            std::unique_ptr<Drag> copy = drag->clone();
            EXPECT_EQ(typeid(*copy), typeid(*drag));
        }
    }
    // The control's owner is its curve's start vertex; a vertex owns nothing.
    EXPECT_EQ(Support::Detail::nearestVertexLocatorAt(editor, at(1, {0, 1})), at(0, {0, 1}));
    EXPECT_EQ(Support::Detail::nearestVertexLocatorAt(editor, at(2, {0, 1})), at(3, {0, 1}));
    EXPECT_FALSE(Support::Detail::nearestVertexLocatorAt(editor, at(0, {0, 1})));
    EXPECT_FALSE(Support::Detail::nearestVertexLocatorAt(editor, at(1, {0, 7})));
}

} // namespace
