/*
 * Moves windows by writing their frame in screen coordinates, where y grows upwards and maxY is a
 * top edge. Placement relative to a view goes through screenRect and does nothing when that gives
 * no rectangle; placement relative to a screen uses its visibleFrame. The window's size is carried
 * over throughout, and shake leaves the origin unchanged too.
 */
#include "Quenda/WindowPlacement.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <optional>

namespace Quenda {

namespace {

// The view's rectangle on screen; none when the view is in no window.
std::optional<Rect> screenRect(const Platform::View& view) {
    const auto window = view.window();
    if (!window)
        return std::nullopt;
    // Converting to a null view gives window coordinates; adding the window's origin makes them
    // screen ones. A view at (20, 30) in a window at (100, 200) ends up at (120, 230).
    const Rect inWindow = view.convertTo(view.bounds(), nullptr);
    return Rect{{inWindow.origin.x + window->frame.origin.x, inWindow.origin.y + window->frame.origin.y},
                inWindow.size};
}

} // namespace

void center(Platform::Window& window, const Platform::ScreenRef& screen) {
    Platform::requireMainThread("NSWindow.center(on:)");
    Platform::ScreenRef chosen = screen ? screen : window.screen;
    if (!chosen)
        chosen = Platform::Application::shared().mainScreen;
    if (!chosen)
        return;
    const Rect& visible = chosen->visibleFrame;
    window.frame.origin = {visible.midX() - window.frame.size.width * 0.5,
                           visible.midY() - window.frame.size.height * 0.5};
}

void moveToTopCenter(Platform::Window& window, double offset) {
    Platform::requireMainThread("NSWindow.moveToTopCenter(offset:)");
    if (!window.screen)
        return;
    const Rect& visible = window.screen->visibleFrame;
    // The origin is the bottom-left corner, so the height comes off as well: a visible top of 800,
    // a height of 300 and an offset of 50 give y = 450.
    window.frame.origin = {visible.midX() - window.frame.size.width * 0.5,
                           visible.maxY() - window.frame.size.height - offset};
}

void centerOver(Platform::Window& window, const Platform::View& view, bool display) {
    Platform::requireMainThread("NSWindow.center(over:display:)");
    const auto container = screenRect(view);
    if (!container)
        return;
    window.frame = container->pixelAlignedCenteredRect(window.frame.size, 1);
    if (display && window.contentView())
        window.contentView()->needsDisplay = true;
}

void placeAbove(Platform::Window& window, const Platform::View& view, bool display) {
    Platform::requireMainThread("NSWindow.place(above:display:)");
    const auto container = screenRect(view);
    if (!container)
        return;
    const Rect centred = container->pixelAlignedCenteredRect(window.frame.size, 1);
    // Only x and the size survive from the centred rectangle; y becomes the view's top edge.
    window.frame = {{centred.origin.x, container->maxY()}, centred.size};
    if (display && window.contentView())
        window.contentView()->needsDisplay = true;
}

double titlebarHeight(const Platform::Window& window) {
    // Here the content reaches under the title bar, so the layout rectangle tells the difference:
    // 600 less 572 gives 28.
    if ((window.styleMask & Platform::Window::fullSizeContentView) != 0 && window.contentView())
        return window.contentView()->frame().size.height - window.contentLayoutRect().size.height;
    return window.frame.size.height - window.contentRectForFrameRect(window.frame).size.height;
}

void shake(Platform::Window& window) {
    Platform::requireMainThread("NSWindow.shake()");
    const Rect frame = window.frame;
    const double minX = frame.minX();
    const double minY = frame.minY();
    // A window 400 wide swings 12 to either side.
    const double amplitude = 0.03 * frame.size.width;
    Platform::Window::KeyframeAnimation animation;
    animation.path.push_back({minX, minY});
    for (int i = 0; i < 3; ++i) {
        animation.path.push_back({minX - amplitude, minY});
        animation.path.push_back({minX + amplitude, minY});
    }
    animation.closed = true;
    animation.duration = 0.4;
    // Must be set before animateFrameOrigin, which looks the path up by this key. The assignment
    // replaces the window's whole animation table.
    window.animations = {{"frameOrigin", animation}};
    window.animateFrameOrigin({minX, minY});
}

} // namespace Quenda
