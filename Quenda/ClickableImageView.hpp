#pragma once

// An image view that publishes its clicks and dims while pressed, and the
// binding that makes a control first responder when an image view beside
// it is clicked.
//
//   auto icon = std::make_shared<ClickableImageView>(Rect{{0, 0}, {16, 16}});
//   CancellableSet cancellables;
//   focusOnClick({{icon, field}}, cancellables);   // a click on the icon focuses the field

#include "Quenda/platform/Cancellable.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/GestureRecognizer.hpp"
#include "Quenda/platform/PassthroughSubject.hpp"

#include <map>
#include <memory>

namespace Quenda {

class ClickableImageView : public Platform::ImageView {
public:
    using Clicks = Platform::PassthroughSubject<Platform::Empty>;

    // Accepts direct and indirect touches. Call `installRecognizer` once the
    // view is shared (the `make` function does).
    explicit ClickableImageView(Rect frame = {});
    [[nodiscard]] static std::shared_ptr<ClickableImageView> make(Rect frame = {});

    // One value per click.
    const std::shared_ptr<Clicks> clicked = std::make_shared<Clicks>();
    // The click recogniser, made on first use: target this view, action
    // "handleClickGesture:", primary events not delayed.
    [[nodiscard]] const std::shared_ptr<Platform::ClickGestureRecognizer>& clickGestureRecognizer();
    // Adds the click recogniser to the view.
    void installRecognizer();

    // Sends one value through `clicked`.
    void handleClickGesture();
    bool perform(std::string_view action, Platform::Object* sender) override;
    [[nodiscard]] bool respondsTo(std::string_view action) const override;
    [[nodiscard]] bool acceptsFirstMouse(const Platform::Event*) const override { return true; }
    // Alpha 0.5 after a press, 1 after a release, while enabled.
    void mouseDown(const Platform::Event& event) override;
    void mouseUp(const Platform::Event& event) override;

private:
    std::shared_ptr<Platform::ClickGestureRecognizer> recognizer_;
};

// For each pair, a click on the image view makes the control (held weakly)
// its window's first responder, making the window key first; nothing once
// the control is gone or has no window. The subscriptions go into the set.
void focusOnClick(const std::map<std::shared_ptr<ClickableImageView>, std::shared_ptr<Platform::Control>>& pairs,
                  Platform::CancellableSet& cancellables);

} // namespace Quenda
