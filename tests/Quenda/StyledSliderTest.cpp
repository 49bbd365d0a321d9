/*
 * Drives styled sliders with made-up mouse, key and scroll events and checks the values,
 * callbacks, sent actions and recorded drawing that come out. Heard collects the three slide
 * callbacks, while an ActionRecorder becomes the target where a test looks at the actions instead.
 * A press starts a tracking loop that takes its further events from the shared Application, so
 * drags and releases are queued before the press is handed over. The drawing tests record the
 * slider as a list of calls and take the bitmaps in the order bar, filled part, knob.
 */
#include "Quenda/StyledSlider.hpp"

#include "Quenda/platform/Application.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

struct Heard {
    std::vector<double> started, ongoing, complete;
    // The callbacks hold a pointer to this object, so it has to stay alive and in its place for as
    // long as the slider can still call them.
    void attach(StyledSlider& slider) {
        slider.onSlideStarted = [this](double v) { started.push_back(v); };
        slider.onSlideOngoing = [this](double v) { ongoing.push_back(v); };
        slider.onSlideComplete = [this](double v) { complete.push_back(v); };
    }
    [[nodiscard]] std::size_t total() const { return started.size() + ongoing.size() + complete.size(); }
};

// A parent that hears the scroll events passed on to it.
class ScrollParent : public View {
public:
    using View::View;
    int heard = 0;
    void scrollWheel(const Event&) override { ++heard; }
};

[[nodiscard]] Event scroll(double dx, double dy) {
    Event e;
    e.type = Event::scrollWheel;
    e.scrollingDeltaX = dx;
    e.scrollingDeltaY = dy;
    return e;
}

} // namespace

TEST(StyledSlider, TheMouseEventOfTheActionChoosesTheCallback) {
    FixedClock clock(10);
    auto slider = std::make_shared<StyledScrollableSlider>(Rect{{0, 0}, {120, 20}});
    slider->maxValue = 100;
    Heard heard;
    heard.attach(*slider);
    auto& application = Application::shared();
    // Both events must be in the queue before the press. The drag and the release are met inside
    // handleMouseEvent, which comes back when tracking has ended.
    application.postEvent(mouseEvent(Event::leftMouseDragged, {60, 10}));
    application.postEvent(mouseEvent(Event::leftMouseUp, {110, 10}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDown, {10, 10}));
    // ASSERT rather than EXPECT, because the comparisons below read element 0 of each list. Down,
    // dragged and up lead to one callback apiece, with rising values for x 10, 60 and 110.
    ASSERT_EQ(heard.started.size(), 1u);
    ASSERT_EQ(heard.ongoing.size(), 1u);
    ASSERT_EQ(heard.complete.size(), 1u);
    EXPECT_LT(heard.started[0], heard.ongoing[0]);
    EXPECT_LT(heard.ongoing[0], heard.complete[0]);
    EXPECT_EQ(heard.complete[0], slider->doubleValue());
    EXPECT_FALSE(slider->isHighlighted());

    // The keyboard and the scroll wheel send the action, but no callback.
    const double before = slider->doubleValue();
    Event left;
    left.type = Event::keyDown;
    left.characters = u"\uF702";
    slider->keyDown(left);
    // The left arrow takes off 5, a twentieth of the maximum of 100, and one unit of scrolling
    // then adds 0.25. The total further down stays at the 3 callbacks of the mouse.
    EXPECT_EQ(slider->doubleValue(), before - 5);
    slider->scrollWheel(scroll(0, 1));
    EXPECT_EQ(slider->doubleValue(), before - 5 + 0.25);
    EXPECT_EQ(heard.total(), 3u);
}

TEST(StyledSlider, AnotherTargetTakesTheCallbacksOutOfPlay) {
    FixedClock clock(10);
    auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
    Heard heard;
    heard.attach(*slider);
    // The recorder answers to the action name the slider already carries, so changing the target
    // alone diverts the action. The slider's own sliderValueChanged, from which the callbacks are
    // called, is then left out.
    auto other = std::make_shared<ActionRecorder>("sliderValueChanged:");
    slider->setTarget(other);
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDown, {10, 10}));
    EXPECT_EQ(heard.total(), 0u);
    // The press alone (no release queued): one action.
    EXPECT_EQ(other->senders.size(), 1u);
    // Without a current event nothing is called.
    slider->setTarget(nullptr);
    // The application is shared between tests, so its current event is cleared by hand.
    // sliderValueChanged chooses the callback by that event and has nothing to go by here.
    Application::shared().setCurrentEvent(std::nullopt);
    slider->sliderValueChanged();
    EXPECT_EQ(heard.total(), 0u);
}

TEST(StyledSlider, ADisabledSliderDrawsEverythingAtHalfOpacity) {
    auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
    slider->setDoubleValue(0.5);
    auto images = callsOf(record(*slider), Kind::drawBitmap);
    ASSERT_EQ(images.size(), 3u);
    for (const auto& image : images)
        EXPECT_EQ(image.fraction, 1.0);
    slider->setEnabled(false);
    // The highlight is set while the slider is disabled and does not show in the state, which is
    // 0x03 without the 0x08 that a press adds further down.
    slider->setHighlighted(true);
    const auto cell = slider->styledCell();
    EXPECT_EQ(cell->controlState().rawValue, 0x03);
    EXPECT_EQ(nameOf(cell->currentKnobImage()), nameOf(cell->style()->knobImageFor(StyledControlState(0x03))));
    images = callsOf(record(*slider), Kind::drawBitmap);
    ASSERT_EQ(images.size(), 3u);
    for (const auto& image : images)
        EXPECT_EQ(image.fraction, 0.5);
    // Pressed and enabled: the pressed knob, the fixed bar images.
    slider->setEnabled(true);
    // The highlight from above was kept all along, so enabling alone turns 0x03 into 0x09: the bit
    // 0x02 goes and 0x08 appears.
    EXPECT_EQ(cell->controlState().rawValue, 0x09);
    EXPECT_EQ(nameOf(cell->currentKnobImage()), "qui-slider-handle-down");
    EXPECT_EQ(nameOf(cell->style()->barImageFor(StyledControlState::default_)), "qui-slider-alley");
}

TEST(StyledSlider, TheBarTakesTheImageHeightAndTheFilledPartEndsAtTheKnobsCentre) {
    // "qui-slider-alley" is 8 x 4, the knob 12 x 12.
    auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
    slider->setDoubleValue(0.5);
    const auto cell = slider->styledCell();
    // The cell goes on reporting the platform's knob of 8, not the 12 of the image that is drawn.
    EXPECT_EQ(cell->knobThickness(), 8);
    const auto images = callsOf(record(*slider), Kind::drawBitmap);
    ASSERT_EQ(images.size(), 3u);
    // Bar and knob are both centred in the height of 20: the bar at (20 - 4) / 2 = 8, the knob at
    // (20 - 12) / 2 = 4.
    const Rect bar = cell->barRect(false);
    EXPECT_EQ(bar.size.height, 4);
    EXPECT_EQ(bar.origin.y, 8);
    EXPECT_EQ(images[0].rect, bar);
    const Rect knob = cell->knobRect(false);
    EXPECT_EQ(knob.size, (Size{12, 12}));
    EXPECT_EQ(knob.origin.y, 4);
    EXPECT_EQ(images[1].rect, (Rect{bar.origin, {knob.midX() - bar.minX(), bar.size.height}}));
    EXPECT_EQ(images[2].rect, knob);
}

TEST(StyledSlider, TheKnobStaysWithinTheBar) {
    struct Case {
        double width;
        double value;
        double expectedX;
    };
    // Bars from x 4, 112 and 2 wide; the knob 12 wide centred on the
    // platform's 8-wide knob, within [0, max(bar width - 12, 1)].
    for (const Case c : {Case{120, 0, 2}, Case{120, 1, 100}, Case{10, 0, 1}, Case{10, 1, 1}}) {
        auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {c.width, 20}});
        slider->setDoubleValue(c.value);
        (void)record(*slider);
        // At width 120 and value 0 the platform's knob is centred on x 8, which puts the left edge
        // at 8 - 6 = 2. At value 1 the upper bound holds it at 112 - 12 = 100. At width 10 that
        // bound is max(2 - 12, 1) = 1, which both values end on.
        EXPECT_EQ(slider->styledCell()->knobRect(false).origin.x, c.expectedX) << c.width << " " << c.value;
    }
}

TEST(StyledSlider, TheCellIsAlwaysLinearAndHorizontal) {
    auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
    slider->setVertical(true);
    slider->setSliderType(SliderCell::circular);
    EXPECT_FALSE(slider->isVertical());
    EXPECT_EQ(slider->sliderType(), SliderCell::linear);
    // The qualified call goes past the override to the platform's cell. The vertical flag was
    // stored there, and the styled slider merely does not report it.
    EXPECT_TRUE(slider->styledCell()->SliderCell::isVertical());
}

TEST(StyledSlider, IntrinsicWidthIsAtLeastTheBarImage) {
    auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
    const Size platform = slider->Slider::intrinsicContentSize();
    EXPECT_EQ(slider->intrinsicContentSize(), platform);
    slider->fixedWidth = 5;
    // 5 is less than the 8 of the bar image, so 8 is used, while 90 further down is taken as it
    // is. The height is the 12 of the knob image in both cases.
    EXPECT_EQ(slider->intrinsicContentSize(), (Size{8, 12}));
    slider->fixedWidth = 90;
    EXPECT_EQ(slider->intrinsicContentSize(), (Size{90, 12}));
}

TEST(StyledScrollableSlider, OneUnitOfScrollIsAQuarterPercentOfTheRange) {
    auto parent = std::make_shared<ScrollParent>(Rect{{0, 0}, {200, 40}});
    auto slider = std::make_shared<StyledScrollableSlider>(Rect{{0, 0}, {120, 20}});
    parent->addSubview(slider);
    slider->maxValue = 100;
    slider->setDoubleValue(50);
    auto target = std::make_shared<ActionRecorder>("changed:");
    slider->setTarget(target);
    slider->action = "changed:";
    struct Case {
        double dx, dy;
        bool inverted;
        int direction;
        double expected;
    };
    // The cases share one slider and build on each other, so their order matters: the value runs
    // 50, 50.25, 50, 50.25, 50. One unit is 100 * 0.0025 = 0.25, and in the second case y - x
    // gives 0 - 1 = -1 unit.
    const Case cases[] = {
        {0, 1, false, 0, 50.25},
        {1, 0, false, 0, 50},    // left to right: y - x
        {1, 0, false, 1, 50.25}, // right to left: y + x
        {0, 1, true, 0, 50},     // inverted
    };
    for (const Case& c : cases) {
        slider->userInterfaceLayoutDirection = c.direction;
        Event e = scroll(c.dx, c.dy);
        e.isDirectionInvertedFromDevice = c.inverted;
        slider->handleMouseEvent(e);
        EXPECT_DOUBLE_EQ(slider->doubleValue(), c.expected);
    }
    EXPECT_EQ(target->senders.size(), 4u);
    EXPECT_EQ(parent->heard, 0);
    // A disabled slider ignores the scroll yet still swallows it: the value and the 4 sent actions
    // stay as they were, and the parent hears nothing.
    slider->setEnabled(false);
    slider->handleMouseEvent(scroll(0, 4));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 50);
    EXPECT_EQ(target->senders.size(), 4u);
    EXPECT_EQ(parent->heard, 0);
}
