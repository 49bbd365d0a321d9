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
#include "Quenda/platform/ViewController.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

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
    // A keystroke's text: appended to the edited field's text, which is
    // then told of the change. Nothing without a field.
    void insertText(std::string_view text);

    // The text view's look: its background, text and insertion point
    // colours, and the attributes of selected text.
    struct TextAttributes {
        ColorRef foregroundColor;
        ColorRef backgroundColor;
        // Any other attribute kept with them: the underline style (0: none).
        int underlineStyle = 0;
    };
    bool drawsBackground = true;
    // None: the system font.
    FontRef font;
    ColorRef backgroundColor = SystemColors::white();
    ColorRef textColor = SystemColors::controlText();
    ColorRef insertionPointColor = SystemColors::controlText();
    TextAttributes selectedTextAttributes;
};

class Window : public Responder {
public:
    // The raw style-mask bits.
    static constexpr std::uint64_t titled = 1ULL << 0;
    static constexpr std::uint64_t closable = 1ULL << 1;
    static constexpr std::uint64_t miniaturizable = 1ULL << 2;
    static constexpr std::uint64_t resizable = 1ULL << 3;
    static constexpr std::uint64_t fullSizeContentView = 1ULL << 15;

    // The title bar the platform draws above the content of a titled window.
    static constexpr double titlebarThickness = 28;

    [[nodiscard]] static std::shared_ptr<Window> make(Rect frame = {}, std::uint64_t styleMask = titled);
    // A titled, closable, miniaturizable, resizable window whose content is
    // the controller's view, sized to that view's frame.
    [[nodiscard]] static std::shared_ptr<Window> make(const std::shared_ptr<ViewController>& contentViewController);

    Window(Rect frame, std::uint64_t styleMask) : frame(frame), styleMask(styleMask) {}

    Rect frame;
    std::uint64_t styleMask = titled;
    ScreenRef screen;
    bool isVisible = false;
    std::weak_ptr<Window> sheetParent;
    // The raw backing store types: buffered 2.
    int backingType = 2;
    bool isDeferred = false;
    bool preventsApplicationTerminationWhenModal = true;
    // The appearance's name; empty: the application's.
    std::string appearance;
    std::string frameAutosaveName;
    std::shared_ptr<ViewController> contentViewController;

    // What a window animates: a keyframe animation along a path of points
    // (closed back to its start) for a duration in seconds.
    struct KeyframeAnimation {
        std::vector<Point> path;
        bool closed = false;
        double duration = 0;
    };
    // The animations by the key they animate ("frameOrigin").
    std::map<std::string, KeyframeAnimation> animations;
    // Sets the frame origin through the animator: runs the "frameOrigin"
    // animation when there is one (recorded; nothing moves in between).
    void animateFrameOrigin(Point origin);
    // The keys of the animations run, in order.
    [[nodiscard]] const std::vector<std::string>& runAnimations() const noexcept { return runAnimations_; }

    // Whether the window may become key: titled windows may.
    [[nodiscard]] virtual bool canBecomeKeyWindow() const { return (styleMask & titled) != 0; }
    // The content rectangle of a frame: without the title bar of a titled
    // window whose content does not reach under it.
    [[nodiscard]] virtual Rect contentRectForFrameRect(const Rect& frameRect) const;
    // Takes the controller's view as content, sized to that view's frame.
    void adoptContentViewController(const std::shared_ptr<ViewController>& controller);
    // Resizes the frame (origin kept) so that its content has the size.
    void setContentSize(Size size);
    // Attaches the window as this window's sheet; ends it detaches it.
    void beginSheet(const std::shared_ptr<Window>& sheet);
    void endSheet(const std::shared_ptr<Window>& sheet);
    [[nodiscard]] std::shared_ptr<Window> attachedSheet() const { return attachedSheet_.lock(); }

    // The screen's backing scale, else the window's own (1 unless set).
    [[nodiscard]] double backingScaleFactor() const;
    void setBackingScaleFactor(double scale) { backingScale_ = scale; }
    // Whether the application's key window is this one.
    [[nodiscard]] bool isKeyWindow() const;
    // Becomes the application's key window when it can become key.
    void makeKeyWindow();
    // Hands a mouse event to the deepest view of the content view at its
    // location (the view's recognisers, then its handler); other events
    // go nowhere.
    virtual void sendEvent(const Event& event);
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
    // The title bar's share of the frame's height.
    [[nodiscard]] double titlebarInset() const noexcept;
    std::weak_ptr<Window> attachedSheet_;
    std::vector<std::string> runAnimations_;
    std::shared_ptr<PassthroughSubject<ResponderRef>> firstResponderChanged_ = makePassthroughSubject<ResponderRef>();
    double backingScale_ = 1;
};

using WindowRef = std::shared_ptr<Window>;

} // namespace Quenda::Platform
