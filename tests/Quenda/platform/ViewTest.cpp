#include "Quenda/platform/View.hpp"

#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/NotificationCenter.hpp"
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

namespace {

// Notes what a view is told of its subviews, layout and windows.
class TellingView : public View {
public:
    using View::View;
    std::vector<std::string>* log = nullptr;
    std::string name;
    void didAddSubview(View* subview) override {
        log->push_back(name + " added " + static_cast<TellingView*>(subview)->name);
    }
    void layout() override { log->push_back(name + " layout"); }
    void viewDidMoveToWindow() override { log->push_back(name + (window() ? " in window" : " out of window")); }
};

[[nodiscard]] std::shared_ptr<TellingView> telling(std::string name, std::vector<std::string>& log, Rect frame = {}) {
    auto view = View::make<TellingView>(frame);
    view->name = std::move(name);
    view->log = &log;
    return view;
}

} // namespace

TEST(View, HitTestingFindsTheDeepestVisibleViewAtAPoint) {
    auto root = View::make(Rect{{0, 0}, {200, 200}});
    auto flipped = View::make<FlippedView>(Rect{{100, 100}, {100, 100}});
    auto inner = View::make(Rect{{10, 10}, {20, 20}});
    auto over = View::make(Rect{{0, 0}, {50, 50}});
    root->addSubview(flipped);
    flipped->addSubview(inner);
    root->addSubview(over);
    struct Case {
        Point point;
        View* expected;
    };
    // The flipped view's (10, 10) lies 10 below its top: (110, 180) in the root.
    const Case cases[] = {
        {{115, 175}, inner.get()}, {{150, 150}, flipped.get()}, {{20, 20}, over.get()},
        {{60, 60}, root.get()},    {{250, 10}, nullptr},        {{200, 10}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(root->hitTest(c.point).get(), c.expected);
    }
    over->isHidden = true;
    EXPECT_EQ(root->hitTest({20, 20}), root);
}

TEST(View, TellsOfAddedSubviewsLayoutAndWindowMoves) {
    std::vector<std::string> log;
    auto parent = telling("parent", log, {{0, 0}, {100, 100}});
    auto child = telling("child", log);
    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"parent added child"}));
    log.clear();
    parent->needsLayout = false;
    child->setFrame({{0, 0}, {10, 10}});
    parent->layoutSubtreeIfNeeded();
    parent->layoutSubtreeIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child layout"}));
    log.clear();
    auto window = Window::make({{0, 0}, {100, 100}});
    window->setContentView(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"child in window", "parent in window"}));
    log.clear();
    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"child out of window"}));
}

TEST(View, PostsFrameAndBoundsChangesOnlyWhenAsked) {
    auto view = View::make(Rect{{0, 0}, {10, 10}});
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {View::frameDidChangeNotification, View::boundsDidChangeNotification})
        center.addObserver(&posted, name, view.get(), [&](const Notification& n) { posted.push_back(n.name); });
    view->setFrame({{0, 0}, {20, 20}});
    view->setBoundsOrigin({5, 0});
    EXPECT_TRUE(posted.empty());
    view->postsFrameChangedNotifications = true;
    view->postsBoundsChangedNotifications = true;
    view->setFrame({{0, 0}, {30, 30}});
    view->setBoundsOrigin({6, 0});
    center.removeObserver(&posted);
    EXPECT_EQ(posted, (std::vector<std::string>{"NSViewFrameDidChangeNotification", "NSViewBoundsDidChangeNotification"}));
    EXPECT_EQ(view->bounds(), (Rect{{6, 0}, {30, 30}}));
}

TEST(View, KeysGoUpToTheSuperview) {
    class Catcher : public View {
    public:
        using View::View;
        int downs = 0;
        int ups = 0;
        void keyDown(const Event&) override { ++downs; }
        void keyUp(const Event&) override { ++ups; }
    };
    auto catcher = View::make<Catcher>();
    auto middle = View::make();
    auto leaf = View::make();
    catcher->addSubview(middle);
    middle->addSubview(leaf);
    leaf->keyDown(Event{});
    leaf->keyUp(Event{});
    EXPECT_EQ(catcher->downs, 1);
    EXPECT_EQ(catcher->ups, 1);
    // Dropped at the top.
    catcher->View::keyDown(Event{});
}
