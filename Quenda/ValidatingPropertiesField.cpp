/*
 * Builds the field in two stages and then keeps its look in step with its flags. The make
 * functions first create the shared view, then add its subviews, and finally subscribe to the text
 * field's focus changes. Each focus change or flag setter stores its state and calls the update
 * methods it affects, which write the text colour, icon and popover straight away. Bezel and focus
 * ring are instead chosen from the flags at draw time. Whether the popover shows depends on the
 * real focus and the message, not on the selected or valid flag.
 */
#include "Quenda/ValidatingPropertiesField.hpp"

#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/ViewExtensions.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda {

using namespace Platform;

// Without an image the view starts with an empty size. The recogniser is installed only once a
// shared pointer owns the view.
std::shared_ptr<PlainIconView> PlainIconView::make(const ImageRef& image) {
    auto view = std::make_shared<PlainIconView>(Rect{{0, 0}, image ? image->size() : Size{}});
    view->setImage(image);
    view->installRecognizer();
    return view;
}

// Only fills the fields. Adding subviews and subscribing need shared_from_this, which has no owner
// yet during construction, so make does both afterwards.
ValidatingPropertiesField::ValidatingPropertiesField(std::shared_ptr<TrackingSlider> icon,
                                                     std::shared_ptr<ClickableImageView> iconView, ImageRef iconImage)
    : View(Rect{}),
      textFieldView(View::make<FirstResponderAwareTextField>(Rect{})),
      icon(std::move(icon)),
      iconView(std::move(iconView)),
      iconImage(std::move(iconImage)),
      accentedTextColor_(Styles::TextInput::accentedTextColor()) {
    requireMainThread("ValidatingPropertiesField.init");
}

std::shared_ptr<ValidatingPropertiesField> ValidatingPropertiesField::make() {
    auto field = std::make_shared<ValidatingPropertiesField>(nullptr, nullptr, nullptr);
    field->addSubview(field->textFieldView);
    pinEdges(*field->textFieldView, field, {0, 0, 0, 0});
    field->setUpTextField();
    return field;
}

std::shared_ptr<ValidatingPropertiesField> ValidatingPropertiesField::make(const ImageRef& image, bool tracking) {
    std::shared_ptr<TrackingSlider> slider;
    std::shared_ptr<ClickableImageView> view;
    if (tracking) {
        slider = TrackingSlider::make(Rect{{0, 0}, image ? image->size() : Size{}});
        slider->setImage(image);
        slider->setContinuous(true);
        view = slider;
    } else {
        view = PlainIconView::make(image);
    }
    // With tracking, icon and iconView are the same object; for a plain icon, icon stays null and
    // only iconView is set.
    auto field = std::make_shared<ValidatingPropertiesField>(slider, view, image);
    field->addIconView(view);
    field->setUpTextField();
    return field;
}

ImageRef ValidatingPropertiesField::templateIconImage() {
    // The outer optional records that the copy was attempted, so a missing icon image is
    // remembered as null too. Copying matters because updateIcon puts the original back, and that
    // one must not become a template.
    if (!templateIconImage_) {
        ImageRef made;
        if (iconImage) {
            made = iconImage->copy();
            made->setTemplate(true);
        }
        templateIconImage_ = made;
    }
    return *templateIconImage_;
}

// Unlike setAccented, this refreshes even when the flag is unchanged. It leaves the popover alone,
// so a message set together with the flag does not appear through this call.
void ValidatingPropertiesField::setValid(bool valid) {
    valid_ = valid;
    updateTextColor();
    updateIcon();
    needsDisplay = true;
}

void ValidatingPropertiesField::setAccented(bool accented) {
    if (accented == accented_)
        return;
    accented_ = accented;
    updateTextColor();
    updateIcon();
    needsDisplay = true;
}

void ValidatingPropertiesField::setAccentedTextColor(ColorRef color) {
    accentedTextColor_ = std::move(color);
    updateTextColor();
}

// Sets the look only and does not move the focus. Selecting a field whose text field lacks focus
// therefore draws the ring but opens no popover.
void ValidatingPropertiesField::setSelected(bool selected) {
    selected_ = selected;
    updateTextColor();
    updateIcon();
    updatePopover();
    needsDisplay = true;
}

// A null view returns before the text field is added, so a field without an icon takes the other
// make, which adds and pins the text field itself.
void ValidatingPropertiesField::addIconView(const std::shared_ptr<ClickableImageView>& view) {
    if (!view)
        return;
    const auto self = std::static_pointer_cast<View>(shared_from_this());
    addSubview(view);
    addSubview(textFieldView);
    view->translatesAutoresizingMaskIntoConstraints = false;
    textFieldView->translatesAutoresizingMaskIntoConstraints = false;
    // In a field 100 points wide the icon spans 0 to 20 and the text field 25 to 97, both centred
    // vertically.
    LayoutConstraint::activate({
        LayoutConstraint::equal(view, Anchor::leading, self, Anchor::leading),
        LayoutConstraint::equal(view, Anchor::centerY, self, Anchor::centerY),
        LayoutConstraint::equal(view, Anchor::width, nullptr, Anchor::width, 20),
        LayoutConstraint::equal(view, Anchor::height, nullptr, Anchor::height, 24),
        LayoutConstraint::equal(textFieldView, Anchor::leading, view, Anchor::trailing, 5),
        LayoutConstraint::equal(textFieldView, Anchor::trailing, self, Anchor::trailing, -3),
        LayoutConstraint::equal(textFieldView, Anchor::centerY, self, Anchor::centerY),
    });
    focusOnClick({{view, textFieldView}}, cancellables);
}

void ValidatingPropertiesField::setUpTextField() {
    TextField& field = *textFieldView;
    field.setBordered(false);
    if (const auto cell = std::dynamic_pointer_cast<TextFieldCell>(field.cell())) {
        cell->drawsBackground = false;
        cell->focusRingType = TextFieldCell::focusRingNone;
    }
    field.cell()->font = Font::systemFont(10);
    updateTextColor();
    // The subscription is stored in the field's own cancellables, so a strong capture would form a
    // cycle and keep the field alive for good.
    const std::weak_ptr<ValidatingPropertiesField> weakSelf =
        std::static_pointer_cast<ValidatingPropertiesField>(shared_from_this());
    sink(textFieldView->firstResponderPublisher, [weakSelf](const FirstResponderAwareTextField::Status& status) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->selected_ = status.second;
        self->updateTextColor();
        self->updateIcon();
        self->updatePopover();
        self->needsDisplay = true;
    }).store(cancellables);
}

// Invalid wins over accented, and the accent colour gives way to the normal one while the field is
// selected.
void ValidatingPropertiesField::updateTextColor() {
    const auto cell = std::dynamic_pointer_cast<TextFieldCell>(textFieldView->cell());
    if (!cell)
        return;
    if (!valid_)
        cell->textColor = Styles::TextInput::invalidTextColor();
    else if (accented_ && !selected_)
        cell->textColor = accentedTextColor_;
    else
        cell->textColor = Styles::TextInput::textColor();
}

void ValidatingPropertiesField::updateIcon() {
    if (!iconView || !iconImage)
        return;
    if (valid_ && accented_ && !selected_) {
        iconView->setImage(templateIconImage());
        iconView->contentTintColor = Styles::TextInput::accentedIconTintColor();
        return;
    }
    // Also clears the tint, which would otherwise remain from the accented state.
    iconView->setImage(iconImage);
    iconView->contentTintColor = nullptr;
}

// Validity is not consulted: a message shows on a valid field too. While the popover is open its
// text is replaced in place instead of showing it again.
void ValidatingPropertiesField::updatePopover() {
    SimpleTextViewPopover& popover = *popoverController->popover;
    if (isFocused(*textFieldView) && message) {
        if (popover.isShown()) {
            popover.contentTextField->setStringValue(*message);
            return;
        }
        popoverController->show(message, std::static_pointer_cast<View>(shared_from_this()), Popover::maxYEdge);
        return;
    }
    if (popover.isShown())
        popover.performClose(this);
}

Rect ValidatingPropertiesField::bezelRect() const {
    const Rect b = bounds();
    return {{b.origin.x - 2, b.origin.y}, {b.size.width + 4, b.size.height}};
}

// For bounds of 100 by 24 at the origin, the bezel starts at x = -2 and is 104 wide, so the ring
// runs from (0, 2) with size 100 by 20.
void ValidatingPropertiesField::drawRing(const ColorRef& color, const ColorRef& fillColor) {
    const Rect w = bezelRect();
    drawFocusRing(Rect{{w.origin.x + 2, w.origin.y + 2}, {w.size.width - 4, w.size.height - 4}}, color, fillColor);
}

const ImageResource& ValidatingPropertiesField::bezelResource() const {
    if (selected_ || (valid_ && !accented_))
        return ImageResources::quiTextfield();
    // Reached only when unselected and either invalid or accented, so valid here means accented. A
    // field both invalid and accented gets the error bezel.
    return valid_ ? ImageResources::quiTextfieldExpression() : ImageResources::quiTextfieldError();
}

void ValidatingPropertiesField::draw(const Rect& dirtyRect) {
    // Untinted, 2 points past the bounds at the left and right.
    if (const ImageRef image = makeImage(bezelResource()))
        image->draw(bezelRect(), {}, CompositingOperation::sourceOver, 1, false, {});
    // A selected field has the plain bezel even when invalid, so the ring's colour is what marks
    // the error. It is drawn after the bezel to lie on top of it.
    if (selected_) {
        const ColorRef ring =
            valid_ ? makeColorRef(ColorResources::highlightSystem()) : Styles::Control::invalidFocusRingColor();
        drawRing(ring, withAlpha(ring, 0.3));
    }
    View::draw(dirtyRect);
}

} // namespace Quenda
