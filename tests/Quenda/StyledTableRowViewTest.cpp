/*
 * Checks how styled table rows draw their selection and pass it to the cells inside them. RowScene
 * holds a table with five rows. Selecting in the table marks the row views, a row view hands the
 * flag to its cells, and a cell hands it to its label. When a row draws, it looks at the rows
 * directly above and below to decide which corners to round. The shape is compared through
 * recorded fill calls, or through rendered pixels where the upright direction matters.
 */
#include "Quenda/StyledTableRowView.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "Quenda/RoundedRect.hpp"
#include "Quenda/StyledTableCellView.hpp"
#include "Quenda/StyledTableRowLabel.hpp"
#include "Quenda/platform/BezierPath.hpp"
#include "Quenda/platform/TableView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// A table of five 20-point rows, 200 wide, each with a styled row view.
struct RowScene {
    std::shared_ptr<TableView> table = View::make<TableView>(Rect{{0, 0}, {200, 100}});
    std::vector<std::shared_ptr<StyledTableRowView>> rows;

    RowScene() {
        // Five rows of 20 points fill the table's height of 100.
        table->rowHeight = 20;
        table->setNumberOfRows(5);
        for (std::ptrdiff_t i = 0; i < 5; ++i) {
            // The rows are kept here as well as in the table, so a test can reach a row view by
            // its index.
            rows.push_back(View::make<StyledTableRowView>());
            table->setRowView(i, rows.back());
        }
    }
    // The fill calls of the row's drawing.
    [[nodiscard]] std::vector<RecordingContext::Call> fills(std::size_t row) const {
        std::vector<RecordingContext::Call> kept;
        for (const auto& c : record(*rows[row])) {
            // A plain rectangle arrives as fill and a rounded shape as fillPath, so both kinds
            // have to be kept.
            if (c.kind == Kind::fill || c.kind == Kind::fillPath)
                kept.push_back(c);
        }
        return kept;
    }
};

// The commands of the shape a row fills, "rect" for a plain rectangle.
[[nodiscard]] std::string shapeOf(const RecordingContext::Call& call) {
    if (call.kind == Kind::fill)
        return "rect";
    // A path without subpaths gives an empty string, which matches neither "rect" nor a rounded
    // shape.
    return call.subpaths.empty() ? "" : call.subpaths[0].commands;
}

// The selection area with the default inset of 8 on both sides of a 200-point row: 200 - 2 * 8 =
// 184.
const Rect inset{{8, 0}, {184, 20}};

} // namespace

TEST(StyledTableRowView, StartsWithItsInsetRadiusAndIdentifier) {
    auto row = View::make<StyledTableRowView>();
    EXPECT_EQ(row->selectionHorizontalInset(), 8);
    EXPECT_EQ(row->selectionCornerRadius, 3);
    EXPECT_EQ(StyledTableRowView::reuseIdentifier(), "StyledTableRowView");
    // The identifier is one shared string handed out by reference, so it is set back two lines
    // further down for the tests that follow.
    StyledTableRowView::reuseIdentifier() = "OtherRow";
    EXPECT_EQ(StyledTableRowView::reuseIdentifier(), "OtherRow");
    StyledTableRowView::reuseIdentifier() = "StyledTableRowView";
    EXPECT_EQ(row->controlState().rawValue, 1);
    row->setSelected(true);
    EXPECT_EQ(row->controlState().rawValue, 5);
    // A new table style each time.
    EXPECT_NE(row->tableViewStyle(), row->tableViewStyle());
}

TEST(StyledTableRowView, SelectionCornersJoinTheSelectedNeighbours) {
    // Rows 0-2 selected together, row 4 alone; row 3 unselected.
    RowScene scene;
    scene.table->selectRowIndexes({0, 1, 2, 4}, false);
    // The expected shapes come from the same rounding functions and are compared as path commands,
    // so no coordinates have to be written out here.
    const auto rounded = [](CornerRadii radii) { return roundedRect(inset, radii).commands; };
    const auto allRound = BezierPath::roundedRect(inset, 3, 3).subpaths[0].commands;
    struct Case {
        std::size_t row;
        std::string shape;
    };
    const Case cases[] = {
        {0, rounded({3, 3, 0, 0})},  // rounded top, square bottom
        {1, "rect"},                 // plain
        {2, rounded({0, 0, 3, 3})},  // square top, rounded bottom
        {4, allRound},               // alone
    };
    // A row makes a new table style whenever it is asked, so colours are compared by value and not
    // by pointer.
    const Color selected = valueOf(TableViewStyle().selectedRowBackgroundColor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto fills = scene.fills(c.row);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(shapeOf(fills[0]), c.shape);
        EXPECT_EQ(valueOf(fills[0].color), selected);
        if (fills[0].kind == Kind::fill) {
            EXPECT_EQ(fills[0].rect, inset);
        }
    }
    // Makes sure that the two half-rounded shapes differ at all. If they were equal, the table
    // above could not tell top from bottom.
    EXPECT_NE(rounded({3, 3, 0, 0}), rounded({0, 0, 3, 3}));
    // Row 3 lies between two selected rows but is not selected itself, so it fills nothing.
    EXPECT_TRUE(scene.fills(3).empty());
}

TEST(StyledTableRowView, TwoRowsApartAreBothFullyRounded) {
    RowScene scene;
    scene.table->selectRowIndexes({1, 3}, false);
    const auto allRound = BezierPath::roundedRect(inset, 3, 3).subpaths[0].commands;
    // Only direct neighbours join up. Row 2 between them is unselected, so both rows keep four
    // round corners.
    for (const std::size_t row : {1u, 3u}) {
        const auto fills = scene.fills(row);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(shapeOf(fills[0]), allRound);
        // 8 points in from each side, the full row height.
        EXPECT_EQ(fills[0].rect, inset);
    }
}

TEST(StyledTableRowView, ALoneRowIsDrawnInsetWithRoundCorners) {
    RowScene scene;
    scene.table->selectRowIndexes({2}, false);
    const auto pixels = render(*scene.rows[2]);
    const auto selected = valueOf(TableViewStyle().selectedRowBackgroundColor()).rgba();
    ASSERT_TRUE(selected.has_value());
    // Clear outside the inset, the colour inside, the corner pixel only
    // partly covered.
    EXPECT_EQ(pixels->pixel(4, 10)[3], 0);
    EXPECT_EQ(pixels->pixel(195, 10)[3], 0);
    EXPECT_NEAR(pixels->pixel(100, 10)[3], (*selected)[3], 1e-6);
    // Pixels hold colours already multiplied by their alpha, so the expected red is multiplied as
    // well.
    EXPECT_NEAR(pixels->pixel(100, 10)[0], (*selected)[0] * (*selected)[3], 1e-3);
    EXPECT_LT(pixels->pixel(8, 0)[3], 0.5);
    // With a radius of 3 the rounding ends at x 8 + 3 = 11, so the pixel at 12 is fully covered
    // even in the top line.
    EXPECT_NEAR(pixels->pixel(12, 0)[3], (*selected)[3], 1e-6);
}

TEST(StyledTableRowView, TheFirstOfARunIsRoundedAtItsVisualTop) {
    RowScene scene;
    scene.table->selectRowIndexes({0, 1}, false);
    const auto first = render(*scene.rows[0]);
    const auto second = render(*scene.rows[1]);
    // Rows are drawn upright: y counts from the top of the row.
    EXPECT_LT(first->pixel(8, 0)[3], 0.5);
    // The second row joins on below, so the first one is square at its lower corner. The second
    // row shows the reverse: square at y 0 and round at y 19.
    EXPECT_GT(first->pixel(8, 19)[3], 0.99);
    EXPECT_GT(second->pixel(8, 0)[3], 0.99);
    EXPECT_LT(second->pixel(8, 19)[3], 0.5);
}

TEST(StyledTableRowView, AZeroInsetFillsTheWholeWidth) {
    RowScene scene;
    // Row 1 lies in the middle of the run, so it is filled as a plain rectangle whose width is the
    // full 200.
    scene.rows[1]->setSelectionHorizontalInset(0);
    scene.table->selectRowIndexes({0, 1, 2}, false);
    const auto fills = scene.fills(1);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{{0, 0}, {200, 20}}));
}

TEST(StyledTableRowView, OutsideATableOrWithoutHighlightThePlatformDraws) {
    auto loose = View::make<StyledTableRowView>(Rect{{0, 0}, {200, 20}});
    // Without a table there are no neighbours to ask. The fill is then the platform's own: the
    // whole bounds without the inset of 8, in the platform's selection colour.
    loose->setSelected(true);
    auto fills = callsOf(record(*loose), Kind::fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{{0, 0}, {200, 20}}));
    EXPECT_EQ(valueOf(fills[0].color), valueOf(TableRowView::selectionColor()));

    RowScene scene;
    // With this highlight style the row stays empty even though the table has it selected.
    scene.rows[0]->selectionHighlightStyle = TableRowView::selectionHighlightNone;
    scene.table->selectRowIndexes({0}, false);
    EXPECT_TRUE(scene.fills(0).empty());
}

TEST(StyledTableRowView, SelectionReachesCellsAndTheirLabels) {
    RowScene scene;
    auto cell = View::make<StyledTableCellView>(Rect{{0, 0}, {100, 20}});
    auto label = View::make<StyledTableRowLabel>();
    cell->addSubview(label);
    cell->setTextField(label);
    scene.rows[1]->addSubview(cell);
    // Cleared first, so that a true value afterwards comes from the selection, which must cause a
    // redraw.
    scene.rows[1]->needsDisplay = false;
    scene.table->selectRowIndexes({1}, false);
    EXPECT_TRUE(scene.rows[1]->needsDisplay);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_TRUE(label->isSelected());
    // Clearing the selection takes the same way down from the table through row and cell to the
    // label.
    scene.table->deselectAll();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(label->isSelected());
}

TEST(StyledTableRowView, ACellAddedToASelectedRowIsSelectedAtOnce) {
    RowScene scene;
    scene.table->selectRowIndexes({3}, false);
    auto cell = View::make<StyledTableCellView>(Rect{{0, 0}, {100, 20}});
    // The selection was made before the cell existed, so the row has to pass on its present state
    // when a subview is added. Otherwise the new cell would look unselected until the next change.
    scene.rows[3]->addSubview(cell);
    EXPECT_TRUE(cell->isSelected());
    auto other = View::make<StyledTableCellView>(Rect{{0, 0}, {100, 20}});
    scene.rows[2]->addSubview(other);
    EXPECT_FALSE(other->isSelected());
}
