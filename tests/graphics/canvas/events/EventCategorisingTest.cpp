// The event set's groups and the categoriser: updates, queries and the draw
// request in batch order, and which events are client edits.

#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;

// A default-made event of every alternative, in order.
[[nodiscard]] std::vector<Event> everyEvent() {
    std::vector<Event> events;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (events.emplace_back(std::in_place_index<I>), ...);
    }(std::make_index_sequence<eventCount>{});
    return events;
}

// Positions 106 to 125, both included, are the 20 client edits; their neighbours 105 and 126 must
// answer false. The loop asks through Event, and the lines after it ask through UpdateEvent too,
// because the predicate takes both variants.
TEST(EventSet, ClientEditsAreExactly106To125InBothVariants) {
    std::vector<Event> events = everyEvent();
    ASSERT_EQ(events.size(), 143u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        const bool expected = i >= 106 && i <= 125;
        EXPECT_EQ(isClientEdit(events[i]), expected);
    }
    EXPECT_FALSE(isClientEdit(Event(ShowPagesEvent{})));
    EXPECT_FALSE(isClientEdit(Event(IncludeInfoEvent{})));
    EXPECT_TRUE(isClientEdit(UpdateEvent(InsertImageEvent{})));
    EXPECT_TRUE(isClientEdit(UpdateEvent(DeletePageLayersByKeyEvent{})));
    EXPECT_FALSE(isClientEdit(UpdateEvent(IncludeInfoEvent{})));
}

// The 143 events split into 133 updates (0 to 132), 9 queries (133 to 141) and the one draw
// request at 142. Adding an alternative in the middle shifts every later index, so these numbers
// and the literal indices in the tests must move together.
TEST(EventSet, EveryEventLandsInItsListAtItsOffset) {
    Detail::CategoriseEventVisitor categories = categoriseEvents(everyEvent());
    ASSERT_EQ(categories.updates.size(), 133u);
    ASSERT_EQ(categories.queries.size(), 9u);
    ASSERT_TRUE(categories.draw.has_value());
    for (std::size_t i = 0; i < categories.updates.size(); ++i) {
        EXPECT_EQ(categories.updates[i].index(), i);
    }
    for (std::size_t i = 0; i < categories.queries.size(); ++i) {
        EXPECT_EQ(categories.queries[i].index(), i); // the Event index minus 133
    }
    EXPECT_EQ(QueryEvent(ColorForMaterialLayersEvent{}).index(), 0u);
    EXPECT_EQ(QueryEvent(ImageForPageLayersByKeyEvent{}).index(), 8u);
}

// The duplicate flag goes in as true. The scale event stores the reduced drag flags, so rebuilding
// gives false for it, while the translate event holds the full flags and still reads true.
TEST(EventSet, DragFlagsDropDuplicatingAndTranslateKeepsIt) {
    const TransformFlags flags{true, false, true, false, true};
    const TransformInteractionScaleEvent scale{{}, TransformDragFlags::of(flags), {}};
    const TransformFlags rebuilt = scale.flags.transformFlags();
    EXPECT_TRUE(rebuilt.shouldCenterItems);
    EXPECT_TRUE(rebuilt.shouldModifyItems);
    EXPECT_FALSE(rebuilt.shouldDuplicateItems);
    const TransformInteractionTranslateEvent translate{{}, flags, {}};
    EXPECT_TRUE(translate.flags.shouldDuplicateItems);
}

TEST(EventCategorising, SplitsABatchKeepingTheOrderOfUpdatesAndQueries) {
    std::vector<Event> batch;
    batch.emplace_back(HoverInfoEvent{{1.0, 0.0, 0.0}, {}});
    batch.emplace_back(ColorForPageLayersEvent{});
    batch.emplace_back(DrawEvent{false, true, false, true});
    batch.emplace_back(SelectEvent{{Key{7}}});
    batch.emplace_back(ImageForPageLayersByKeyEvent{});
    Detail::CategoriseEventVisitor categories = categoriseEvents(std::move(batch));
    ASSERT_EQ(categories.updates.size(), 2u);
    // Update indices equal Event indices, so the hover is 5 here as well. Query indices start
    // again at 0, so the 3 below stands for Event index 136.
    EXPECT_EQ(categories.updates[0].index(), 5u);
    EXPECT_EQ(std::get<SelectEvent>(categories.updates[1]).keys, Keys{Key{7}});
    ASSERT_EQ(categories.queries.size(), 2u);
    EXPECT_EQ(categories.queries[0].index(), 3u);
    EXPECT_EQ(categories.queries[1].index(), 8u);
    EXPECT_EQ(categories.draw, (DrawEvent{false, true, false, true}));

    std::vector<Event> without;
    without.emplace_back(DeselectEvent{});
    EXPECT_FALSE(categoriseEvents(std::move(without)).draw.has_value());

    // With two draw requests the later one replaces the earlier whole. Flags are not united at
    // this stage, or the result would be true throughout.
    std::vector<Event> twice;
    twice.emplace_back(DrawEvent{true, true, true, true});
    twice.emplace_back(DrawEvent{false, false, true, false});
    EXPECT_EQ(categoriseEvents(std::move(twice)).draw, (DrawEvent{false, false, true, false}));
}

TEST(EventCategorising, DocumentsAreMovedIntoTheUpdateList) {
    SetDocumentEvent event;
    event.document->pageList.append().name = "moved";
    // The address is taken before the event moves into the batch, and comparing it at the end
    // tells a move from a copy, which an equal name could not.
    const auto* page = event.document->pageList[0].get();
    std::vector<Event> batch;
    batch.emplace_back(std::move(event));
    Detail::CategoriseEventVisitor categories = categoriseEvents(std::move(batch));
    ASSERT_EQ(categories.updates.size(), 1u);
    // The same page object travels: nothing was copied on the way.
    EXPECT_EQ(std::get<SetDocumentEvent>(categories.updates[0]).document->pageList[0].get(), page);
}

} // namespace
