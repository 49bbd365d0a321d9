#pragma once

// Conveniences on views: pinning to another view with insets, the width of
// a device pixel, a key-view loop, snapshots, searches down the subview tree
// and up the superview chain, separator and spacer views, a first-responder
// test and small makers. Each runs on the main thread and stops elsewhere
// ("<operation> must run on the main thread").
//
//   Quenda::pinEdges(*child, parent, {10, 20, 30, 40});
//   auto found = Quenda::subviews(*root, [](const View& v) { return v.isHidden; });
//   auto field = Quenda::ancestor<Platform::TextField>(*view);

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/View.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenda {

using ViewPredicate = std::function<bool(const Platform::View&)>;

// With another view: the constraint flag off and four equality constraints
// activated in one call, in this order: leading + left, trailing - right,
// bottom - bottom, top + top. Without one: nothing.
void pinEdges(Platform::View& view, const Platform::ViewRef& other, const EdgeInsets& insets);
// 1 / the window's backing scale; 1 without a window.
[[nodiscard]] double pixelWidth(const Platform::View& view);
// Rotates the bounds by -1 and then +1 degree (lays out and draws again).
void nudgeRotation(Platform::View& view);
// Each view's next key view is the one after it, the last's the first.
void makeKeyViewLoop(const std::vector<Platform::ViewRef>& views);
// A new image of the bounds' size with one bitmap of the view drawn; none
// when the view gives no bitmap for its bounds.
[[nodiscard]] Platform::ImageRef snapshotImage(Platform::View& view);
// An image view of the snapshot with the view's frame; none without one.
[[nodiscard]] std::shared_ptr<Platform::ImageView> snapshotImageView(Platform::View& view);

// A new view of the class with the frame and identifier.
template <typename V = Platform::View>
[[nodiscard]] std::shared_ptr<V> make(const Rect& frame, std::string identifier) {
    Platform::requireMainThread("View.make");
    auto view = std::make_shared<V>(frame);
    view->identifier = std::move(identifier);
    return view;
}
// A new view of the class with a zero frame, the constraint flag off.
template <typename V = Platform::View>
[[nodiscard]] std::shared_ptr<V> makeForAutoLayout() {
    Platform::requireMainThread("View.makeForAutoLayout");
    auto view = std::make_shared<V>(Rect{});
    view->translatesAutoresizingMaskIntoConstraints = false;
    return view;
}
// The view, its constraint flag off.
template <typename V>
std::shared_ptr<V> forAutoLayout(std::shared_ptr<V> view) {
    Platform::requireMainThread("View.forAutoLayout");
    if (view)
        view->translatesAutoresizingMaskIntoConstraints = false;
    return view;
}

// The matching direct subviews in order, then, subview by subview, the
// matches below each.
[[nodiscard]] std::vector<Platform::ViewRef> subviews(const Platform::View& view, const ViewPredicate& matching);
[[nodiscard]] Platform::ViewRef firstSubview(const Platform::View& view, const ViewPredicate& matching);
// The first matching view up the superview chain, starting at the superview.
[[nodiscard]] Platform::ViewRef ancestor(const Platform::View& view, const ViewPredicate& matching);
template <typename V>
[[nodiscard]] std::shared_ptr<V> ancestor(const Platform::View& view) {
    return std::dynamic_pointer_cast<V>(
        ancestor(view, [](const Platform::View& v) { return dynamic_cast<const V*>(&v) != nullptr; }));
}

// A separator box at (0, 0), 50 wide and 1 high.
[[nodiscard]] std::shared_ptr<Platform::Box> makeSeparator();
// A plain view with a zero frame that gives way in every direction
// (hugging and compression resistance 50 both ways).
[[nodiscard]] Platform::ViewRef makeSpacer();
// Whether the window's first responder is the view (for a text field also
// its current field editor).
[[nodiscard]] bool isFirstResponder(const Platform::View& view);
// Removes every current subview, in order.
void removeAllSubviews(Platform::View& view);

} // namespace Quenda
