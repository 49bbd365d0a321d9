/*
 * Checks the free functions that place a window on a screen or relative to a view, measure its
 * title bar and shake it. Each test sets up frames with small round numbers and compares the
 * resulting frame exactly. Coordinates are y-up, so a window at the top of a screen has the larger
 * y.
 */
#include "Quenda/WindowPlacement.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// A window whose content layout leaves a 22-point band at the top.
class BandedWindow : public Window {
public:
    using Window::Window;
    [[nodiscard]] Rect contentLayoutRect() const override { return {{0, 0}, {frame.size.width, frame.size.height - 22}}; }
};

} // namespace

TEST(WindowPlacement, CenterPrefersTheGivenThenTheOwnScreen) {
    auto window = Window::make({{0, 0}, {200, 100}});
    auto own = std::make_shared<Screen>(Rect{{1000, 0}, {800, 600}});
    own->visibleFrame = {{1000, 0}, {800, 500}};
    window->screen = own;
    // With no screen given, the window's own screen is used, and its visible frame rather than its
    // full frame: x = 1000 + (800 - 200) / 2 = 1300, y = (500 - 100) / 2 = 200.
    center(*window, nullptr);
    EXPECT_EQ(window->frame, (Rect{{1300, 200}, {200, 100}}));
    auto given = std::make_shared<Screen>(Rect{{0, 0}, {400, 400}});
    center(*window, given);
    EXPECT_EQ(window->frame, (Rect{{100, 150}, {200, 100}}));
}

TEST(WindowPlacement, MoveToTopCenterNeedsItsOwnScreen) {
    auto window = Window::make({{5, 5}, {200, 100}});
    moveToTopCenter(*window, 0);
    EXPECT_EQ(window->frame.origin, (Point{5, 5}));
    window->screen = std::make_shared<Screen>(Rect{{0, 0}, {1000, 800}});
    moveToTopCenter(*window, 0);
    EXPECT_EQ(window->frame, (Rect{{400, 700}, {200, 100}}));
    // The second argument is a gap below the screen's top edge: 800 - 100 - 25 = 675.
    moveToTopCenter(*window, 25);
    EXPECT_EQ(window->frame.origin, (Point{400, 675}));
}

TEST(WindowPlacement, OverAndAboveAView) {
    auto host = Window::make({{50, 100}, {800, 600}});
    host->setContentView(View::make(Rect{{0, 0}, {800, 600}}));
    auto view = View::make(Rect{{50, 100}, {300, 100}});
    host->contentView()->addSubview(view);
    auto window = Window::make({{0, 0}, {101, 40}});
    // The view lies at (100, 200) on screen, its window's origin added to its own. Centring gives
    // x = 100 + (300 - 101) / 2 = 199.5, which comes out as 200, and y = 200 + (100 - 40) / 2 =
    // 230.
    centerOver(*window, *view, true);
    EXPECT_EQ(window->frame, (Rect{{200, 230}, {101, 40}}));
    // The window's bottom edge lands on the view's top edge, 200 + 100 = 300.
    placeAbove(*window, *view, false);
    EXPECT_EQ(window->frame, (Rect{{200, 300}, {101, 40}}));
}

TEST(WindowPlacement, AViewOutsideAnyWindowChangesNothing) {
    auto window = Window::make({{1, 2}, {101, 40}});
    auto loose = View::make(Rect{{50, 100}, {300, 100}});
    centerOver(*window, *loose, true);
    placeAbove(*window, *loose, true);
    EXPECT_EQ(window->frame, (Rect{{1, 2}, {101, 40}}));
}

TEST(WindowPlacement, TitlebarHeightByStyle) {
    auto full = std::make_shared<BandedWindow>(Rect{{0, 0}, {300, 200}}, Window::titled | Window::fullSizeContentView);
    full->setContentView(View::make(Rect{{0, 0}, {300, 200}}));
    // The content reaches under the title bar.
    full->contentView()->setFrame({{0, 0}, {300, 200}});
    // The band is the content view's height less that of the layout rectangle, 200 - 178 = 22.
    EXPECT_EQ(titlebarHeight(*full), 22);
    auto plain = Window::make({{0, 0}, {300, 200}});
    EXPECT_EQ(titlebarHeight(*plain), 28);
    auto borderless = Window::make({{0, 0}, {300, 200}}, 0);
    EXPECT_EQ(titlebarHeight(*borderless), 0);
}

TEST(WindowPlacement, ShakeRecordsItsPathAndRunsOnce) {
    auto window = Window::make({{100, 50}, {200, 80}});
    shake(*window);
    const auto& animation = window->animations.at("frameOrigin");
    // The path starts at the window's origin and swings 6 points to either side three times; being
    // closed, it ends where it began.
    EXPECT_EQ(animation.path, (std::vector<Point>{{100, 50}, {94, 50}, {106, 50}, {94, 50}, {106, 50}, {94, 50},
                                                  {106, 50}}));
    EXPECT_TRUE(animation.closed);
    EXPECT_EQ(animation.duration, 0.4);
    EXPECT_EQ(window->animations.size(), 1u);
    EXPECT_EQ(window->runAnimations(), (std::vector<std::string>{"frameOrigin"}));
    EXPECT_EQ(window->frame.origin, (Point{100, 50}));
}
