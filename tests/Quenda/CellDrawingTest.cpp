/*
 * Works through the geometry and opacity helpers used to draw cells, with small rectangles whose
 * results can be checked by hand. The scaling mode is passed as a raw number, and a number outside
 * the handled ones ends the process.
 */
#include "Quenda/CellDrawing.hpp"

#include "Quenda/platform/ButtonCell.hpp"

#include <gtest/gtest.h>

using namespace Quenda;

TEST(CellDrawing, ImageDestinations) {
    const Rect frame{{10, 20}, {40, 30}};
    EXPECT_EQ(imageDestination(0, frame, {16, 16}), (Rect{{10, 20}, {16, 16}}));
    // Held inside the frame's far edges from the origin: x = max(-5, min(35, 16) - 16).
    EXPECT_EQ(imageDestination(3, {{-5, -5}, {40, 30}}, {16, 16}), (Rect{{0, 0}, {16, 16}}));
    // Mode 1 ignores the image size and fills the frame, while mode 0 above keeps the size and
    // places it at the frame's origin.
    EXPECT_EQ(imageDestination(1, frame, {16, 16}), frame);
    // Centred in the frame's size from the origin.
    EXPECT_EQ(imageDestination(2, frame, {16, 16}), (Rect{{12, 7}, {16, 16}}));
}

TEST(CellDrawing, AnUnknownScalingStops) {
    EXPECT_DEATH((void)imageDestination(4, {{0, 0}, {10, 10}}, {4, 4}), "Unhandled image scaling value");
}

TEST(CellDrawing, InsetsAndCentring) {
    // The third inset, 5, becomes y, and the height is 30 - 3 - 5 = 22.
    EXPECT_EQ(insetRect({{0, 0}, {100, 30}}, {3, 4, 5, 4}), (Rect{{4, 5}, {92, 22}}));
    // Even with no insets the result grows outwards to whole units: 0.5 to 10.5 becomes 0 to 11.
    EXPECT_EQ(insetRect({{0.5, 0}, {10, 10}}, {}), (Rect{{0, 0}, {11, 10}}));
    // Half units round up: (20 - 5) / 2 = 7.5 gives 8, and (21 - 4) / 2 = 8.5 below gives 9. The x
    // of the first rectangle is kept.
    EXPECT_EQ(centredVertically({{3, 0}, {10, 5}}, {{0, 0}, {20, 20}}), (Rect{{3, 8}, {10, 5}}));
    EXPECT_EQ(centredVertically({{3, 0}, {10, 4}}, {{0, 0}, {20, 21}}), (Rect{{3, 9}, {10, 4}}));
}

TEST(CellDrawing, Opacities) {
    Platform::ButtonCell cell;
    EXPECT_EQ(enabledOpacity(cell), 1.0);
    EXPECT_EQ(imageOpacity(cell), 1.0);
    cell.isHighlighted = true;
    EXPECT_EQ(imageOpacity(cell), 0.5);
    cell.isHighlighted = false;
    // Highlighting was switched off first, so the 0.5 here comes from the disabled state alone.
    cell.isEnabled = false;
    EXPECT_EQ(enabledOpacity(cell), 0.5);
    EXPECT_EQ(imageOpacity(cell), 0.5);
}
