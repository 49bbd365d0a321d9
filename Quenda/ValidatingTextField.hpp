#pragma once

// A styled text field that its owner marks invalid and gives a message:
// invalid, it draws in the invalid colours and bezel of its style; focused
// with a message, a text popover shows the message next to it. The field
// validates nothing itself. `ValidatingField` is what it shares with the
// properties field, so that an owner drives both the same way.
//
//   auto field = View::make<ValidatingTextField>(Rect{{0, 0}, {100, 22}});
//   field->textDidChangeHandler = [](TextField& f) { /* set isValid, message */ };
//   field->setValid(false);
//   field->message = "Not a number";

#include "Quenda/SimpleTextViewPopover.hpp"
#include "Quenda/StyledTextField.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Quenda {

class ValidatingField : public Validating {
public:
    [[nodiscard]] virtual Platform::TextField& textField() = 0;
    virtual void setValid(bool valid) = 0;
    [[nodiscard]] virtual const std::optional<std::string>& validationMessage() const = 0;
    virtual void setValidationMessage(std::optional<std::string> message) = 0;
    [[nodiscard]] virtual const std::optional<std::string>& toolTipText() const = 0;
    virtual void setToolTipText(std::optional<std::string> toolTip) = 0;
    // Without a field of its own: false, writes ignored.
    [[nodiscard]] virtual bool isAccented() const { return false; }
    virtual void setAccented(bool) {}
    // Without a field of its own: the kit's accent text colour, writes
    // ignored.
    [[nodiscard]] virtual ColorRef accentedTextColor() const;
    virtual void setAccentedTextColor(ColorRef) {}
};

class ValidatingTextFieldCell : public StyledTextFieldCell, public Validating {
public:
    [[nodiscard]] bool isValid() const override { return valid; }
    bool valid = true;
};

class ValidatingTextField : public StyledTextField, public ValidatingField {
public:
    explicit ValidatingTextField(Rect frame = {},
                                 std::shared_ptr<Platform::Cell> cell = std::make_shared<ValidatingTextFieldCell>())
        : StyledTextField(frame, std::move(cell)) {}

    // The message shown while the field has focus.
    std::optional<std::string> message;
    const std::shared_ptr<SimpleTextViewPopoverController> popoverController =
        std::make_shared<SimpleTextViewPopoverController>();

    [[nodiscard]] bool isValid() const override { return valid_; }
    // Stored, copied into the cell, drawn again; the popover waits for the
    // next text or focus change.
    void setValid(bool valid) override;
    [[nodiscard]] Platform::TextField& textField() override { return *this; }
    [[nodiscard]] const std::optional<std::string>& validationMessage() const override { return message; }
    void setValidationMessage(std::optional<std::string> text) override { message = std::move(text); }
    [[nodiscard]] const std::optional<std::string>& toolTipText() const override { return toolTip; }
    void setToolTipText(std::optional<std::string> text) override { toolTip = std::move(text); }

    // The delegate's handling, then the popover.
    void textDidChange() override;
    void firstResponderStatusDidChange(bool isFirstResponder) override;
    // Focused with a message: the message shown (in place when already
    // shown); otherwise the popover closed.
    virtual void updatePopover();

protected:
    [[nodiscard]] const char* cellMismatchMessage() const override {
        return "ValidatingTextField needs a ValidatingTextFieldCell";
    }
    [[nodiscard]] bool acceptsCell(const Platform::Cell& cell) const override {
        return dynamic_cast<const ValidatingTextFieldCell*>(&cell) != nullptr;
    }

private:
    bool valid_ = true;
};

} // namespace Quenda
