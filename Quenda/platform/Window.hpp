#pragma once

// A window: its frame on a screen, visible and key state, the first
// responder with a signal of its changes, the content view, the style mask,
// the content layout rectangle, the backing scale, the sheet parent and the
// field editor that edits text fields.
//
//   auto window = Window::make({{0, 0}, {400, 300}});
//   window->setContentView(view);
//   window->makeFirstResponder(field);     // a text field hands over to the editor

#include "Quenda/platform/PassthroughSubject.hpp"
#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/Screen.hpp"
#include "Quenda/platform/View.hpp"

#include <cstdint>
#include <memory>

namespace Quenda::Platform {

// The view that edits the text of a text field while it is being edited.
class FieldEditor : public View {
public:
    using View::View;
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    [[nodiscard]] bool isFlipped() const override { return true; }
    // The field it edits while editing.
    std::weak_ptr<View> editedField;
};

class Window : public Responder {
public:
    // The raw style-mask bits.
    static constexpr std::uint64_t titled = 1ULL << 0;
    static constexpr std::uint64_t closable = 1ULL << 1;
    static constexpr std::uint64_t miniaturizable = 1ULL << 2;
    static constexpr std::uint64_t resizable = 1ULL << 3;
    static constexpr std::uint64_t fullSizeContentView = 1ULL << 15;

    [[nodiscard]] static std::shared_ptr<Window> make(Rect frame = {}, std::uint64_t styleMask = titled);

    Window(Rect frame, std::uint64_t styleMask) : frame(frame), styleMask(styleMask) {}

    Rect frame;
    std::uint64_t styleMask = titled;
    ScreenRef screen;
    bool isVisible = false;
    std::weak_ptr<Window> sheetParent;

    // The screen's backing scale, else the window's own (1 unless set).
    [[nodiscard]] double backingScaleFactor() const;
    void setBackingScaleFactor(double scale) { backingScale_ = scale; }
    // Whether the application's key window is this one.
    [[nodiscard]] bool isKeyWindow() const;
    // The part of the window that content may use, in window coordinates; the
    // default is the whole frame's size at the origin.
    [[nodiscard]] virtual Rect contentLayoutRect() const { return {{0, 0}, frame.size}; }

    [[nodiscard]] const ViewRef& contentView() const noexcept { return contentView_; }
    // The view fills the content layout rectangle and joins the window.
    void setContentView(const ViewRef& view);

    [[nodiscard]] ResponderRef firstResponder() const { return firstResponder_.lock(); }
    // Makes the responder first responder (none: the window itself) when it
    // accepts; a text field hands over to the field editor and starts
    // editing. Signals each change.
    bool makeFirstResponder(const ResponderRef& responder);
    // Sends the new first responder after each change.
    [[nodiscard]] const std::shared_ptr<PassthroughSubject<ResponderRef>>& firstResponderChanged() const noexcept {
        return firstResponderChanged_;
    }
    // The window's field editor, made on first request when `create` says so.
    [[nodiscard]] std::shared_ptr<FieldEditor> fieldEditor(bool create);

    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }

private:
    ViewRef contentView_;
    std::weak_ptr<Responder> firstResponder_;
    std::shared_ptr<FieldEditor> fieldEditor_;
    std::shared_ptr<PassthroughSubject<ResponderRef>> firstResponderChanged_ = makePassthroughSubject<ResponderRef>();
    double backingScale_ = 1;
};

using WindowRef = std::shared_ptr<Window>;

} // namespace Quenda::Platform
