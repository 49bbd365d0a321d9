/*
 * Checks a slider whose value changes by dragging, scrolling or direct setting. The Tracking
 * fixture gives each test a new slider at 0.5 in the range 0 to 1, where one point is worth 0.01,
 * so most expected values are 0.5 plus a count of hundredths. Drags are played by changing the pan
 * recogniser's state by hand or, in one test, by real mouse events. What goes out is heard in two
 * places: the target records actions, and Heard records the slide callbacks and clicks.
 */
#include "Quenda/TrackingSlider.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Operators.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using State = GestureRecognizer::State;

namespace {

// The closures capture this, so the object must stay in place while the slider can call them. The
// subscription is kept as a member because clicks stop arriving once it is destroyed.
struct Heard {
    std::vector<double> started, ongoing, complete;
    int clicks = 0;
    AnyCancellable clickSubscription;
    void attach(TrackingSlider& slider) {
        slider.onSlideStarted = [this](double v) { started.push_back(v); };
        slider.onSlideOngoing = [this](double v) { ongoing.push_back(v); };
        slider.onSlideComplete = [this](double v) { complete.push_back(v); };
        clickSubscription = sink(slider.clicked, [this](Empty) { ++clicks; });
    }
};

// A slider at 0.5 with its recognisers, sending "changed:" to a recorder.
struct Tracking : ::testing::Test {
    std::shared_ptr<TrackingSlider> slider = TrackingSlider::make(Rect{{0, 0}, {40, 16}});
    std::shared_ptr<ActionRecorder> target = std::make_shared<ActionRecorder>("changed:");
    Heard heard;
    void SetUp() override {
        slider->setDoubleValue(0.5);
        slider->setTarget(target);
        slider->action = "changed:";
        heard.attach(*slider);
    }
    PanGestureRecognizer& pan() { return *slider->panGestureRecognizer(); }
    void begin() { pan().changeState(State::began); }
    // The translation is the total since the drag began, not a step from the last call. It is set
    // first, since the change of state is what makes the slider read it.
    void dragTo(Point translation) {
        pan().setTranslation(translation, slider.get());
        pan().changeState(State::changed);
    }
};

// The defaults describe a plain mouse wheel; precise stands for trackpad deltas.
[[nodiscard]] Event scroll(double dx, double dy, bool precise = false, bool inverted = false) {
    Event e;
    e.type = Event::scrollWheel;
    e.scrollingDeltaX = dx;
    e.scrollingDeltaY = dy;
    e.hasPreciseScrollingDeltas = precise;
    e.isDirectionInvertedFromDevice = inverted;
    return e;
}

// Counts the wheel events that a child view passes up instead of using itself.
class ScrollParent : public View {
public:
    using View::View;
    int heard = 0;
    void scrollWheel(const Event&) override { ++heard; }
};

} // namespace

TEST(TrackingSlider, DefaultsAndDirections) {
    auto slider = TrackingSlider::make();
    EXPECT_EQ(slider->movementDirection, TrackingSlider::MovementDirection::both);
    EXPECT_EQ(slider->incrementBy, 0.01);
    EXPECT_EQ(slider->minimumValue, 0);
    EXPECT_EQ(slider->maximumValue, 1);
    EXPECT_EQ(slider->pointsPerIncrement, 1);
    EXPECT_EQ(slider->dragAnchor.value, 0);
    EXPECT_EQ(slider->dragAnchor.translation, 0);
    EXPECT_FALSE(slider->acceptsFirstResponder());
    EXPECT_FALSE(slider->mouseDownCanMoveWindow());
    ASSERT_NE(slider->cursor, nullptr);
    EXPECT_EQ(nameOf(slider->cursor->image), "cursor-trackingslider");
    EXPECT_EQ(slider->cursor->hotSpot, (Point{3, 4}));
    // Each slider makes a cursor object of its own.
    EXPECT_NE(TrackingSlider::make()->cursor, slider->cursor);
    EXPECT_EQ(slider->gestureRecognizers().size(), 2u);
    EXPECT_FALSE(slider->panGestureRecognizer()->delaysPrimaryMouseButtonEvents);
    EXPECT_EQ(TrackingSlider::makeMovementDirection(1), TrackingSlider::MovementDirection::vertical);
    // A raw value without a direction gives an empty result, not a default.
    EXPECT_FALSE(TrackingSlider::makeMovementDirection(3));
    // The direction both counts as not horizontal. Setting the flag to false still changes it to
    // vertical, so this setter can't bring both back.
    EXPECT_FALSE(slider->isHorizontal());
    slider->setIsHorizontal(false);
    EXPECT_EQ(slider->movementDirection, TrackingSlider::MovementDirection::vertical);
    slider->setIsHorizontal(true);
    EXPECT_TRUE(slider->isHorizontal());
}

TEST_F(Tracking, ADragCountsWholePointsAlongItsLength) {
    struct Case {
        TrackingSlider::MovementDirection direction;
        Point translation;
        double expected;
    };
    using D = TrackingSlider::MovementDirection;
    // Only whole points count: 37.6 gives 37 steps, 0.5 + 0.37 = 0.87. With a single axis set the
    // other one is ignored, so {3, -30} moves the horizontal slider by 3 steps to 0.53.
    const Case cases[] = {
        {D::both, {37.6, 0}, 0.87},
        // t.x + t.y < 0: the length 10.77 counts backwards.
        {D::both, {-10, 4}, 0.4},
        // t.x + t.y = 0 counts forwards: 4.24 points.
        {D::both, {3, -3}, 0.54},
        {D::horizontal, {3, -30}, 0.53},
        {D::vertical, {30, -3}, 0.47},
    };
    for (const Case& c : cases) {
        // Must come before begin(), which takes the current value as the point the drag is
        // measured from.
        slider->setDoubleValue(0.5);
        slider->movementDirection = c.direction;
        begin();
        dragTo(c.translation);
        EXPECT_NEAR(slider->doubleValue(), c.expected, 1e-12) << c.translation.x << ", " << c.translation.y;
        EXPECT_TRUE(slider->valueWasEdited);
    }
}

TEST_F(Tracking, BeyondTheLimitTheDragIsMeasuredFromIt) {
    // Needed for actions to be sent during the drag; otherwise only its end sends one.
    slider->setContinuous(true);
    begin();
    ASSERT_EQ(heard.started, std::vector<double>{0.5});
    // 0.5 + 0.60 would be 1.10, so the value stops at 1 and the anchor moves to value 1 at 60
    // points. Were the anchor left at 0.5 and 0 points, the pointer would have to come back below
    // 50 before the value fell.
    dragTo({60, 0});
    EXPECT_EQ(slider->doubleValue(), 1);
    EXPECT_EQ(slider->dragAnchor.value, 1);
    EXPECT_EQ(slider->dragAnchor.translation, 60);
    EXPECT_EQ(target->senders.size(), 1u);
    // Further out: no change, no action, no callback; measured from 70.
    dragTo({70, 0});
    EXPECT_EQ(slider->dragAnchor.translation, 70);
    EXPECT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(heard.ongoing.size(), 1u);
    // Less than a point: nothing either.
    dragTo({69.5, 0});
    EXPECT_EQ(slider->doubleValue(), 1);
    // One point back lowers the value at once.
    dragTo({69, 0});
    EXPECT_NEAR(slider->doubleValue(), 0.99, 1e-12);
    EXPECT_EQ(target->senders.size(), 2u);
    EXPECT_EQ(heard.ongoing.size(), 2u);
}

TEST_F(Tracking, TheEndAlwaysSendsAndCompletes) {
    // Not continuous: changes send nothing, the end does.
    begin();
    dragTo({10, 0});
    EXPECT_TRUE(target->senders.empty());
    EXPECT_EQ(heard.ongoing.size(), 1u);
    // The end sends the action whether or not the slider is continuous, and hands the final value,
    // 0.5 + 0.10, to the completion callback.
    pan().changeState(State::ended);
    EXPECT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], slider.get());
    ASSERT_EQ(heard.complete.size(), 1u);
    EXPECT_NEAR(heard.complete[0], 0.6, 1e-12);
    // A drag that changed nothing still ends so.
    begin();
    pan().changeState(State::ended);
    EXPECT_EQ(target->senders.size(), 2u);
    EXPECT_EQ(heard.complete.size(), 2u);
}

TEST_F(Tracking, AFailedOrCancelledGestureOnlyResetsAndClicks) {
    for (const State state : {State::failed, State::cancelled}) {
        begin();
        dragTo({10, 0});
        // Both rounds use the same slider, so the value goes from 0.6 to 0.7 and the counts are
        // compared with those taken before. The anchor must take over the dragged value instead of
        // returning to the one at the start.
        const double value = slider->doubleValue();
        const int clicks = heard.clicks;
        const std::size_t started = heard.started.size();
        pan().changeState(state);
        EXPECT_FALSE(slider->valueWasEdited);
        EXPECT_EQ(slider->dragAnchor.value, value);
        EXPECT_EQ(slider->dragAnchor.translation, 0);
        EXPECT_EQ(pan().translation(slider.get()), (Point{0, 0}));
        // A gesture that fails or is cancelled is published as a click, and neither completes the
        // slide nor sends the action.
        EXPECT_EQ(heard.clicks, clicks + 1);
        EXPECT_EQ(heard.started.size(), started);
        EXPECT_TRUE(heard.complete.empty());
        EXPECT_TRUE(target->senders.empty());
    }
}

TEST_F(Tracking, MouseEventsDriveThePan) {
    // The 5 points needed to begin don't count towards the value: of 12.5 points 7.5 remain, 7 of
    // them whole, which gives 0.57.
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDown, {5, 8}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDragged, {10, 8}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDragged, {17.5, 8}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseUp, {17.5, 8}));
    // The first drag begins (at 5 points), the second moves 12.5 in all.
    EXPECT_EQ(heard.started, std::vector<double>{0.5});
    ASSERT_EQ(heard.ongoing.size(), 1u);
    EXPECT_NEAR(heard.ongoing[0], 0.57, 1e-12);
    ASSERT_EQ(heard.complete.size(), 1u);
    EXPECT_EQ(target->senders.size(), 1u);
    // A disabled view ignores its drags.
    slider->setEnabled(false);
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDown, {5, 8}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseDragged, {30, 8}));
    slider->handleMouseEvent(mouseEvent(Event::leftMouseUp, {30, 8}));
    EXPECT_NEAR(slider->doubleValue(), 0.57, 1e-12);
    EXPECT_EQ(heard.started.size(), 1u);
}

TEST_F(Tracking, WheelStepsAreWholeAndTrackpadStepsCarryTheirFraction) {
    struct Case {
        double dy;
        double expected;
    };
    // Wheel deltas are rounded away from zero, so the smallest turn moves one step. The value
    // carries over between cases: 0.3 counts 1 and gives 0.51, 2.5 counts 3 and gives 0.54, -0.2
    // counts -1 and gives 0.53.
    for (const Case c : {Case{0.3, 0.51}, Case{2.5, 0.54}, Case{-0.2, 0.53}}) {
        slider->scrollWheel(scroll(0, c.dy));
        EXPECT_NEAR(slider->doubleValue(), c.expected, 1e-12) << c.dy;
    }
    // Each wheel step sends the action although the slider isn't continuous, but the slide
    // callbacks belong to drags and stay silent.
    EXPECT_EQ(target->senders.size(), 3u);
    EXPECT_TRUE(heard.started.empty() && heard.ongoing.empty() && heard.complete.empty());
    // Trackpad deltas add up instead of being rounded: 0.4 + 0.4 = 0.8 is short of a step, and the
    // third makes 1.2, which gives one step, one action and a remainder of 0.2.
    slider->scrollWheel(scroll(0, 0.4, true));
    slider->scrollWheel(scroll(0, 0.4, true));
    EXPECT_NEAR(slider->doubleValue(), 0.53, 1e-12);
    EXPECT_EQ(target->senders.size(), 3u);
    slider->scrollWheel(scroll(0, 0.4, true));
    EXPECT_NEAR(slider->doubleValue(), 0.54, 1e-12);
    EXPECT_NEAR(slider->pendingScrollDistance, 0.2, 1e-9);
    EXPECT_EQ(target->senders.size(), 4u);
    // No delta: nothing, the fraction kept.
    slider->scrollWheel(scroll(0, 0, true));
    EXPECT_NEAR(slider->pendingScrollDistance, 0.2, 1e-9);
    // Inverted vertical deltas count backwards.
    slider->scrollWheel(scroll(0, 1, false, true));
    EXPECT_NEAR(slider->doubleValue(), 0.53, 1e-12);
}

TEST_F(Tracking, AHorizontalViewScrollsByTheHorizontalDeltaOnly) {
    slider->movementDirection = TrackingSlider::MovementDirection::horizontal;
    slider->scrollWheel(scroll(0, 3));
    EXPECT_EQ(slider->doubleValue(), 0.5);
    // The inverted flag has no effect on the horizontal delta: 2 still counts forwards.
    slider->scrollWheel(scroll(2, 0, false, true));
    EXPECT_NEAR(slider->doubleValue(), 0.52, 1e-12);
}

TEST_F(Tracking, ADisabledViewPassesScrollingOnButDoesNotChange) {
    auto parent = std::make_shared<ScrollParent>(Rect{{0, 0}, {100, 100}});
    parent->addSubview(slider);
    slider->setEnabled(false);
    // Sent through handleMouseEvent(), the way a delivered event arrives. The parent hearing it
    // exactly once shows that the disabled slider hands it on.
    slider->handleMouseEvent(scroll(0, 3));
    EXPECT_EQ(slider->doubleValue(), 0.5);
    EXPECT_EQ(parent->heard, 1);
    EXPECT_TRUE(target->senders.empty());
}

TEST(TrackingSlider, ValuesAreClampedAndConvertedSafely) {
    auto slider = TrackingSlider::make();
    struct Case {
        double set;
        double stored;
    };
    // NaN has no place in the range and ends up at the minimum, as -2 does.
    for (const Case c : {Case{5, 1}, Case{-2, 0}, Case{std::nan(""), 0}, Case{0.25, 0.25}}) {
        slider->setDoubleValue(c.set);
        EXPECT_EQ(slider->doubleValue(), c.stored) << c.set;
    }
    slider->setDoubleValue(0.99);
    // The integer conversion cuts the fraction off and doesn't round, so 0.99 gives 0.
    EXPECT_EQ(slider->intValue(), 0);
    EXPECT_EQ(slider->floatValue(), 0.99f);
    slider->setIntValue(3);
    EXPECT_EQ(slider->doubleValue(), 1);
    // Outside the integer ranges the conversions saturate.
    slider->minimumValue = -1e30;
    slider->maximumValue = 1e30;
    slider->setDoubleValue(1e20);
    EXPECT_EQ(slider->intValue(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(slider->integerValue(), std::numeric_limits<std::int64_t>::max());
    slider->setDoubleValue(-1e20);
    EXPECT_EQ(slider->intValue(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(slider->integerValue(), std::numeric_limits<std::int64_t>::min());
    slider->setIntegerValue(-7);
    EXPECT_EQ(slider->integerValue(), -7);
}

TEST(TrackingSliderDeathTest, AnInvertedOrNaNRangeStops) {
    auto slider = TrackingSlider::make();
    slider->minimumValue = 2;
    // Setting the limits alone stops nothing; the range is checked when a value is set.
    EXPECT_DEATH(slider->setDoubleValue(1), "TrackingSlider needs a range");
    // Every ordering comparison with NaN is false, so a mere test for minimum above maximum would
    // let this range through.
    slider->minimumValue = std::nan("");
    EXPECT_DEATH(slider->setDoubleValue(1), "TrackingSlider needs a range");
}

TEST(TrackingSlider, TheCursorIsShownWhileThePointerIsOver) {
    auto slider = TrackingSlider::make(Rect{{0, 0}, {40, 16}});
    slider->updateTrackingAreas();
    // Holding on to the first area keeps its address in use, so the comparison below really proves
    // that the second call put a new area in its place, and the count of 1 that the old one was
    // removed.
    const auto first = slider->trackingArea;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->options, 0x81u);
    EXPECT_EQ(first->rect, slider->bounds());
    EXPECT_EQ(first->owner(), slider);
    slider->updateTrackingAreas();
    ASSERT_EQ(slider->trackingAreas().size(), 1u);
    EXPECT_NE(slider->trackingAreas()[0], first);
    auto& application = Application::shared();
    // The application object is shared, so the cursor in force beforehand is remembered; leaving
    // the slider must bring back that one.
    const CursorRef before = application.currentCursor();
    slider->handleMouseEvent(mouseEvent(Event::mouseEntered, {5, 5}));
    EXPECT_EQ(application.currentCursor(), slider->cursor);
    slider->handleMouseEvent(mouseEvent(Event::mouseExited, {50, 5}));
    EXPECT_EQ(application.currentCursor(), before);
}

TEST_F(Tracking, ThePublisherTakesOverTheActionsAndSendsTheValue) {
    std::vector<double> values;
    // The subscription has to be held in a variable, since destroying it would end the delivery.
    AnyCancellable subscription = sink(slider->doubleValuePublisher(), [&](double v) { values.push_back(v); });
    slider->setContinuous(true);
    begin();
    dragTo({10, 0});
    pan().changeState(State::ended);
    slider->scrollWheel(scroll(0, 1));
    // The three values are the continuous change to 0.6, the end of the drag repeating 0.6, and
    // the wheel step to 0.61. The target set up by the fixture hears none of them, because the
    // publisher has taken its place.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.6, 1e-12);
    EXPECT_NEAR(values[1], 0.6, 1e-12);
    EXPECT_NEAR(values[2], 0.61, 1e-12);
    EXPECT_TRUE(target->senders.empty());
}
