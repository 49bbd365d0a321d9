/*
 * Checks the buttons that carry a cursor, step a pop-up button or dim their image, together with
 * their cells. The tests drive them through mouse events, highlighting and sendAction, then read
 * the result from the shared application, the layer, the pop-up's selection or a recording
 * context. The application object outlives each test, so tests that change its state compare with
 * what was there before or put it back.
 */
#include "Quenda/CursorButton.hpp"

#include "Quenda/PopUpButtonPresentation.hpp"
#include "Quenda/platform/PopUpButton.hpp"

#include "Quenda/AssetCatalog.hpp"
#include "Quenda/platform/Bundle.hpp"

#include "ControlTesting.hpp"
#include "TemporaryFolder.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Platform::Event;
using Kind = Platform::RecordingContext::Kind;

namespace {

// Paints the whole area, so the image has a bitmap for the opacity test to find. The default of 8
// by 8 is also what the centring there is worked out from.
[[nodiscard]] Platform::ImageRef picture(Size size = {8, 8}) {
    auto image = Platform::Image::make(size);
    image->lockFocus([size](Platform::GraphicsContext& c) {
        c.setFillColor(SystemColors::white());
        c.fill({{0, 0}, size}, Platform::CompositingOperation::sourceOver);
    });
    return image;
}

// Titles count from 0 like the indexes, so "Item 2" is the item at index 2. The pop-up has to hold
// its menu before a test can select an item.
[[nodiscard]] std::shared_ptr<Platform::PopUpButton> popUpWith(int items) {
    auto menu = std::make_shared<Platform::Menu>();
    for (int i = 0; i < items; ++i)
        menu->addItem(Platform::MenuItem::make("Item " + std::to_string(i)));
    auto button = std::make_shared<Platform::PopUpButton>();
    button->setMenu(menu);
    return button;
}

} // namespace

TEST(CursorButton, TheDefaultImageIsTheApplicationsCursorCycle) {
    const auto image = applicationCursorCycleImage();
    EXPECT_EQ(image->name, "cursor-cycle");
    EXPECT_FALSE(image->isEmpty());
    CursorButton button;
    // This button was given no hot spot, so (3, 4) is the default.
    EXPECT_EQ(button.cursor()->hotSpot, (Point{3, 4}));
    EXPECT_EQ(button.cursor()->image, button.cursorImage());
}

TEST(CursorButton, WithoutTheApplicationsImageTheProgramStops) {
    QuendaTest::TemporaryFolder folder;
    const auto bundle = Platform::Bundle::open(folder.path());
    ASSERT_TRUE(bundle);
    // The folder has nothing in it, so the catalog opens but finds no image by any name.
    AssetCatalog empty(*bundle, "");
    // EXPECT_DEATH runs the call in a child process, so the stop does not end the test program.
    // The cast discards a result that is not reached.
    EXPECT_DEATH((void)cursorCycleImage(empty), "The application has no image named \"cursor-cycle\"");
}

TEST(CursorButton, TheHotSpotTakesEffectWhenTheImageIsSetAgain) {
    CursorButton button({{0, 0}, {20, 20}}, picture());
    const auto first = button.cursor();
    // Setting the hot spot only stores it: the cursor stays the same object with its old point.
    // Setting the image, even the same one again, builds a new cursor from the stored point. Code
    // that wants both must therefore set the hot spot first.
    button.setCursorHotSpot({1, 1});
    EXPECT_EQ(button.cursor()->hotSpot, (Point{3, 4}));
    EXPECT_EQ(button.cursor(), first);
    button.setCursorImage(button.cursorImage());
    EXPECT_EQ(button.cursor()->hotSpot, (Point{1, 1}));
    EXPECT_NE(button.cursor(), first);
}

TEST(CursorButton, EnteringPushesItsCursorAndLeavingPopsIt) {
    auto button = std::make_shared<CursorButton>(Rect{{0, 0}, {20, 20}}, picture());
    auto& application = Platform::Application::shared();
    // Another test may have left any cursor current, so leaving is checked against the one found
    // here and not against a fixed cursor.
    const auto before = application.currentCursor();
    button->handleMouseEvent(mouseEvent(Event::mouseEntered, {5, 5}));
    EXPECT_EQ(application.currentCursor(), button->cursor());
    button->handleMouseEvent(mouseEvent(Event::mouseExited, {5, 5}));
    EXPECT_EQ(application.currentCursor(), before);
    EXPECT_TRUE(button->acceptsFirstMouse(nullptr));
}

TEST(CursorButton, UpdatingTrackingAreasLeavesOneOverTheBounds) {
    auto button = std::make_shared<CursorButton>(Rect{{0, 0}, {20, 20}}, picture());
    for (int i = 0; i < 3; ++i)
        button->updateTrackingAreas();
    // The three updates above must not pile up areas, and after this resize the one that remains
    // must have the new bounds.
    button->setFrame({{0, 0}, {30, 10}});
    button->updateTrackingAreas();
    ASSERT_EQ(button->trackingAreas().size(), 1u);
    const auto& area = button->trackingAreas()[0];
    EXPECT_EQ(area, button->trackingArea());
    EXPECT_EQ(area->rect, (Rect{{0, 0}, {30, 10}}));
    EXPECT_EQ(area->options, 0x81u);
    EXPECT_EQ(area->owner(), button);
}

TEST(CursorButton, APressedLayerBackedButtonDims) {
    FixedClock clock(100);
    auto button = std::make_shared<CursorButton>(Rect{{0, 0}, {20, 20}}, picture());
    // Dimming works through the opacity of the layer, so the button must be layer-backed before it
    // is highlighted.
    button->wantsLayer = true;
    button->highlight(true);
    EXPECT_EQ(button->layer.opacity, 0.5);
    button->highlight(false);
    EXPECT_EQ(button->layer.opacity, 1.0);
    // Without wantsLayer, highlight(true) changes nothing here: the opacity stays 1 and the button
    // does not report itself highlighted.
    auto plain = std::make_shared<CursorButton>(Rect{{0, 0}, {20, 20}}, picture());
    plain->highlight(true);
    EXPECT_EQ(plain->layer.opacity, 1.0);
    EXPECT_FALSE(plain->isHighlighted());
}

TEST(CursorButton, ACyclingButtonStepsItsPopUpButton) {
    struct Case {
        std::uint64_t modifiers;
        std::ptrdiff_t from;
        std::ptrdiff_t to;
    };
    // Shift alone decides the direction: with it the selection goes back, 2 to 1, also when
    // command is held. No modifier, or option, goes forward, 1 to 2. No case steps past either end
    // of the three items.
    const Case cases[] = {
        {0, 0, 1}, {Event::shift, 2, 1}, {Event::shift | Event::command, 1, 0}, {Event::option, 1, 2},
    };
    for (const Case& c : cases) {
        auto popUp = popUpWith(3);
        popUp->selectItem(c.from);
        auto cycling = std::make_shared<PopUpCyclingButton>(Rect{{0, 0}, {20, 20}}, picture());
        cycling->setTarget(popUp);
        // The selection moves although this is the button's action, so the step does not depend on
        // the name stored here.
        cycling->action = "ignored:";
        auto& application = Platform::Application::shared();
        // The direction is read from the application's current event, so the event must be set
        // before sendAction. It is cleared right after, so that its modifiers do not reach later
        // code.
        application.setCurrentEvent(mouseEvent(Event::leftMouseUp, {5, 5}, 0, 1, c.modifiers));
        EXPECT_TRUE(cycling->sendAction());
        application.setCurrentEvent(std::nullopt);
        EXPECT_EQ(popUp->indexOfSelectedItem(), c.to) << c.modifiers;
        EXPECT_EQ(cycling->imagePosition(), Platform::ButtonCell::imageTrailing);
    }
    // With no target there is nothing to step, and the call reports failure even when an action is
    // passed in.
    auto lonely = std::make_shared<PopUpCyclingButton>(Rect{}, picture());
    EXPECT_FALSE(lonely->sendAction("selectNextItem:", nullptr));
}

TEST(CursorButton, ImageOpacitiesOfTheTwoCells) {
    struct Case {
        bool dark;
        bool enabled;
        bool highlighted;
        double fraction;
    };
    // Highlighting halves the opacity in both cells. Being disabled halves it in the dark cell
    // only; the other cell still draws at 1.
    const Case cases[] = {
        {false, true, true, 0.5}, {false, true, false, 1.0}, {false, false, false, 1.0},
        {true, true, true, 0.5},  {true, true, false, 1.0},  {true, false, false, 0.5},
    };
    auto view = std::make_shared<Platform::View>(Rect{{0, 0}, {20, 20}});
    const auto image = picture();
    for (const Case& c : cases) {
        std::shared_ptr<Platform::ButtonCell> cell;
        if (c.dark)
            cell = std::make_shared<DarkHighlightButtonCell>();
        else
            cell = std::make_shared<PopUpCyclingButtonCell>();
        cell->isEnabled = c.enabled;
        cell->isHighlighted = c.highlighted;
        cell->image = image;
        cell->imagePosition = Platform::ButtonCell::imageOnly;
        Platform::RecordingContext context;
        {
            // Drawing goes to the current context, so the recording one is made current just for
            // this call.
            Platform::ContextScope scope(context);
            cell->drawImage(image, {{0, 0}, {20, 20}}, *view);
        }
        const auto draws = callsOf(context.calls(), Kind::drawBitmap);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].fraction, c.fraction) << c.dark << c.enabled << c.highlighted;
        // The 8 by 8 image keeps its size and is centred in the 20 by 20 frame: (20 - 8) / 2 = 6
        // on both axes.
        EXPECT_EQ(draws[0].rect, (Rect{{6, 6}, {8, 8}}));
    }
}

TEST(CursorButton, ADarkHighlightButtonKeepsOneCursorRectangle) {
    DarkHighlightButton button({{0, 0}, {30, 20}});
    EXPECT_EQ(button.customCursor, Platform::Cursor::arrow());
    // Clearing first means that the single rectangle counted below was added by resetCursorRects.
    button.discardCursorRects();
    button.resetCursorRects();
    ASSERT_EQ(button.cursorRects().size(), 1u);
    EXPECT_EQ(button.cursorRects()[0].rect, (Rect{{0, 0}, {30, 20}}));
    EXPECT_EQ(button.cursorRects()[0].cursor, Platform::Cursor::arrow());
}
