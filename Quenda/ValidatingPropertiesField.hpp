#pragma once

// The compact value field of a properties panel: a view holding a
// borderless text field and, optionally, an icon at its left, drawn over a
// text-field bezel. Bezel, text colour and icon follow three flags: valid,
// accented (the expression bezel) and selected (the text field has focus).
// The icon is a tracking slider (dragging changes the value) or a plain
// icon; clicking either focuses the text field. Focused with a message, a
// text popover shows it above the view.
//
//   auto field = ValidatingPropertiesField::make(icon, true);   // a tracking icon
//   field->setAccented(true);
//
// The fields are made only through `make`: the subscriptions hold the view
// weakly, which needs it shared.

#include "Quenda/ClickableImageView.hpp"
#include "Quenda/NamedAssets.hpp"
#include "Quenda/FirstResponderAwareTextField.hpp"
#include "Quenda/SimpleTextViewPopover.hpp"
#include "Quenda/TrackingSlider.hpp"
#include "Quenda/ValidatingTextField.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Quenda {

// A clickable image view that a press does not use to move the window.
class PlainIconView : public ClickableImageView {
public:
    using ClickableImageView::ClickableImageView;
    [[nodiscard]] static std::shared_ptr<PlainIconView> make(const Platform::ImageRef& image);
    [[nodiscard]] bool mouseDownCanMoveWindow() const { return false; }
};

class ValidatingPropertiesField : public Platform::View, public Selectable, public ValidatingField {
public:
    // No icon.
    [[nodiscard]] static std::shared_ptr<ValidatingPropertiesField> make();
    // An icon of the image: a tracking slider sending continuously, else a
    // plain icon.
    [[nodiscard]] static std::shared_ptr<ValidatingPropertiesField> make(const Platform::ImageRef& image, bool tracking);

    std::optional<std::string> message;
    // Kept for the owner; the field never reads it.
    std::optional<std::string> override_;
    const std::shared_ptr<FirstResponderAwareTextField> textFieldView;
    const std::shared_ptr<TrackingSlider> icon;
    const std::shared_ptr<ClickableImageView> iconView;
    const Platform::ImageRef iconImage;
    Platform::CancellableSet cancellables;
    const std::shared_ptr<SimpleTextViewPopoverController> popoverController =
        std::make_shared<SimpleTextViewPopoverController>();

    // A template copy of the icon image, made on the first read.
    [[nodiscard]] Platform::ImageRef templateIconImage();

    [[nodiscard]] bool isValid() const override { return valid_; }
    void setValid(bool valid) override;
    [[nodiscard]] bool isAccented() const override { return accented_; }
    void setAccented(bool accented) override;
    [[nodiscard]] ColorRef accentedTextColor() const override { return accentedTextColor_; }
    void setAccentedTextColor(ColorRef color) override;
    [[nodiscard]] bool isSelected() const override { return selected_; }
    void setSelected(bool selected) override;
    [[nodiscard]] Platform::TextField& textField() override { return *textFieldView; }
    [[nodiscard]] const std::optional<std::string>& validationMessage() const override { return message; }
    void setValidationMessage(std::optional<std::string> text) override { message = std::move(text); }
    [[nodiscard]] const std::optional<std::string>& toolTipText() const override { return toolTip; }
    void setToolTipText(std::optional<std::string> text) override { toolTip = std::move(text); }

    virtual void addIconView(const std::shared_ptr<ClickableImageView>& view);
    virtual void setUpTextField();
    virtual void updateTextColor();
    virtual void updateIcon();
    virtual void updatePopover();
    // The kit's ring 2 points inside the bounds widened by 2 at each side.
    virtual void drawRing(const ColorRef& color, const ColorRef& fillColor);
    // The bezel drawn for the flags: the plain one while selected, else the
    // error, expression or plain one.
    [[nodiscard]] const ImageResource& bezelResource() const;
    void draw(const Rect& dirtyRect) override;
    [[nodiscard]] bool isFlipped() const override { return false; }

    // Use `make`.
    ValidatingPropertiesField(std::shared_ptr<TrackingSlider> icon, std::shared_ptr<ClickableImageView> iconView,
                              Platform::ImageRef iconImage);

private:
    [[nodiscard]] Rect bezelRect() const;
    bool valid_ = true;
    bool accented_ = false;
    ColorRef accentedTextColor_;
    bool selected_ = false;
    std::optional<Platform::ImageRef> templateIconImage_;
};

} // namespace Quenda
