/*
 * Checks the styled outline view: its state, context menus from the delegate, disclosure buttons,
 * expanding without animation, and its background when it moves between superviews. Most tests
 * share a fixture that gives the outline a small tree through a data source and loads it before
 * the test starts. Secondary clicks enter as mouse events in window coordinates, and the outline
 * must find the row before it asks the delegate for a menu. The effects are read from the menu's
 * pop-ups, the row count and the closed animation groupings.
 */
#include "Quenda/StyledOutlineView.hpp"

#include "Quenda/platform/AnimationContext.hpp"
#include "Quenda/platform/ScrollView.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// Owns its children, so holding the top nodes keeps the whole tree alive.
class Node : public Object {
public:
    explicit Node(std::vector<std::shared_ptr<Node>> children = {}) : children(std::move(children)) {}
    std::vector<std::shared_ptr<Node>> children;
};
using NodeRef = std::shared_ptr<Node>;

class Tree : public OutlineViewDataSource {
public:
    std::vector<NodeRef> top;
    std::ptrdiff_t numberOfChildren(const ObjectRef& item) override {
        return static_cast<std::ptrdiff_t>(childrenOf(item).size());
    }
    ObjectRef child(std::ptrdiff_t index, const ObjectRef& item) override {
        // The index must be below the count that numberOfChildren() gave for the same item; it is
        // not checked here.
        return childrenOf(item)[static_cast<std::size_t>(index)];
    }
    bool isItemExpandable(const ObjectRef& item) override { return !childrenOf(item).empty(); }

private:
    // A null item stands for the root and gives the top nodes. Any other item must be a Node, as
    // the cast is static. The result is a reference into the node or the tree, so no list is
    // copied.
    const std::vector<NodeRef>& childrenOf(const ObjectRef& item) {
        return item ? std::static_pointer_cast<Node>(item)->children : top;
    }
};

class Menus : public Object, public StyledOutlineViewDelegate {
public:
    MenuRef menu = std::make_shared<Menu>("Item");
    std::vector<ObjectRef> asked;
    MenuRef outlineView(StyledOutlineView&, const ObjectRef& item) override {
        // Each question is noted, so a test can tell "not asked" from "asked about another item".
        asked.push_back(item);
        return menu;
    }
};

// A delegate without the menu interface.
class Plain : public Object {};

// folder (inner (leaf)), loose; the outline 200 x 100 at the window's
// bottom left, so its top (flipped: y 0) is the window's y 100.
struct StyledOutlineViewTree : ::testing::Test {
    std::shared_ptr<Tree> tree = std::make_shared<Tree>();
    std::shared_ptr<StyledOutlineView> outline = std::make_shared<StyledOutlineView>(Rect{{0, 0}, {200, 100}});
    NodeRef leaf = std::make_shared<Node>();
    NodeRef inner = std::make_shared<Node>(std::vector<NodeRef>{leaf});
    NodeRef folder = std::make_shared<Node>(std::vector<NodeRef>{inner});
    NodeRef loose = std::make_shared<Node>();
    void SetUp() override {
        tree->top = {folder, loose};
        outline->dataSource = tree;
        // The source has to be set before this call, which loads the rows. Both top nodes start
        // closed, so there are two rows: folder and loose.
        outline->reloadData();
    }
    // A secondary click at a point of the outline (y down from its top).
    void rightClick(Point inOutline) {
        // The window's y runs upwards and the outline's downwards, so the y is turned over: 20
        // down from the top becomes 80.
        outline->handleMouseEvent(mouseEvent(Event::rightMouseDown, {inOutline.x, 100 - inOutline.y}));
    }
};

} // namespace

TEST(StyledOutlineView, StateFollowsEnabledAndHighlighted) {
    struct Case {
        bool enabled;
        bool highlighted;
        std::int64_t expected;
    };
    // Unlike the styled button, the outline keeps the highlighted bit when it is disabled: 1 + 2 +
    // 8 = 11.
    for (const Case c : {Case{true, false, 1}, Case{false, false, 3}, Case{true, true, 9}, Case{false, true, 11}}) {
        StyledOutlineView outline;
        outline.setEnabled(c.enabled);
        outline.setHighlighted(c.highlighted);
        EXPECT_EQ(outline.controlState().rawValue, c.expected);
    }
    // A new style object at every request.
    EXPECT_NE(StyledOutlineView::classStyle(), StyledOutlineView::classStyle());
}

TEST_F(StyledOutlineViewTree, TheDelegateGivesTheMenuOfTheClickedItemOnly) {
    HeldWindow held(outline, true, false);
    auto menus = std::make_shared<Menus>();
    outline->setDelegate(menus);
    // Row 1 (17 to 34 down from the top) holds `loose`.
    rightClick({10, 20});
    ASSERT_EQ(menus->asked.size(), 1u);
    // The delegate receives the very object that the data source supplied, so it can compare items
    // by pointer.
    EXPECT_EQ(menus->asked[0], loose);
    EXPECT_EQ(menus->menu->popUps().size(), 1u);
    // Below the last row: no menu and no question.
    rightClick({10, 60});
    EXPECT_EQ(menus->asked.size(), 1u);
    EXPECT_EQ(menus->menu->popUps().size(), 1u);
}

TEST_F(StyledOutlineViewTree, ADelegateWithoutTheInterfaceGivesNoMenuEvenWithTheViewsOwn) {
    HeldWindow held(outline, true, false);
    auto plain = std::make_shared<Plain>();
    outline->setDelegate(plain);
    // The view's own menu is no fallback: with a delegate that cannot supply one, a click on the
    // first row shows nothing.
    outline->menu = std::make_shared<Menu>("Own");
    rightClick({10, 5});
    EXPECT_TRUE(outline->menu->popUps().empty());
    // Window y 95 is 5 down from the top, the same spot as the click above, now asked directly for
    // its menu.
    EXPECT_EQ(outline->menuForEvent(mouseEvent(Event::rightMouseDown, {10, 95})), nullptr);
}

TEST_F(StyledOutlineViewTree, DisclosureButtonsTakeTheKitsImagesAndTag) {
    // Made twice, as each new button has to get the images and the tag, not only the first one.
    for (int i = 0; i < 2; ++i) {
        const auto made = std::dynamic_pointer_cast<Button>(outline->makeView(OutlineView::disclosureButtonKey, nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->tag(), 1000);
        EXPECT_EQ(nameOf(made->image()), "organiser-icon-disclose");
        EXPECT_EQ(nameOf(made->alternateImage()), "organiser-icon-disclose-open");
        EXPECT_EQ(made->buttonCell()->showsStateBy, ButtonCell::contentsCellMask);
    }
    // Other identifiers keep what their makers gave them.
    outline->registerView("Name", [](const ObjectRef&) {
        auto button = std::make_shared<Button>();
        button->setTag(7);
        return button;
    });
    const auto other = std::dynamic_pointer_cast<Button>(outline->makeView("Name", nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->tag(), 7);
    // The kit's images and tag go to the disclosure identifier alone, so this button keeps its own
    // tag 7 and has no image.
    EXPECT_EQ(other->image(), nullptr);
    EXPECT_EQ(outline->makeView("Unknown", nullptr), nullptr);
}

TEST_F(StyledOutlineViewTree, ExpandingWithoutAnimationOpensOneLevelInAGroupingOfNoDuration) {
    // The list of closed groupings outlives a single test, so only the growth from this count is
    // compared.
    const std::size_t groupings = AnimationContext::closedGroupings().size();
    // A leaf and an item that is already open change nothing.
    outline->expandItemWithoutAnimation(loose);
    EXPECT_EQ(outline->numberOfRows(), 2);
    EXPECT_EQ(AnimationContext::closedGroupings().size(), groupings);

    outline->expandItemWithoutAnimation(folder);
    // The rows are now folder, inner and loose. The inner node stays closed, so its leaf adds no
    // row.
    EXPECT_EQ(outline->numberOfRows(), 3);
    EXPECT_EQ(outline->item(1), inner);
    EXPECT_FALSE(outline->isItemExpanded(inner));
    ASSERT_EQ(AnimationContext::closedGroupings().size(), groupings + 1);
    // The grouping lasts 0, which makes the expansion immediate. No grouping may stay open
    // afterwards, or later changes would fall into it.
    EXPECT_EQ(AnimationContext::closedGroupings().back(), 0);
    EXPECT_EQ(AnimationContext::openGroupings(), 0u);

    outline->expandItemWithoutAnimation(folder);
    EXPECT_EQ(outline->numberOfRows(), 3);
    EXPECT_EQ(AnimationContext::closedGroupings().size(), groupings + 1);
}

TEST_F(StyledOutlineViewTree, MovingIntoAScrollViewPaintsBothWithTheOutlineBackground) {
    auto scroll = std::make_shared<ScrollView>(Rect{{0, 0}, {200, 100}});
    scroll->setDocumentView(outline);
    // Taken from a separate style object, so the colours are compared by value and not by pointer.
    const Color expected = valueOf(OutlineViewStyle().backgroundColor());
    ASSERT_TRUE(expected.components.has_value());
    EXPECT_EQ(valueOf(outline->backgroundColor), expected);
    EXPECT_EQ(valueOf(scroll->backgroundColor), expected);
    // Also on leaving.
    outline->backgroundColor = nullptr;
    outline->removeFromSuperview();
    EXPECT_EQ(valueOf(outline->backgroundColor), expected);
}
