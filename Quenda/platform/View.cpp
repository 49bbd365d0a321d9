/*
 * Keeps the view tree and carries window changes, layout, drawing, hit testing and events through
 * it. A superview owns its subviews through shared pointers, while the links back up are weak;
 * methods that hand out this view need it to be held by a shared pointer already, so they cannot
 * run in a constructor. transformToSuperview is the single step behind all geometry: conversions
 * chain it up to the window's base coordinates and back down, and drawing applies it once per
 * subview.
 */
#include "Quenda/platform/View.hpp"

#include "Quenda/platform/GestureRecognizer.hpp"
#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/NotificationCenter.hpp"
#include "Quenda/platform/ScrollView.hpp"
#include "Quenda/platform/Window.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quenda::Platform {

View::View(Rect frame) : frame_(frame), bounds_({{0, 0}, frame.size}) {}

// Only the size of the bounds follows the frame: a scrolled origin stays, and a scale set through
// setBounds is undone. The notification goes out last, so observers read the new geometry.
void View::setFrame(const Rect& frame) {
    frame_ = frame;
    bounds_.size = frame.size;
    needsDisplay = true;
    needsLayout = true;
    if (postsFrameChangedNotifications)
        NotificationCenter::defaultCenter().post(frameDidChangeNotification, this);
}

// The frame stays as it is, so a size that differs from the frame's scales the content: bounds 50
// wide in a frame 100 wide draw at double size.
void View::setBounds(const Rect& bounds) {
    bounds_ = bounds;
    needsDisplay = true;
    if (postsBoundsChangedNotifications)
        NotificationCenter::defaultCenter().post(boundsDidChangeNotification, this);
}

void View::setBoundsRotation(double degrees) {
    boundsRotation_ = degrees;
    needsDisplay = true;
    needsLayout = true;
}

void View::addSubview(const ViewRef& view) {
    if (!view || view.get() == this)
        return;
    // Detaching leaves the window set, so a move within one window triggers no window hooks.
    // Adding a view that is already a subview here moves it to the top.
    view->detachFromSuperview();
    view->viewWillMoveToSuperview(this);
    subviews_.push_back(view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    // The window follows the superview link and comes before didAddSubview, so the hooks run from
    // here on see the new superview.
    view->setWindow(window());
    didAddSubview(view.get());
}

void View::didAddSubview(View*) {}

void View::removeFromSuperview() {
    if (!superview())
        return;
    // Keeps this view alive until it has left.
    const ViewRef self = std::static_pointer_cast<View>(shared_from_this());
    // The superview link goes first, so viewDidMoveToWindow already finds the view without a
    // superview.
    detachFromSuperview();
    setWindow(nullptr);
}

void View::detachFromSuperview() {
    const ViewRef parent = superview();
    if (!parent)
        return;
    // The parent's list may hold the last other reference to this view, so this one keeps it alive
    // through the erase.
    const ViewRef self = std::static_pointer_cast<View>(shared_from_this());
    viewWillMoveToSuperview(nullptr);
    std::erase(parent->subviews_, self);
    superview_.reset();
}

void View::viewWillMoveToSuperview(View*) {}

void View::viewWillMoveToWindow(Window*) {}

std::shared_ptr<ScrollView> View::enclosingScrollView() const {
    for (ViewRef v = superview(); v; v = v->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v))
            return scroll;
    }
    return nullptr;
}

// The hooks run only on a real change, but the recursion always goes on, so a subview with a
// different window is brought into line. viewWillMoveToWindow reaches a parent before its
// subviews, viewDidMoveToWindow the subviews first.
void View::setWindow(const std::shared_ptr<Window>& window) {
    const bool moves = window_.lock() != window;
    if (moves)
        viewWillMoveToWindow(window.get());
    window_ = window;
    for (const auto& subview : subviews_)
        subview->setWindow(window);
    if (moves)
        viewDidMoveToWindow();
}

void View::viewDidMoveToWindow() {}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto parent = superview())
        return parent;
    if (auto w = window())
        return w;
    return Responder::nextResponder();
}

// The walk starts at the view itself, so a view counts as its own descendant; a null ancestor
// gives false.
bool View::isDescendant(const View* ancestor) const {
    for (ViewRef v = std::const_pointer_cast<View>(std::static_pointer_cast<const View>(shared_from_this())); v;
         v = v->superview()) {
        if (v.get() == ancestor)
            return true;
    }
    return false;
}

ViewRef View::hitTest(Point point) {
    if (isHidden)
        return nullptr;
    const ViewRef parent = superview();
    // The point arrives in the superview's coordinates; the converted one is in turn what the
    // subviews expect.
    const Point local = convert(point, parent.get());
    const Rect b = bounds_.standardized();
    // The far edges are excluded, so two subviews that touch do not both claim the shared edge:
    // bounds from 0 to 100 take x = 0 but not x = 100. A subview's part outside these bounds
    // cannot be hit.
    if (!(local.x >= b.minX() && local.x < b.maxX() && local.y >= b.minY() && local.y < b.maxY()))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (ViewRef hit = (*it)->hitTest(local))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

void View::layoutSubtreeIfNeeded() {
    if (needsLayout) {
        // Cleared before the call, so a request for layout made inside layout() survives for the
        // next pass.
        needsLayout = false;
        layout();
    }
    // A copy: layout may change the subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->layoutSubtreeIfNeeded();
}

void View::addConstraint(const LayoutConstraintRef& constraint) {
    // Constraints are compared by pointer: adding the same one twice keeps one entry, while two
    // separate ones with equal contents both stay.
    if (constraint && std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end())
        constraints_.push_back(constraint);
}

void View::removeConstraint(const LayoutConstraintRef& constraint) {
    std::erase(constraints_, constraint);
}

double View::contentHuggingPriority(Orientation orientation) const {
    // The orientation's raw value is the index, so it has to be 0 or 1 for these two-element
    // arrays.
    return hugging_[static_cast<int>(orientation)];
}

void View::setContentHuggingPriority(double priority, Orientation orientation) {
    hugging_[static_cast<int>(orientation)] = priority;
}

double View::compressionResistancePriority(Orientation orientation) const {
    return resistance_[static_cast<int>(orientation)];
}

void View::setCompressionResistancePriority(double priority, Orientation orientation) {
    resistance_[static_cast<int>(orientation)] = priority;
}

void View::draw(const Rect&) {
    if (!wantsLayer || !layer.backgroundColor)
        return;
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(layer.backgroundColor);
    // Fills the whole bounds and not just the dirty rectangle; the clip set by
    // displayIgnoringOpacity limits what is painted.
    context->fill(bounds_, CompositingOperation::sourceOver);
}

void View::displayIgnoringOpacity(const Rect& rect, GraphicsContext& context) {
    {
        ContextScope scope(context);
        context.saveGState();
        // This clip covers the view's own content only. It is restored before the subviews are
        // drawn, and each of them is clipped to its own bounds instead.
        context.clip(rect);
        draw(rect);
        context.restoreGState();
    }
    for (const auto& subview : subviews_) {
        if (subview->isHidden)
            continue;
        context.saveGState();
        // The flipped flag is put back by hand after each subview, so the next sibling starts from
        // this view's setting.
        const bool flipped = context.isFlipped();
        context.concat(subview->transformToSuperview());
        context.setFlipped(subview->isFlipped());
        subview->displayIgnoringOpacity(subview->bounds(), context);
        context.setFlipped(flipped);
        context.restoreGState();
    }
}

std::shared_ptr<BitmapContext> View::bitmapContextForCachingDisplay(const Rect& rect) const {
    const Rect r = rect.standardized();
    // Written as a negated comparison so that a NaN size is refused along with zero.
    if (!(r.width() > 0) || !(r.height() > 0))
        return nullptr;
    const auto w = window();
    const double scale = w && w->backingScaleFactor() > 0 ? w->backingScaleFactor() : 1;
    auto context = std::make_shared<BitmapContext>(BitmapContext::pixelsFor(r.width(), scale),
                                                   BitmapContext::pixelsFor(r.height(), scale), 8,
                                                   TarvoCore::Foundation::Colorimetry::Profile::sRGB(), scale);
    if (!context->isValid())
        return nullptr;
    return context;
}

void View::cacheDisplay(const Rect& rect, BitmapContext& context) {
    const Rect r = rect.standardized();
    context.saveGState();
    // For a flipped rectangle starting at y = 20 and 50 high, the top edge y = 20 is first moved
    // to 0 and then mapped to 50 - 0 = 50, the top of a context whose y grows upwards.
    if (isFlipped()) {
        // Drawn upright: y grows down from the rectangle's top.
        context.concat(AffineTransform::then(AffineTransform::scale(1, -1), AffineTransform::translation(0, r.height())));
    }
    context.concat(AffineTransform::translation(-r.minX(), -r.minY()));
    context.setFlipped(isFlipped());
    displayIgnoringOpacity(r, context);
    context.restoreGState();
}

// The order matters: the bounds origin moves to zero, then come rotation about it, scaling,
// flipping and the frame's offset. With bounds at (0, 30) sized 50 by 50, a frame at (10, 10)
// sized 100 by 100 and no flip, (5, 40) becomes (5, 10), (10, 20) and finally (20, 30).
AffineTransform View::transformToSuperview() const {
    const ViewRef parent = superview();
    const bool parentFlipped = parent && parent->isFlipped();
    AffineTransform t = AffineTransform::translation(-bounds_.origin.x, -bounds_.origin.y);
    if (boundsRotation_ != 0)
        t = AffineTransform::then(t, AffineTransform::rotation(boundsRotation_ * std::numbers::pi / 180));
    // Empty bounds skip the scaling, which would divide by zero.
    if (bounds_.size.width != 0 && bounds_.size.height != 0)
        t = AffineTransform::then(t, AffineTransform::scale(frame_.size.width / bounds_.size.width,
                                                            frame_.size.height / bounds_.size.height));
    // Needed only when the two y directions differ; without a superview the outside counts as
    // unflipped. In a frame 20 high, y = 5 becomes 15.
    if (isFlipped() != parentFlipped)
        t = AffineTransform::then(t, AffineTransform{1, 0, 0, -1, 0, frame_.size.height});
    return AffineTransform::then(t, AffineTransform::translation(frame_.origin.x, frame_.origin.y));
}

AffineTransform View::transformToBase() const {
    AffineTransform t = transformToSuperview();
    for (ViewRef v = superview(); v; v = v->superview())
        t = AffineTransform::then(t, v->transformToSuperview());
    return t;
}

Point View::convert(Point point, const View* from) const {
    // A transform without an inverse, such as that of a zero-width frame over non-empty bounds,
    // falls back to identity, so the base point comes back unchanged.
    const AffineTransform fromBase = transformToBase().inverted().value_or(AffineTransform{});
    const Point base = from ? from->transformToBase().apply(point) : point;
    return fromBase.apply(base);
}

Point View::convertTo(Point point, const View* to) const {
    const Point base = transformToBase().apply(point);
    if (!to)
        return base;
    return to->transformToBase().inverted().value_or(AffineTransform{}).apply(base);
}

Rect View::convert(const Rect& rect, const View* from) const {
    const AffineTransform toBase = from ? from->transformToBase() : AffineTransform{};
    const AffineTransform fromBase = transformToBase().inverted().value_or(AffineTransform{});
    // Both halves are joined before the rectangle is touched, because a Rect cannot hold a rotated
    // shape between two separate steps.
    return AffineTransform::then(toBase, fromBase).apply(rect);
}

Rect View::convertTo(const Rect& rect, const View* to) const {
    const AffineTransform toOther = to ? to->transformToBase().inverted().value_or(AffineTransform{}) : AffineTransform{};
    return AffineTransform::then(transformToBase(), toOther).apply(rect);
}

void View::mouseDown(const Event&) {}

void View::mouseUp(const Event&) {}

void View::mouseDragged(const Event&) {}

void View::rightMouseDown(const Event& event) {
    // Asks menuForEvent and not the menu field, so an override decides what appears; without a
    // menu the click does nothing.
    if (const auto shown = menuForEvent(event))
        shown->popUp(nullptr, convert(event.locationInWindow, nullptr), std::static_pointer_cast<View>(shared_from_this()));
}

void View::scrollWheel(const Event& event) {
    if (const ViewRef parent = superview())
        parent->scrollWheel(event);
}

void View::keyDown(const Event& event) {
    // Follows the superviews and not nextResponder, so the window is not offered the event from
    // here.
    if (const ViewRef parent = superview())
        parent->keyDown(event);
}

void View::keyUp(const Event& event) {
    if (const ViewRef parent = superview())
        parent->keyUp(event);
}

std::shared_ptr<Menu> View::menuForEvent(const Event&) {
    return menu;
}

void View::mouseEntered(const Event&) {}

void View::mouseExited(const Event&) {}

bool View::acceptsFirstMouse(const Event*) const {
    return false;
}

bool View::boundsContain(Point windowPoint) const {
    const Point p = convert(windowPoint, nullptr);
    const Rect b = bounds_.standardized();
    // Unlike hitTest, this includes the far edges and ignores isHidden and the superviews' bounds:
    // x = 100 lies inside bounds from 0 to 100.
    return p.x >= b.minX() && p.x <= b.maxX() && p.y >= b.minY() && p.y <= b.maxY();
}

void View::handleMouseEvent(const Event& event) {
    // A copy: a recogniser's action may change the list.
    const auto recognizers = recognizers_;
    // Recognisers do not consume the event; the handler below runs as well. One removed by an
    // earlier recogniser's action still gets this event, since the copy holds it.
    for (const auto& recognizer : recognizers)
        recognizer->handle(event);
    switch (event.type) {
    case Event::leftMouseDown:
        mouseDown(event);
        break;
    case Event::leftMouseUp:
        mouseUp(event);
        break;
    case Event::leftMouseDragged:
        mouseDragged(event);
        break;
    case Event::scrollWheel:
        scrollWheel(event);
        break;
    case Event::rightMouseDown:
        rightMouseDown(event);
        break;
    case Event::mouseEntered:
        mouseEntered(event);
        break;
    case Event::mouseExited:
        mouseExited(event);
        break;
    default:
        break;
    }
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end())
        return;
    recognizer->view_ = std::static_pointer_cast<View>(shared_from_this());
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // The link back is cleared only if the recogniser was in this list, so one attached to another
    // view keeps its link. Null is never in the list, so it is not dereferenced.
    if (std::erase(recognizers_, recognizer) > 0)
        recognizer->view_.reset();
}

void View::addTrackingArea(const TrackingAreaRef& area) {
    if (area && std::find(trackingAreas_.begin(), trackingAreas_.end(), area) == trackingAreas_.end())
        trackingAreas_.push_back(area);
}

void View::removeTrackingArea(const TrackingAreaRef& area) {
    std::erase(trackingAreas_, area);
}

void View::updateTrackingAreas() {}

void View::resetCursorRects() {}

void View::addCursorRect(const Rect& rect, const CursorRef& cursor) {
    // Nothing filters duplicates, so call discardCursorRects before resetting again or the entries
    // pile up.
    if (cursor)
        cursorRects_.push_back({rect, cursor});
}

Size View::fittingSize() const {
    const Size intrinsic = intrinsicContentSize();
    // The -1 that marks a missing component becomes 0: {80, -1} gives {80, 0}.
    return {std::max(0.0, intrinsic.width), std::max(0.0, intrinsic.height)};
}

} // namespace Quenda::Platform
