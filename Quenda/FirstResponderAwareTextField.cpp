/*
 * Watches the first responder of each window the field joins and turns it into a yes-or-no status.
 * Each value, the current one on joining and every later change, is posted to the main queue by
 * deliverLater and reaches evaluate on a later pass. evaluate compares it with the last status and
 * announces only a difference. Posted work holds the field weakly, so it does not keep the field
 * alive.
 */
#include "Quenda/FirstResponderAwareTextField.hpp"

#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda {

using namespace Platform;

namespace {

// One value of a window's first responder, looked at on a later pass of
// the main queue unless its subscription has ended by then.
void deliverLater(const std::weak_ptr<FirstResponderAwareTextField>& field, const std::weak_ptr<bool>& live,
                  const ResponderRef& responder, const std::function<void(FirstResponderAwareTextField&, const Responder*)>& evaluate) {
    // Held weakly, so a waiting delivery does not prolong the responder's life.
    std::weak_ptr<Responder> value = responder;
    const bool present = responder != nullptr;
    TarvoCore::Foundation::Concurrency::MainQueue::shared().post([field, live, value, present, evaluate] {
        const auto alive = live.lock();
        const auto self = field.lock();
        if (!alive || !*alive || !self)
            return;
        const ResponderRef current = value.lock();
        // A responder gone in the meantime counts as none.
        evaluate(*self, present ? current.get() : nullptr);
    });
}

} // namespace

FirstResponderAwareTextField::FirstResponderAwareTextField(Rect frame, std::shared_ptr<Cell> cell)
    : TextField(frame, std::move(cell)) {
    requireMainThread("FirstResponderAwareTextField.init");
}

FirstResponderAwareTextField::~FirstResponderAwareTextField() {
    windowListenerCancellables.clear();
    firstResponderPublisher->send(Completion<Never>::finished());
}

void FirstResponderAwareTextField::firstResponderStatusDidChange(bool) {}

void FirstResponderAwareTextField::viewWillMoveToWindow(Window* newWindow) {
    if (!newWindow) {
        windowListenerCancellables.clear();
        return;
    }
    // shared_from_this needs a shared owner, so the field must be held by a shared pointer before
    // it joins a window.
    const std::weak_ptr<FirstResponderAwareTextField> field =
        std::static_pointer_cast<FirstResponderAwareTextField>(shared_from_this());
    // Cancelling stops new values, but deliveries already posted would still run; they check this
    // flag and do nothing once it is false.
    auto live = std::make_shared<bool>(true);
    const std::weak_ptr<bool> weakLive = live;
    // evaluate is private, so this lambda, written inside a member, carries the access to the free
    // function deliverLater.
    const auto evaluate = [](FirstResponderAwareTextField& f, const Responder* r) { f.evaluate(r); };
    AnyCancellable subscription = sink(newWindow->firstResponderChanged(), [field, weakLive, evaluate](const ResponderRef& r) {
        deliverLater(field, weakLive, r, evaluate);
    });
    // The current value first, as the initial one.
    deliverLater(field, weakLive, newWindow->firstResponder(), evaluate);
    // Held through a shared pointer, so the closure below can be copied while there is still one
    // subscription.
    auto shared = std::make_shared<AnyCancellable>(std::move(subscription));
    AnyCancellable([live, shared] {
        *live = false;
        shared->cancel();
    }).store(windowListenerCancellables);
}

// While the field is edited, its field editor is the first responder, so focus moving between the
// field and that editor leaves the status true and announces nothing.
void FirstResponderAwareTextField::evaluate(const Responder* responder) {
    bool status = false;
    if (responder) {
        if (responder == this)
            status = true;
        else if (const auto editor = currentEditor(); editor && editor.get() == responder)
            status = true;
    }
    if (status == published_)
        return;
    // Stored before anyone is told, so a listener that reads publishedFirstResponderStatus already
    // sees the new value.
    published_ = status;
    // The pair carries a plain pointer to the field and does not extend its life.
    firstResponderPublisher->send(Status{this, status});
    if (onFirstResponderChange())
        onFirstResponderChange()(status);
    firstResponderStatusDidChange(status);
}

} // namespace Quenda
