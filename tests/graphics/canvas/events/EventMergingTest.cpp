// Queue preparation and merging: folding draw requests, batching runs
// between client edits, the ten merge steps and their chained callbacks, and
// merges that stop at the begin and end of interactions.

#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;

// The alternative index of every event, in order.
[[nodiscard]] std::vector<std::size_t> kinds(const std::vector<Event>& events) {
    std::vector<std::size_t> result;
    for (const Event& event : events) {
        result.push_back(event.index());
    }
    return result;
}

// The x of every event that has a location (of one kind when given), in
// order.
[[nodiscard]] std::vector<double> xs(const std::vector<Event>& events, std::size_t kind = eventCount) {
    // The default kind, eventCount, is one past the last index, so no event can have it and it
    // serves as "no filter".
    std::vector<double> result;
    for (const Event& event : events) {
        if (kind != eventCount && event.index() != kind) {
            continue;
        }
        std::visit(
            [&](const auto& e) {
                // The requires test is settled at compile time for each alternative, and events
                // without a location add nothing. The result can therefore be shorter than the
                // event list, which is why the tests check kinds beside it.
                if constexpr (requires { e.location[0]; }) {
                    result.push_back(e.location[0]);
                }
            },
            event);
    }
    return result;
}

// Records which callbacks ran and in what order. The callbacks made here hold a pointer to this
// object, so it must stay in place and outlive every call made through an event.
struct Calls {
    std::vector<std::string> names;

    template <typename Response>
    Completion<Response> named(std::string name) {
        return [this, name = std::move(name)](const Response&) { names.push_back(name); };
    }
};

[[nodiscard]] Vector3 at(double x) { return {x, 0.0, 0.0}; }

// Three hovers become one that carries the data of the last (x = 3) and a completion that calls f,
// g and h in turn. One answer thus reaches every caller who asked. The queue handed over is also
// expected to be empty afterwards.
TEST(EventMerging, HoversCollapseIntoTheLastWithTheirCallbacksInQueueOrder) {
    Calls calls;
    std::vector<Event> run;
    run.emplace_back(HoverInfoEvent{at(1), calls.named<HoverInfoResponse>("f")});
    run.emplace_back(HoverInfoEvent{at(2), calls.named<HoverInfoResponse>("g")});
    run.emplace_back(HoverInfoEvent{at(3), calls.named<HoverInfoResponse>("h")});
    std::vector<Event> merged = mergeEvents(std::move(run));
    EXPECT_TRUE(run.empty());
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(xs(merged), std::vector<double>{3.0});
    std::get<HoverInfoEvent>(merged[0]).completion(HoverInfoResponse{.code = 4});
    EXPECT_EQ(calls.names, (std::vector<std::string>{"f", "g", "h"}));
}

TEST(EventMerging, AMergedEventLeavesItsPlaceAndOthersKeepTheirOrder) {
    Calls calls;
    std::vector<Event> run;
    run.emplace_back(HoverInfoEvent{at(1), calls.named<HoverInfoResponse>("a")});
    run.emplace_back(SelectAtEvent{at(5), false, calls.named<SelectionInfoResponse>("select")});
    run.emplace_back(HoverInfoEvent{at(2), calls.named<HoverInfoResponse>("b")});
    const std::vector<Event> merged = mergeEvents(std::move(run));
    // The hover at 1 is folded into the hover at 2, across the select event between them. The
    // survivor keeps the later place, so the select (11) now comes first and the hover (5) second.
    EXPECT_EQ(kinds(merged), (std::vector<std::size_t>{11, 5}));
    EXPECT_EQ(xs(merged), (std::vector<double>{5.0, 2.0}));
}

TEST(EventMerging, ChainedCallbacksSkipEmptyEntries) {
    Calls calls;
    std::vector<Event> run;
    // This hover has no callback. The chain has to pass over the empty entry and still reach g, so
    // the one name recorded is g.
    run.emplace_back(HoverInfoEvent{at(1), {}});
    run.emplace_back(HoverInfoEvent{at(2), calls.named<HoverInfoResponse>("g")});
    std::vector<Event> merged = mergeEvents(std::move(run));
    ASSERT_EQ(merged.size(), 1u);
    std::get<HoverInfoEvent>(merged[0]).completion({});
    EXPECT_EQ(calls.names, std::vector<std::string>{"g"});
}

TEST(EventMerging, SingleEventsKeepTheirOwnCallbacksAndEmptyRunsStayEmpty) {
    Calls calls;
    std::vector<Event> run;
    // With nothing to merge, the event must come through whole: the mode it was given and its own
    // callback are both still there.
    run.emplace_back(PenInteractionUpdateEvent{at(1), PenAction::Drag, PenMode::Arc, {}, calls.named<PenFeedbackResponse>("p")});
    std::vector<Event> merged = mergeEvents(std::move(run));
    ASSERT_EQ(merged.size(), 1u);
    const auto& pen = std::get<PenInteractionUpdateEvent>(merged[0]);
    EXPECT_EQ(pen.mode, PenMode::Arc);
    pen.completion({});
    EXPECT_EQ(calls.names, std::vector<std::string>{"p"});
    EXPECT_TRUE(mergeEvents({}).empty());
}

// Only neighbouring pen updates with the same action merge. Drags 1 and 2 become 2, but drag 4
// stays apart from them because the Up at 3 lies between. Folding it back would change the order
// of actions the pen sees.
TEST(EventMerging, PenUpdatesCollapseRunsOfEqualAction) {
    Calls calls;
    std::vector<Event> run;
    run.emplace_back(PenInteractionUpdateEvent{at(1), PenAction::Drag, {}, {}, calls.named<PenFeedbackResponse>("1")});
    run.emplace_back(PenInteractionUpdateEvent{at(2), PenAction::Drag, {}, {}, calls.named<PenFeedbackResponse>("2")});
    run.emplace_back(SelectionInfoEvent{calls.named<SelectionInfoResponse>("info")});
    run.emplace_back(PenInteractionUpdateEvent{at(3), PenAction::Up, {}, {}, calls.named<PenFeedbackResponse>("3")});
    run.emplace_back(PenInteractionUpdateEvent{at(4), PenAction::Drag, {}, {}, calls.named<PenFeedbackResponse>("4")});
    std::vector<Event> merged = mergeEvents(std::move(run));
    EXPECT_EQ(kinds(merged), (std::vector<std::size_t>{99, 8, 99, 99}));
    EXPECT_EQ(xs(merged), (std::vector<double>{2.0, 3.0, 4.0}));
    // The surviving drag answers for both drags it replaced, and for neither of the later pen
    // events.
    std::get<PenInteractionUpdateEvent>(merged[0]).completion({});
    EXPECT_EQ(calls.names, (std::vector<std::string>{"1", "2"}));
}

TEST(EventMerging, KeepTheLastStepsDropEarlierEvents) {
    std::vector<Event> run;
    // The two events disagree on the corner, edge and rotate flags. The result must match the
    // second alone, so the corner flag set in the first is lost rather than united as it is for
    // draw requests.
    run.emplace_back(ShowSelectionHandlesEvent{true, false, false, false, 0.25});
    run.emplace_back(ShowSelectionHandlesEvent{false, true, false, true, 0.75});
    std::vector<Event> merged = mergeEvents(std::move(run));
    ASSERT_EQ(merged.size(), 1u);
    const auto& handles = std::get<ShowSelectionHandlesEvent>(merged[0]);
    EXPECT_FALSE(handles.showCornerHandles);
    EXPECT_TRUE(handles.showEdgeHandles);
    EXPECT_TRUE(handles.showRotateHandles);
    EXPECT_EQ(handles.opacity, 0.75);

    // Builds an update that can be told from the others by its x translation, which shows later
    // which one survived.
    const auto update = [](double x) {
        TransformSelectionUpdateEvent event;
        event.parameters.translate = {x, 0.0, 0.0};
        return event;
    };
    // The end event (40) is a boundary: updates 1 and 2 belong to different interactions, so both
    // are kept.
    std::vector<Event> separated;
    separated.emplace_back(update(1));
    separated.emplace_back(TransformSelectionEndEvent{});
    separated.emplace_back(update(2));
    EXPECT_EQ(kinds(mergeEvents(std::move(separated))), (std::vector<std::size_t>{39, 40, 39}));

    // The event of kind 38 is no boundary, in contrast to the end event above. Update 1 is dropped
    // across it and update 2 gives way to update 3, which leaves kinds 38 and 39 with x = 3.
    std::vector<Event> three;
    three.emplace_back(update(1));
    three.emplace_back(TransformSelectionEvent{});
    three.emplace_back(update(2));
    three.emplace_back(update(3));
    const std::vector<Event> kept = mergeEvents(std::move(three));
    ASSERT_EQ(kinds(kept), (std::vector<std::size_t>{38, 39}));
    EXPECT_EQ(std::get<TransformSelectionUpdateEvent>(kept[1]).parameters.translate[0], 3.0);
}

// Each drag's updates merge within the drag only: begin 1, two updates, end
// 1, begin 2, two updates, end 2 keeps the last update of each drag.
TEST(EventMerging, MergesStopAtTheBeginAndEndOfInteractions) {
    // One kind of interaction: how to make its update at a given x, and the indices of the events
    // that open and close it. The maker is a plain function pointer, so the lambdas in the table
    // cannot capture anything.
    struct Case {
        const char* name;
        std::vector<Event> (*make)(double x);
        std::size_t begin;
        std::size_t end;
    };
    // Four transform kinds share the boundaries 18 and 23. The pen appears twice because it can
    // close with an end (100) or a cancel (101), and a merge must stop at both.
    const Case cases[] = {
        {"marquee", [](double x) { return std::vector<Event>{MarqueeInteractionUpdateEvent{at(x), false, {}}}; }, 15, 17},
        {"scale", [](double x) { return std::vector<Event>{TransformInteractionScaleEvent{at(x), {}, {}}}; }, 18, 23},
        {"shear", [](double x) { return std::vector<Event>{TransformInteractionShearEvent{at(x), {}, {}}}; }, 18, 23},
        {"rotate", [](double x) { return std::vector<Event>{TransformInteractionRotateEvent{at(x), {}, {}}}; }, 18, 23},
        {"translate", [](double x) { return std::vector<Event>{TransformInteractionTranslateEvent{at(x), {}, {}}}; }, 18, 23},
        {"navigation", [](double x) { return std::vector<Event>{NavigationInteractionPanViewToEvent{at(x), {}}}; }, 54, 56},
        {"pen end", [](double x) { return std::vector<Event>{PenInteractionUpdateEvent{at(x), PenAction::Drag, {}, {}, {}}}; }, 98, 100},
        {"pen cancel", [](double x) { return std::vector<Event>{PenInteractionUpdateEvent{at(x), PenAction::Drag, {}, {}, {}}}; }, 98, 101},
    };
    // Turns a boundary index from the table back into an event. Index 101 is served by the default
    // branch, so a new row with an index not listed here would silently get a pen cancel.
    const auto boundary = [](std::size_t index) -> Event {
        switch (index) {
        case 15: return MarqueeInteractionBeginEvent{};
        case 17: return MarqueeInteractionEndEvent{};
        case 18: return TransformInteractionBeginEvent{};
        case 23: return TransformInteractionEndEvent{};
        case 54: return NavigationInteractionBeginEvent{};
        case 56: return NavigationInteractionEndEvent{};
        case 98: return PenInteractionBeginEvent{};
        case 100: return PenInteractionEndEvent{};
        default: return PenInteractionCancelEvent{};
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Event> run;
        // The tens tell the drag and the ones tell the step, so the updates lie at 11, 12, 21 and
        // 22.
        for (double drag : {10.0, 20.0}) {
            run.push_back(boundary(c.begin));
            for (double step : {1.0, 2.0}) {
                run.push_back(std::move(c.make(drag + step).front()));
            }
            run.push_back(boundary(c.end));
        }
        // The index has to be read before the queue is moved into the merge. Position 1 holds the
        // first update, right after the first begin.
        const std::size_t update = run[1].index();
        const std::vector<Event> merged = mergeEvents(std::move(run));
        EXPECT_EQ(kinds(merged), (std::vector<std::size_t>{c.begin, update, c.end, c.begin, update, c.end}));
        // Keeping 12 and 22 shows that each drag merged down to its own last step. A merge that
        // ran across the boundary would leave 22 alone.
        EXPECT_EQ(xs(merged, update), (std::vector<double>{12.0, 22.0}));
    }
}

// Checkpoints and restores divide a pen drag just as its end does. Steps 1 and 2 merge into 2,
// while step 3 stays on the far side although its action is the same.
TEST(EventMerging, PenUpdatesOfOneActionStayApartAcrossCheckpointsAndRestores) {
    for (const Event& between : {Event(PenInteractionCheckpointEvent{}), Event(PenInteractionRestoreEvent{})}) {
        std::vector<Event> run;
        run.emplace_back(PenInteractionUpdateEvent{at(1), PenAction::Drag, {}, {}, {}});
        run.emplace_back(PenInteractionUpdateEvent{at(2), PenAction::Drag, {}, {}, {}});
        // Elements of a braced list are const and cannot be moved from, so the event is built
        // afresh. Index 102 selects the checkpoint, and anything else gives a restore.
        run.push_back(between.index() == 102 ? Event(PenInteractionCheckpointEvent{}) : Event(PenInteractionRestoreEvent{}));
        run.emplace_back(PenInteractionUpdateEvent{at(3), PenAction::Drag, {}, {}, {}});
        const std::vector<Event> merged = mergeEvents(std::move(run));
        EXPECT_EQ(kinds(merged), (std::vector<std::size_t>{99, between.index(), 99}));
        EXPECT_EQ(xs(merged), (std::vector<double>{2.0, 3.0}));
    }
}

TEST(QueuePreparation, DrawRequestsFoldIntoTheLastWithTheUnionOfTheirFlags) {
    std::vector<Event> queue;
    queue.emplace_back(DrawEvent{false, false, false, true});
    queue.emplace_back(HoverInfoEvent{at(1), {}});
    queue.emplace_back(DrawEvent{false, false, true, true});
    queue.emplace_back(SelectEvent{});
    queue.emplace_back(DrawEvent{true, true, true, true});
    queue.emplace_back(DeselectEvent{});
    foldDrawEvents(queue);
    // One draw request (142) is left, at the place of the last one: after the select (13) and
    // before the deselect (14). Earlier events are thus all handled before the drawing.
    EXPECT_EQ(kinds(queue), (std::vector<std::size_t>{5, 13, 142, 14}));
    EXPECT_EQ(std::get<DrawEvent>(queue[2]), (DrawEvent{true, true, true, true}));

    // The last request above already has every flag set, so it would pass without any union. Here
    // neither request covers the other: the fourth flag comes from the first and the second flag
    // from the last.
    std::vector<Event> partial;
    partial.emplace_back(DrawEvent{false, false, false, true});
    partial.emplace_back(DrawEvent{false, true, false, false});
    foldDrawEvents(partial);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(std::get<DrawEvent>(partial[0]), (DrawEvent{false, true, false, true}));
}

TEST(QueuePreparation, ClientEditsCutRunsAndRepeatedWholeEditsReplaceEachOther) {
    const auto document = [](double width) {
        SetDocumentEvent event;
        event.document->size = {width, 10.0};
        return event;
    };
    // std::get throws when the event is of another kind, so the kinds are asserted before any
    // width is read.
    const auto width = [](const Event& event) { return std::get<SetDocumentEvent>(event).document->size[0]; };

    // The two document events stand next to each other, so the second replaces the first and width
    // 2 remains. The hover before them and the draw after them are kept.
    std::vector<Event> twice;
    twice.emplace_back(HoverInfoEvent{at(1), {}});
    twice.emplace_back(document(1));
    twice.emplace_back(document(2));
    twice.emplace_back(DrawEvent{});
    std::vector<Event> batch = batchEvents(std::move(twice));
    ASSERT_EQ(kinds(batch), (std::vector<std::size_t>{5, 110, 142}));
    EXPECT_EQ(width(batch[1]), 2.0);

    // The same two edits with a hover between them both stay, since replacement is limited to
    // direct neighbours. The hover was queued after the first document and keeps that place.
    std::vector<Event> apart;
    apart.emplace_back(document(1));
    apart.emplace_back(HoverInfoEvent{at(1), {}});
    apart.emplace_back(document(2));
    batch = batchEvents(std::move(apart));
    ASSERT_EQ(kinds(batch), (std::vector<std::size_t>{110, 5, 110}));
    EXPECT_EQ(width(batch[0]), 1.0);
    EXPECT_EQ(width(batch[2]), 2.0);

    struct Case {
        const char* name;
        Event first;
        Event second;
        std::size_t kept;
    };
    // Whole replacements such as the constants and the document size collapse to one. Two page
    // insertions must both happen, two URI events are both kept, and two edits of different kinds
    // never replace each other.
    Case cases[] = {
        {"constants", SetConstantsEvent{}, SetConstantsEvent{}, 1},
        {"size", SetDocumentSizeEvent{{1.0, 1.0}}, SetDocumentSizeEvent{{2.0, 2.0}}, 1},
        {"uri", SetDocumentURIEvent{}, SetDocumentURIEvent{}, 2},
        {"pages", InsertPageEvent{}, InsertPageEvent{}, 2},
        {"mixed", SetConstantsEvent{}, SetDocumentSizeEvent{}, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Event> queue;
        queue.push_back(std::move(c.first));
        queue.push_back(std::move(c.second));
        EXPECT_EQ(batchEvents(std::move(queue)).size(), c.kept);
    }

    // Two hovers in one run would merge into one. The page insertion (108) is a client edit and
    // splits the queue into separate runs, so each hover is kept on its own side of the edit.
    std::vector<Event> cut;
    cut.emplace_back(HoverInfoEvent{at(1), {}});
    cut.emplace_back(InsertPageEvent{});
    cut.emplace_back(HoverInfoEvent{at(2), {}});
    batch = batchEvents(std::move(cut));
    EXPECT_EQ(kinds(batch), (std::vector<std::size_t>{5, 108, 5}));
    EXPECT_TRUE(batchEvents({}).empty());
}

} // namespace
