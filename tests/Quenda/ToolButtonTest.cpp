/*
 * Checks how a tool button chooses between its primary and secondary action by press length, mouse
 * button and modifier, and how it draws its additional icon. Tool wires a button in a window to a
 * Receiver that logs action names, and press() plays a complete click with a chosen duration.
 */
#include "Quenda/ToolButton.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Platform::Event;
using Kind = Platform::RecordingContext::Kind;

namespace {

// Logs each action sent to it in order and claims to respond to the two names that Tool sets, so a
// test can compare the whole log at once.
struct Receiver : Platform::Responder {
    std::vector<std::string> actions;
    bool perform(std::string_view action, Platform::Object*) override {
        actions.emplace_back(action);
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override {
        return action == "primary:" || action == "secondary:";
    }
};

struct Tool {
    std::shared_ptr<ToolButton> button = std::make_shared<ToolButton>(Rect{{0, 0}, {24, 24}});
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    // Declared after button because its initialiser uses it; members are initialised in the order
    // of declaration.
    HeldWindow held{button, true, false};
    Tool() {
        button->setTarget(receiver);
        button->action = "primary:";
        button->setSecondaryTarget(receiver);
        button->secondaryAction = "secondary:";
    }
    void press(double releasedAfter) {
        auto& application = Platform::Application::shared();
        // The release is posted before mouseDown() is called, as nothing could post it once the
        // button is following the press. Only the difference of the two timestamps, releasedAfter,
        // tells how long the press lasted.
        Event up = mouseEvent(Event::leftMouseUp, {5, 5}, 10 + releasedAfter);
        up.window = held.window;
        application.postEvent(up);
        Event down = mouseEvent(Event::leftMouseDown, {5, 5}, 10);
        down.window = held.window;
        button->mouseDown(down);
    }
};

} // namespace

TEST(ToolButton, PressAndHoldSendsOnlyOneOfTheActions) {
    struct Case {
        double releasedAfter;
        std::vector<std::string> sent;
    };
    // A press of exactly 0.5 seconds still counts as a click; 0.8 is long enough for the secondary
    // action. In no case are both sent.
    const Case cases[] = {{0.8, {"secondary:"}}, {0.1, {"primary:"}}, {0.5, {"primary:"}}};
    for (const Case& c : cases) {
        FixedClock clock(100);
        Tool t;
        t.press(c.releasedAfter);
        EXPECT_EQ(t.receiver->actions, c.sent) << c.releasedAfter;
        EXPECT_FALSE(t.button->isHighlighted());
    }
}

TEST(ToolButton, WithoutASecondaryActionItIsAPlainToggle) {
    FixedClock clock(100);
    Tool t;
    // With no secondary action even a press of five seconds sends the primary one and toggles the
    // state.
    t.button->secondaryAction.clear();
    t.press(5);
    EXPECT_EQ(t.receiver->actions, (std::vector<std::string>{"primary:"}));
    EXPECT_EQ(t.button->state(), 1);
    // The click is reported as handled although there is nothing to send, and the log stays at one
    // entry.
    EXPECT_TRUE(t.button->handleSecondaryClick(mouseEvent(Event::rightMouseDown, {5, 5})));
    EXPECT_EQ(t.receiver->actions.size(), 1u);
}

TEST(ToolButton, RightAndControlClicksSendTheSecondaryAction) {
    FixedClock clock(100);
    Tool t;
    // Neither of these clicks has a release queued: the secondary action goes out without waiting
    // for one.
    t.button->rightMouseDown(mouseEvent(Event::rightMouseDown, {5, 5}));
    t.button->mouseDown(mouseEvent(Event::leftMouseDown, {5, 5}, 10, 2, Event::control));
    EXPECT_EQ(t.receiver->actions, (std::vector<std::string>{"secondary:", "secondary:"}));
}

TEST(ToolButton, SetUpAndTheMoreIcon) {
    ToolButton button({{0, 0}, {24, 24}});
    EXPECT_EQ(button.bezelStyle(), Platform::ButtonCell::regularSquare);
    EXPECT_EQ(button.buttonType(), Platform::ButtonCell::toggle);
    EXPECT_EQ(button.imagePosition(), Platform::ButtonCell::imageOnly);
    EXPECT_EQ(button.imageScaling(), Platform::ButtonCell::scaleNone);
    button.setShowMoreIcon(true);
    EXPECT_TRUE(std::dynamic_pointer_cast<ToolButtonCell>(button.cell())->showMoreIcon);
    button.setBordered(true);
    // The bezel image "corner-tool-background" is 24 x 24.
    EXPECT_EQ(button.intrinsicContentSize(), (Size{24, 24}));
    auto shared = std::make_shared<ToolButton>(Rect{{0, 0}, {24, 24}});
    shared->setBordered(true);
    shared->setShowMoreIcon(true);
    const auto draws = callsOf(record(*shared), Kind::drawBitmap);
    // The bezel comes first and the icon second, so the icon lies on top, covering the full frame
    // undimmed.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].rect, (Rect{{0, 0}, {24, 24}}));
    EXPECT_EQ(draws[1].fraction, 1.0);
}

TEST(ToolButton, TheMoreIconOfAnotherCellIsStoredButNotDrawn) {
    ToolButton button;
    // This cell is no ToolButtonCell, so the button has to answer from its own stored flag.
    button.setCell(std::make_shared<StyledButtonCell>());
    button.setShowMoreIcon(true);
    EXPECT_TRUE(button.showMoreIcon());
}
