#include "Quenda/platform/TableView.hpp"

#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/ScrollView.hpp"
#include "Quenda/platform/TableCellView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

[[nodiscard]] Event key(char16_t c) {
    Event e;
    e.type = Event::keyDown;
    e.characters = std::u16string(1, c);
    return e;
}

// A row view that counts how often it is told its flag.
class CountingRow : public TableRowView {
public:
    using TableRowView::TableRowView;
    int told = 0;
    void setSelected(bool selected) override {
        ++told;
        TableRowView::setSelected(selected);
    }
};

} // namespace

TEST(TableView, RowViewsSitOnTheirRowsAndFollowTheSelection) {
    auto table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
    table->rowHeight = 20;
    table->setNumberOfRows(4);
    auto row = View::make<CountingRow>();
    table->setRowView(2, row);
    EXPECT_EQ(row->frame(), (Rect{{0, 40}, {200, 20}}));
    EXPECT_EQ(row->superview(), table);
    table->selectRowIndexes({2, 3, 7}, false);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<std::ptrdiff_t>{2, 3}));
    EXPECT_TRUE(row->isSelected());
    // Only changes are told.
    table->selectRowIndexes({1}, true);
    EXPECT_EQ(row->told, 2);
    table->deselectAll();
    EXPECT_FALSE(row->isSelected());
    // Outside the rows nothing is placed.
    auto outside = View::make<TableRowView>();
    table->setRowView(4, outside);
    EXPECT_FALSE(outside->superview());
    // Fewer rows drop the views and selection beyond.
    table->selectRowIndexes({0, 2}, false);
    table->setNumberOfRows(2);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<std::ptrdiff_t>{0}));
    EXPECT_FALSE(row->superview());
    EXPECT_EQ(table->rowView(2), nullptr);
}

TEST(TableView, RowForViewWalksUpToARowView) {
    auto table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
    table->setNumberOfRows(3);
    auto row = View::make<TableRowView>();
    auto cell = View::make<TableCellView>(Rect{{0, 0}, {100, 17}});
    auto label = View::make<TextField>();
    row->addSubview(cell);
    cell->addSubview(label);
    table->setRowView(1, row);
    EXPECT_EQ(table->rowForView(label.get()), 1);
    EXPECT_EQ(table->rowForView(row.get()), 1);
    EXPECT_EQ(table->rowForView(table.get()), -1);
    EXPECT_EQ(table->rowForView(View::make().get()), -1);
    EXPECT_EQ(table->rowForView(nullptr), -1);
    EXPECT_EQ(table->rowAt({5, 20}), 1);
    EXPECT_EQ(table->rowAt({5, 60}), -1);
}

TEST(TableView, ArrowsMoveTheSelectionByOneRow) {
    auto table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
    table->keyDown(key(TableView::downArrow));
    EXPECT_EQ(table->selectedRow(), -1);
    table->setNumberOfRows(3);
    struct Case {
        char16_t key;
        std::ptrdiff_t selected;
    };
    const Case cases[] = {{TableView::downArrow, 0}, {TableView::downArrow, 1}, {TableView::downArrow, 2},
                          {TableView::downArrow, 2}, {TableView::upArrow, 1},   {u'a', 1}};
    for (const Case& c : cases) {
        table->keyDown(key(c.key));
        EXPECT_EQ(table->selectedRow(), c.selected);
    }
    EXPECT_EQ(table->handledKeyDowns(), 7);
}

TEST(TableView, ColumnsLieSideBySideAndTheHeaderDrawsTheirCells) {
    auto table = View::make<TableView>(Rect{{0, 0}, {300, 100}});
    auto header = View::make<TableHeaderView>(Rect{{0, 0}, {300, 20}});
    table->setHeaderView(header);
    EXPECT_EQ(header->tableView(), table);
    auto a = std::make_shared<TableColumn>("a");
    auto hidden = std::make_shared<TableColumn>("hidden");
    auto c = std::make_shared<TableColumn>("c");
    a->width = 50;
    hidden->isHidden = true;
    c->headerCell()->stringValue = "C";
    for (const auto& column : {a, hidden, c})
        table->addTableColumn(column);
    EXPECT_EQ(c->tableView(), table);
    EXPECT_EQ(table->rectOfColumn(2), (Rect{{50, 0}, {100, 100}}));
    EXPECT_EQ(header->headerRect(2), (Rect{{50, 0}, {100, 20}}));
    EXPECT_EQ(header->headerRect(1), Rect{});
    RecordingContext context;
    header->displayIgnoringOpacity(header->bounds(), context);
    std::vector<std::string> texts;
    for (const auto& call : context.calls()) {
        if (call.kind == RecordingContext::Kind::drawText)
            texts.push_back(call.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"C"}));
    table->removeTableColumn(c);
    EXPECT_FALSE(c->tableView());
}

TEST(TableHeaderCell, ACopyIsACellOfItsOwn) {
    auto cell = std::make_shared<TableHeaderCell>("Name");
    cell->tag = 4;
    auto copied = cell->copy();
    ASSERT_NE(copied, cell);
    EXPECT_EQ(copied->stringValue, "Name");
    EXPECT_EQ(copied->tag, 4);
    copied->stringValue = "Other";
    EXPECT_EQ(cell->stringValue, "Name");
}

TEST(ScrollView, TheDocumentViewLiesInTheClipView) {
    auto scroll = View::make<ScrollView>(Rect{{0, 0}, {200, 100}});
    auto table = View::make<TableView>(Rect{{0, 0}, {400, 300}});
    scroll->setDocumentView(table);
    const auto clip = scroll->contentView();
    EXPECT_EQ(table->superview(), clip);
    EXPECT_EQ(clip->superview(), scroll);
    EXPECT_EQ(clip->frame(), (Rect{{0, 0}, {200, 100}}));
    EXPECT_EQ(table->enclosingScrollView(), scroll);
    clip->scrollToPoint({40, 10});
    EXPECT_EQ(clip->bounds(), (Rect{{40, 10}, {200, 100}}));
}
