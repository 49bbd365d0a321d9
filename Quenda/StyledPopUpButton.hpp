#pragma once

// The kit's pop-up button: its cell draws the per-state bezel image of the
// shared pop-up style, the title in the 10-point system font in the state's
// text colour (after an optional label in the secondary label colour), and
// can put the item image a fixed distance from the left edge; the button
// can report a fixed width and draws the kit's own focus ring.
//
//   auto button = std::make_shared<StyledPopUpButton>(Rect{{0, 0}, {120, 22}}, false, 100.0);
//   button->setLabel("Blend");           // "Blend" then " Normal" at medium weight
//
// Every style value the cell reads goes through `style()`, so a subclass
// that answers another style (the tool pop-up cell) governs all of it.

#include "Quenda/ButtonCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/AttributedString.hpp"
#include "Quenda/platform/PopUpButton.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Quenda {

// The title of the pop-up family: the text in the 10-point regular system
// font and the colour, left aligned, cut at the tail; with a label (even an
// empty one) two runs: the label in the secondary label colour, then a
// space and the text at medium weight.
[[nodiscard]] std::vector<Platform::AttributedString> popUpTitleRuns(const std::optional<std::string>& label,
                                                                     const std::string& text, const ColorRef& color);
// Draws the runs one after another from the rectangle's left, each from
// its top; the last is cut to the width left.
void drawTitleRuns(const std::vector<Platform::AttributedString>& runs, const Rect& rect);

class StyledPopUpButtonCell : public Platform::PopUpButtonCell, public StyledControl<PopUpButtonCellStyle> {
public:
    // No label or inset; the cell draws no highlight of its own.
    explicit StyledPopUpButtonCell(bool pullsDown = false);

    // The one pop-up style, made on first use.
    [[nodiscard]] static std::shared_ptr<PopUpButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<PopUpButtonCellStyle> style() const override { return classStyle(); }
    // Default; on or mixed when the cell shows its state; disabled;
    // highlighted only while enabled.
    [[nodiscard]] StyledControlState controlState() const override;

    std::optional<std::string> label;
    std::optional<double> imageLeadingInset;

    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(style()->interiorBackgroundStyle()); }
    // 14 high, centred, from x = 10 (or 2 past the image of a cell without
    // a label), 14 free at the right; empty for image-only cells and empty
    // titles.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The platform's, moved to the leading inset when there is one.
    [[nodiscard]] Rect imageRect(const Rect& bounds) const override;
    // Nothing while a label is shown.
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
    // The state's bezel image, tinted, clipped to the frame; half opaque
    // when disabled.
    void drawBezel(const Rect& frame, Platform::View& view) override;
    // The title runs drawn into the frame; the frame (empty when nothing is
    // drawn).
    Rect drawTitle(const Platform::AttributedString& title, const Rect& frame, Platform::View& view) override;
    // The platform's highlight, the flag, and the view drawn again.
    void highlight(bool flag, const Rect& frame, Platform::View& view) override;
};

class StyledPopUpButton : public Platform::PopUpButton {
public:
    // The designated way to make one: the menu font of size 11.
    StyledPopUpButton(Rect frame, bool pullsDown, std::optional<double> fixedWidth,
                      std::shared_ptr<Platform::Cell> cell = nullptr);

    [[nodiscard]] std::shared_ptr<StyledPopUpButtonCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledPopUpButtonCell>(cell());
    }

    // Only stored; read by the intrinsic size.
    std::optional<double> fixedWidth;
    [[nodiscard]] const std::optional<std::string>& label() const noexcept { return label_; }
    // Stored and copied into a styled cell.
    void setLabel(std::optional<std::string> label);
    [[nodiscard]] std::optional<double> imageLeadingInset() const noexcept { return imageLeadingInset_; }
    // Stored, copied into a styled cell, drawn again.
    void setImageLeadingInset(std::optional<double> inset);

    // The pop-up style's insets for a styled cell.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    // Bordered with a bezel image: (max(width, image width) - horizontal
    // insets, image height - vertical insets); else (width, platform
    // height); the width is the fixed width or the platform's.
    [[nodiscard]] Size intrinsicContentSize() const override;
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() override {}
    void draw(const Rect& dirtyRect) override;

private:
    std::optional<std::string> label_;
    std::optional<double> imageLeadingInset_;
};

} // namespace Quenda
