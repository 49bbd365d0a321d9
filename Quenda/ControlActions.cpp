/*
 * Derives value publishers from control actions, moves focus to a control and sets a control's
 * target and action. Each publisher maps the control delivered by actionPublisher to its value as
 * the action passes through, so subscribers get the value rather than the control.
 */
#include "Quenda/ControlActions.hpp"

#include "Quenda/platform/Window.hpp"

namespace Quenda {

namespace Detail {

const void* trampolineKey() noexcept {
    // The address is the key, not the content; being static, it is the same on every call and
    // differs from the other key's.
    static const char key = 0;
    return &key;
}

const void* publisherHelperKey() noexcept {
    static const char key[] = "PublisherHelperKey";
    return key;
}

} // namespace Detail

Platform::PublisherRef<Platform::MenuItemRef>
selectedItemPublisher(const std::shared_ptr<Platform::PopUpButton>& button) {
    return Platform::map<Platform::MenuItemRef>(
        actionPublisher(button), [](const std::shared_ptr<Platform::PopUpButton>& b) { return b->selectedItem(); });
}

Platform::PublisherRef<int> statePublisher(const std::shared_ptr<Platform::Button>& button) {
    return Platform::map<int>(actionPublisher(button),
                              [](const std::shared_ptr<Platform::Button>& b) { return b->state(); });
}

Platform::PublisherRef<double> doubleValuePublisher(const std::shared_ptr<Platform::Slider>& slider) {
    return Platform::map<double>(actionPublisher(slider),
                                 [](const std::shared_ptr<Platform::Slider>& s) { return s->doubleValue(); });
}

void makeControlFirstResponder(const std::weak_ptr<Platform::Control>& weak) {
    Platform::requireMainThread("NSControl.makeFirstResponder(on:)");
    const auto control = weak.lock();
    if (!control)
        return;
    const auto window = control->window();
    if (!window)
        return;
    if (!window->isKeyWindow())
        Platform::Application::shared().setKeyWindow(window);
    // The window is asked for again because making it key may run code that moves the control or
    // takes it out of its window.
    if (const auto current = control->window())
        current->makeFirstResponder(control);
}

void setAction(Platform::Control& control, const std::optional<std::string>& action,
               const std::shared_ptr<Platform::Object>& target) {
    control.setTarget(target);
    // No action is stored as an empty string, so the control cannot tell an absent action from an
    // empty one.
    control.action = action.value_or(std::string());
}

} // namespace Quenda
