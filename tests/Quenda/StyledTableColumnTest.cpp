/*
 * Checks that a styled table column keeps its image and its header cell in step, whichever of the
 * two is set last.
 */
#include "Quenda/StyledTableColumn.hpp"

#include "Quenda/StyledTableHeaderCell.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(StyledTableColumn, TheHeaderCellShowsTheColumnsImage) {
    StyledTableColumn column("visible");
    EXPECT_EQ(column.identifier, "visible");
    EXPECT_FALSE(column.image());
    EXPECT_FALSE(column.idString());
    auto eye = Image::make({12, 12});
    column.setImage(eye);
    EXPECT_EQ(column.headerCell()->image, eye);
    // Null is passed on too, so the cell does not hold on to the old image.
    column.setImage(nullptr);
    EXPECT_EQ(column.headerCell()->image, nullptr);
    column.setIdString("eye");
    EXPECT_EQ(column.idString(), "eye");
}

TEST(StyledTableColumn, AReplacedHeaderCellTakesTheImage) {
    StyledTableColumn column;
    auto eye = Image::make({12, 12});
    column.setImage(eye);
    // The new cell comes without an image, so the one it shows afterwards was handed over by
    // setHeaderCell.
    auto cell = std::make_shared<StyledTableHeaderCell>("Eye", nullptr);
    column.setHeaderCell(cell);
    EXPECT_EQ(cell->image, eye);
    EXPECT_EQ(column.headerCell(), cell);
}
