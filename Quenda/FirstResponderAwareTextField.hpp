#pragma once

// A text field that knows whether it is its window's first responder (it
// or, while it is being edited, its field editor) and announces every
// change: through its subject, its callback and an overridable hook, in
// that order. The window's first responder is watched from the moment the
// field joins a window, and each value is looked at on a later pass of the
// main queue.
//
//   auto field = View::make<FirstResponderAwareTextField>(Rect{{0, 0}, {100, 22}});
//   field->setOnFirstResponderChange([](bool first) { ... });
//   window->makeFirstResponder(field);    // announced on the next pass

#include "Quenda/platform/Cancellable.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/PassthroughSubject.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace Quenda {

class FirstResponderAwareTextField : public Platform::TextField {
public:
    using Status = std::pair<Platform::TextField*, bool>;
    using Callback = std::function<void(bool)>;

    explicit FirstResponderAwareTextField(Rect frame = {},
                                          std::shared_ptr<Platform::Cell> cell = std::make_shared<Platform::TextFieldCell>());
    // Finishes the subject.
    ~FirstResponderAwareTextField() override;

    // One pair (this field, new status) per change.
    const std::shared_ptr<Platform::PassthroughSubject<Status>> firstResponderPublisher =
        Platform::makePassthroughSubject<Status>();
    [[nodiscard]] virtual const Callback& onFirstResponderChange() const { return onFirstResponderChange_; }
    virtual void setOnFirstResponderChange(Callback callback) { onFirstResponderChange_ = std::move(callback); }
    // The status last announced.
    [[nodiscard]] bool publishedFirstResponderStatus() const noexcept { return published_; }
    // The subscriptions to the windows' first responder.
    Platform::CancellableSet windowListenerCancellables;

    // Told after the subject and the callback; nothing here.
    virtual void firstResponderStatusDidChange(bool isFirstResponder);

    // No window: every subscription ends. A window: its first responder is
    // watched too (now and each later change), the earlier ones stay.
    void viewWillMoveToWindow(Platform::Window* newWindow) override;

private:
    // Announces the status the responder gives, when it differs.
    void evaluate(const Platform::Responder* responder);
    Callback onFirstResponderChange_;
    bool published_ = false;
};

} // namespace Quenda
