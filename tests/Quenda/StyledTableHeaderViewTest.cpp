/*
 * Checks a table header view that keeps two buttons at the right edge of its visible part while
 * the table scrolls. Scrolling makes the clip view post a change, the change is delivered through
 * the main queue, and the delivery marks the header as needing layout. Nothing therefore happens
 * to the header until settle has run the queue, and the tests look at needsLayout before or after
 * it on purpose. HeaderScene builds the scroll view, table and header and repeats these steps in
 * scrollTo.
 */
#include "Quenda/StyledTableHeaderView.hpp"

#include "StyleTesting.hpp"

#include "Quenda/platform/ScrollView.hpp"
#include "Quenda/platform/TableView.hpp"
#include "TarvoCore/foundation/MainQueue.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// Runs what the main queue holds, also what that work queues.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    // One pass is not enough, as work that runs may queue more. The loop ends when a pass has run
    // nothing.
    while (queue.runPending() != 0) {
    }
}

// A 500-point table and its 500 x 20 header, shown 200 points wide by a
// scroll view.
struct HeaderScene {
    std::shared_ptr<ScrollView> scroll = View::make<ScrollView>(Rect{{0, 0}, {200, 150}});
    std::shared_ptr<TableView> table = View::make<TableView>(Rect{{0, 0}, {500, 300}});
    std::shared_ptr<ActionableTableHeaderView> header = ActionableTableHeaderView::make(Rect{{0, 0}, {500, 20}});
    Size add;
    Size option;

    HeaderScene() {
        // The table is placed in the scroll view before it gets the header, so the header has a
        // clip view to watch when it arrives.
        scroll->setDocumentView(table);
        table->setHeaderView(header);
        // The sizes are noted before any layout, so the tests can tell that moving a button does
        // not resize it.
        add = header->addItemButton->bounds().size;
        option = header->optionButton->bounds().size;
    }
    // The main queue is shared, so deliveries still waiting are run here and do not spill over
    // into the next test. The members are still alive at this point.
    ~HeaderScene() { settle(); }
    // Scrolls, lets the notifications through and lays out what asks.
    void scrollTo(double x) {
        // The flag is cleared before scrolling, so the layout at the end takes place because the
        // notification asked for it. Scrolling before clearing, or laying out before settle, would
        // break that chain. The header must still exist, since it is used without a check.
        header->needsLayout = false;
        scroll->contentView()->scrollToPoint({x, 0});
        settle();
        header->layoutSubtreeIfNeeded();
    }
};

} // namespace

TEST(ActionableTableHeaderView, MakesTwoImageButtonsOfItsOwn) {
    HeaderScene scene;
    struct Case {
        std::shared_ptr<Button> button;
        std::string image;
        std::string alternate;
    };
    for (const Case& c : {Case{scene.header->addItemButton, "properties-table-add", "properties-table-add-down"},
                          Case{scene.header->optionButton, "properties-tableheader-overflow",
                               "properties-tableheader-overflow-down"}}) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(nameOf(c.button->image()), c.image);
        EXPECT_EQ(nameOf(c.button->alternateImage()), c.alternate);
        EXPECT_EQ(c.button->title(), "");
        EXPECT_EQ(c.button->buttonType(), 5);
        EXPECT_EQ(c.button->bezelStyle(), 2);
        EXPECT_FALSE(c.button->isBordered());
        EXPECT_EQ(c.button->imagePosition(), 1);
        EXPECT_EQ(c.button->imageScaling(), 2);
        EXPECT_FALSE(c.button->target());
        EXPECT_TRUE(c.button->action.empty());
        EXPECT_EQ(c.button->superview(), scene.header);
        EXPECT_EQ(c.button->bounds().size, c.button->image()->size());
        for (const Orientation o : {Orientation::horizontal, Orientation::vertical}) {
            // 1000 is the priority of a required constraint, so layout may neither stretch a
            // button nor squeeze it below the size of its image.
            EXPECT_EQ(c.button->contentHuggingPriority(o), 1000);
            EXPECT_EQ(c.button->compressionResistancePriority(o), 1000);
        }
    }
    ASSERT_GT(scene.add.width, 0);
    ASSERT_GT(scene.option.width, 0);
    // Subviews in order: add, then option.
    ASSERT_EQ(scene.header->subviews().size(), 2u);
    EXPECT_EQ(scene.header->subviews()[0], scene.header->addItemButton);
    // Another header, other buttons.
    auto other = ActionableTableHeaderView::make();
    EXPECT_NE(other->addItemButton, scene.header->addItemButton);
    EXPECT_NE(other->optionButton, scene.header->optionButton);
    // Its table's clip view now posts its changes.
    EXPECT_TRUE(scene.scroll->contentView()->postsBoundsChangedNotifications);
    EXPECT_TRUE(scene.scroll->contentView()->postsFrameChangedNotifications);
}

TEST(ActionableTableHeaderView, ButtonsFollowTheVisibleRightEdge) {
    HeaderScene scene;
    // The option button ends 2 points before the visible edge and the add button ends where the
    // option button begins. Both are centred in the header's height of 20, hence the 10.
    const auto expectAt = [&](double visibleRight) {
        const Rect option = scene.header->optionButton->frame();
        const Rect add = scene.header->addItemButton->frame();
        EXPECT_EQ(option.maxX(), visibleRight - 2);
        EXPECT_EQ(option.size, scene.option);
        EXPECT_EQ(option.midY(), 10);
        EXPECT_EQ(add.maxX(), option.minX());
        EXPECT_EQ(add.midY(), 10);
    };
    scene.header->needsLayout = true;
    scene.header->layoutSubtreeIfNeeded();
    expectAt(200);
    scene.scrollTo(40);
    expectAt(240);
    // The offset runs from the header's right end to the visible one: 40 + 200 - 500 = -260. At
    // scroll position 300 the two coincide and it is 0.
    EXPECT_EQ(scene.header->visibleTrailingOffset(), -260);
    // Scrolled to the end: the header's own right end.
    scene.scrollTo(300);
    expectAt(500);
    EXPECT_EQ(scene.header->visibleTrailingOffset(), 0);
}

TEST(ActionableTableHeaderView, HiddenButtonsTakeNoRoom) {
    HeaderScene scene;
    scene.header->hideOptionButton();
    scene.header->needsLayout = true;
    scene.header->layoutSubtreeIfNeeded();
    EXPECT_TRUE(scene.header->optionButton->isHidden);
    // With the option button hidden, the add button moves into its place at 200 - 2 = 198.
    EXPECT_EQ(scene.header->addItemButton->frame().maxX(), 198);
    scene.header->hideAddItemButton();
    EXPECT_EQ(scene.header->addItemButtonFrame().size, (Size{0, 0}));
    EXPECT_EQ(scene.header->optionButtonFrame().size, (Size{0, 0}));
}

TEST(ActionableTableHeaderView, OtherClipViewsRelayNothing) {
    HeaderScene scene;
    auto otherScroll = View::make<ScrollView>(Rect{{0, 0}, {100, 100}});
    otherScroll->setDocumentView(View::make<TableView>(Rect{{0, 0}, {400, 400}}));
    // The other clip view is made to post its changes as well. The header then stays unmoved
    // because it goes by the sender, not because nothing was posted.
    otherScroll->contentView()->postsBoundsChangedNotifications = true;
    otherScroll->contentView()->postsFrameChangedNotifications = true;
    scene.header->needsLayout = false;
    otherScroll->contentView()->scrollToPoint({30, 0});
    otherScroll->contentView()->setFrame({{0, 0}, {90, 100}});
    settle();
    EXPECT_FALSE(scene.header->needsLayout);
    // Its own clip view's frame change does.
    scene.scroll->contentView()->setFrame({{0, 0}, {180, 150}});
    // Still false, because the change has been posted but not delivered. It takes settle to bring
    // it to the header.
    EXPECT_FALSE(scene.header->needsLayout);
    settle();
    EXPECT_TRUE(scene.header->needsLayout);
}

TEST(ActionableTableHeaderView, AGoneHeaderOrEndedWatchRelaysNothing) {
    HeaderScene scene;
    // Dropping the cancellables ends the watch, so the scroll that follows does not reach the
    // header.
    scene.header->cancellables.clear();
    scene.header->needsLayout = false;
    scene.scroll->contentView()->scrollToPoint({10, 0});
    settle();
    EXPECT_FALSE(scene.header->needsLayout);
    // A delivery pending when the header goes finds nothing.
    scene.header->observeClipView();
    scene.scroll->contentView()->scrollToPoint({20, 0});
    // The table and the scene both own the header, so both must let go of it before settle for the
    // delivery to arrive after its end.
    scene.table->setHeaderView(nullptr);
    scene.header.reset();
    settle();
}

TEST(StyledTableHeaderView, KeepsOneReplaceableStyle) {
    const auto style = StyledTableHeaderView::classStyle();
    EXPECT_EQ(StyledTableHeaderView::classStyle(), style);
    auto replacement = std::make_shared<TableViewStyle>();
    // classStyle returns a reference to the one shared style, so this assignment holds for later
    // tests too until the last line puts the old style back. EXPECT lets the test go on to that
    // line even when a check fails.
    StyledTableHeaderView::classStyle() = replacement;
    EXPECT_EQ(StyledTableHeaderView::classStyle(), replacement);
    StyledTableHeaderView::classStyle() = style;
}
