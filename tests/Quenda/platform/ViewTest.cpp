#include "Quenda/platform/View.hpp"

#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/Window.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class FlippedView : public View {
public:
    using View::View;
    [[nodiscard]] bool isFlipped() const override { return true; }
};

} // namespace

TEST(View, SubviewsKeepOrderAndMoveBetweenSuperviews) {
    auto a = View::make(), b = View::make(), child = View::make();
    a->addSubview(child);
    a->addSubview(View::make());
    EXPECT_EQ(a->subviews().front(), child);
    b->addSubview(child);
    EXPECT_EQ(a->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b);
    EXPECT_TRUE(child->isDescendant(b.get()));
    EXPECT_FALSE(child->isDescendant(a.get()));
    a->addSubview(a);  // never its own subview
    EXPECT_EQ(a->subviews().size(), 1u);
}

TEST(View, WindowsReachTheWholeTreeAndTheResponderChainGoesUp) {
    auto window = Window::make({{0, 0}, {50, 50}});
    auto content = View::make(), inner = View::make();
    content->addSubview(inner);
    window->setContentView(content);
    EXPECT_EQ(inner->window(), window);
    EXPECT_EQ(content->frame(), (Rect{{0, 0}, {50, 50}}));
    EXPECT_EQ(inner->nextResponder(), content);
    EXPECT_EQ(content->nextResponder(), window);
    inner->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
}

TEST(View, ConversionsFollowFramesBoundsAndFlipping) {
    auto root = View::make(Rect{{0, 0}, {100, 100}});
    auto child = View::make(Rect{{10, 20}, {30, 40}});
    auto flipped = std::make_shared<FlippedView>(Rect{{5, 5}, {10, 10}});
    root->addSubview(child);
    child->addSubview(flipped);
    EXPECT_EQ(root->convert(Point{1, 2}, child.get()), (Point{11, 22}));
    EXPECT_EQ(child->convert(Point{11, 22}, root.get()), (Point{1, 2}));
    EXPECT_EQ(child->convertTo(Point{1, 2}, root.get()), (Point{11, 22}));
    // y grows down in the flipped view: its top left is (5, 15) in the child.
    EXPECT_EQ(child->convert(Point{0, 0}, flipped.get()), (Point{5, 15}));
    EXPECT_EQ(root->convert(Rect{{0, 0}, {10, 10}}, flipped.get()), (Rect{{15, 25}, {10, 10}}));
    EXPECT_EQ(flipped->convertTo(Rect{{0, 0}, {10, 10}}, root.get()), (Rect{{15, 25}, {10, 10}}));
    child->setBounds({{10, 0}, {30, 40}});
    EXPECT_EQ(root->convert(Point{10, 0}, child.get()), (Point{10, 20}));
}

TEST(View, DefaultsOfWhatTheKitReads) {
    const View view;
    EXPECT_TRUE(view.translatesAutoresizingMaskIntoConstraints);
    EXPECT_FALSE(view.isFlipped());
    EXPECT_EQ(view.alphaValue, 1);
    EXPECT_EQ(view.contentHuggingPriority(Orientation::horizontal), 250);
    EXPECT_EQ(view.compressionResistancePriority(Orientation::vertical), 750);
    EXPECT_EQ(view.intrinsicContentSize(), (Size{-1, -1}));
}

TEST(View, FittingSizeTakesTheIntrinsicSizeWhereThereIsOne) {
    class Sized : public Quenda::Platform::View {
    public:
        using View::View;
        [[nodiscard]] Quenda::Size intrinsicContentSize() const override { return {40, -1}; }
    };
    EXPECT_EQ(Quenda::Platform::View::make<Sized>(Quenda::Rect{{0, 0}, {5, 5}})->fittingSize(), (Quenda::Size{40, 0}));
    EXPECT_EQ(Quenda::Platform::View::make(Quenda::Rect{{0, 0}, {5, 5}})->fittingSize(), (Quenda::Size{0, 0}));
}

TEST(View, EventsReachTheirHandlersAndTheContextMenu) {
    struct Logged : View {
        using View::View;
        std::vector<std::uint32_t> seen;
        void mouseDown(const Event& e) override { seen.push_back(e.type); }
        void mouseUp(const Event& e) override { seen.push_back(e.type); }
        void mouseEntered(const Event& e) override { seen.push_back(e.type); }
        void mouseExited(const Event& e) override { seen.push_back(e.type); }
    };
    auto view = std::make_shared<Logged>(Rect{{10, 10}, {20, 20}});
    for (std::uint32_t type : {Event::leftMouseDown, Event::leftMouseUp, Event::mouseEntered, Event::mouseExited}) {
        Event e;
        e.type = type;
        view->handleMouseEvent(e);
    }
    EXPECT_EQ(view->seen, (std::vector<std::uint32_t>{1, 2, 8, 9}));
    EXPECT_FALSE(view->acceptsFirstMouse(nullptr));
    EXPECT_TRUE(view->boundsContain({10, 30}));
    EXPECT_FALSE(view->boundsContain({9, 30}));
    view->menu = std::make_shared<Menu>("Context");
    Event right;
    right.type = Event::rightMouseDown;
    right.locationInWindow = {15, 12};
    view->handleMouseEvent(right);
    ASSERT_EQ(view->menu->popUps().size(), 1u);
    EXPECT_EQ(view->menu->popUps()[0].location, (Point{5, 2}));
}

TEST(View, TrackingAreasAndCursorRectangles) {
    auto view = std::make_shared<View>(Rect{{0, 0}, {20, 20}});
    auto area = std::make_shared<TrackingArea>(view->bounds(), TrackingArea::activeAlways, view, std::any{});
    view->addTrackingArea(area);
    view->addTrackingArea(area);
    EXPECT_EQ(view->trackingAreas().size(), 1u);
    view->removeTrackingArea(area);
    EXPECT_TRUE(view->trackingAreas().empty());
    view->addCursorRect({{0, 0}, {5, 5}}, Cursor::arrow());
    view->addCursorRect({{0, 0}, {5, 5}}, nullptr);
    EXPECT_EQ(view->cursorRects().size(), 1u);
    view->discardCursorRects();
    EXPECT_TRUE(view->cursorRects().empty());
    EXPECT_EQ(view->focusRingMaskBounds(), Rect{});
    EXPECT_EQ(view->alignmentRectInsets(), EdgeInsets{});
}
