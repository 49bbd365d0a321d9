/*
 * Takes a view by reference and either relates it to other views (constraints, key-view links,
 * tree searches) or turns its drawing into an image. The public functions insist on the main
 * thread, firstSubview through the subviews call it makes. Walks that could disturb the tree go
 * over a copied child list, and a missing window, bitmap or match gives a plain fallback such as
 * 1, null or false.
 */
#include "Quenda/ViewExtensions.hpp"

#include "Quenda/platform/Window.hpp"

namespace Quenda {

using namespace Platform;

namespace {

// The view must already be owned by a shared_ptr, otherwise shared_from_this throws
// std::bad_weak_ptr; a view cannot be pinned from inside its own constructor.
[[nodiscard]] ViewRef refOf(View& view) {
    return std::static_pointer_cast<View>(view.shared_from_this());
}

} // namespace

void pinEdges(View& view, const ViewRef& other, const EdgeInsets& insets) {
    requireMainThread("View.pinEdges");
    if (!other)
        return;
    view.translatesAutoresizingMaskIntoConstraints = false;
    const ViewRef self = refOf(view);
    // The constants are added to the other view's anchor, so the far edges need negated insets to
    // move inwards: a trailing edge at 200 with a right inset of 30 puts this view's at 170.
    LayoutConstraint::activate({
        LayoutConstraint::equal(self, Anchor::leading, other, Anchor::leading, insets.left),
        LayoutConstraint::equal(self, Anchor::trailing, other, Anchor::trailing, -insets.right),
        LayoutConstraint::equal(self, Anchor::bottom, other, Anchor::bottom, -insets.bottom),
        LayoutConstraint::equal(self, Anchor::top, other, Anchor::top, insets.top),
    });
}

double pixelWidth(const View& view) {
    requireMainThread("View.pixelWidth");
    const WindowRef window = view.window();
    return window ? 1 / window->backingScaleFactor() : 1;
}

void nudgeRotation(View& view) {
    requireMainThread("View.nudgeRotation");
    // The two turns cancel out; dropping either would leave the view a degree off.
    view.rotateBy(-1);
    view.rotateBy(1);
}

void makeKeyViewLoop(const std::vector<ViewRef>& views) {
    requireMainThread("View.makeKeyViewLoop");
    if (views.empty())
        return;
    // Links A to B and B to C for three views, leaving C to A for the line after the loop. A
    // single view skips the loop and becomes its own next key view.
    for (std::size_t i = 0; i + 1 < views.size(); ++i)
        views[i]->nextKeyView = views[i + 1];
    views.back()->nextKeyView = views.front();
}

ImageRef snapshotImage(View& view) {
    requireMainThread("View.snapshotImage");
    const std::shared_ptr<BitmapContext> bitmap = view.bitmapContextForCachingDisplay(view.bounds());
    if (!bitmap)
        return nullptr;
    // The drawing must land in the bitmap before makeImage below takes the picture from it.
    view.cacheDisplay(view.bounds(), *bitmap);
    ImageRef image = Image::make(view.bounds().size);
    image->addRepresentation(std::make_shared<BitmapRepresentation>(bitmap->makeImage(), view.bounds().size));
    return image;
}

std::shared_ptr<ImageView> snapshotImageView(View& view) {
    requireMainThread("View.snapshotImageView");
    ImageRef image = snapshotImage(view);
    if (!image)
        return nullptr;
    auto imageView = std::make_shared<ImageView>(view.frame());
    imageView->setImage(std::move(image));
    return imageView;
}

std::vector<ViewRef> subviews(const View& view, const ViewPredicate& matching) {
    requireMainThread("View.subviews(matching:)");
    std::vector<ViewRef> found;
    // The list is taken once, so a predicate that edits the tree does not
    // disturb the walk.
    const std::vector<ViewRef> children = view.subviews();
    for (const ViewRef& child : children) {
        if (matching(*child))
            found.push_back(child);
    }
    // A second pass, so that direct matches come before deeper ones. Children that did not match
    // are searched too. If A holds A1 and B holds B1, and all match, the result is A, B, A1, B1.
    for (const ViewRef& child : children) {
        std::vector<ViewRef> deeper = subviews(*child, matching);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

ViewRef firstSubview(const View& view, const ViewPredicate& matching) {
    // The whole tree is searched first, so the predicate still runs on the remaining views after a
    // match.
    std::vector<ViewRef> found = subviews(view, matching);
    return found.empty() ? nullptr : found.front();
}

ViewRef ancestor(const View& view, const ViewPredicate& matching) {
    requireMainThread("View.ancestor(matching:)");
    for (ViewRef v = view.superview(); v; v = v->superview()) {
        if (matching(*v))
            return v;
    }
    return nullptr;
}

std::shared_ptr<Box> makeSeparator() {
    requireMainThread("View.makeSeparator");
    auto box = std::make_shared<Box>(Rect{{0, 0}, {50, 1}});
    box->boxType = Box::separator;
    return box;
}

ViewRef makeSpacer() {
    requireMainThread("View.makeSpacer");
    auto spacer = std::make_shared<View>(Rect{});
    for (Orientation o : {Orientation::horizontal, Orientation::vertical}) {
        spacer->setContentHuggingPriority(50, o);
        spacer->setCompressionResistancePriority(50, o);
    }
    return spacer;
}

bool isFirstResponder(const View& view) {
    requireMainThread("View.isFirstResponder");
    const WindowRef window = view.window();
    if (!window)
        return false;
    const ResponderRef first = window->firstResponder();
    if (!first)
        return false;
    // While a text field is being edited, the first responder is normally its field editor, so
    // comparing with the field alone would answer false.
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        if (first->isEqual(field))
            return true;
        if (const auto editor = field->currentEditor())
            return first->isEqual(editor.get());
        return false;
    }
    return first->isEqual(&view);
}

void removeAllSubviews(View& view) {
    requireMainThread("View.removeAllSubviews");
    // Removal changes the view's own list, so the loop needs a copy, which also keeps each child
    // alive while it is detached.
    const std::vector<ViewRef> children = view.subviews();
    for (const ViewRef& child : children)
        child->removeFromSuperview();
}

} // namespace Quenda
