// The hover, selection and marquee events over a real document controller
// and interaction controller on the software GPU, with a view whose view
// and document points coincide: a page of two vector groups, Square (a
// rectangle at (16, 16) 32 x 32) and Dot (a rectangle at (80, 24) 16 x 16).

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Graphics::Interaction::InteractionMode;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;

// The tests send events through the fixture's visitor, take the answers from the completions and
// then look at what the interaction controller and the snapping state hold. holderOf builds the
// layers; SetUp loads them, keeps their keys and enters the move tool, and sends no selection
// event. answerOf carries the completion-taking events and insists on exactly one answer, and
// selectAt is built on it. The steps within a test depend on their order, since the selection or
// highlight left by one event is what the next one meets.
[[nodiscard]] Data::PageLayer holderOf(std::string name, double x, double y, double side) {
    Data::PageLayer shape = layerNamed(name + " Shape", Data::PageRectangleShape{});
    shape.transform.translate.x = Data::makeExpression(x);
    shape.transform.translate.y = Data::makeExpression(y);
    shape.transform.scale.x = Data::makeExpression(side);
    shape.transform.scale.y = Data::makeExpression(side);
    Data::PageLayer holder = layerNamed(std::move(name), Data::PageVectorGroup{});
    holder.layerList.append(std::move(shape));
    return holder;
}

class SelectionEventsTest : public UpdateEventVisitorTest {
protected:
    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        interactions->setViewController(view);
        Data::Document document;
        document.size = {128.0, 64.0};
        Data::Page& page = document.pageList.append();
        page.layerList.append(holderOf("Square", 16, 16, 32));
        page.layerList.append(holderOf("Dot", 80, 24, 16));
        // The keys are copied out before load takes the document by move; the page reference must
        // not be used after that. squareShape is the rectangle inside the Square group, one level
        // below the layer that a click selects.
        square = page.layerList[0]->key;
        dot = page.layerList[1]->key;
        squareShape = page.layerList[0]->layerList[0]->key;
        load(std::move(document));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}}, InteractionModeEvent{InteractionMode::MoveTool});
    }

    // The one answer of a completion-taking event.
    template <typename Response, typename Event>
    [[nodiscard]] Response answerOf(Event event) {
        // The completion refers to this local vector, so the event has to be answered before apply
        // returns. A vector lets the count show a missing answer and a repeated one alike.
        std::vector<Response> answers;
        event.completion = [&](const Response& response) { answers.push_back(response); };
        apply(std::move(event));
        // ASSERT only works in a function that returns void, so this is an EXPECT, and a default
        // Response goes back when there is no answer to read.
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Response{} : answers.front();
    }

    [[nodiscard]] SelectionInfoResponse selectAt(double x, double y, bool modify = false) {
        return answerOf<SelectionInfoResponse>(SelectAtEvent{.location = {x, y, 5.0}, .modifySelection = modify});
    }

    // The anchor is copied while indicatorMutex is held: the return value is built before the lock
    // is released.
    [[nodiscard]] std::optional<Point> hoverAnchor() {
        std::scoped_lock lock(snapping->indicatorMutex);
        return snapping->hoverAnchor;
    }

    std::shared_ptr<Graphics::View::ViewController<Backend>> view = std::make_shared<Graphics::View::ViewController<Backend>>();
    Key square{}, dot{}, squareShape{};
};

// The selection goes from Square to Square and Dot, to nothing, to Dot, and to Dot and Square. Key
// lists are compared in order, so a layer added later has to stand after the earlier one whatever
// its place on the page.
TEST_F(SelectionEventsTest, SelectingAtAPointAndTheTopmostLayer) {
    const SelectionInfoResponse selected = selectAt(20, 20);
    EXPECT_EQ(selected.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(selected.selectedKeys, (std::vector<Key>{square}));
    EXPECT_EQ(selected.actionableKeys, (std::vector<Key>{square}));
    const SelectionInfoResponse info = answerOf<SelectionInfoResponse>(SelectionInfoEvent{});
    EXPECT_EQ(info.status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(info.selectedKeys, (std::vector<Key>{square}));

    // On the selection's frame: a move can start, nothing changes.
    EXPECT_EQ(selectAt(30, 30).status, Support::SelectionStatus::OnFrame);
    // Modifying over Dot adds it.
    EXPECT_EQ(selectAt(88, 32, true).selectedKeys, (std::vector<Key>{square, dot}));

    // The topmost layer on empty space: the selection goes, then nothing changes.
    const auto topmost = [&](double x, double y, bool modify) {
        return answerOf<SelectionInfoResponse>(SelectTopmostAtEvent{.location = {x, y, 0.0}, .modifySelection = modify});
    };
    // (300, 300) lies outside the 128 x 64 page, so no layer is there. With modifySelection set, a
    // miss keeps the selection; without it, the miss clears the selection and reports Changed only
    // the first time.
    EXPECT_EQ(topmost(300, 300, true).status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(interactions->selectionTracker->state.selectedKeys, (std::vector<Key>{square, dot}));
    EXPECT_EQ(topmost(300, 300, false).status, Support::SelectionStatus::Changed);
    EXPECT_TRUE(interactions->selectionTracker->state.selectedKeys.empty());
    EXPECT_EQ(topmost(300, 300, false).status, Support::SelectionStatus::Unchanged);
    // Over Dot, even on a frame, the topmost layer is selected.
    const SelectionInfoResponse overDot = topmost(88, 32, false);
    EXPECT_EQ(overDot.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(overDot.selectedKeys, (std::vector<Key>{dot}));
    EXPECT_EQ(topmost(20, 20, true).selectedKeys, (std::vector<Key>{dot, square}));  // toggled in, after Dot
    EXPECT_TRUE(problems.empty());
}

// Square is selected in the move tool first, so that keeping a selection can be told from having
// none: the click, the marquee and its end in the view mode must all leave it as it was.
TEST_F(SelectionEventsTest, AViewModeSelectsNothing) {
    EXPECT_EQ(selectAt(20, 20).status, Support::SelectionStatus::Changed);
    apply(InteractionModeEvent{InteractionMode::ViewSinglePage});
    EXPECT_EQ(selectAt(88, 32).status, Support::SelectionStatus::Unchanged);
    // Corner handles are asked for, yet visibleHandleZones has to be null at the end: the mode
    // outweighs the flag. The sweep to (120, 60) covers both layers and would select them in the
    // move tool.
    apply(MarqueeInteractionBeginEvent{.location = {0, 0, 0}, .showCornerHandles = true, .opacity = 1.0});
    const SelectionInfoResponse swept =
        answerOf<SelectionInfoResponse>(MarqueeInteractionUpdateEvent{.location = {120, 60, 0}});
    EXPECT_EQ(swept.status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(answerOf<SelectionInfoResponse>(MarqueeInteractionEndEvent{}).status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(interactions->selectionTracker->state.selectedKeys, (std::vector<Key>{square}));
    EXPECT_EQ(interactions->selectionTracker->visibleHandleZones(), nullptr);
}

TEST_F(SelectionEventsTest, AMarqueeSelectsWhatItTouches) {
    // Without a begin, an update and an end answer Unchanged.
    EXPECT_EQ(answerOf<SelectionInfoResponse>(MarqueeInteractionUpdateEvent{.location = {120, 60, 0}}).status,
              Support::SelectionStatus::Unchanged);
    EXPECT_EQ(answerOf<SelectionInfoResponse>(MarqueeInteractionEndEvent{}).status, Support::SelectionStatus::Unchanged);

    apply(MarqueeInteractionBeginEvent{.location = {0, 0, 0}, .showEdgeHandles = true, .opacity = 0.5});
    // The begin's flags and opacity arrive in the tracker's frame geometry. showCornerHandles is
    // left out of the event and has to read as false.
    EXPECT_EQ(interactions->selectionTracker->state.geometry.handleOpacity, 0.5);
    EXPECT_TRUE(interactions->selectionTracker->state.geometry.isEdgeHandlesEnabled);
    EXPECT_FALSE(interactions->selectionTracker->state.geometry.isCornerHandlesEnabled);
    const SelectionInfoResponse first =
        answerOf<SelectionInfoResponse>(MarqueeInteractionUpdateEvent{.location = {20, 20, 0}});
    // The marquee covers 0 .. 20 and overlaps just the corner of Square, which starts at 16. That
    // is enough, so a layer need not be enclosed; Dot starts at x = 80 and is left out.
    EXPECT_EQ(first.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(first.selectedKeys, (std::vector<Key>{square}));
    const SelectionInfoResponse both =
        answerOf<SelectionInfoResponse>(MarqueeInteractionUpdateEvent{.location = {120, 60, 0}});
    EXPECT_EQ(both.selectedKeys, (std::vector<Key>{square, dot}));
    // The end answers the same keys as the last update but still reports Changed, and it takes the
    // marquee rectangle away.
    const SelectionInfoResponse end = answerOf<SelectionInfoResponse>(MarqueeInteractionEndEvent{});
    EXPECT_EQ(end.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(end.selectedKeys, (std::vector<Key>{square, dot}));
    EXPECT_EQ(interactions->selectionTracker->visibleMarqueeRect(), nullptr);
}

TEST_F(SelectionEventsTest, HoverInfoNamesTheHandleAndShowsTheNearestAnchor) {
    ASSERT_EQ(selectAt(20, 20).status, Support::SelectionStatus::Changed);
    // Each row holds a point, the expected answer and the anchor left in the snapping state. (55,
    // 55) is 7 beyond the corner (48, 48) on both axes and shows no anchor. (18, 30) is about 2.8
    // from (16, 32) but 14.1 from the centre (32, 32), so the edge's middle wins. The last row
    // follows one that set (48, 16), so it also checks that an earlier anchor is cleared.
    const struct {
        Point point;
        HoverInfoResponse response;
        std::optional<Point> anchor;
    } cases[] = {
        {{55, 55}, {8, 45.0}, std::nullopt},           // corner 2 of the frame (16, 16) 32 x 32
        {{30, 31}, {1, 0.0}, Point{32, 32}},           // the frame: its centre is nearest
        {{18, 30}, {1, 0.0}, Point{16, 32}},           // the middle of its left edge
        {{47, 17}, {1, 0.0}, Point{48, 16}},           // corner 1
        {{300, 300}, {0, 0.0}, std::nullopt},          // nothing there
    };
    for (const auto& c : cases) {
        const HoverInfoResponse response =
            answerOf<HoverInfoResponse>(HoverInfoEvent{.location = {c.point[0], c.point[1], 0.0}});
        EXPECT_EQ(response, c.response) << c.point[0] << ", " << c.point[1];
        EXPECT_EQ(hoverAnchor(), c.anchor) << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(SelectionEventsTest, TheHoverHighlightFollowsTheLayerUnderThePoint) {
    // The key is the group's, although the rectangle inside it is what lies under the point. The
    // scale 16 x 16 comes from that rectangle, as holderOf sets no transform on the group.
    const HoverHighlightResponse over = answerOf<HoverHighlightResponse>(HoverHighlightEvent{.location = {88, 32, 0}});
    EXPECT_TRUE(over.valid);
    EXPECT_EQ(over.key, dot);
    EXPECT_EQ(over.scale, (Point{16, 16}));
    EXPECT_EQ(interactions->hoverHighlightPath, (IndexPath{0, 1}));
    EXPECT_TRUE(interactions->isHoverHighlightOn);

    const HoverHighlightResponse none = answerOf<HoverHighlightResponse>(HoverHighlightEvent{.location = {300, 300, 0}});
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.key, Key{});
    EXPECT_EQ(none.scale, (Point{0, 0}));
    EXPECT_FALSE(interactions->hoverHighlightPath.has_value());

    // A highlight is set again first, so that the clear event has a path and a flag to remove.
    ASSERT_TRUE(answerOf<HoverHighlightResponse>(HoverHighlightEvent{.location = {20, 20, 0}}).valid);
    apply(ClearHoverHighlightEvent{});
    EXPECT_FALSE(interactions->hoverHighlightPath.has_value());
    EXPECT_FALSE(interactions->isHoverHighlightOn);
}

// The keys run from the group to the shape inside it and do not depend on the selection. Only kind
// changes, from 0 with nothing selected to 1 once the same point lies on Square's frame.
TEST_F(SelectionEventsTest, TheContextNamesTheHandleAndEveryLayerUnderThePoint) {
    const SelectionContextInfoResponse before =
        answerOf<SelectionContextInfoResponse>(SelectionContextInfoEvent{.location = {20, 20, 0}});
    EXPECT_EQ(before.kind, 0);
    EXPECT_EQ(before.keys, (std::vector<Key>{square, squareShape}));
    ASSERT_EQ(selectAt(20, 20).status, Support::SelectionStatus::Changed);
    const SelectionContextInfoResponse after =
        answerOf<SelectionContextInfoResponse>(SelectionContextInfoEvent{.location = {20, 20, 0}});
    EXPECT_EQ(after.kind, 1);
    EXPECT_EQ(after.keys, (std::vector<Key>{square, squareShape}));
    EXPECT_FALSE(after.deleteSelectedVertices);
}

} // namespace
