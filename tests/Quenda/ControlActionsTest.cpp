/*
 * Connects controls to closures and publishers through their target and action, then fires them
 * with sendAction. A control has one target and action at a time, so whatever was attached last
 * receives the actions. Publishers are tied to the life of their control, and subscriptions last
 * as long as the AnyCancellable that holds them. The focus tests share one Application, so they
 * set its key window first and clear it at the end.
 */
#include "Quenda/ControlActions.hpp"

#include "Quenda/platform/Window.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(ControlActions, OnActionRunsOnlyTheLatestClosure) {
    auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
    std::vector<int> heard;
    onAction<Button>(button, [&](Button&) { heard.push_back(1); });
    // The second closure replaces the first. The tag is set afterwards and read when the action
    // fires, so 5 + 2 = 7 is the single value heard.
    onAction<Button>(button, [&](Button& b) { heard.push_back(b.tag() + 2); });
    button->setTag(5);
    EXPECT_TRUE(button->sendAction());
    EXPECT_EQ(heard, (std::vector<int>{7}));
    EXPECT_EQ(button->action, "actionWithSender:");
}

TEST(ControlActions, ActionPublisherIsKeptAndDeliversLaterActions) {
    auto slider = View::make<Slider>(Rect{{0, 0}, {100, 20}});
    // Asking twice gives the same publisher, so a later caller does not cut off subscribers of the
    // first.
    auto first = actionPublisher(slider);
    auto second = actionPublisher(slider);
    EXPECT_EQ(first, second);
    EXPECT_EQ(slider->action, "controlActionWithSender:");
    std::vector<Slider*> heard;
    AnyCancellable c = sink(first, [&](const std::shared_ptr<Slider>& s) { heard.push_back(s.get()); });
    EXPECT_TRUE(slider->sendAction());
    EXPECT_TRUE(slider->sendAction());
    EXPECT_EQ(heard, (std::vector<Slider*>{slider.get(), slider.get()}));
}

TEST(ControlActions, OnActionAfterThePublisherTakesTheActionsWithoutEndingIt) {
    auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
    int values = 0;
    int completions = 0;
    int closures = 0;
    // The cancellable has to be kept in a variable, as destroying it would end the subscription
    // before the action fires.
    AnyCancellable c = sink(
        actionPublisher(button), [&](const std::shared_ptr<Button>&) { ++values; },
        [&](const Completion<Never>&) { ++completions; });
    // Taking over the action silences the publisher without finishing it: the closure runs once,
    // and neither a value nor a completion arrives.
    onAction<Button>(button, [&](Button&) { ++closures; });
    EXPECT_TRUE(button->sendAction());
    EXPECT_EQ(closures, 1);
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 0);
}

TEST(ControlActions, APublisherFinishesWhenItsControlGoes) {
    auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
    int completions = 0;
    AnyCancellable c = sink(
        actionPublisher(button), [](const std::shared_ptr<Button>&) {}, [&](const Completion<Never>& done) {
            EXPECT_TRUE(done.isFinished());
            ++completions;
        });
    // This drops the last owner of the button. Neither the publisher nor the subscription may own
    // the control, or it would live on and the completion would never come.
    button.reset();
    EXPECT_EQ(completions, 1);
}

TEST(ControlActions, DerivedPublishersMapEachAction) {
    auto slider = View::make<Slider>(Rect{{0, 0}, {100, 20}});
    auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
    auto popUp = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    auto menu = std::make_shared<Menu>();
    menu->addItem(MenuItem::make("One"));
    menu->addItem(MenuItem::make("Two"));
    popUp->setMenu(menu);
    std::vector<double> values;
    std::vector<int> states;
    std::vector<std::string> titles;
    // These publishers turn an action into the control's current value, so the value has to be set
    // before sendAction. Setting it publishes nothing by itself, which is why a single 0.75 and a
    // single 1 are expected.
    AnyCancellable a = sink(doubleValuePublisher(slider), [&](double v) { values.push_back(v); });
    AnyCancellable b = sink(statePublisher(button), [&](int s) { states.push_back(s); });
    AnyCancellable d = sink(selectedItemPublisher(popUp),
                            [&](const MenuItemRef& item) { titles.push_back(item ? item->title : "none"); });
    slider->setDoubleValue(0.75);
    slider->sendAction();
    button->setState(1);
    button->sendAction();
    popUp->selectItem(1);
    popUp->sendAction();
    // Index -1 clears the selection, and the publisher then delivers a null item, recorded as
    // none.
    popUp->selectItem(-1);
    popUp->sendAction();
    EXPECT_EQ(values, (std::vector<double>{0.75}));
    EXPECT_EQ(states, (std::vector<int>{1}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Two", "none"}));
}

TEST(ControlActions, MakeFirstResponderKeysTheWindowAndFocusesTheControl) {
    auto window = Window::make({{0, 0}, {400, 300}});
    window->setContentView(View::make(Rect{{0, 0}, {400, 300}}));
    auto button = View::make<Button>(Rect{{10, 10}, {80, 22}});
    window->contentView()->addSubview(button);
    // With no key window at the start, the check below shows that the subject's value made this
    // window key.
    Application::shared().setKeyWindow(nullptr);
    auto subject = makePassthroughSubject<int>();
    AnyCancellable c = makeFirstResponder(button, subject);
    subject->send(1);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->firstResponder(), button);
    Application::shared().setKeyWindow(nullptr);
}

TEST(ControlActions, MakeFirstResponderDoesNothingForAGoneOrWindowlessControl) {
    auto other = Window::make({{0, 0}, {100, 100}});
    Application::shared().setKeyWindow(other);
    auto subject = makePassthroughSubject<int>();
    // This button never joins a window, and the next one is destroyed after subscribing. One send
    // reaches both subscriptions, and neither may take the key status from the other window.
    auto loose = View::make<Button>(Rect{{0, 0}, {80, 22}});
    AnyCancellable c1 = makeFirstResponder(loose, subject);
    auto gone = View::make<Button>(Rect{{0, 0}, {80, 22}});
    AnyCancellable c2 = makeFirstResponder(gone, subject);
    gone.reset();
    subject->send(1);
    EXPECT_EQ(Application::shared().keyWindow(), other);
    EXPECT_EQ(other->firstResponder(), nullptr);
    Application::shared().setKeyWindow(nullptr);
}

TEST(ControlActions, SetActionSetsTargetAndAction) {
    auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
    auto target = std::make_shared<Responder>();
    setAction(*button, std::string("save:"), target);
    EXPECT_EQ(button->target(), target);
    EXPECT_EQ(button->action, "save:");
    // Passing nullopt clears the action to an empty string, and a null target detaches the old
    // one.
    setAction(*button, std::nullopt, nullptr);
    EXPECT_EQ(button->target(), nullptr);
    EXPECT_EQ(button->action, "");
}
