/*
 * Checks the labels built on the styled text field, and the field that sizes itself to its text:
 * which style each takes, what size and insets it answers, how a selected row label draws, and
 * which cell class it accepts. Expected values are mostly read from the same shared class style
 * that the cell uses, so they follow a change of that style. The test that alters a style measures
 * first, restores it and asserts last.
 */
#include "Quenda/StyledTableRowLabel.hpp"
#include "Quenda/StyledTextLabel.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;


TEST(StyledTextLabel, TakesTheLabelStyleAndItsInsets) {
    auto label = View::make<StyledTextLabel>(Rect{{0, 0}, {80, 16}});
    // The label was given no cell, so the cast shows that it makes one of its own class.
    const auto cell = std::dynamic_pointer_cast<StyledTextLabelCell>(label->cell());
    ASSERT_NE(cell, nullptr);
    const auto style = StyledTextLabelCell::classStyle();
    EXPECT_EQ(StyledTextLabelCell::classStyle(), style);
    // A separate object from the field's style, so changing one leaves the other alone.
    EXPECT_NE(style, StyledTextFieldCell::classStyle());
    EXPECT_EQ(cell->font, style->font());
    EXPECT_EQ(valueOf(cell->textColor), valueOf(style->textColor()));
    // The label style's insets, bezeled or not.
    EXPECT_EQ(label->alignmentRectInsets(), style->alignmentRectInsets());
    label->setBezeled(true);
    // Differs from the plain styled field, whose insets are zero until it is bezeled.
    EXPECT_EQ(label->alignmentRectInsets(), style->alignmentRectInsets());
    // No bezel images in the label style: the styled field's size.
    label->setStringValue("Name");
    EXPECT_EQ(label->intrinsicContentSize(), label->cell()->cellSize());
}

TEST(StyledTextLabel, ABezelImageCountsOnlyWhenBezeledLessTheInsets) {
    const auto style = StyledTextLabelCell::classStyle();
    // Copies of the shared style's values, put back below before anything is compared.
    const ImageTable kept = style->bezelImages();
    const EdgeInsets keptInsets = style->alignmentRectInsets();
    style->setBezelImages({{StyledControlState::default_, Image::make({40, 30})}});
    // Four different numbers, so that a mixed-up side would show in the result.
    style->setAlignmentRectInsets({1, 3, 2, 4});
    auto label = View::make<StyledTextLabel>(Rect{{0, 0}, {80, 16}});
    label->setStringValue("ab");
    const Size text = label->cell()->cellSize();
    // Border and bezel are switched on one at a time, as they lead to different sizes.
    label->setBordered(true);
    const Size bordered = label->intrinsicContentSize();
    label->setBordered(false);
    label->setBezeled(true);
    const Size bezeled = label->intrinsicContentSize();
    style->setBezelImages(kept);
    style->setAlignmentRectInsets(keptInsets);
    // Bordered alone: the styled field's rule (the image's size), no insets.
    EXPECT_EQ(bordered, (Size{40, 30}));
    // The insets come off the image's size: 3 + 4 = 7 from the width and 1 + 2 = 3 from the
    // height, leaving 33 x 27.
    EXPECT_EQ(bezeled, (Size{40 - 7, 30 - 3}));
    // The text is narrower than the image, so it can't be what set the widths above.
    EXPECT_LT(text.width, 40);
}

TEST(WidthResizingTextField, TheTextsWidthWhateverTheFrame) {
    auto field = View::make<WidthResizingTextField>(Rect{{0, 0}, {30, 22}});
    const Size empty = field->cell()->cellSize();
    EXPECT_EQ(field->intrinsicContentSize(), empty);
    field->setFrame({{0, 0}, {300, 22}});
    // Ten times the frame's width changes nothing: the size comes from the text alone.
    EXPECT_EQ(field->intrinsicContentSize(), empty);
    field->setStringValue(std::string(60, 'w'));
    const Size full = field->intrinsicContentSize();
    // The frame is still 300 wide, so this also shows that it puts no upper limit on the width.
    EXPECT_GT(full.width, 300);
    EXPECT_EQ(full.width, field->cell()->cellSize().width);
    // The text's width is rounded up to a whole point and 4 are added: 412.3 would give 413 + 4 =
    // 417.
    EXPECT_EQ(full.width, std::ceil(field->styledCell()->attributedStringValue().size().width) + 4);
}

TEST(StyledTableRowLabel, BothLabelsHaveTheirOwnStyleAndInsets) {
    auto row = View::make<StyledTableRowLabel>();
    auto group = View::make<StyledTableGroupRowLabel>();
    // The same object on each call, as with the other text cells.
    EXPECT_EQ(StyledTableRowLabelCell::classStyle(), StyledTableRowLabelCell::classStyle());
    EXPECT_EQ(row->cell()->font, StyledTableRowLabelCell::classStyle()->font());
    EXPECT_EQ(group->cell()->font, StyledTableGroupRowLabelCell::classStyle()->font());
    EXPECT_EQ(group->alignmentRectInsets(), (EdgeInsets{0, 2, 0, 2}));
    group->setBezeled(true);
    group->setBordered(true);
    // Neither bezel nor border changes these insets, unlike those of the plain styled field.
    EXPECT_EQ(group->alignmentRectInsets(), (EdgeInsets{0, 2, 0, 2}));
    // No bezel images: the width-resizing size, bezeled or not.
    for (const bool bezeled : {false, true}) {
        row->setBezeled(bezeled);
        row->setStringValue("Layer 1");
        EXPECT_EQ(row->intrinsicContentSize(), row->cell()->cellSize());
        group->setBezeled(bezeled);
        group->setStringValue("Group");
        EXPECT_EQ(group->intrinsicContentSize(), group->cell()->cellSize());
    }
}

TEST(StyledTableRowLabel, ASelectedLabelDrawsInTheSelectedColourAndTheRegularFont) {
    auto label = View::make<StyledTableRowLabel>(Rect{{0, 0}, {80, 16}});
    label->setStringValue("Layer 1");
    const auto style = StyledTableRowLabelCell::classStyle();
    // Drawn before selecting, so that the same label gives both colours.
    const auto plain = callsOf(record(*label), Kind::drawText);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(valueOf(plain[0].color), valueOf(style->textColor()));
    label->setSelected(true);
    const auto selected = callsOf(record(*label), Kind::drawText);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(valueOf(selected[0].color), valueOf(style->selectedTextColor()));
    // Selecting changes the colour and leaves the font as it was.
    EXPECT_EQ(selected[0].font, style->font());
    // Guards the test itself: were the two colours equal, the colour check above would pass
    // without selection having any effect.
    EXPECT_NE(valueOf(style->selectedTextColor()), valueOf(style->textColor()));
}

TEST(StyledTextLabelDeathTest, AnotherCellClassStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto label = View::make<StyledTextLabel>();
    // Being a styled text field cell is not enough here, though the plain styled field takes one.
    EXPECT_DEATH(label->setCell(std::make_shared<StyledTextFieldCell>()), "StyledTextLabel needs a StyledTextLabelCell");
    auto row = View::make<StyledTableRowLabel>();
    // Row and group labels don't accept each other's cells, close as the two classes are.
    EXPECT_DEATH(row->setCell(std::make_shared<StyledTableGroupRowLabelCell>()),
                 "StyledTableRowLabel needs a StyledTableRowLabelCell");
    auto group = View::make<StyledTableGroupRowLabel>();
    EXPECT_DEATH(group->setCell(std::make_shared<StyledTextFieldCell>()),
                 "StyledTableGroupRowLabel needs a StyledTableGroupRowLabelCell");
}
