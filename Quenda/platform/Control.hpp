#pragma once

// Controls and their cells: the cell keeps what a control shows (state,
// flags, title, image, values, tag) and the control forwards to its cell;
// the control keeps its target and action and sends the action through the
// application.
//
//   auto button = View::make<Button>(Rect{{0, 0}, {80, 22}});
//   button->setTarget(controller);
//   button->action = "save:";
//   button->sendAction();                  // to the target, else the chain

#include "Quenda/platform/ButtonCell.hpp"
#include "Quenda/platform/Cell.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/SliderCell.hpp"
#include "Quenda/platform/TextFieldCell.hpp"
#include "Quenda/platform/View.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quenda::Platform {

class FieldEditor;

// What a text field's delegate hears of its editing: the text-did-change
// and text-did-end-editing notifications, whose object is the field.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidChange(Object* object);
    virtual void controlTextDidEndEditing(Object* object);
};

class Control : public View {
public:
    explicit Control(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<Cell>());

    [[nodiscard]] const std::shared_ptr<Cell>& cell() const noexcept { return cell_; }
    // Replaces the cell (none keeps the old one).
    virtual void setCell(std::shared_ptr<Cell> cell);

    // The cell draws itself in the bounds, after the view's own drawing.
    void draw(const Rect& dirtyRect) override;
    // The platform's tracking of a press: the cell is highlighted while the
    // mouse is inside; the queued mouse events up to the next left mouse-up
    // are taken from the application (without one the press ends where it
    // began); released inside, the cell takes its next state and the action
    // is sent. A disabled control does not track.
    void trackMouse(const Event& event);
    // Highlights the cell (drawn again).
    void highlight(bool flag);
    // The frame takes the cell's size (its origin kept) when the cell has
    // one.
    void sizeToFit();

    [[nodiscard]] std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    std::string action;
    // Sends the control's action to its target through the application;
    // false when there is no action or nobody handled it.
    bool sendAction();
    // Sends the action to the target (none: the responder chain) through
    // the application.
    virtual bool sendAction(std::string_view action, const std::shared_ptr<Object>& target);

    [[nodiscard]] bool isEnabled() const { return cell_->isEnabled; }
    void setEnabled(bool enabled) { cell_->isEnabled = enabled; }
    [[nodiscard]] int state() const { return cell_->state; }
    void setState(int state) { cell_->state = state; }
    [[nodiscard]] bool isHighlighted() const { return cell_->isHighlighted; }
    void setHighlighted(bool highlighted) { cell_->isHighlighted = highlighted; }
    [[nodiscard]] bool isBordered() const { return cell_->isBordered; }
    void setBordered(bool bordered) { cell_->isBordered = bordered; }
    [[nodiscard]] bool isBezeled() const { return cell_->isBezeled; }
    void setBezeled(bool bezeled) { cell_->isBezeled = bezeled; }
    [[nodiscard]] const std::string& title() const { return cell_->title; }
    void setTitle(std::string title) { cell_->title = std::move(title); }
    [[nodiscard]] const ImageRef& image() const { return cell_->image; }
    void setImage(ImageRef image) { cell_->image = std::move(image); }
    [[nodiscard]] int tag() const { return cell_->tag; }
    void setTag(int tag) { cell_->tag = tag; }
    [[nodiscard]] virtual double doubleValue() const { return cell_->doubleValue; }
    virtual void setDoubleValue(double value) { cell_->doubleValue = value; }
    // The value in other types: single precision, and truncated toward zero
    // to 32 or 64 bits (saturating at the type's limits; NaN gives 0).
    [[nodiscard]] virtual float floatValue() const { return static_cast<float>(doubleValue()); }
    [[nodiscard]] virtual std::int32_t intValue() const;
    [[nodiscard]] virtual std::int64_t integerValue() const;
    virtual void setFloatValue(float value) { setDoubleValue(value); }
    virtual void setIntValue(std::int32_t value) { setDoubleValue(value); }
    virtual void setIntegerValue(std::int64_t value) { setDoubleValue(static_cast<double>(value)); }
    // Whether the control sends its action while it is being changed.
    [[nodiscard]] bool isContinuous() const { return cell_->isContinuous; }
    void setContinuous(bool continuous) { cell_->isContinuous = continuous; }
    [[nodiscard]] const std::string& stringValue() const { return cell_->stringValue; }
    void setStringValue(std::string value) { cell_->stringValue = std::move(value); }

private:
    std::shared_ptr<Cell> cell_;
    std::weak_ptr<Object> target_;
};

class Button : public Control {
public:
    explicit Button(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<ButtonCell>())
        : Control(frame, std::move(cell)) {}

    // The cell as a button cell; none when another cell was set.
    [[nodiscard]] std::shared_ptr<ButtonCell> buttonCell() const { return std::dynamic_pointer_cast<ButtonCell>(cell()); }
    // The button cell's settings (the platform's defaults without one).
    [[nodiscard]] int buttonType() const;
    void setButtonType(int type);
    [[nodiscard]] int bezelStyle() const;
    void setBezelStyle(int style);
    [[nodiscard]] int imagePosition() const;
    void setImagePosition(int position);
    [[nodiscard]] int imageScaling() const;
    void setImageScaling(int scaling);
    [[nodiscard]] ImageRef alternateImage() const;
    void setAlternateImage(ImageRef image);

    [[nodiscard]] bool acceptsFirstResponder() const override { return isEnabled(); }
    // The cell's size.
    [[nodiscard]] Size intrinsicContentSize() const override { return cell()->cellSize(); }
    // Tracks the press.
    void mouseDown(const Event& event) override { trackMouse(event); }
};

class TextField : public Control {
public:
    explicit TextField(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<TextFieldCell>())
        : Control(frame, std::move(cell)) {}
    bool isEditable = true;
    bool isSelectable = true;
    std::string placeholderString;
    // The most lines the text wraps to; 0: no limit.
    int maximumNumberOfLines = 0;
    // Whether a tip shows the whole of a truncated text.
    bool allowsExpansionToolTips = false;
    // Told of text changes and of the end of editing; never kept alive.
    std::weak_ptr<TextFieldDelegate> delegate;

    // The window's field editor while this field is being edited; none
    // otherwise.
    [[nodiscard]] std::shared_ptr<FieldEditor> currentEditor() const;
    // Starts editing in the window's field editor (made first responder);
    // false without a window or when the field cannot be edited.
    bool beginEditing();
    // Ends editing; the field editor lets go of the field. When the field
    // was being edited, the delegate hears of the end.
    void endEditing();
    [[nodiscard]] bool acceptsFirstResponder() const override { return isEditable || isSelectable; }
    // The cell's size.
    [[nodiscard]] Size intrinsicContentSize() const override { return cell()->cellSize(); }
    // The delegate's handler of text changes (the text-did-change
    // notification of the field).
    std::function<void(TextField&)> textDidChangeHandler;
    // Told by the field editor after each change of the text: the platform
    // hands the change to the delegate's handler, then to the delegate.
    virtual void textDidChange();
    // A click into the field makes it its window's first responder (which
    // starts editing).
    void mouseDown(const Event& event) override;

private:
    std::weak_ptr<FieldEditor> editor_;
};

// A slider: continuous, its value kept in its range while it is linear.
// A press tracks the mouse (the pressed event and each dragged one become
// the application's current event as the action goes out); the arrow keys
// move the value by a twentieth of the range.
class Slider : public Control {
public:
    explicit Slider(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<SliderCell>());

    double minValue = 0;
    double maxValue = 1;
    // The raw layout directions: left to right 0, right to left 1.
    int userInterfaceLayoutDirection = 0;

    // The cell as a slider cell; none for another cell.
    [[nodiscard]] std::shared_ptr<SliderCell> sliderCell() const { return std::dynamic_pointer_cast<SliderCell>(cell()); }
    [[nodiscard]] bool isVertical() const;
    void setVertical(bool vertical);
    [[nodiscard]] int sliderType() const;
    void setSliderType(int type);

    // Within the range for a linear slider (NaN: the minimum).
    void setDoubleValue(double value) override;
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;
    [[nodiscard]] bool acceptsFirstResponder() const override { return isEnabled(); }
};

class ImageView : public Control {
public:
    using Control::Control;
    // The raw image scalings: proportionally down 0, axes independently 1,
    // none 2, proportionally up or down 3.
    int imageScaling = 0;
    // The tint of a template image; none: the platform's.
    ColorRef contentTintColor;
    void draw(const Rect& dirtyRect) override;
};

// A box: the raw box types primary 0, separator 2, custom 4.
class Box : public View {
public:
    using View::View;
    static constexpr int primary = 0;
    static constexpr int separator = 2;
    static constexpr int custom = 4;
    int boxType = primary;
    std::string title;
    ColorRef fillColor;
    ColorRef borderColor;
};

} // namespace Quenda::Platform
