#pragma once

// Two ways to hear a control's actions without a target class of one's own:
// a closure run on every action (`onAction`, held by an `ActionTrampoline`
// the control keeps), and a stream of the control (`actionPublisher`, an
// `NSControlPublisher` the control keeps under "PublisherHelperKey"), from
// which the pop-up button's selected item, the button's state and the
// slider's value are derived. Both take over the control's target and
// action, so a control uses one of them at a time; the displaced helper
// stays attached but hears nothing more. A publisher finishes its
// subscribers when it goes, with its control.
//
//   onAction(button, [](Button& b) { ... });
//   AnyCancellable c = sink(doubleValuePublisher(slider), [](double v) { ... });
//   AnyCancellable f = makeFirstResponder(field, somePublisher);

#include "Quenda/FatalError.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/PassthroughSubject.hpp"
#include "Quenda/platform/PopUpButton.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quenda {

namespace Detail {
// The keys the helpers are attached under, one address each per process.
[[nodiscard]] const void* trampolineKey() noexcept;
[[nodiscard]] const void* publisherHelperKey() noexcept;
// The sender as a control of the class; stops the program when it is not.
template <typename C>
C& senderAs(Platform::Object* sender, std::string_view helper) {
    auto* control = dynamic_cast<C*>(sender);
    if (!control)
        fatalError(std::string(helper) + " received an action from a sender of another class");
    return *control;
}
} // namespace Detail

template <typename C>
class ActionTrampoline : public Platform::Responder {
public:
    explicit ActionTrampoline(std::function<void(C&)> action) : action(std::move(action)) {}

    std::function<void(C&)> action;

    [[nodiscard]] bool respondsTo(std::string_view name) const override { return name == "actionWithSender:"; }
    bool perform(std::string_view name, Platform::Object* sender) override {
        if (name != "actionWithSender:")
            return false;
        C& control = Detail::senderAs<C>(sender, "ActionTrampoline");
        if (action)
            action(control);
        return true;
    }
};

template <typename C>
class NSControlPublisher : public Platform::Responder, public Platform::Publisher<std::shared_ptr<C>> {
public:
    using Subject = Platform::PassthroughSubject<std::shared_ptr<C>>;

    // Becomes the control's target, with `controlActionWithSender:`.
    explicit NSControlPublisher(const std::shared_ptr<C>& control) : control(control) {}
    ~NSControlPublisher() override { subject->send(Platform::Completion<Platform::Never>::finished()); }

    std::weak_ptr<C> control;
    std::shared_ptr<Subject> subject = Platform::makePassthroughSubject<std::shared_ptr<C>>();

    void subscribe(std::shared_ptr<Platform::Subscriber<std::shared_ptr<C>>> subscriber) override {
        subject->subscribe(std::move(subscriber));
    }
    [[nodiscard]] bool respondsTo(std::string_view name) const override {
        return name == "controlActionWithSender:";
    }
    bool perform(std::string_view name, Platform::Object* sender) override {
        if (name != "controlActionWithSender:")
            return false;
        C& sent = Detail::senderAs<C>(sender, "NSControlPublisher");
        subject->send(std::static_pointer_cast<C>(sent.shared_from_this()));
        return true;
    }
};

// Runs the closure on every action of the control, replacing an earlier
// closure; the control keeps the closure alive.
template <typename C>
void onAction(const std::shared_ptr<C>& control, std::function<void(C&)> action) {
    auto trampoline = std::make_shared<ActionTrampoline<C>>(std::move(action));
    control->setTarget(trampoline);
    control->action = "actionWithSender:";
    control->setAssociatedValue(Detail::trampolineKey(), std::shared_ptr<Platform::Object>(trampoline));
}

// The control's publisher: the one attached when there is one, else a new
// one, attached and made the control's target.
template <typename C>
[[nodiscard]] std::shared_ptr<NSControlPublisher<C>> actionPublisher(const std::shared_ptr<C>& control) {
    if (auto* held = control->template associatedValue<std::shared_ptr<Platform::Object>>(Detail::publisherHelperKey()))
        if (auto publisher = std::dynamic_pointer_cast<NSControlPublisher<C>>(*held))
            return publisher;
    auto publisher = std::make_shared<NSControlPublisher<C>>(control);
    control->setTarget(publisher);
    control->action = "controlActionWithSender:";
    control->setAssociatedValue(Detail::publisherHelperKey(), std::shared_ptr<Platform::Object>(publisher));
    return publisher;
}

// The selected item of the pop-up button at each action.
[[nodiscard]] Platform::PublisherRef<Platform::MenuItemRef>
selectedItemPublisher(const std::shared_ptr<Platform::PopUpButton>& button);
// The button's state at each action.
[[nodiscard]] Platform::PublisherRef<int> statePublisher(const std::shared_ptr<Platform::Button>& button);
// The slider's value at each action.
[[nodiscard]] Platform::PublisherRef<double> doubleValuePublisher(const std::shared_ptr<Platform::Slider>& slider);

// Makes the control first responder of its window on every value of the
// publisher, making the window key first; nothing once the control is gone
// or while it has no window. The control is held weakly.
void makeControlFirstResponder(const std::weak_ptr<Platform::Control>& control);

template <typename P>
[[nodiscard]] Platform::AnyCancellable makeFirstResponder(const std::shared_ptr<Platform::Control>& control,
                                                          const std::shared_ptr<P>& publisher) {
    std::weak_ptr<Platform::Control> weak = control;
    return Platform::sink(publisher, [weak](const typename P::OutputType&) { makeControlFirstResponder(weak); });
}

// Sets the control's target, then its action (none: no action).
void setAction(Platform::Control& control, const std::optional<std::string>& action,
               const std::shared_ptr<Platform::Object>& target);

} // namespace Quenda
