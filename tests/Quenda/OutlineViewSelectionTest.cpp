/*
 * Checks the functions that translate between an outline view's rows and its items: selection,
 * clicked row, index paths and collapsed state. Tree serves the nodes as data source, and Fixture
 * assigns it, reloads and then expands c, so a fixture test starts from seven rows. Row numbers in
 * the expectations count shown rows from the top, not places in the tree. Nodes that a test needs
 * again are kept as members and compared by pointer; the others are compared by name.
 */
#include "Quenda/OutlineViewSelection.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class Node : public Object {
public:
    explicit Node(std::string name, std::vector<std::shared_ptr<Node>> children = {})
        : name(std::move(name)), children(std::move(children)) {}
    std::string name;
    std::vector<std::shared_ptr<Node>> children;
};

using NodeRef = std::shared_ptr<Node>;

class Tree : public OutlineViewDataSource {
public:
    std::vector<NodeRef> top;
    std::ptrdiff_t numberOfChildren(const ObjectRef& item) override {
        return static_cast<std::ptrdiff_t>(childrenOf(item).size());
    }
    // The index must lie between 0 and numberOfChildren(item) - 1, as the subscript makes no
    // check.
    ObjectRef child(std::ptrdiff_t index, const ObjectRef& item) override {
        return childrenOf(item)[static_cast<std::size_t>(index)];
    }
    bool isItemExpandable(const ObjectRef& item) override { return !childrenOf(item).empty(); }

private:
    // A null item stands for the root and yields top; another item is cast unchecked, so it must
    // be a Node. The reference stays valid after the temporary cast pointer is gone because item
    // still holds the node.
    const std::vector<NodeRef>& childrenOf(const ObjectRef& item) {
        return item ? std::static_pointer_cast<Node>(item)->children : top;
    }
};

NodeRef node(std::string name, std::vector<NodeRef> children = {}) {
    return std::make_shared<Node>(std::move(name), std::move(children));
}

std::vector<std::string> names(const std::vector<ObjectRef>& items) {
    std::vector<std::string> made;
    for (const auto& item : items)
        made.push_back(std::static_pointer_cast<Node>(item)->name);
    return made;
}

// a, b, c (c0, c1, c2 (deep)), d; c expanded: rows a b c c0 c1 c2 d.
struct Fixture : ::testing::Test {
    std::shared_ptr<Tree> tree = std::make_shared<Tree>();
    std::shared_ptr<OutlineView> outline = View::make<OutlineView>(Rect{{0, 0}, {200, 400}});
    // Declaration order matters: members are initialised from top to bottom, and c2 takes deep,
    // then c takes c2.
    NodeRef deep = node("deep");
    NodeRef c2 = node("c2", {deep});
    NodeRef c = node("c", {node("c0"), node("c1"), c2});
    void SetUp() override {
        tree->top = {node("a"), node("b"), c, node("d")};
        outline->dataSource = tree;
        outline->reloadData();
        outline->expandItem(c);
    }
};

using OutlineViewSelection = Fixture;

} // namespace

TEST(OutlineViewSelectionEmpty, NoRowsGiveNoItemsAndWritingClears) {
    auto outline = View::make<OutlineView>(Rect{{0, 0}, {200, 400}});
    auto tree = std::make_shared<Tree>();
    outline->dataSource = tree;
    outline->reloadData();
    EXPECT_TRUE(allRowIndexes(*outline).empty());
    EXPECT_TRUE(allItems(*outline).empty());
    EXPECT_TRUE(selectedItems(*outline).empty());
    // The node is on no row, so writing it leaves an empty selection.
    setSelectedItems(*outline, {node("x")});
    EXPECT_TRUE(outline->selectedRowIndexes().empty());
    EXPECT_EQ(clickedItem(*outline), nullptr);
    EXPECT_TRUE(clickedOrSelectedItems(*outline).empty());
}

TEST_F(OutlineViewSelection, AllItemsFollowTheRows) {
    EXPECT_EQ(allRowIndexes(*outline), (std::set<std::ptrdiff_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(names(allItems(*outline)), (std::vector<std::string>{"a", "b", "c", "c0", "c1", "c2", "d"}));
}

TEST_F(OutlineViewSelection, ClickedOrSelectedItems) {
    // Rows 1 and 3 are b and c0. A clicked row outside the selection (6) counts alone, one inside
    // it (3) stands for the whole selection, and -1, no clicked row, gives nothing even though two
    // rows are selected.
    outline->selectRowIndexes({1, 3}, false);
    outline->clickedRow = 6;
    EXPECT_EQ(names(clickedOrSelectedItems(*outline)), (std::vector<std::string>{"d"}));
    outline->clickedRow = 3;
    EXPECT_EQ(names(clickedOrSelectedItems(*outline)), (std::vector<std::string>{"b", "c0"}));
    outline->clickedRow = -1;
    EXPECT_TRUE(clickedOrSelectedItems(*outline).empty());
    // Two rows are still selected, and selectedItem gives null instead of picking one.
    EXPECT_EQ(selectedItem(*outline), nullptr);
}

TEST_F(OutlineViewSelection, WritingSelectsExactlyTheShownItemsOnce) {
    outline->selectRowIndexes({0}, false);
    // The deep node's parent is collapsed: it is on no row.
    setSelectedItems(*outline, {c2, deep, c2, c});
    // c is on row 2 and c2 on row 5. The repeated c2 counts once, deep is dropped, and row 0,
    // selected before, is gone. The items below come back in row order, not in the order written.
    EXPECT_EQ(outline->selectedRowIndexes(), (std::set<std::ptrdiff_t>{2, 5}));
    EXPECT_EQ(names(selectedItems(*outline)), (std::vector<std::string>{"c", "c2"}));
    setSelectedItems(*outline, {c2});
    EXPECT_EQ(selectedItem(*outline), c2);
}

TEST_F(OutlineViewSelection, IndexPathsFromTheTopDown) {
    EXPECT_EQ(indexPath(*outline, c), (std::vector<std::ptrdiff_t>{2}));
    EXPECT_EQ(indexPath(*outline, c2), (std::vector<std::ptrdiff_t>{2, 2}));
    EXPECT_TRUE(indexPath(*outline, node("stranger")).empty());
    EXPECT_TRUE(indexPath(*outline, nullptr).empty());
    outline->expandItem(c2);
    // Read from the root: index 2 is c, index 2 within it is c2, index 0 within that is deep.
    EXPECT_EQ(indexPath(*outline, deep), (std::vector<std::ptrdiff_t>{2, 2, 0}));
}

TEST_F(OutlineViewSelection, CollapsedItems) {
    EXPECT_FALSE(isItemCollapsed(*outline, c));
    EXPECT_TRUE(isItemCollapsed(*outline, c2));
    // Item 0 is the leaf a, so a true result does not mean that the item has children to show.
    EXPECT_TRUE(isItemCollapsed(*outline, allItems(*outline)[0]));
    EXPECT_FALSE(isItemCollapsed(*outline, nullptr));
    outline->collapseItem(c);
    EXPECT_TRUE(isItemCollapsed(*outline, c));
    // Seven rows less c0, c1 and c2.
    EXPECT_EQ(outline->numberOfRows(), 4);
}
