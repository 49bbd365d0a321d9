#pragma once

// The kit's single-line text field. Its cell draws the stretched bezel
// image of its style for the control state (else its background colour),
// keeps the text inside the style's padding, centres it vertically when
// asked, draws the text and placeholder itself in the style's font and the
// state's colours, colours the field editor from the style and draws the
// kit's ring where the platform reports the focus ring. The field answers
// the layout questions (alignment insets, baselines, intrinsic size) and
// hands the selected flag to its cell.
//
//   auto field = View::make<StyledTextField>(Rect{{0, 0}, {100, 22}});
//   field->setBezeled(true);
//   field->setStringValue("12 pt");
//
// The field's cell is always a styled text field cell: another one stops
// the program with "StyledTextField needs a StyledTextFieldCell".

#include "Quenda/FirstResponderAwareTextField.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/TextFieldCellStyle.hpp"

#include <memory>
#include <string>

namespace Quenda {

class StyledTextFieldCell : public Platform::TextFieldCell, public StyledControl<TextFieldCellStyle>, public Selectable {
public:
    // No focus ring, the style applied.
    StyledTextFieldCell();

    // The one text field style, made on first use.
    [[nodiscard]] static std::shared_ptr<TextFieldCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TextFieldCellStyle> style() const override { return classStyle(); }
    // The cell rule with the selected flag (and validity for a validating
    // cell); never focused.
    [[nodiscard]] StyledControlState controlState() const override;

    [[nodiscard]] bool isSelected() const override { return isSelected_; }
    // Stored; drawn at the next drawing.
    void setSelected(bool selected) override { isSelected_ = selected; }
    bool verticallyCenter = true;
    // True only while the platform places the field editor for editing or
    // for a selection.
    bool isBeingEdited = false;
    bool isBeingSelected = false;

    // The style's font, the state's text and background colours and the
    // style's background style into the cell. A subclass answering another
    // style calls it again once it is made.
    virtual void applyStyle();
    // The platform's, then the state's text colour.
    void setBackgroundStyle(int style) override;
    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(style()->interiorBackgroundStyle()); }
    // The text in the cell's font (else the style's), in the colour (none:
    // the state's), with the cell's alignment and line breaking.
    [[nodiscard]] virtual Platform::AttributedString attributedText(const std::string& text, const ColorRef& color) const;

    // The bounds inside the style's padding, made integral; the bounds
    // themselves while the editor is placed or when neither bezeled nor
    // bordered.
    [[nodiscard]] Rect drawingRect(const Rect& bounds) const override;
    // The platform's, centred on the text's height when asked.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // Bezel image (else background colour) when drawing a background, the
    // ring, then the interior.
    void drawWithFrame(const Rect& frame, Platform::View& view) override;
    // The text, else the placeholder in the placeholder colour; nothing
    // while an editor is active.
    void drawInterior(const Rect& frame, Platform::View& view) override;
    void editWithFrame(const Rect& frame, Platform::View& view, Platform::FieldEditor& editor,
                       const void* event) override;
    void selectWithFrame(const Rect& frame, Platform::View& view, Platform::FieldEditor& editor, std::size_t start,
                         std::size_t length) override;
    // The style's font and plain colours into the editor, no background.
    Platform::FieldEditor& setUpFieldEditorAttributes(Platform::FieldEditor& editor) override;

private:
    bool isSelected_ = false;
};

class StyledTextField : public FirstResponderAwareTextField, public Selectable {
public:
    // A styled text field cell, the bounds turned by -1 and +1 degree.
    explicit StyledTextField(Rect frame = {}, std::shared_ptr<Platform::Cell> cell = std::make_shared<StyledTextFieldCell>());
    StyledTextField(Rect frame, double verticalInset) : StyledTextField(frame) { this->verticalInset = verticalInset; }

    // Top and bottom alignment inset of a bezeled or bordered field.
    double verticalInset = 0;

    [[nodiscard]] std::shared_ptr<StyledTextFieldCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledTextFieldCell>(cell());
    }
    [[nodiscard]] bool verticallyCenter() const noexcept { return verticallyCenter_; }
    // Stored, copied into the cell, drawn again.
    void setVerticallyCenter(bool centre);
    // The cell's flag (false without a styled cell); no redraw.
    [[nodiscard]] bool isSelected() const override;
    void setSelected(bool selected) override;

    // A styled text field cell, or none (the old cell stays); another
    // class stops the program.
    void setCell(std::shared_ptr<Platform::Cell> cell) override;
    // Bezeled or bordered: top and bottom the vertical inset, 2 at the sides.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    [[nodiscard]] double firstBaselineOffsetFromTop() const;
    [[nodiscard]] double lastBaselineOffsetFromBottom() const;
    // Bezeled or bordered with a bezel image: at least the image's size.
    [[nodiscard]] Size intrinsicContentSize() const override;

protected:
    // The name of the field's class in the message of a wrong cell, and
    // whether a cell is of the class it needs.
    [[nodiscard]] virtual const char* cellMismatchMessage() const { return "StyledTextField needs a StyledTextFieldCell"; }
    [[nodiscard]] virtual bool acceptsCell(const Platform::Cell& cell) const {
        return dynamic_cast<const StyledTextFieldCell*>(&cell) != nullptr;
    }

private:
    bool verticallyCenter_ = true;
};

} // namespace Quenda
