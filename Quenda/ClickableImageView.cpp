/*
 * Turns a click on an image view into a value on a subject, and such values into focus changes.
 * The recogniser's action name leads through perform to handleClickGesture, which publishes; press
 * and release only change the alpha. The recogniser needs a view already owned by a shared
 * pointer, so make constructs first and installs second.
 */
#include "Quenda/ClickableImageView.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Operators.hpp"

namespace Quenda {

using namespace Platform;

namespace {
constexpr std::string_view clickAction = "handleClickGesture:";
}

ClickableImageView::ClickableImageView(Rect frame) : ImageView(frame) {
    allowedTouchTypes = 3;
}

std::shared_ptr<ClickableImageView> ClickableImageView::make(Rect frame) {
    auto view = std::make_shared<ClickableImageView>(frame);
    view->installRecognizer();
    return view;
}

const std::shared_ptr<ClickGestureRecognizer>& ClickableImageView::clickGestureRecognizer() {
    if (!recognizer_) {
        // shared_from_this throws std::bad_weak_ptr until a shared pointer owns the view, so this
        // cannot be called from the constructor.
        recognizer_ = std::make_shared<ClickGestureRecognizer>(shared_from_this(), std::string(clickAction));
        recognizer_->delaysPrimaryMouseButtonEvents = false;
    }
    return recognizer_;
}

void ClickableImageView::installRecognizer() {
    addGestureRecognizer(clickGestureRecognizer());
}

void ClickableImageView::handleClickGesture() {
    clicked->send(Empty{});
}

bool ClickableImageView::perform(std::string_view action, Object* sender) {
    if (action == clickAction) {
        handleClickGesture();
        return true;
    }
    return ImageView::perform(action, sender);
}

bool ClickableImageView::respondsTo(std::string_view action) const {
    return action == clickAction || ImageView::respondsTo(action);
}

void ClickableImageView::mouseDown(const Event& event) {
    ImageView::mouseDown(event);
    if (isEnabled())
        setAlphaValue(0.5);
}

void ClickableImageView::mouseUp(const Event& event) {
    ImageView::mouseUp(event);
    if (isEnabled())
        setAlphaValue(1.0);
}

void focusOnClick(const std::map<std::shared_ptr<ClickableImageView>, std::shared_ptr<Control>>& pairs,
                  CancellableSet& cancellables) {
    for (const auto& [view, control] : pairs) {
        if (!view)
            continue;
        // The weak pointer keeps the subscription from prolonging the control's life; a null
        // control gives an empty one, and its clicks do nothing.
        const std::weak_ptr<Control> weak = control;
        sink(view->clicked, [weak](Empty) {
            const auto target = weak.lock();
            if (!target)
                return;
            // Looked up at each click, so a control moved after binding is focused in its present
            // window.
            const WindowRef w = target->window();
            if (!w)
                return;
            if (!w->isKeyWindow())
                Application::shared().setKeyWindow(w);
            w->makeFirstResponder(target);
        }).store(cancellables);
    }
}

} // namespace Quenda
