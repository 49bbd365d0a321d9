/*
 * Checks how a sheet window is set up, how the cancel command ends it, and that it can take key
 * status without a border.
 */
#include "Quenda/SheetWindow.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(SheetWindow, IsMadeForAContentSize) {
    const auto sheet = SheetWindow::make({480, 320});
    EXPECT_EQ(sheet->frame, (Rect{{0, 0}, {480, 320}}));
    EXPECT_EQ(sheet->styleMask, 0x8008u);
    EXPECT_EQ(sheet->backingType, 2);
    EXPECT_TRUE(sheet->isDeferred);
    EXPECT_FALSE(sheet->preventsApplicationTerminationWhenModal);
    EXPECT_EQ(sheet->appearance, Application::shared().effectiveAppearance);
}

TEST(SheetWindow, EscapeEndsOnlyAnAttachedSheet) {
    auto parent = Window::make({{0, 0}, {800, 600}});
    auto sheet = SheetWindow::make({200, 100});
    // The command reports success even when the sheet has no parent, so the return value does not
    // tell whether a sheet was ended.
    EXPECT_TRUE(sheet->tryToPerform("cancelOperation:", nullptr));
    EXPECT_EQ(sheet->sheetParent.lock(), nullptr);
    parent->beginSheet(sheet);
    EXPECT_EQ(sheet->sheetParent.lock(), parent);
    EXPECT_TRUE(sheet->tryToPerform("cancelOperation:", nullptr));
    // Ending the sheet must clear both directions of the link, the sheet's parent and the parent's
    // attached sheet.
    EXPECT_EQ(sheet->sheetParent.lock(), nullptr);
    EXPECT_EQ(parent->attachedSheet(), nullptr);
}

TEST(SheetWindow, ABorderlessSheetBecomesKey) {
    auto sheet = std::make_shared<SheetWindow>(Rect{{0, 0}, {10, 10}}, 0);
    EXPECT_TRUE(sheet->canBecomeKeyWindow());
    // A plain window with the same zero style mask refuses key status, so the sheet's answer
    // differs from the base behaviour.
    EXPECT_FALSE(Window::make({{0, 0}, {10, 10}}, 0)->canBecomeKeyWindow());
}
