#pragma once

// Hosting content in a window: `make` and `makeSheet` put a content view
// controller into a plain window or a sheet window, hand the content a
// `WindowState` naming that window (through a `windowState` member when the
// controller has one) and its sizing options (through `sizingOptions`), and
// make the window controller that owns the window. `showCentered` sizes a
// window that is not yet visible to its content and centres it on the main
// screen, then shows it.
//
//   auto controller = WindowController<Panel>::make(panel, "Panel", {HostingSizingOptions::preferredContentSize});
//   controller->showCentered(nullptr);

#include "Quenda/SheetWindow.hpp"
#include "Quenda/WindowPlacement.hpp"
#include "Quenda/WindowState.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/ViewController.hpp"
#include "Quenda/platform/WindowController.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quenda {

// How hosted content sizes its window, as bits.
struct HostingSizingOptions {
    static constexpr std::uint32_t minSize = 1;
    static constexpr std::uint32_t intrinsicContentSize = 2;
    static constexpr std::uint32_t maxSize = 4;
    static constexpr std::uint32_t preferredContentSize = 8;
    std::uint32_t bits = 0;
    [[nodiscard]] bool contains(std::uint32_t option) const noexcept { return (bits & option) == option; }
};

template <std::derived_from<Platform::ViewController> Content>
class WindowController : public Platform::WindowController {
public:
    explicit WindowController(Platform::WindowRef window = nullptr) : Platform::WindowController(std::move(window)) {}

    bool windowMatchesContentSize = false;

    using Configure = std::function<void(const Platform::WindowRef&)>;

    template <typename Controller = WindowController>
    [[nodiscard]] static std::shared_ptr<Controller> make(const std::shared_ptr<Content>& rootView,
                                                          const std::optional<std::string>& autosaveName = std::nullopt,
                                                          HostingSizingOptions sizingOptions = {},
                                                          const Configure& configureWindow = nullptr) {
        return build<Controller>(rootView, autosaveName, sizingOptions, configureWindow, false);
    }

    template <typename Controller = WindowController>
    [[nodiscard]] static std::shared_ptr<Controller>
    makeSheet(const std::shared_ptr<Content>& rootView, const std::optional<std::string>& autosaveName = std::nullopt,
              HostingSizingOptions sizingOptions = {}, const Configure& configureWindow = nullptr) {
        return build<Controller>(rootView, autosaveName, sizingOptions, configureWindow, true);
    }

    // Sizes a window that is not visible to its content (when it matches
    // the content size) and centres it on the main screen; then shows it.
    virtual void showCentered(Platform::Object* sender) {
        Platform::requireMainThread("WindowController.showCentered(_:)");
        if (const Platform::WindowRef& shown = window(); shown && !shown->isVisible) {
            if (windowMatchesContentSize && shown->contentView())
                shown->setContentSize(shown->contentView()->fittingSize());
            center(*shown, Platform::Application::shared().mainScreen);
        }
        (void)tryToPerform("showWindow:", sender);
    }

private:
    template <typename Controller>
    [[nodiscard]] static std::shared_ptr<Controller> build(const std::shared_ptr<Content>& rootView,
                                                           const std::optional<std::string>& autosaveName,
                                                           HostingSizingOptions sizingOptions,
                                                           const Configure& configureWindow, bool sheet) {
        Platform::requireMainThread("WindowController.make(rootView:autosaveName:sizingOptions:configureWindow:)");
        auto state = std::make_shared<WindowState>();
        if constexpr (requires { rootView->windowState = state; })
            rootView->windowState = state;
        if constexpr (requires { rootView->sizingOptions = sizingOptions; })
            rootView->sizingOptions = sizingOptions;
        const Platform::ViewRef& view = rootView->view();
        if (view)
            view->setFrame({view->frame().origin, view->fittingSize()});
        Platform::WindowRef window;
        if (sheet) {
            auto made = std::make_shared<SheetWindow>(Rect{}, Platform::Window::titled | Platform::Window::closable |
                                                                   Platform::Window::miniaturizable |
                                                                   Platform::Window::resizable);
            made->adoptContentViewController(rootView);
            made->preventsApplicationTerminationWhenModal = false;
            window = made;
        } else {
            window = Platform::Window::make(rootView);
        }
        if (configureWindow)
            configureWindow(window);
        auto controller = std::make_shared<Controller>(window);
        controller->windowMatchesContentSize = sizingOptions.contains(HostingSizingOptions::preferredContentSize);
        if (autosaveName)
            controller->setWindowFrameAutosaveName(*autosaveName);
        state->setParentWindow(window);
        return controller;
    }
};

} // namespace Quenda
