#include "Quenda/platform/OutlineView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Two top-level items; the first has two children.
class Source : public OutlineViewDataSource {
public:
    ObjectRef top0 = std::make_shared<Object>();
    ObjectRef top1 = std::make_shared<Object>();
    ObjectRef child0 = std::make_shared<Object>();
    ObjectRef child1 = std::make_shared<Object>();
    std::ptrdiff_t numberOfChildren(const ObjectRef& item) override { return !item ? 2 : item == top0 ? 2 : 0; }
    ObjectRef child(std::ptrdiff_t index, const ObjectRef& item) override {
        if (!item)
            return index == 0 ? top0 : top1;
        return index == 0 ? child0 : child1;
    }
    bool isItemExpandable(const ObjectRef& item) override { return item == top0; }
};

} // namespace

TEST(OutlineView, RowsFollowExpansion) {
    auto source = std::make_shared<Source>();
    auto outline = View::make<OutlineView>(Rect{{0, 0}, {100, 100}});
    outline->dataSource = source;
    outline->reloadData();
    EXPECT_EQ(outline->numberOfRows(), 2);
    outline->expandItem(source->top1);
    EXPECT_FALSE(outline->isItemExpanded(source->top1));
    outline->expandItem(source->top0);
    EXPECT_EQ(outline->numberOfRows(), 4);
    EXPECT_EQ(outline->item(2), source->child1);
    EXPECT_EQ(outline->row(source->top1), 3);
    EXPECT_EQ(outline->parent(source->child1), source->top0);
    EXPECT_EQ(outline->parent(source->top0), nullptr);
    EXPECT_EQ(outline->childIndex(source->child1), 1);
    outline->selectRowIndexes({3, 9}, false);
    EXPECT_EQ(outline->selectedRowIndexes(), (std::set<std::ptrdiff_t>{3}));
    outline->collapseItem(source->top0);
    EXPECT_EQ(outline->numberOfRows(), 2);
    EXPECT_EQ(outline->childIndex(source->child1), -1);
    EXPECT_TRUE(outline->selectedRowIndexes().empty());
    EXPECT_EQ(outline->item(5), nullptr);
}
