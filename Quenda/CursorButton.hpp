#pragma once

// Buttons that change the mouse cursor over them: `CursorButton` pushes a
// cursor of its own while the mouse is inside and dims while pressed;
// `PopUpCyclingButton` steps the selection of its pop-up button target
// forwards (backwards with Shift) when clicked; `DarkHighlightButton` keeps
// a cursor rectangle over its bounds and draws its image half transparent
// while pressed or disabled.
//
//   auto cycle = std::make_shared<PopUpCyclingButton>(Rect{{0, 0}, {16, 16}});
//   cycle->setTarget(popUp);
//   cycle->sendAction();             // "selectNextItem:" to the pop-up button

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Cursor.hpp"
#include "Quenda/platform/TrackingArea.hpp"

namespace Quenda {

class AssetCatalog;

// The image "cursor-cycle" of the application's images (or of another
// catalogue); stops the program when there is none.
[[nodiscard]] Platform::ImageRef applicationCursorCycleImage();
[[nodiscard]] Platform::ImageRef cursorCycleImage(AssetCatalog& catalog);

class CursorButtonCell : public Platform::ButtonCell {
public:
    // A layer-backed control view shows the press through its opacity (0.5
    // while pressed); no other change is drawn.
    void highlight(bool flag, const Rect& frame, Platform::View& view) override;
};

class CursorButton : public Platform::Button {
public:
    // The cursor is made at once from the image (the application's
    // "cursor-cycle" unless given) and the hot spot (3, 4).
    explicit CursorButton(Rect frame = {}, Platform::ImageRef cursorImage = applicationCursorCycleImage(),
                          std::shared_ptr<Platform::Cell> cell = std::make_shared<CursorButtonCell>());

    [[nodiscard]] const Platform::ImageRef& cursorImage() const noexcept { return cursorImage_; }
    // Stores the image and rebuilds the cursor with the current hot spot.
    void setCursorImage(Platform::ImageRef image);
    [[nodiscard]] Point cursorHotSpot() const noexcept { return hotSpot_; }
    // Only stores the point: the cursor keeps its hot spot until the image
    // is next set.
    void setCursorHotSpot(Point hotSpot) noexcept { hotSpot_ = hotSpot; }
    // The cursor, made when absent.
    [[nodiscard]] const Platform::CursorRef& cursor();
    [[nodiscard]] const Platform::TrackingAreaRef& trackingArea() const noexcept { return trackingArea_; }

    // Replaces the button's one area with one over the current bounds.
    void updateTrackingAreas() override;
    [[nodiscard]] bool acceptsFirstMouse(const Platform::Event*) const override { return true; }
    void mouseEntered(const Platform::Event& event) override;
    void mouseExited(const Platform::Event& event) override;

private:
    Platform::ImageRef cursorImage_;
    Point hotSpot_{3, 4};
    Platform::CursorRef cursor_;
    Platform::TrackingAreaRef trackingArea_;
};

class PopUpCyclingButtonCell : public Platform::ButtonCell {
public:
    // Half transparent while pressed, else opaque (enabled or not).
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
};

class PopUpCyclingButton : public CursorButton {
public:
    // The image after the title.
    explicit PopUpCyclingButton(Rect frame = {}, Platform::ImageRef cursorImage = applicationCursorCycleImage());
    // To a pop-up button target: "selectPreviousItem:" while Shift is held,
    // else "selectNextItem:"; the given action is not used. False for any
    // other target.
    bool sendAction(std::string_view action, const std::shared_ptr<Platform::Object>& target) override;
    using CursorButton::sendAction;
};

class DarkHighlightButtonCell : public Platform::ButtonCell {
public:
    // Half transparent while pressed or disabled.
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
};

class DarkHighlightButton : public Platform::Button {
public:
    explicit DarkHighlightButton(Rect frame = {}) : Button(frame, std::make_shared<DarkHighlightButtonCell>()) {}
    // The arrow cursor unless set.
    Platform::CursorRef customCursor = Platform::Cursor::arrow();
    // One cursor rectangle over the bounds with the custom cursor.
    void resetCursorRects() override;
};

} // namespace Quenda
