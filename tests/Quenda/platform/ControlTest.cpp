/*
 * Exercises controls as fronts for their cells: values and settings written to a control are read
 * back from the cell, and geometry comes from the cell's rectangles. Mouse tests call mouseDown
 * directly; a tracking press takes its later events from the shared application's queue, so drags
 * and releases are posted before the press. Text field tests go through a window, whose field
 * editor passes typing on to the field and its delegate. Because the application is shared,
 * tracking tests clear its current event when they finish.
 */
#include "Quenda/platform/Control.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Window.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class InsetCell : public Cell {
public:
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override { return bounds.inset({1, 2, 3, 4}, false); }
};

} // namespace

TEST(Control, ForwardsToItsCellAndKeepsTheLayoutAnswers) {
    auto slider = std::make_shared<Slider>(Rect{{0, 0}, {100, 20}});
    slider->setDoubleValue(0.25);
    slider->setState(1);
    slider->setTag(7);
    slider->setTitle("Opacity");
    slider->setEnabled(false);
    EXPECT_EQ(slider->cell()->doubleValue, 0.25);
    EXPECT_EQ(slider->cell()->state, 1);
    EXPECT_EQ(slider->cell()->tag, 7);
    EXPECT_EQ(slider->cell()->title, "Opacity");
    EXPECT_FALSE(slider->cell()->isEnabled);
    EXPECT_EQ(slider->minValue, 0);
    EXPECT_EQ(slider->maxValue, 1);

    const Rect bounds{{0, 0}, {50, 20}};
    const Cell plain;
    EXPECT_EQ(plain.titleRect(bounds), bounds);
    EXPECT_EQ(plain.imageRect(bounds), bounds);
    EXPECT_EQ(plain.drawingRect(bounds), bounds);
    // A size of -1 by -1 marks a cell without a size of its own; sizeToFit() leaves the frame
    // alone for it.
    EXPECT_EQ(plain.cellSize(), (Size{-1, -1}));
    auto button = std::make_shared<Button>(Rect{}, std::make_shared<InsetCell>());
    // The insets are top 1, left 2, bottom 3, right 4 in unflipped coordinates: x = 2, y = 3,
    // width 50 - 2 - 4 = 44, height 20 - 1 - 3 = 16.
    EXPECT_EQ(button->cell()->titleRect(bounds), (Rect{{2, 3}, {44, 16}}));
    button->setCell(nullptr);  // a control always has a cell
    EXPECT_TRUE(button->cell());
}

TEST(Control, ImageViewsDrawTheirImageInTheirBounds) {
    auto view = std::make_shared<ImageView>(Rect{{0, 0}, {4, 4}});
    ImageRef image = Image::make({2, 2});
    image->addRepresentation(std::make_shared<BitmapRepresentation>(BitmapImage::fromRGBA8(
        2, 2, std::vector<std::uint8_t>(16, 255), TarvoCore::Foundation::Colorimetry::Profile::sRGB())));
    view->setImage(image);
    RecordingContext context;
    view->displayIgnoringOpacity(view->bounds(), context);
    ASSERT_EQ(context.calls().size(), 1u);
    EXPECT_EQ(context.calls()[0].kind, RecordingContext::Kind::drawBitmap);
    EXPECT_EQ(context.calls()[0].rect, (Rect{{0, 0}, {4, 4}}));
}

namespace {

// Target that notes the button's highlight at the moment the action arrives, so one entry stands
// for one action sent. control must be set before the first action, since perform() dereferences
// it.
struct Counter : Responder {
    std::vector<bool> highlighted;
    Control* control = nullptr;
    bool perform(std::string_view action, Object*) override {
        if (action != "hit:")
            return false;
        highlighted.push_back(control->isHighlighted());
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "hit:"; }
};

[[nodiscard]] Event mouse(std::uint32_t type, Point p) {
    Event e;
    e.type = type;
    e.locationInWindow = p;
    return e;
}

} // namespace

TEST(Control, TrackingAPressActsOnAReleaseInside) {
    Application& app = Application::shared();
    app.setClock([] { return 100.0; });
    auto button = std::make_shared<Button>(Rect{{0, 0}, {40, 20}});
    auto counter = std::make_shared<Counter>();
    counter->control = button.get();
    button->setTarget(counter);
    button->action = "hit:";
    // Without a queued release the press ends where it began.
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    // The single entry is false: the highlight is already off when the target is called.
    EXPECT_EQ(counter->highlighted, (std::vector<bool>{false}));
    EXPECT_EQ(button->state(), 1);
    // The drag and release at x = 60 lie beyond the 40-wide button, so the press sends nothing and
    // leaves the state at 1, yet both events are taken from the queue.
    app.postEvent(mouse(Event::leftMouseDragged, {60, 5}));
    app.postEvent(mouse(Event::leftMouseUp, {60, 5}));
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(counter->highlighted.size(), 1u);
    EXPECT_EQ(button->state(), 1);
    EXPECT_EQ(app.queuedEventCount(), 0u);
    // With the queue empty an enabled button would act on this press, as in the first step; a
    // disabled one ignores it.
    button->setEnabled(false);
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(counter->highlighted.size(), 1u);
    app.setCurrentEvent(std::nullopt);
}

TEST(Control, ButtonSettingsLiveInItsCell) {
    Button button;
    button.setBezelStyle(ButtonCell::regularSquare);
    button.setImagePosition(ButtonCell::imageOnly);
    button.setButtonType(ButtonCell::toggle);
    EXPECT_EQ(button.buttonCell()->bezelStyle, ButtonCell::regularSquare);
    EXPECT_EQ(button.imagePosition(), ButtonCell::imageOnly);
    EXPECT_EQ(button.buttonCell()->showsStateBy, ButtonCell::contentsCellMask);
    // A plain Cell has no button settings: the getter falls back to rounded and the setter has no
    // effect.
    button.setCell(std::make_shared<Cell>());
    EXPECT_EQ(button.bezelStyle(), ButtonCell::rounded);
    button.setBezelStyle(ButtonCell::smallSquare);
    EXPECT_EQ(button.bezelStyle(), ButtonCell::rounded);
}

TEST(Control, IntegerValuesTruncateAndSaturate) {
    struct Case {
        double value;
        std::int32_t int32;
        std::int64_t int64;
    };
    // NaN gives 0 and out-of-range values stop at the type's limits, where a plain cast would be
    // undefined. 2147483648 is one above INT32_MAX, so it saturates as 32 bits but survives as 64.
    // The last row is 2^63: a double cannot hold INT64_MAX exactly and rounds it to this value, so
    // equality must already count as out of range.
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {std::nan(""), 0, 0},
        {1e300, INT32_MAX, INT64_MAX},
        {-1e300, INT32_MIN, INT64_MIN},
        {2147483648.0, INT32_MAX, 2147483648LL},
        {-2147483649.0, INT32_MIN, -2147483649LL},
        {9223372036854775808.0, INT32_MAX, INT64_MAX},
    };
    auto control = std::make_shared<Control>();
    for (const Case& c : cases) {
        control->setDoubleValue(c.value);
        EXPECT_EQ(control->intValue(), c.int32) << c.value;
        EXPECT_EQ(control->integerValue(), c.int64) << c.value;
    }
}

TEST(Slider, ALinearSliderKeepsItsValueInRangeAndTracksThePress) {
    auto slider = std::make_shared<Slider>(Rect{{0, 0}, {100, 20}});
    EXPECT_TRUE(slider->isContinuous());
    // A linear slider clamps to its 0 to 1 range, so 3 becomes 1, and NaN becomes 0; a circular
    // one keeps 3 as given.
    slider->setDoubleValue(3);
    EXPECT_EQ(slider->doubleValue(), 1);
    slider->setDoubleValue(std::nan(""));
    EXPECT_EQ(slider->doubleValue(), 0);
    slider->setSliderType(SliderCell::circular);
    slider->setDoubleValue(3);
    EXPECT_EQ(slider->doubleValue(), 3);
    slider->setSliderType(SliderCell::linear);
    // The bar runs from 2 to 98; the 12-wide knob's centre follows the
    // pointer from 8 to 92.
    Event down;
    down.type = Event::leftMouseDown;
    down.locationInWindow = {50, 10};
    slider->mouseDown(down);
    // The 84-point travel maps to 0..1: (50 - 8) / 84 = 0.5, and the knob's left edge is 50 - 6 =
    // 44.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);
    const auto cell = slider->sliderCell();
    EXPECT_EQ(cell->barRect(false), (Rect{{2, 8}, {96, 4}}));
    EXPECT_EQ(cell->knobRect(false), (Rect{{44, 0}, {12, 20}}));
    // x = 0 lies left of the travel and is clamped to the minimum.
    down.locationInWindow = {0, 10};
    slider->mouseDown(down);
    EXPECT_EQ(slider->doubleValue(), 0);
    EXPECT_EQ(Application::shared().currentEvent()->type, Event::leftMouseDown);
    Application::shared().setCurrentEvent(std::nullopt);
}

namespace {

// A delegate that logs what it hears.
class LoggingDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> log;
    void controlTextDidChange(Object* object) override {
        // The cast needs the sender to be a text field. Reading the value here shows that the
        // field already has the new text when the call arrives.
        log.push_back("change " + static_cast<TextField*>(object)->stringValue());
    }
    void controlTextDidEndEditing(Object*) override { log.push_back("end"); }
};

} // namespace

TEST(TextField, TheDelegateHearsEachKeystrokeAndTheEndOfEditing) {
    auto window = Window::make({{0, 0}, {200, 100}});
    auto content = View::make<View>(Rect{{0, 0}, {200, 100}});
    window->setContentView(content);
    auto field = View::make<TextField>(Rect{{0, 0}, {100, 22}});
    content->addSubview(field);
    auto delegate = std::make_shared<LoggingDelegate>();
    field->delegate = delegate;
    int handled = 0;
    field->textDidChangeHandler = [&](TextField&) { ++handled; };
    // Becoming first responder starts the editing session; the window's field editor then types
    // into this field until the responder changes, which sends the one "end".
    ASSERT_TRUE(window->makeFirstResponder(field));
    const auto editor = window->fieldEditor(false);
    ASSERT_TRUE(editor);
    editor->insertText("a");
    editor->insertText("b");
    ASSERT_TRUE(window->makeFirstResponder(nullptr));
    // Not editing any more: no second end, and the editor types nowhere.
    field->endEditing();
    editor->insertText("c");
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change a", "change ab", "end"}));
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(field->stringValue(), "ab");
}

TEST(TextFieldCell, AnAttributedValueHoldsWhileItsTextIsTheValue) {
    TextFieldCell cell;
    const auto font = Font::systemFont(13);
    const auto colour = makeColorRef(Color::sRGB(1, 0, 0));
    cell.setAttributedStringValue({"Title", font, colour, {NSTextAlignment::center, NSLineBreakMode::byClipping}});
    EXPECT_EQ(cell.stringValue, "Title");
    EXPECT_EQ(cell.font, font);
    EXPECT_EQ(cell.attributedStringValue().foregroundColor, colour);
    EXPECT_EQ(cell.attributedStringValue().paragraphStyle.alignment, NSTextAlignment::center);
    // Once the text differs from the attributed string's, the stored colour no longer applies and
    // reads fall back to the cell's textColor.
    cell.stringValue = "Other";
    EXPECT_EQ(cell.attributedStringValue().foregroundColor, cell.textColor);
    EXPECT_EQ(cell.attributedStringValue().string, "Other");
}

TEST(Control, SizeToFitTakesTheCellsSize) {
    auto button = View::make<Button>(Rect{{5, 6}, {1, 1}});
    auto image = Image::make({14, 10});
    // Drawing nothing still gives the image a representation of 14 by 10; the borderless button
    // then fits exactly that size and keeps its origin.
    image->lockFocus([](GraphicsContext&) {});
    button->setImage(image);
    button->setImagePosition(1);
    button->setBordered(false);
    button->sizeToFit();
    EXPECT_EQ(button->frame(), (Rect{{5, 6}, {14, 10}}));
    // A cell without a size leaves the frame.
    auto plain = View::make<Control>(Rect{{0, 0}, {3, 4}});
    plain->sizeToFit();
    EXPECT_EQ(plain->frame(), (Rect{{0, 0}, {3, 4}}));
}
