#pragma once

// A button of the kit that looks like a pop-up button and acts like a push
// button: it shows a fixed title of its own (after an optional label), and
// a click inside sends its action instead of opening the menu.
//
//   auto button = std::make_shared<StyledPopDownButton>(Rect{{0, 0}, {100, 22}});
//   button->setTitle("Export");            // the menu's items stay as they are
//   button->action = "showExportMenu:";

#include "Quenda/ButtonCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/PopUpButton.hpp"

#include <optional>
#include <string>

namespace Quenda {

class StyledPopDownButtonCell : public Platform::PopUpButtonCell, public StyledControl<StyledPopDownButtonCellStyle> {
public:
    explicit StyledPopDownButtonCell(bool pullsDown = false) : PopUpButtonCell(pullsDown) {}

    // The one pop-down style, made on first use.
    [[nodiscard]] static std::shared_ptr<StyledPopDownButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<StyledPopDownButtonCellStyle> style() const override { return classStyle(); }
    // The cell rule: on and mixed whatever the state mask.
    [[nodiscard]] StyledControlState controlState() const override;

    std::optional<std::string> label;

    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(classStyle()->interiorBackgroundStyle()); }
    // The platform's rectangle moved to where a 10000-wide cell would start
    // it, inset by the style's title insets, centred.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The state's bezel image, tinted, unclipped; half opaque when disabled.
    void drawBezel(const Rect& frame, Platform::View& view) override;
    // The pop-up family's title runs, placed as the platform places titles.
    Rect drawTitle(const Platform::AttributedString& title, const Rect& frame, Platform::View& view) override;
};

class StyledPopDownButton : public Platform::PopUpButton {
public:
    // Not pulling down, the menu font of size 11.
    explicit StyledPopDownButton(Rect frame = {});

    [[nodiscard]] std::shared_ptr<StyledPopDownButtonCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledPopDownButtonCell>(cell());
    }

    [[nodiscard]] const std::optional<std::string>& label() const noexcept { return label_; }
    void setLabel(std::optional<std::string> label);

    // The title of the item the styled cell shows; "" without one.
    [[nodiscard]] std::string title() const override;
    // The styled cell shows an item of its own with the title; the menu
    // and its selection are left alone.
    void setTitle(const std::string& title) override;

    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    [[nodiscard]] Size intrinsicContentSize() const override;
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() override {}
    void draw(const Rect& dirtyRect) override;

    // Only highlights: no menu opens.
    void mouseDown(const Platform::Event& event) override;
    // Unhighlights; released inside, the action goes to the target.
    void mouseUp(const Platform::Event& event) override;

private:
    std::optional<std::string> label_;
};

} // namespace Quenda
