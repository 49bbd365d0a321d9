/*
 * Checks a text field that announces when it gains or loses first responder status in its window.
 * A change in the window is delivered through the main queue, and the field then tells its
 * publisher, its callback and its overridable hook, in that order. Scene writes all three into one
 * log, so tests change the responder, call settle and compare the log. Without settle, a test
 * would see the state before delivery.
 */
#include "Quenda/FirstResponderAwareTextField.hpp"

#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/Window.hpp"

#include "TarvoCore/foundation/MainQueue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Runs what the main queue holds, also what that work queues.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    while (queue.runPending() != 0) {
    }
}

// A field that logs its three announcements in order.
class LoggingField : public FirstResponderAwareTextField {
public:
    using FirstResponderAwareTextField::FirstResponderAwareTextField;
    // Set by Scene and used unchecked in the hook, so it must be in place before the first
    // announcement.
    std::vector<std::string>* log = nullptr;
    void firstResponderStatusDidChange(bool status) override { log->push_back(std::string("hook ") + (status ? "1" : "0")); }
};

// A window that already holds one ordinary field. The observed field is left out of it, so that
// each test decides when it joins a window. The lambdas capture this, so a Scene has to stay where
// it was built.
struct Scene {
    std::vector<std::string> log;
    WindowRef window = Window::make({{0, 0}, {400, 300}});
    ViewRef content = View::make<View>(Rect{{0, 0}, {400, 300}});
    std::shared_ptr<TextField> other = View::make<TextField>(Rect{{0, 100}, {100, 22}});
    std::shared_ptr<LoggingField> field = View::make<LoggingField>(Rect{{0, 0}, {100, 22}});
    // Keeps the sink alive. As the last member it is destroyed first, while the field and the log
    // that its closure uses still exist.
    AnyCancellable subscription;

    Scene() {
        window->setContentView(content);
        content->addSubview(other);
        field->log = &log;
        // The suffix " other" would show a status sent on behalf of a different field.
        subscription = sink(field->firstResponderPublisher, [this](const FirstResponderAwareTextField::Status& s) {
            log.push_back(std::string("subject ") + (s.second ? "1" : "0") + (s.first == field.get() ? "" : " other"));
        });
        field->setOnFirstResponderChange([this](bool s) { log.push_back(std::string("callback ") + (s ? "1" : "0")); });
    }
    // The queue is shared by the whole program. Emptying it here runs leftover deliveries while
    // the log still exists and keeps them out of the next test.
    ~Scene() { settle(); }
};

} // namespace

TEST(FirstResponderAwareTextField, ClickedIntoAndTabbedAwayAnnouncesOnceEachInOrder) {
    Scene scene;
    // Another field holds the status first, so joining the window changes nothing for the observed
    // field and the log stays empty.
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.other));
    scene.content->addSubview(scene.field);
    settle();
    EXPECT_TRUE(scene.log.empty());
    EXPECT_FALSE(scene.field->publishedFirstResponderStatus());

    // A click hands the window to the field editor of the field.
    scene.field->mouseDown({});
    ASSERT_NE(scene.field->currentEditor(), nullptr);
    EXPECT_EQ(scene.window->firstResponder(), scene.field->currentEditor());
    settle();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"subject 1", "callback 1", "hook 1"}));
    EXPECT_TRUE(scene.field->publishedFirstResponderStatus());

    scene.log.clear();
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.other));
    settle();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"subject 0", "callback 0", "hook 0"}));
    EXPECT_FALSE(scene.field->publishedFirstResponderStatus());

    // From one other responder to another: nothing.
    scene.log.clear();
    ASSERT_TRUE(scene.window->makeFirstResponder(nullptr));
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.other));
    settle();
    EXPECT_TRUE(scene.log.empty());
}

TEST(FirstResponderAwareTextField, AChangeByCodeIsAnnouncedOnALaterPass) {
    Scene scene;
    scene.content->addSubview(scene.field);
    settle();
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.field));
    // makeFirstResponder has returned, but the delivery still waits in the queue, so code that
    // needs the new status at once cannot read it from the announcements.
    EXPECT_TRUE(scene.log.empty());
    settle();
    EXPECT_EQ(scene.log.size(), 3u);
    EXPECT_TRUE(scene.field->publishedFirstResponderStatus());
}

TEST(FirstResponderAwareTextField, OutOfItsWindowNoLongerObservedAndTheStatusKept) {
    Scene scene;
    scene.content->addSubview(scene.field);
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.field));
    settle();
    ASSERT_TRUE(scene.field->publishedFirstResponderStatus());
    scene.log.clear();
    scene.field->removeFromSuperview();
    // Leaving the window ends the observation, so the later change of responder goes unnoticed and
    // the last announced status, true, remains.
    EXPECT_TRUE(scene.field->windowListenerCancellables.empty());
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.other));
    settle();
    EXPECT_TRUE(scene.log.empty());
    EXPECT_TRUE(scene.field->publishedFirstResponderStatus());
}

TEST(FirstResponderAwareTextField, MovedToASecondWindowBothAreObserved) {
    Scene scene;
    scene.content->addSubview(scene.field);
    auto second = Window::make({{0, 0}, {200, 100}});
    auto secondContent = View::make<View>(Rect{{0, 0}, {200, 100}});
    second->setContentView(secondContent);
    // The field moves straight from one window to the other without removeFromSuperview. The first
    // subscription therefore stays and the second is added, which makes two.
    secondContent->addSubview(scene.field);
    EXPECT_EQ(scene.field->windowListenerCancellables.size(), 2u);
    settle();
    EXPECT_TRUE(scene.log.empty());
    ASSERT_TRUE(second->makeFirstResponder(scene.field));
    settle();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"subject 1", "callback 1", "hook 1"}));
    // The first window is still watched: its new first responder is not the
    // field, which the field announces.
    scene.log.clear();
    ASSERT_TRUE(scene.window->makeFirstResponder(scene.other));
    settle();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"subject 0", "callback 0", "hook 0"}));
}

TEST(FirstResponderAwareTextField, DestroyedTheSubjectFinishes) {
    bool finished = false;
    int values = 0;
    AnyCancellable subscription;
    {
        auto field = View::make<FirstResponderAwareTextField>(Rect{{0, 0}, {100, 22}});
        // The handlers write to locals that are declared outside the block, because the completion
        // arrives while the field is being destroyed. It comes directly, with no settle in
        // between.
        subscription = sink(
            field->firstResponderPublisher, [&](const FirstResponderAwareTextField::Status&) { ++values; },
            [&](const Completion<Never>&) { finished = true; });
        EXPECT_FALSE(finished);
    }
    EXPECT_TRUE(finished);
    // Subscribing sends no initial value.
    EXPECT_EQ(values, 0);
}

TEST(FirstResponderAwareTextField, AFieldGoneBeforeDeliveryDropsTheValue) {
    auto window = Window::make({{0, 0}, {400, 300}});
    auto content = View::make<View>(Rect{{0, 0}, {400, 300}});
    window->setContentView(content);
    bool called = false;
    {
        auto field = View::make<FirstResponderAwareTextField>(Rect{{0, 0}, {100, 22}});
        field->setOnFirstResponderChange([&](bool) { called = true; });
        content->addSubview(field);
        ASSERT_TRUE(window->makeFirstResponder(field));
        // The content view would otherwise keep the field alive. Taken out, the field goes away at
        // the end of the block with its delivery still queued, and settle must then drop the value
        // without calling back.
        field->removeFromSuperview();
    }
    settle();
    EXPECT_FALSE(called);
}
