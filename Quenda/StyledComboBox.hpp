#pragma once

// The kit's combo box: its cell draws the text area as the stretched
// "qui-combobox" image with the list button at its right end (which shows
// "qui-combobox" while the list is open, "qui-combobox-up" otherwise),
// keeps the text inside the combo box style's title insets, centred, and
// lets the box draw the kit's ring around the text area only. Choosing an
// item whose value is a number sets the box to it and sends the action.
//
//   auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
//   box->addItem(12.5);
//   box->selectItem(0);          // doubleValue 12.5, the action sent once

#include "Quenda/ButtonCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/ComboBox.hpp"

namespace Quenda {

class StyledComboBoxCell : public Platform::ComboBoxCell, public StyledControl<ComboBoxStyle> {
public:
    // The one combo box style, made on first use.
    [[nodiscard]] static std::shared_ptr<ComboBoxStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ComboBoxStyle> style() const override { return classStyle(); }
    // The cell rule: default, on, mixed, disabled, highlighted.
    [[nodiscard]] StyledControlState controlState() const override;

    // Between the box's will-pop-up and will-dismiss notifications.
    [[nodiscard]] virtual bool isPopupOpen() const { return popupOpen_; }
    virtual void setPopupOpen(bool open) { popupOpen_ = open; }

    // "qui-combobox", tinted, at every read.
    [[nodiscard]] Platform::ImageRef fieldImage() const;
    // "qui-combobox" while the list is open, else "qui-combobox-up".
    [[nodiscard]] Platform::ImageRef buttonImage() const;
    // (minX of the rectangle, 0, its width less the button image's, the
    // field image's height).
    [[nodiscard]] Rect fieldRect(const Rect& rect) const;

    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(classStyle()->interiorBackgroundStyle()); }
    // The platform's rectangle inset by the title insets, centred.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The bezel when bordered or bezeled, then the interior inside the
    // title insets.
    void drawWithFrame(const Rect& frame, Platform::View& view) override;
    // The field image over the field rectangle, the button image at the
    // right end; half opaque when disabled.
    virtual void drawBezel(const Rect& frame, Platform::View& view);
    void drawFocusRingMask(const Rect&, Platform::View&) override {}

private:
    bool popupOpen_ = false;
};

class StyledComboBox : public Platform::ComboBox {
public:
    explicit StyledComboBox(Rect frame = {});
    ~StyledComboBox() override;
    StyledComboBox(const StyledComboBox&) = delete;
    StyledComboBox& operator=(const StyledComboBox&) = delete;

    [[nodiscard]] std::shared_ptr<StyledComboBoxCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledComboBoxCell>(cell());
    }

    // Observes its three list notifications in the default centre.
    virtual void setUp();
    // A selected item's number becomes the value and the action goes out.
    virtual void applySelectedItemValue();

    void willPopUp();
    void willDismiss();
    void selectionDidChange() { applySelectedItemValue(); }

    // The combo box style's insets for a styled cell.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    // (max(platform width, 47) - horizontal insets, 26 - vertical insets).
    [[nodiscard]] Size intrinsicContentSize() const override;
    // The cell's field rectangle of the bounds for a styled cell.
    [[nodiscard]] Rect focusRingMaskBounds() const override;
    // The platform's drawing, then the kit's ring in the key window.
    void draw(const Rect& dirtyRect) override;
};

} // namespace Quenda
