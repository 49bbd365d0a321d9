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
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/LayoutConstraint.hpp"
#include "Quenda/platform/Responder.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenda::Platform {

class Window;
class View;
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
    void setBounds(const Rect& bounds) { bounds_ = bounds; needsDisplay = true; }
    // The bounds' rotation in degrees.
    [[nodiscard]] double boundsRotation() const noexcept { return boundsRotation_; }
    void setBoundsRotation(double degrees);
    void rotateBy(double degrees) { setBoundsRotation(boundsRotation_ + degrees); }

    [[nodiscard]] const std::vector<ViewRef>& subviews() const noexcept { return subviews_; }
    // Adds the view on top, taking it from its old superview first.
    void addSubview(const ViewRef& view);
    void removeFromSuperview();
    [[nodiscard]] ViewRef superview() const { return superview_.lock(); }
    [[nodiscard]] std::shared_ptr<Window> window() const { return window_.lock(); }
    // Sets the window of this view and its subviews (the window's content
    // view does this).
    void setWindow(const std::shared_ptr<Window>& window);
    // The superview, else the window, else the view's own next responder.
    [[nodiscard]] std::shared_ptr<Responder> nextResponder() const override;
    [[nodiscard]] bool isDescendant(const View* ancestor) const;

    [[nodiscard]] virtual bool isFlipped() const { return false; }
    bool isHidden = false;
    double alphaValue = 1;
    std::optional<std::string> identifier;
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

    // The transform from the view's bounds coordinates to its superview's.
    [[nodiscard]] AffineTransform transformToSuperview() const;
    // Between this view's coordinates and another view's (none: the window's
    // base coordinates).
    [[nodiscard]] Point convert(Point point, const View* from) const;
    [[nodiscard]] Point convertTo(Point point, const View* to) const;
    [[nodiscard]] Rect convert(const Rect& rect, const View* from) const;
    [[nodiscard]] Rect convertTo(const Rect& rect, const View* to) const;

private:
    // From this view's coordinates to the window's base coordinates.
    [[nodiscard]] AffineTransform transformToBase() const;

    Rect frame_;
    Rect bounds_;
    double boundsRotation_ = 0;
    std::vector<ViewRef> subviews_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<LayoutConstraintRef> constraints_;
    double hugging_[2] = {250, 250};
    double resistance_[2] = {750, 750};
};

} // namespace Quenda::Platform
