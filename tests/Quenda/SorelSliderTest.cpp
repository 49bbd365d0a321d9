/*
 * Checks the geometry and drag behaviour of a slider view laid over a shared model. The knob
 * centre travels from 8 to width - 8, and a pointer position is mapped back through the same span
 * to a value in the model's range. A drag begins with the first dragChanged and lasts until
 * dragEnded; the first call decides whether the knob was grabbed or the value jumps to the
 * pointer. The model's callbacks report started, ongoing and complete. The number of starting
 * values decides how many knobs show and how opaque they are.
 */
#include "Quenda/SorelSlider.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::Rect;
using Quenda::SliderIconClickBehaviour;
using Quenda::SorelSlider;
using Quenda::SorelSliderModel;

std::shared_ptr<SorelSliderModel> model(std::vector<double> values, double lo, double hi, double step = 1,
                                        bool snap = false) {
    return std::make_shared<SorelSliderModel>(std::move(values), snap, SliderIconClickBehaviour::increment, 0, lo, hi,
                                              step);
}

// Sets the width explicitly, because a slider that has not been measured has width 1 and no room
// for the knob to travel.
SorelSlider slider(std::shared_ptr<SorelSliderModel> m, double width) {
    SorelSlider s(std::move(m), "left", "right");
    s.setSliderWidth(width);
    return s;
}

// Logs the model's callbacks in the order they fire. The callbacks hold a pointer to this object,
// so it must stay alive and in place for as long as the model may call them.
struct Events {
    std::vector<std::pair<char const*, double>> seen;
    void attach(SorelSliderModel& m) {
        m.onSlideStarted = [this](double v) { seen.emplace_back("started", v); };
        m.onSlideOngoing = [this](double v) { seen.emplace_back("ongoing", v); };
        m.onSlideComplete = [this](double v) { seen.emplace_back("complete", v); };
    }
};

TEST(SorelSlider, KnobAndBarAtWidth100) {
    struct Case {
        double value;
        double knob;
        double bar;
    };
    // The knob is at 8 + t · (100 - 16) and the bar reaches 8 further. For 5, t = 0.5, giving 50
    // and 58. Values outside the range, -3 and 12, draw at the ends.
    Case const cases[] = {{0, 8, 16}, {10, 92, 100}, {5, 50, 58}, {-3, 8, 16}, {12, 92, 100}};
    for (auto const& c : cases) {
        auto const s = slider(model({c.value}, 0, 10), 100);
        EXPECT_EQ(s.knobPosition(), c.knob) << c.value;
        EXPECT_EQ(s.barWidth(), c.bar) << c.value;
        EXPECT_EQ(s.knobOpacity(), 1);
    }
}

TEST(SorelSlider, NarrowTracks) {
    // A width of 12 is less than the 16 the knob takes up, so the span would be negative; every
    // position then maps to 0.
    auto const twelve = slider(model({5}, 0, 10), 12);
    for (double x : {0.0, 6.0, 12.0, 100.0}) {
        EXPECT_EQ(twelve.normalizedPosition(x), 0) << x;
    }
    SorelSlider const unmeasured(model({1, 2}, 0, 10), "l", "r");
    EXPECT_EQ(unmeasured.sliderWidth(), 1);
    EXPECT_EQ(unmeasured.knobPosition(), 0);
    EXPECT_EQ(unmeasured.barWidth(), 0);
    EXPECT_EQ(unmeasured.extraKnobPosition(1), std::nullopt);
    auto const ten = slider(model({5}, 0, 10), 10);
    EXPECT_EQ(ten.knobPosition(), 0);
    EXPECT_EQ(ten.barWidth(), 0);
}

TEST(SorelSlider, SeveralValuesShowTranslucentKnobs) {
    auto const s = slider(model({1, 2, 3}, 0, 4), 100);
    // 1 of 4 gives 8 + 0.25 · 84 = 29. The main knob stands for the first value, and extra knobs
    // are numbered from 1 for the values after it.
    EXPECT_EQ(s.knobPosition(), 29);
    EXPECT_EQ(s.knobOpacity(), 0.3);
    EXPECT_EQ(s.barWidth(), 0);
    EXPECT_EQ(s.extraKnobPosition(1), 50.0);
    EXPECT_EQ(s.extraKnobPosition(2), 71.0);
    EXPECT_EQ(s.extraKnobPosition(3), std::nullopt);
    auto const layers = s.layers();
    ASSERT_EQ(layers.size(), 4u);
    // The bar stays in the list with zero width and opacity, so it is still the first layer. Each
    // knob frame starts 8 left of its centre: 29 - 8 = 21.
    EXPECT_EQ(layers[0], (SorelSlider::Layer{"qui-customslider-on", Rect{{0, 4}, {0, 16}}, 0}));
    EXPECT_EQ(layers[1], (SorelSlider::Layer{"qui-customslider-handle", Rect{{21, 4}, {16, 16}}, 0.3}));
    EXPECT_EQ(layers[2], (SorelSlider::Layer{"qui-customslider-handle", Rect{{42, 4}, {16, 16}}, 0.3}));
    EXPECT_EQ(layers[3], (SorelSlider::Layer{"qui-customslider-handle", Rect{{63, 4}, {16, 16}}, 0.3}));

    auto const none = slider(model({}, 0, 4), 100);
    EXPECT_EQ(none.knobPosition(), 8);
    EXPECT_EQ(none.knobOpacity(), 0.3);
}

TEST(SorelSlider, MoreThanFiveValuesFillTheBar) {
    auto const s = slider(model({1, 2, 3, 4, 5, 6}, 0, 10), 100);
    // With six values the knobs give way to a full bar, and no extra positions are offered.
    EXPECT_EQ(s.knobOpacity(), 0);
    EXPECT_EQ(s.barWidth(), 100);
    EXPECT_EQ(s.extraKnobPosition(1), std::nullopt);
    auto const layers = s.layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].opacity, 1);
    EXPECT_EQ(layers[0].frame, (Rect{{0, 4}, {100, 16}}));
}

TEST(SorelSlider, LayersWithOneValueAndWhileDragging) {
    auto s = slider(model({5}, 0, 10), 100);
    auto layers = s.layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], (SorelSlider::Layer{"qui-customslider-on", Rect{{0, 4}, {58, 16}}, 1}));
    EXPECT_EQ(layers[1], (SorelSlider::Layer{"qui-customslider-handle", Rect{{42, 4}, {16, 16}}, 1}));
    // The pressed image depends on a drag being in progress, so it shows from this first call
    // until dragEnded.
    s.dragChanged({50, 12}, {0, 0}, false);
    EXPECT_EQ(s.layers()[1].imageName, "qui-customslider-handle-down");
    s.dragEnded();
    EXPECT_EQ(s.layers()[1].imageName, "qui-customslider-handle");
}

TEST(SorelSlider, Layout) {
    auto const l = SorelSlider::layout(200);
    // The background reaches 2 beyond each side. Inside, 2 of inset and a 14 wide button at each
    // end leave 200 - 32 = 168 for the track.
    EXPECT_EQ(l.background, (Rect{{-2, 0}, {204, 24}}));
    EXPECT_EQ(l.leftButton, (Rect{{2, 0}, {14, 24}}));
    EXPECT_EQ(l.track, (Rect{{16, 0}, {168, 24}}));
    EXPECT_EQ(l.rightButton, (Rect{{184, 0}, {14, 24}}));
}

TEST(SorelSlider, DeadZoneAfterGrabbingTheKnobOffCentre) {
    {
        auto m = model({50}, 0, 100);
        auto s = slider(m, 100);
        Events events;
        events.attach(*m);
        s.dragChanged({53, 12}, {0, 0}, false); // 3 points right of the knob's centre at 50
        // The offset is the knob centre minus the pointer, 50 - 53. Adding it to later positions
        // keeps the knob from jumping under the pointer.
        EXPECT_EQ(s.xDragOffset(), -3);
        EXPECT_EQ(m->value(), 50.0);
        // A travel of 19 is still within the dead zone, so the value stays put and only the
        // started event has fired.
        s.dragChanged({72, 12}, {19, 0}, false);
        EXPECT_EQ(m->value(), 50.0);
        EXPECT_EQ(events.seen.size(), 1u);
    }
    {
        auto m = model({50}, 0, 100);
        auto s = slider(m, 100);
        Events events;
        events.attach(*m);
        s.dragChanged({53, 12}, {0, 0}, false);
        // A travel of 20 is enough to leave the dead zone.
        s.dragChanged({73, 12}, {20, 0}, false);
        // (73 − 3 − 8) / 84 of the range 0 ... 100.
        EXPECT_DOUBLE_EQ(*m->value(), 6200.0 / 84);
        ASSERT_EQ(events.seen.size(), 2u);
        EXPECT_STREQ(events.seen[1].first, "ongoing");
        s.dragEnded();
        EXPECT_EQ(s.xDragOffset(), 0);
        EXPECT_EQ(s.xDistanceDragged(), 0);
        EXPECT_FALSE(s.isDragging());
    }
}

TEST(SorelSlider, PressOnTheKnobCentreHasNoDeadZone) {
    auto m = model({50}, 0, 100);
    auto s = slider(m, 100);
    s.dragChanged({50, 12}, {0, 0}, false);
    // Grabbed at its centre, the knob has offset 0 and follows at once, though 8.4 is well under
    // 20: (58.4 - 8) / 84 = 0.6.
    s.dragChanged({58.4, 12}, {8.4, 0}, false);
    EXPECT_DOUBLE_EQ(*m->value(), 60);
}

TEST(SorelSlider, ClickOffTheKnobJumpsThenCompletes) {
    auto m = model({50}, 0, 100);
    auto s = slider(m, 100);
    Events events;
    events.attach(*m);
    // The knob box covers 42 to 58, so 29 misses it and the value jumps to (29 - 8) / 84 = 25% of
    // the range. The started event already carries the new value.
    s.dragChanged({29, 12}, {0, 0}, false);
    s.dragEnded();
    // The second end finds no drag in progress and must not report completion again.
    s.dragEnded();
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_STREQ(events.seen[0].first, "started");
    EXPECT_EQ(events.seen[0].second, 25);
    EXPECT_STREQ(events.seen[1].first, "complete");
    EXPECT_EQ(events.seen[1].second, 25);
}

TEST(SorelSlider, PressBelowTheKnobBoxJumps) {
    auto m = model({50}, 0, 100);
    auto s = slider(m, 100);
    // The offset alone cannot show a jump here, since it would be 0 for a grab at the centre as
    // well; the second half presses the right edge, where a jump changes the value.
    s.dragChanged({50, 24}, {0, 0}, false); // y 24 is outside the 24 high box
    EXPECT_EQ(s.xDragOffset(), 0);
    EXPECT_EQ(m->value(), 50.0); // the jump lands where the knob was
    auto m2 = model({50}, 0, 100);
    auto s2 = slider(m2, 100);
    s2.dragChanged({58, 12}, {0, 0}, false); // the box's right edge is outside
    // The jump goes to (58 − 8) / 84 of the range.
    EXPECT_DOUBLE_EQ(*m2->value(), 5000.0 / 84);
}

TEST(SorelSlider, ShiftSnapsAndSkipsUnchangedValues) {
    auto m = model({0}, 0, 10, 1);
    auto s = slider(m, 100);
    Events events;
    events.attach(*m);
    s.dragChanged({8, 12}, {0, 0}, false); // on the knob at 8, offset 0
    // Shift snaps although the model's own snap is off.
    s.dragChanged({30, 12}, {22, 0}, true); // t = 22/84: 2.619 snaps to 3
    EXPECT_EQ(m->value(), 3.0);
    s.dragChanged({31, 12}, {23, 0}, true); // 2.738 snaps to 3 again: nothing
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_STREQ(events.seen[1].first, "ongoing");
    EXPECT_EQ(events.seen[1].second, 3);
}

TEST(SorelSlider, SnapModelSnapsTheFirstJump) {
    auto m = model({0}, 0, 10, 1, true);
    auto s = slider(m, 100);
    // The press is off the knob, and the model's snap setting rounds 2.619 to 3 without shift
    // being held.
    s.dragChanged({30, 12}, {0, 0}, false);
    EXPECT_EQ(m->value(), 3.0);
}

TEST(SorelSlider, OptionClickAndEndButtons) {
    // Built directly because the model helper fixes the default at 0, and this test needs 7.
    auto m = std::make_shared<SorelSliderModel>(std::vector<double>{4}, false, SliderIconClickBehaviour::increment, 7,
                                                0, 10, 2);
    auto s = slider(m, 100);
    Events events;
    events.attach(*m);
    // Option-click resets to the default. The end buttons then step by 2, to 9 and back to 7. None
    // of the three opens a drag, so each reports completion alone.
    s.optionClick();
    EXPECT_EQ(m->value(), 7.0);
    s.rightButtonClicked();
    EXPECT_EQ(m->value(), 9.0);
    s.leftButtonClicked();
    EXPECT_EQ(m->value(), 7.0);
    ASSERT_EQ(events.seen.size(), 3u);
    for (auto const& [name, value] : events.seen) {
        EXPECT_STREQ(name, "complete");
    }
    EXPECT_FALSE(s.isDragging());
}

} // namespace
