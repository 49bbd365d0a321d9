/*
 * Checks how a window controller builds, sizes and shows its window, using a panel whose view asks
 * for 320 by 240. The panel keeps the window state and sizing options handed to it, and a counting
 * subclass records constructions and shows, so the tests can read back what make and showCentered
 * did. The construction counter is static and the application is process-wide, so tests compare
 * differences or put the old value back.
 */
#include "Quenda/WindowController.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Platform::Application;
using Platform::Object;
using Platform::Screen;
using Platform::ScreenRef;
using Platform::View;
using Platform::ViewController;
using Platform::WindowRef;

namespace {

class FixedView : public View {
public:
    using View::View;
    [[nodiscard]] Size intrinsicContentSize() const override { return {320, 240}; }
};

class Panel : public ViewController {
public:
    // The view loads at 10 by 10, unlike its intrinsic 320 by 240, so a test can tell whether the
    // controller resized it.
    void loadView() override { setView(View::make<FixedView>(Rect{{0, 0}, {10, 10}})); }
    std::shared_ptr<WindowState> windowState;
    HostingSizingOptions sizingOptions;
};

class CountingController : public WindowController<Panel> {
public:
    explicit CountingController(WindowRef window) : WindowController<Panel>(std::move(window)) { ++made; }
    static inline int made = 0;
    void showWindow(Object* sender) override {
        ++shown;
        WindowController<Panel>::showWindow(sender);
    }
    int shown = 0;
};

} // namespace

TEST(WindowController, MakeHostsTheContentAndNamesItsWindow) {
    auto panel = std::make_shared<Panel>();
    WindowRef configured;
    // Starts at -1, so the later 0 proves both that the callback ran and that it ran before the
    // controller was constructed.
    int madeBefore = -1;
    const int madeAtStart = CountingController::made;
    const auto controller = WindowController<Panel>::make<CountingController>(
        panel, std::string("Panel"), {HostingSizingOptions::preferredContentSize}, [&](const WindowRef& window) {
            configured = window;
            madeBefore = CountingController::made - madeAtStart;
        });
    const WindowRef& window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(configured, window);
    EXPECT_EQ(madeBefore, 0);
    EXPECT_EQ(CountingController::made - madeAtStart, 1);
    EXPECT_TRUE(controller->windowMatchesContentSize);
    EXPECT_EQ(window->frameAutosaveName, "Panel");
    EXPECT_EQ(window->contentViewController, panel);
    EXPECT_EQ(window->contentView(), panel->view());
    EXPECT_EQ(panel->view()->frame().size, (Size{320, 240}));
    ASSERT_NE(panel->windowState, nullptr);
    EXPECT_EQ(panel->windowState->parentWindow(), window);
    EXPECT_EQ(panel->sizingOptions.bits, HostingSizingOptions::preferredContentSize);
}

TEST(WindowController, OnlyPreferredContentSizeMatchesTheContent) {
    const auto controller = WindowController<Panel>::make(
        std::make_shared<Panel>(), std::nullopt,
        {HostingSizingOptions::minSize | HostingSizingOptions::intrinsicContentSize | HostingSizingOptions::maxSize});
    EXPECT_FALSE(controller->windowMatchesContentSize);
    EXPECT_EQ(controller->window()->frameAutosaveName, "");
    EXPECT_FALSE(WindowController<Panel>(nullptr).windowMatchesContentSize);
}

TEST(WindowController, MakeSheetUsesASheetWindow) {
    const auto controller = WindowController<Panel>::makeSheet(std::make_shared<Panel>());
    const auto sheet = std::dynamic_pointer_cast<SheetWindow>(controller->window());
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->preventsApplicationTerminationWhenModal);
}

TEST(WindowController, ShowCenteredSizesAndCentresOnlyAHiddenWindow) {
    Application& application = Application::shared();
    const ScreenRef previous = application.mainScreen;
    application.mainScreen = std::make_shared<Screen>(Rect{{0, 0}, {1000, 800}});
    auto panel = std::make_shared<Panel>();
    const auto controller =
        WindowController<Panel>::make<CountingController>(panel, std::nullopt, {HostingSizingOptions::preferredContentSize});
    const WindowRef window = controller->window();
    // Shrinks the content while the window is hidden, so a 320 by 240 content size after the show
    // must come from showCentered and not from make.
    window->contentView()->setFrame({{0, 0}, {50, 50}});
    // The frame becomes 240 + 28 = 268 high and is centred on the 1000 by 800 screen: x = (1000 -
    // 320) / 2 = 340 and y = (800 - 268) / 2 = 266.
    controller->showCentered(nullptr);
    // 320 x 240 of content under a 28-point title bar.
    EXPECT_EQ(window->frame, (Rect{{340, 266}, {320, 268}}));
    EXPECT_TRUE(window->isVisible);
    EXPECT_EQ(controller->shown, 1);
    window->frame = {{5, 5}, {100, 100}};
    // The window is already visible, so its frame stays put, yet showWindow still runs and raises
    // the count to 2.
    controller->showCentered(nullptr);
    EXPECT_EQ(window->frame, (Rect{{5, 5}, {100, 100}}));
    EXPECT_EQ(controller->shown, 2);
    application.mainScreen = previous;
    application.setKeyWindow(nullptr);
}
