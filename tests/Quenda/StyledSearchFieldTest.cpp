/*
 * Checks a styled search field: what its factory sets, where its cell puts the text, and what it
 * draws when empty, filled, disabled or being edited. The geometry depends on the icon, the cancel
 * button and the vertical centring, so tests of exact positions switch centring off or compare
 * with the cell's own text rectangle. Drawing is captured in a recording context, and a counting
 * cell stands in for the cancel button to show whether it was drawn.
 */
#include "Quenda/StyledSearchField.hpp"

#include "Quenda/Styles.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// A cancel button cell that counts its drawings.
class CountingCell : public ButtonCell {
public:
    // Overriding the drawing with a counter also keeps the cancel button out of the recording, so
    // the text and bitmap counts in the tests concern the field alone.
    int drawn = 0;
    void drawWithFrame(const Rect&, View&) override { ++drawn; }
};

[[nodiscard]] std::shared_ptr<StyledSearchField> field(bool icon) {
    auto made = StyledSearchField::make<>("Search", Styles::TextInput::font(), icon);
    made->setFrame({{0, 0}, {160, 22}});
    return made;
}

} // namespace

TEST(StyledSearchField, TheFactorySetsTheFieldUp) {
    auto made = field(true);
    const auto cell = made->styledCell();
    EXPECT_TRUE(made->isBezeled());
    EXPECT_EQ(cell->bezelStyle, TextFieldCell::roundedBezel);
    EXPECT_EQ(cell->controlSize, TextFieldCell::smallSize);
    EXPECT_EQ(cell->lineBreakMode, NSLineBreakMode::byTruncatingTail);
    EXPECT_EQ(cell->focusRingType, TextFieldCell::focusRingNone);
    EXPECT_TRUE(cell->usesSingleLineMode && cell->sendsSearchStringImmediately && cell->sendsActionOnEndEditing &&
                cell->truncatesLastVisibleLine && made->isContinuous() && made->wantsLayer);
    EXPECT_FALSE(made->translatesAutoresizingMaskIntoConstraints);
    // The low horizontal priorities let a layout stretch or squeeze the field sideways, while the
    // high vertical one holds it to its natural height.
    EXPECT_EQ(made->contentHuggingPriority(Orientation::horizontal), 50);
    EXPECT_EQ(made->contentHuggingPriority(Orientation::vertical), 750);
    EXPECT_EQ(made->compressionResistancePriority(Orientation::horizontal), 50);
    // The placeholder is kept in two forms, plain and attributed; the attributed one carries the
    // grey colour.
    EXPECT_EQ(cell->placeholderString(), "Search");
    ASSERT_TRUE(cell->placeholderAttributedString());
    EXPECT_EQ(valueOf(cell->placeholderAttributedString()->foregroundColor), asset("Grey 50%"));
    EXPECT_EQ(made->boundsRotation(), 0);
    EXPECT_EQ(cell->searchButtonCell->imagePosition, ButtonCell::imageOnly);
    EXPECT_EQ(made->alignmentRectInsets(), SearchFieldCellStyle().alignmentRectInsets());
}

TEST(StyledSearchField, TheIconDecidesTheTextStartAndTheBezelImage) {
    const Rect bounds{{0, 0}, {160, 22}};
    auto plain = field(false);
    // With centring on, y would depend on the font's line height, so it is turned off before
    // rectangles are compared.
    plain->setVerticallyCenter(false);
    // Without the icon the text starts at 4; with it, at 18 to clear the icon. The bezel image
    // changes with the same switch.
    EXPECT_EQ(plain->styledCell()->searchTextRect(bounds).origin.x, 4);
    EXPECT_EQ(nameOf(plain->styledCell()->bezelImage()), "qui-textfield");
    auto searching = field(true);
    searching->setVerticallyCenter(false);
    const Rect platform = searching->styledCell()->SearchFieldCell::searchTextRect(bounds);
    // No cancel button while empty: the platform's width.
    EXPECT_EQ(searching->styledCell()->searchTextRect(bounds), (Rect{{18, platform.origin.y}, platform.size}));
    EXPECT_EQ(nameOf(searching->styledCell()->bezelImage()), "qui-searchfield");
    searching->setEnabled(false);
    EXPECT_EQ(nameOf(searching->styledCell()->bezelImage()), "qui-searchfield");
    // With text the cancel button shows: the text ends 2 past its left edge.
    searching->setStringValue("leaf");
    const Rect cancel = searching->styledCell()->cancelButtonRect(bounds);
    // An empty rectangle here would mean that no cancel button is shown, and the comparison after
    // it would prove nothing.
    ASSERT_NE(cancel, Rect{});
    EXPECT_EQ(searching->styledCell()->searchTextRect(bounds).maxX(), cancel.minX() + 2);
}

TEST(StyledSearchField, CentringInAFlippedViewKeepsYPositive) {
    StyledSearchFieldCell cell;
    cell.stringValue = "leaf";
    // The field editor serves here merely as a flipped view, in which y grows downwards; the
    // centring looks at the cell's control view.
    auto flipped = std::make_shared<FieldEditor>(Rect{{0, 0}, {160, 4}});
    cell.controlView = flipped;
    // A 2-high text rectangle cannot hold the line: the centred y is
    // negative, and made positive.
    const Rect r = cell.searchTextRect({{0, 0}, {160, 8}});
    EXPECT_GE(r.origin.y, 0);
    cell.verticallyCenter = false;
    // With centring off the rectangle keeps its plain top of 3, so the adjustment above belongs to
    // centring alone.
    EXPECT_EQ(cell.searchTextRect({{0, 0}, {160, 8}}).origin.y, 3);
}

TEST(StyledSearchField, AnEmptyFieldDrawsThePlaceholderMovedAndNoCancelButton) {
    auto made = field(true);
    // Put in before the first recording, so the count covers all the drawings of this test: none
    // while the field is empty, one once it has text.
    auto counting = std::make_shared<CountingCell>();
    made->styledCell()->cancelButtonCell = counting;
    const auto calls = record(*made);
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Search");
    EXPECT_EQ(valueOf(texts[0].color), asset("Grey 50%"));
    const Rect r = made->styledCell()->searchTextRect(made->bounds());
    EXPECT_EQ(texts[0].rect.origin.x, r.minX() + 2);
    EXPECT_DOUBLE_EQ(texts[0].rect.origin.y, r.maxY() + 1 - texts[0].font->ascender());
    EXPECT_EQ(counting->drawn, 0);
    // The bezel image stretched over the bounds, the search button never.
    const auto images = callsOf(calls, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, made->bounds());

    made->setStringValue("leaf");
    const auto withText = callsOf(record(*made), Kind::drawText);
    ASSERT_EQ(withText.size(), 1u);
    EXPECT_EQ(withText[0].text, "leaf");
    EXPECT_EQ(valueOf(withText[0].color), valueOf(SearchFieldCellStyle().textColor()));
    EXPECT_EQ(counting->drawn, 1);
    // Disabled: the disabled text colour.
    made->setEnabled(false);
    // The style is applied again after disabling and before recording, so the colour checked here
    // is the one that follows that call.
    made->styledCell()->applyStyle();
    const auto disabled = callsOf(record(*made), Kind::drawText);
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(valueOf(disabled[0].color), valueOf(SearchFieldCellStyle().disabledTextColor()));
}

TEST(StyledSearchField, WhileEditingTheCellDrawsNoTextAndTheEditorIsClear) {
    auto made = field(true);
    made->setStringValue("leaf");
    auto counting = std::make_shared<CountingCell>();
    made->styledCell()->cancelButtonCell = counting;
    // Gives the field a window and an editor for as long as the variable lives; the drawing
    // recorded further down depends on it.
    HeldWindow held(made, true, true);
    const auto editor = made->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The editor lies over the cell, so it must not paint a background of its own across the bezel
    // image.
    EXPECT_FALSE(editor->drawsBackground);
    EXPECT_EQ(valueOf(editor->backgroundColor), *SystemColors::clear());
    const auto style = StyledSearchFieldCell::classStyle();
    EXPECT_EQ(valueOf(editor->textColor), valueOf(style->textColor()));
    EXPECT_EQ(valueOf(editor->insertionPointColor), valueOf(style->textColor()));
    EXPECT_EQ(valueOf(editor->selectedTextAttributes.foregroundColor), valueOf(style->selectedTextColor()));
    EXPECT_EQ(valueOf(editor->selectedTextAttributes.backgroundColor), valueOf(style->selectedBackgroundColor()));
    // The editor took the search text rectangle, already narrowed.
    EXPECT_EQ(editor->frame().size.width, made->styledCell()->searchTextRect(made->bounds()).size.width);
    // The flag marks only the time in which the editor is being set up, so it has to be down again
    // by now.
    EXPECT_FALSE(made->styledCell()->isBeingSelected);
    const auto calls = record(*made);
    // The editor shows the text during editing. Were the cell to draw it too, it would appear
    // twice; the cancel button is still the cell's to draw.
    EXPECT_TRUE(callsOf(calls, Kind::drawText).empty());
    EXPECT_EQ(counting->drawn, 1);
    // The kit's ring over the bounds inset by 1, filled then stroked.
    const auto strokes = callsOf(calls, Kind::strokePath);
    // The inset of 1 on each side turns 160 x 22 into 158 x 20, starting at (1, 1).
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].rect, (Rect{{1, 1}, {158, 20}}));
    EXPECT_EQ(callsOf(calls, Kind::fillPath).size(), 1u);
}

TEST(StyledSearchField, DrawingRectIsTheBoundsWhileTheEditorIsSetUp) {
    StyledSearchFieldCell cell;
    cell.isBezeled = true;
    const Rect bounds{{0, 0}, {160, 22}};
    // A bezelled cell draws in its text rectangle. While isBeingEdited is set it answers with the
    // full bounds instead, and without a bezel it does so in any case.
    EXPECT_EQ(cell.drawingRect(bounds), cell.searchTextRect(bounds));
    cell.isBeingEdited = true;
    EXPECT_EQ(cell.drawingRect(bounds), bounds);
    cell.isBeingEdited = false;
    cell.isBezeled = false;
    EXPECT_EQ(cell.drawingRect(bounds), bounds);
}

TEST(StyledSearchField, ClearingThePlaceholderKeepsThePlatformsAttributedOne) {
    auto made = field(true);
    made->styledCell()->setPlaceholderString(std::nullopt);
    // Only the plain string is cleared, yet nothing is drawn afterwards: a remaining attributed
    // placeholder is not enough to make one appear.
    EXPECT_FALSE(made->styledCell()->placeholderString());
    EXPECT_TRUE(made->styledCell()->placeholderAttributedString());
    EXPECT_TRUE(callsOf(record(*made), Kind::drawText).empty());
}

TEST(StyledSearchField, IntrinsicSizeTakesTheLargerOfPlatformAndImage) {
    auto made = field(true);
    const Size platform = made->SearchField::intrinsicContentSize();
    const Size image = made->styledCell()->bezelImage()->size();
    const EdgeInsets insets = made->alignmentRectInsets();
    // The larger value is chosen for width and height separately, and the alignment insets come
    // off afterwards. Without a bezel neither the image nor the insets count.
    EXPECT_EQ(made->intrinsicContentSize(),
              (Size{std::max(platform.width, image.width) - insets.horizontal(),
                    std::max(platform.height, image.height) - insets.vertical()}));
    made->setBezeled(false);
    EXPECT_EQ(made->intrinsicContentSize(), platform);
}

TEST(StyledSearchFieldDeathTest, AnotherCellStopsTheProgram) {
    auto made = field(true);
    // A null cell is not taken over: the field keeps a styled cell, so styledCell() stays usable.
    made->setCell(nullptr);
    EXPECT_NE(made->styledCell(), nullptr);
    made->setCell(std::make_shared<StyledSearchFieldCell>());
    // The death test runs its statement in a child process, so the abort does not end the test
    // program. The text is a pattern that has to be found in the child's error output.
    EXPECT_DEATH(made->setCell(std::make_shared<SearchFieldCell>()), "StyledSearchField needs a StyledSearchFieldCell");
}
