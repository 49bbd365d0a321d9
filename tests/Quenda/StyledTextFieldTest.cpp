/*
 * Checks the styled text field and its cell. Tests on a bare cell read states, colours and
 * rectangles, while tests on a field draw it into a recording and compare the calls by kind. The
 * class style is one shared object, so a change made to it has to be undone before the test can
 * end. Tests that put a field into a window drain the main queue after that window is gone.
 */
#include "Quenda/StyledTextField.hpp"

#include "Quenda/Styles.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "TarvoCore/foundation/MainQueue.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// Runs the main queue until a pass finds nothing to do. One pass is not enough if the work it runs
// queues more, and work that always queued itself again would keep this from returning.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    while (queue.runPending() != 0) {
    }
}

// A 100 x 22 field that draws its bezel image. The cell's drawsBackground is needed for that: with
// it off, the editing test below finds no bitmap even though the field is bezeled.
[[nodiscard]] std::shared_ptr<StyledTextField> bezeledField() {
    auto field = View::make<StyledTextField>(Rect{{0, 0}, {100, 22}});
    field->setBezeled(true);
    field->styledCell()->drawsBackground = true;
    return field;
}

// A cell whose style has one bezel image of a given size.
class SizedBezelCell : public StyledTextFieldCell {
public:
    static std::shared_ptr<TextFieldCellStyle> sized() {
        // Built on the first call and then shared, so all cells of this class have the same style
        // and image.
        static const auto style = [] {
            auto s = std::make_shared<TextFieldCellStyle>();
            s->setBezelImages({{StyledControlState::default_, Image::make({30, 22})}});
            return s;
        }();
        return style;
    }
    // Replaces the style for this class alone, so the size test need not alter the shared class
    // style and restore it.
    std::shared_ptr<TextFieldCellStyle> style() const override { return sized(); }
};

} // namespace

TEST(StyledTextFieldCell, StartsWithoutARingAndWithTheStyleApplied) {
    StyledTextFieldCell cell;
    const auto style = StyledTextFieldCell::classStyle();
    // Both calls return the same object, so a change made through one reaches everybody who reads
    // the class style.
    EXPECT_EQ(StyledTextFieldCell::classStyle(), style);
    EXPECT_EQ(cell.focusRingType, TextFieldCell::focusRingNone);
    EXPECT_EQ(cell.font, style->font());
    EXPECT_EQ(valueOf(cell.textColor), valueOf(style->textColor()));
    EXPECT_EQ(cell.backgroundStyle(), static_cast<int>(style->backgroundStyle()));
    EXPECT_TRUE(cell.verticallyCenter);
    EXPECT_FALSE(cell.isSelected() || cell.isBeingEdited || cell.isBeingSelected);
    // Selected and disabled show in the state; focused never does.
    cell.setSelected(true);
    cell.isEnabled = false;
    EXPECT_EQ(cell.controlState(),
              StyledControlState::default_ | StyledControlState::selected | StyledControlState::disabled);
    // A new background style takes the state's text colour.
    cell.setBackgroundStyle(1);
    EXPECT_EQ(cell.backgroundStyle(), 1);
    // The cell is selected and disabled at once here, and the disabled colour is the one that
    // wins.
    EXPECT_EQ(valueOf(cell.textColor), valueOf(style->disabledTextColor()));
}

TEST(StyledTextFieldCell, RectanglesInsideThePaddingAndCentred) {
    StyledTextFieldCell cell;
    const Rect bounds{{0, 0}, {100, 22}};
    cell.isBezeled = true;
    // The padding is 6 points at left and right and 2 at top and bottom: 100 - 12 = 88 wide and 22
    // - 4 = 18 high.
    EXPECT_EQ(cell.drawingRect(bounds), (Rect{{6, 2}, {88, 18}}));
    // A 14-point-high text in the 18-point title: 2 lower, 14 high.
    cell.font = Font::systemFont(11);
    cell.stringValue = "Abc";
    // Measured rather than written as a number, because the height depends on the font's metrics.
    const double h = cell.attributedStringValue().size().height;
    ASSERT_GT(h, 0);
    // With h = 14 the spare height is 18 - 14 = 4, half of it goes above, and the title starts at
    // 2 + 2 = 4.
    EXPECT_EQ(cell.titleRect(bounds), (Rect{{6, 2 + (18 - h) / 2}, {88, h}}));
    cell.verticallyCenter = false;
    // Without centring the title takes the whole drawing rectangle, whatever the text's height.
    EXPECT_EQ(cell.titleRect(bounds), (Rect{{6, 2}, {88, 18}}));
    // Neither bezeled nor bordered, or while the editor is placed: the bounds.
    cell.isBezeled = false;
    EXPECT_EQ(cell.drawingRect(bounds), bounds);
    // A border alone would bring the padding back, so the plain bounds below are due to
    // isBeingEdited.
    cell.isBordered = true;
    cell.isBeingEdited = true;
    EXPECT_EQ(cell.drawingRect(bounds), bounds);
}

TEST(StyledTextFieldCell, AttributedTextTakesTheStateColourUnlessGiven) {
    StyledTextFieldCell cell;
    cell.alignment = NSTextAlignment::right;
    cell.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    // A null colour asks for the colour of the cell's state, here the default one. A given colour
    // is used as it is.
    const auto plain = cell.attributedText("x", nullptr);
    EXPECT_EQ(valueOf(plain.foregroundColor), valueOf(StyledTextFieldCell::classStyle()->textColor()));
    EXPECT_EQ(plain.paragraphStyle, (ParagraphStyle{NSTextAlignment::right, NSLineBreakMode::byTruncatingTail}));
    const auto red = cell.attributedText("x", makeColorRef(Color::sRGB(1, 0, 0)));
    EXPECT_EQ(valueOf(red.foregroundColor), Color::sRGB(1, 0, 0));
    // Without a font of its own the cell falls back to the style's font instead of passing a null
    // one on.
    cell.font = nullptr;
    EXPECT_EQ(cell.attributedText("x", nullptr).font, StyledTextFieldCell::classStyle()->font());
}

TEST(StyledTextField, ABezeledFieldDrawsTheBezelTheRingOnlyWhenFocusedAndTheText) {
    auto field = bezeledField();
    field->setStringValue("12 pt");
    const auto calls = record(*field);
    const auto images = callsOf(calls, Kind::drawBitmap);
    // Stops the test here if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, field->bounds());
    // The clear fill 2 points wider at each side goes first.
    const auto fills = callsOf(calls, Kind::fill);
    ASSERT_FALSE(fills.empty());
    // Starts at 0 - 2 = -2 and is 100 + 2 * 2 = 104 wide. The height is not widened.
    EXPECT_EQ(fills[0].rect, (Rect{{-2, 0}, {104, 22}}));
    // The ring is a stroked path, and this field is in no window and has no focus, so none may
    // appear.
    EXPECT_TRUE(callsOf(calls, Kind::strokePath).empty());
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12 pt");
    EXPECT_EQ(valueOf(texts[0].color), valueOf(StyledTextFieldCell::classStyle()->textColor()));
    // An empty field without a placeholder: bezel, no text.
    field->setStringValue("");
    EXPECT_TRUE(callsOf(record(*field), Kind::drawText).empty());
}

TEST(StyledTextField, WhileEditingOnlyTheBezelAndTheRing) {
    auto field = bezeledField();
    field->setStringValue("12 pt");
    {
        // Unlike the other window test, this one passes true for both flags and expects the field
        // to have an editor. The next check stops the test otherwise, because the editor is
        // dereferenced further down.
        HeldWindow held(field, true, true);
        ASSERT_NE(field->currentEditor(), nullptr);
        const auto calls = record(*field);
        // The editor shows the text now. If the cell drew it as well, it would appear twice.
        EXPECT_TRUE(callsOf(calls, Kind::drawText).empty());
        EXPECT_EQ(callsOf(calls, Kind::drawBitmap).size(), 1u);
        const auto strokes = callsOf(calls, Kind::strokePath);
        ASSERT_EQ(strokes.size(), 1u);
        // The ring lies 2 points inside the bounds on each side: 100 - 4 = 96 wide and 22 - 4 = 18
        // high.
        EXPECT_EQ(strokes[0].rect, (Rect{{2, 2}, {96, 18}}));
        EXPECT_EQ(valueOf(strokes[0].color), valueOf(StyledTextFieldCell::classStyle()->focusRingColor()));
        EXPECT_EQ(callsOf(calls, Kind::fillPath).size(), 1u);
        // The editor took the title rectangle once, and the style's colours.
        const auto editor = field->currentEditor();
        // An editor that got the padding twice would be smaller than this. That is why drawingRect
        // answers the plain bounds while the editor is placed.
        EXPECT_EQ(editor->frame(), field->styledCell()->titleRect(field->bounds()));
        EXPECT_FALSE(editor->drawsBackground);
        const auto style = StyledTextFieldCell::classStyle();
        EXPECT_EQ(editor->font, style->font());
        EXPECT_EQ(valueOf(editor->backgroundColor), valueOf(style->textBackgroundColor()));
        EXPECT_EQ(valueOf(editor->textColor), valueOf(style->textColor()));
        EXPECT_EQ(valueOf(editor->insertionPointColor), valueOf(style->textColor()));
        EXPECT_EQ(valueOf(editor->selectedTextAttributes.foregroundColor), valueOf(style->selectedTextColor()));
        EXPECT_EQ(valueOf(editor->selectedTextAttributes.backgroundColor), valueOf(style->selectedBackgroundColor()));
        // Set at most while the editor is being put in place, and off again by now.
        EXPECT_FALSE(field->styledCell()->isBeingSelected);
        // Without a background: the ring alone.
        field->styledCell()->drawsBackground = false;
        const auto bare = record(*field);
        EXPECT_TRUE(callsOf(bare, Kind::drawBitmap).empty());
        EXPECT_EQ(callsOf(bare, Kind::strokePath).size(), 1u);
    }
    // Comes after the block so that the window is already gone, and work it left on the main queue
    // runs here rather than in a later test.
    settle();
}

TEST(StyledTextField, ThePlaceholderKeepsTheKitsGreyWhateverTheStyleSays) {
    auto field = bezeledField();
    field->styledCell()->setPlaceholderString("Width");
    const auto style = StyledTextFieldCell::classStyle();
    // The style is shared with the other tests, so its colour is kept and put back right after the
    // drawing. The ASSERT below returns early on failure and would otherwise leave the red in
    // place.
    const ColorRef kept = style->placeholderTextColor();
    style->setPlaceholderTextColor(makeColorRef(Color::sRGB(1, 0, 0)));
    const auto texts = callsOf(record(*field), Kind::drawText);
    style->setPlaceholderTextColor(kept);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Width");
    // The style said red while the field was drawn, so this grey can't have been read from the
    // style at that time.
    EXPECT_EQ(valueOf(texts[0].color), asset("Grey 50%"));
}

TEST(StyledTextField, AnUnbezeledFieldUsesItsBoundsAndBackgroundAndMovesHalfAPointAtScaleTwo) {
    auto field = View::make<StyledTextField>(Rect{{0, 0}, {100, 22}});
    field->styledCell()->drawsBackground = true;
    field->setStringValue("abc");
    EXPECT_EQ(field->alignmentRectInsets(), EdgeInsets{});
    const auto cell = field->styledCell();
    EXPECT_EQ(cell->drawingRect(field->bounds()), field->bounds());
    {
        HeldWindow held(field, false, false);
        // At scale 2 one device pixel is 1 / 2 = 0.5 points, the shift expected of the text below.
        held.window->setBackingScaleFactor(2);
        const auto calls = record(*field);
        EXPECT_TRUE(callsOf(calls, Kind::drawBitmap).empty());
        const auto fills = callsOf(calls, Kind::fill);
        // Just the background, in the cell's own colour: the extra clear fill belongs to the
        // bezeled case.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, field->bounds());
        EXPECT_EQ(valueOf(fills[0].color), valueOf(cell->backgroundColor));
        // One device pixel left of the bounds; bezeled, 2 right of the title.
        const auto unbezeled = callsOf(calls, Kind::drawText);
        ASSERT_EQ(unbezeled.size(), 1u);
        // The rectangle is in the coordinates current at the call, so the recorded transform has
        // to be applied before comparing: 0 - 0.5 = -0.5.
        EXPECT_DOUBLE_EQ(unbezeled[0].transform.apply(unbezeled[0].rect.origin).x, -0.5);
        field->setBezeled(true);
        const auto bezeled = callsOf(record(*field), Kind::drawText);
        ASSERT_EQ(bezeled.size(), 1u);
        // The padding of 6 plus the 2 points make 8, without the half-point shift.
        EXPECT_DOUBLE_EQ(bezeled[0].transform.apply(bezeled[0].rect.origin).x, 8);
    }
    settle();
}

TEST(StyledTextField, LayoutAnswers) {
    auto field = bezeledField();
    field->verticalInset = 3;
    // The vertical inset of 3 goes to top and bottom, and the 2 at each side come with the bezel.
    EXPECT_EQ(field->alignmentRectInsets(), (EdgeInsets{3, 2, 3, 2}));
    const Rect b = field->bounds();
    const Rect t = field->styledCell()->titleRect(b);
    // If the title began at y = 4, the first offset would be 22 - 4 + 3 = 21 and the last 0 + 4 -
    // 3 = 1. The vertical inset is added to one and taken from the other.
    EXPECT_DOUBLE_EQ(field->firstBaselineOffsetFromTop(), b.maxY() - t.minY() + 3);
    EXPECT_DOUBLE_EQ(field->lastBaselineOffsetFromBottom(), b.minY() + t.minY() - 3);
    // The bezel image's size wins over a smaller text.
    auto sized = View::make<StyledTextField>(Rect{{0, 0}, {100, 22}}, std::make_shared<SizedBezelCell>());
    sized->setBezeled(true);
    sized->cell()->font = Font::systemFont(9);
    sized->setStringValue("ab");
    const Size text = sized->cell()->cellSize();
    // The text has to be smaller than the image both ways, or the size below would not show that
    // the image won.
    ASSERT_LT(text.width, 30);
    ASSERT_LT(text.height, 22);
    EXPECT_EQ(sized->intrinsicContentSize(), (Size{30, 22}));
    sized->setStringValue(std::string(40, 'w'));
    // Width and height are decided separately: forty letters are wider than the image, but its 22
    // points still set the height.
    EXPECT_EQ(sized->intrinsicContentSize(), (Size{sized->cell()->cellSize().width, 22}));
    // Without a bezel the text alone.
    sized->setBezeled(false);
    EXPECT_EQ(sized->intrinsicContentSize(), sized->cell()->cellSize());
    // The two-argument form sets the inset.
    StyledTextField inset(Rect{{0, 0}, {50, 20}}, 4.0);
    EXPECT_EQ(inset.verticalInset, 4);
    EXPECT_EQ(inset.boundsRotation(), 0);
}

TEST(StyledTextField, SelectionGoesToTheCellWithoutARedraw) {
    auto field = bezeledField();
    // Cleared first, so that a request to redraw made later in the test can be seen.
    field->needsDisplay = false;
    // Called through the interface, so the field's own implementation has to be the one reached
    // from there.
    Selectable& selectable = *field;
    selectable.setSelected(true);
    EXPECT_TRUE(field->styledCell()->isSelected());
    EXPECT_TRUE(field->isSelected());
    EXPECT_FALSE(field->needsDisplay);
    field->setVerticallyCenter(false);
    EXPECT_FALSE(field->styledCell()->verticallyCenter);
    // Centring moves the text, so this setter does ask for a redraw, unlike the selection.
    EXPECT_TRUE(field->needsDisplay);
    // Every state but invalid draws the plain bezel, never the focused one.
    EXPECT_EQ(nameOf(field->styledCell()->currentBezelImage()), "qui-textfield");
}

TEST(StyledTextFieldDeathTest, AnotherCellClassStops) {
    // The threadsafe style runs the test again in a fresh process instead of just forking, which
    // matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto field = View::make<StyledTextField>(Rect{{0, 0}, {100, 22}});
    EXPECT_DEATH(field->setCell(std::make_shared<TextFieldCell>()), "StyledTextField needs a StyledTextFieldCell");
    const auto before = field->cell();
    // Null is no fatal error: the call is ignored and the field keeps the cell it had.
    field->setCell(nullptr);
    EXPECT_EQ(field->cell(), before);
}
