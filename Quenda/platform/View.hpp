#pragma once

// The platform's view: a rectangle in its superview (`frame`) with its own
// coordinates (`bounds`, possibly rotated), an ordered list of subviews, a
// weak superview and window, and what the kit reads of a view: flipped,
// hidden, alpha, identifier, next key view, the constraint flag and the
// constraints as data, hugging and compression-resistance priorities, a
// layer's background, drawing and coordinate conversions.
//
//   auto view = View::make({{0, 0}, {100, 40}});
//   view->addSubview(View::make({{10, 10}, {20, 20}}));
//   Point p = view->convert(Point{0, 0}, view->subviews()[0].get());   // (10, 10)

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Cursor.hpp"
#include "Quenda/platform/Event.hpp"
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/LayoutConstraint.hpp"
#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/TrackingArea.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenda::Platform {

class Window;
class View;
class Menu;
class GestureRecognizer;
class ScrollView;
using ViewRef = std::shared_ptr<View>;

// What a view's layer keeps of its look.
struct Layer {
    ColorRef backgroundColor;
    double cornerRadius = 0;
    double opacity = 1;
};

class View : public Responder {
public:
    // A view of a concrete class, made through its frame constructor.
    template <typename V = View, typename... Arguments>
    [[nodiscard]] static std::shared_ptr<V> make(Arguments&&... arguments) {
        return std::make_shared<V>(std::forward<Arguments>(arguments)...);
    }

    explicit View(Rect frame = {});

    [[nodiscard]] const Rect& frame() const noexcept { return frame_; }
    // Sets the frame; the bounds take its size.
    void setFrame(const Rect& frame);
    [[nodiscard]] const Rect& bounds() const noexcept { return bounds_; }
    // Sets the bounds; the view posts `boundsDidChangeNotification` when it
    // posts bounds changes.
    void setBounds(const Rect& bounds);
    // Moves the bounds' origin, keeping their size.
    void setBoundsOrigin(Point origin) { setBounds({origin, bounds_.size}); }
    // The names of the notifications a view posts of its frame and bounds
    // changes (the view the object), when its flags ask for them.
    static constexpr const char* frameDidChangeNotification = "NSViewFrameDidChangeNotification";
    static constexpr const char* boundsDidChangeNotification = "NSViewBoundsDidChangeNotification";
    bool postsFrameChangedNotifications = false;
    bool postsBoundsChangedNotifications = false;
    // The bounds' rotation in degrees.
    [[nodiscard]] double boundsRotation() const noexcept { return boundsRotation_; }
    void setBoundsRotation(double degrees);
    void rotateBy(double degrees) { setBoundsRotation(boundsRotation_ + degrees); }

    [[nodiscard]] const std::vector<ViewRef>& subviews() const noexcept { return subviews_; }
    // Adds the view on top, taking it from its old superview first; then
    // tells `didAddSubview`.
    void addSubview(const ViewRef& view);
    // Told after a subview has joined; the platform's does nothing.
    virtual void didAddSubview(View* subview);
    void removeFromSuperview();
    // Told before the view joins a superview (none: before it leaves one).
    virtual void viewWillMoveToSuperview(View* newSuperview);
    // Told before the view (or a superview of it) joins another window or
    // leaves its window (none); a move from one window straight into
    // another is told once, with the new window.
    virtual void viewWillMoveToWindow(Window* newWindow);
    // Told after the view has joined another window or left its window.
    virtual void viewDidMoveToWindow();
    // The nearest scroll view among the superviews; none outside one.
    [[nodiscard]] std::shared_ptr<ScrollView> enclosingScrollView() const;
    [[nodiscard]] ViewRef superview() const { return superview_.lock(); }
    [[nodiscard]] std::shared_ptr<Window> window() const { return window_.lock(); }
    // Sets the window of this view and its subviews (the window's content
    // view does this).
    void setWindow(const std::shared_ptr<Window>& window);
    // The superview, else the window, else the view's own next responder.
    [[nodiscard]] std::shared_ptr<Responder> nextResponder() const override;
    [[nodiscard]] bool isDescendant(const View* ancestor) const;
    // The deepest visible view of this view's tree whose bounds hold the
    // point, given in the superview's coordinates (in the window's base
    // coordinates without a superview); later subviews are on top. None
    // outside the view or for a hidden view.
    [[nodiscard]] virtual ViewRef hitTest(Point point);

    [[nodiscard]] virtual bool isFlipped() const { return false; }
    bool isHidden = false;
    double alphaValue = 1;
    // Stores the alpha value.
    virtual void setAlphaValue(double alpha) { alphaValue = alpha; }
    // The rectangle of the view's focus ring (the platform's: none) and its
    // mask drawing.
    [[nodiscard]] virtual Rect focusRingMaskBounds() const { return {}; }
    virtual void drawFocusRingMask() {}
    // How far the view's content lies inside its frame.
    [[nodiscard]] virtual EdgeInsets alignmentRectInsets() const { return {}; }
    std::optional<std::string> identifier;
    // The view's tool tip; none: no tip.
    std::optional<std::string> toolTip;
    std::weak_ptr<View> nextKeyView;
    bool translatesAutoresizingMaskIntoConstraints = true;
    bool needsDisplay = false;
    bool needsLayout = false;
    bool wantsLayer = false;
    Layer layer;

    [[nodiscard]] const std::vector<LayoutConstraintRef>& constraints() const noexcept { return constraints_; }
    void addConstraint(const LayoutConstraintRef& constraint);
    void removeConstraint(const LayoutConstraintRef& constraint);
    [[nodiscard]] double contentHuggingPriority(Orientation orientation) const;
    void setContentHuggingPriority(double priority, Orientation orientation);
    [[nodiscard]] double compressionResistancePriority(Orientation orientation) const;
    void setCompressionResistancePriority(double priority, Orientation orientation);
    // The size the view's content needs; -1 in a component: none.
    [[nodiscard]] virtual Size intrinsicContentSize() const { return {-1, -1}; }
    // The smallest size that fits the content: the intrinsic size where the
    // view has one, 0 elsewhere.
    [[nodiscard]] virtual Size fittingSize() const;
    // Tells the layout that the intrinsic size has changed: the view needs
    // layout again.
    virtual void invalidateIntrinsicContentSize() { needsLayout = true; }
    // The view's own layout of its subviews; the platform's does nothing
    // (constraints are kept as data).
    virtual void layout() {}
    // Lays out this view and its subviews that need layout, from the top,
    // clearing their flags.
    void layoutSubtreeIfNeeded();

    // Draws the view's own content in its bounds' coordinates; the base
    // fills the layer's background colour when it wants a layer.
    virtual void draw(const Rect& dirtyRect);
    // Draws the view and, above it, its visible subviews into the context,
    // in this view's coordinates.
    void displayIgnoringOpacity(const Rect& rect, GraphicsContext& context);
    // A bitmap context for caching the display of the rectangle, at the
    // window's backing scale; none for an empty rectangle.
    [[nodiscard]] virtual std::shared_ptr<BitmapContext> bitmapContextForCachingDisplay(const Rect& rect) const;
    // Draws the rectangle of the view into the context.
    void cacheDisplay(const Rect& rect, BitmapContext& context);

    // Mouse events, in the window's coordinates. The platform's handlers do
    // nothing, but for the secondary click, which pops up the view's menu at
    // the event's location.
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void rightMouseDown(const Event& event);
    // The platform's scroll handling passes the event to the superview.
    virtual void scrollWheel(const Event& event);
    // Key presses and releases: the platform's handling passes them to the
    // superview (dropped without one).
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    // The menu for a secondary click: the view's own.
    [[nodiscard]] virtual std::shared_ptr<Menu> menuForEvent(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    // Whether the click that activates the window also acts on the view.
    [[nodiscard]] virtual bool acceptsFirstMouse(const Event* event) const;
    // Whether a point in the window's coordinates lies in the bounds (edges
    // included).
    [[nodiscard]] bool boundsContain(Point windowPoint) const;
    // Offers the event to the view's gesture recognisers in order, then
    // hands it to the handler of its type.
    void handleMouseEvent(const Event& event);
    // The context menu of the view.
    std::shared_ptr<Menu> menu;

    // Gesture recognisers; adding one makes this view its view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    [[nodiscard]] const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const noexcept {
        return recognizers_;
    }
    // The raw touch types accepted: direct 1, indirect 2.
    std::uint64_t allowedTouchTypes = 1;

    // Tracking areas; the platform's update of them does nothing.
    void addTrackingArea(const TrackingAreaRef& area);
    void removeTrackingArea(const TrackingAreaRef& area);
    [[nodiscard]] const std::vector<TrackingAreaRef>& trackingAreas() const noexcept { return trackingAreas_; }
    virtual void updateTrackingAreas();

    // Cursor rectangles, rebuilt by discarding them and resetting.
    struct CursorRect {
        Rect rect;
        CursorRef cursor;
    };
    virtual void resetCursorRects();
    void addCursorRect(const Rect& rect, const CursorRef& cursor);
    void discardCursorRects() { cursorRects_.clear(); }
    [[nodiscard]] const std::vector<CursorRect>& cursorRects() const noexcept { return cursorRects_; }

    // The transform from the view's bounds coordinates to its superview's.
    [[nodiscard]] AffineTransform transformToSuperview() const;
    // Between this view's coordinates and another view's (none: the window's
    // base coordinates).
    [[nodiscard]] Point convert(Point point, const View* from) const;
    [[nodiscard]] Point convertTo(Point point, const View* to) const;
    [[nodiscard]] Rect convert(const Rect& rect, const View* from) const;
    [[nodiscard]] Rect convertTo(const Rect& rect, const View* to) const;

private:
    // Takes the view out of its superview's subviews; its window stays.
    void detachFromSuperview();
    // From this view's coordinates to the window's base coordinates.
    [[nodiscard]] AffineTransform transformToBase() const;

    Rect frame_;
    Rect bounds_;
    double boundsRotation_ = 0;
    std::vector<ViewRef> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<LayoutConstraintRef> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<TrackingAreaRef> trackingAreas_;
    std::vector<CursorRect> cursorRects_;
    double hugging_[2] = {250, 250};
    double resistance_[2] = {750, 750};
};

} // namespace Quenda::Platform
