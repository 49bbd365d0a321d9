#pragma once

// A popover: a content view controller shown at a size next to a
// rectangle of a view, on a preferred edge, until it is closed (or, with
// the transient behaviour, until a click elsewhere, which the headless
// platform never delivers).
//
//   auto popover = std::make_shared<Popover>();
//   popover->contentViewController = controller;
//   popover->contentSize = {120, 40};
//   popover->show(anchor->bounds(), anchor, Popover::maxYEdge);

#include "Quenda/platform/Object.hpp"
#include "Quenda/platform/View.hpp"
#include "Quenda/platform/ViewController.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class Popover : public Object {
public:
    // The raw rectangle edges and behaviours.
    static constexpr int minXEdge = 0;
    static constexpr int minYEdge = 1;
    static constexpr int maxXEdge = 2;
    static constexpr int maxYEdge = 3;
    static constexpr int applicationDefined = 0;
    static constexpr int transient = 1;
    static constexpr int semitransient = 2;

    std::shared_ptr<ViewController> contentViewController;
    Size contentSize;
    bool animates = true;
    int behavior = applicationDefined;
    // The appearance's name; empty: the positioning view's.
    std::string appearance;

    [[nodiscard]] bool isShown() const noexcept { return shown_; }
    // Where the popover was last shown.
    [[nodiscard]] const Rect& positioningRect() const noexcept { return rect_; }
    [[nodiscard]] ViewRef positioningView() const { return view_.lock(); }
    [[nodiscard]] int preferredEdge() const noexcept { return edge_; }
    // How many times it was shown and closed.
    [[nodiscard]] int showCount() const noexcept { return shows_; }
    [[nodiscard]] int closeCount() const noexcept { return closes_; }

    // Shows (or moves) the popover; the content controller's view takes the
    // content size.
    virtual void show(const Rect& rect, const ViewRef& view, int edge);
    // Closes it when shown.
    virtual void close();
    // Closes it on behalf of the sender.
    void performClose(Object* sender) {
        (void)sender;
        close();
    }

private:
    bool shown_ = false;
    Rect rect_;
    std::weak_ptr<View> view_;
    int edge_ = maxYEdge;
    int shows_ = 0;
    int closes_ = 0;
};

} // namespace Quenda::Platform
