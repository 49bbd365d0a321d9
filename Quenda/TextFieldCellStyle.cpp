/*
 * Builds the default look of text fields and labels out of shared constants and named images. The
 * base constructor sets a full set of colours, insets and images, and each subclass constructor
 * then runs after it and overrides what differs. Anything a subclass leaves out therefore keeps
 * the text input value. Label styles finish through one helper that strips the field's frame.
 */
#include "Quenda/TextFieldCellStyle.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"

namespace Quenda {

namespace {

using State = StyledControlState;
namespace Images = ImageResources;

// The field table with its own default image.
[[nodiscard]] ImageTable fieldTable(const ImageResource& normal) {
    // Focused and invalid together have an entry of their own with the error image, so an invalid
    // field looks the same with or without focus.
    return {{State::default_, makeImage(normal)},
            {State::focused | State::invalid, makeImage(Images::quiTextfieldError())},
            {State::focused, makeImage(Images::quiTextfieldFocus())},
            {State::invalid, makeImage(Images::quiTextfieldError())}};
}

// What the label styles share: no cap insets, no padding, no images.
void makeLabel(TextFieldCellStyle& style) {
    // Edge and alignment insets are not touched here, so labels keep the base's 2 on every side
    // unless they set their own.
    style.setBezelImageCapInsets({});
    style.setPadding({});
    style.setBezelImages({});
}

} // namespace

TextFieldCellStyle::TextFieldCellStyle() {
    setPlaceholderTextColor(Styles::TextInput::placeholderTextColor());
    setPlaceholderBackground(Styles::TextInput::placeholderBackground());
    setPadding({2, 6, 2, 6});
    setFont(Styles::TextInput::font());
    setTextColor(Styles::TextInput::textColor());
    setTextBackgroundColor(Styles::TextInput::textBackgroundColor());
    setSelectedTextColor(Styles::TextInput::selectedTextColor());
    setSelectedBackgroundColor(Styles::TextInput::selectedBackgroundColor());
    setDisabledTextColor(Styles::TextInput::disabledTextColor());
    setDisabledBackgroundColor(Styles::TextInput::disabledBackgroundColor());
    setHighlightedTextColor(Styles::TextInput::highlightedTextColor());
    setHighlightedBackgroundColor(Styles::TextInput::highlightedBackgroundColor());
    setInvalidTextColor(Styles::TextInput::invalidTextColor());
    setInvalidBackgroundColor(Styles::TextInput::invalidBackgroundColor());
    setAlignmentRectInsets({2, 2, 2, 2});
    setEdgeInsets({2, 2, 2, 2});
    // The label styles clear this table again and the other subclasses replace it, so a new state
    // image added here does not reach them unless it goes into the shared table function.
    setBezelImages(fieldTable(Images::quiTextfield()));
}

HeaderTextFieldStyle::HeaderTextFieldStyle() {
    // Differs from the base in the default image alone; focus and error images come from the same
    // function.
    setBezelImages(fieldTable(Images::quiTextfieldTableheader()));
}

SearchFieldCellStyle::SearchFieldCellStyle() {
    // Replaces the whole table, so no invalid entry remains; the invalid text and background
    // colours are still inherited.
    setBezelImages({{State::default_, makeImage(Images::quiSearchfield())},
                    {State::focused, makeImage(Images::quiSearchfieldFocus())}});
}

TextLabelCellStyle::TextLabelCellStyle() {
    setFont(Styles::Label::font());
    setTextColor(Styles::Label::textColor());
    setDisabledTextColor(Styles::Label::disabledTextColor());
    makeLabel(*this);
}

// Sets no disabled colour, so a disabled row label keeps the one from text input, unlike the plain
// label above.
TableRowLabelCellStyle::TableRowLabelCellStyle() {
    setFont(Styles::TableRow::font());
    setSelectedFont(Styles::TableRow::selectedFont());
    setTextColor(Styles::TableRow::textColor());
    makeLabel(*this);
}

TableGroupLabelCellStyle::TableGroupLabelCellStyle() {
    setFont(Styles::TableGroupRow::font());
    setSelectedFont(Styles::TableGroupRow::selectedFont());
    setTextColor(Styles::TableGroupRow::textColor());
    makeLabel(*this);
    // Replaces the inherited 2, 2, 2, 2, dropping the first and third insets to 0.
    setAlignmentRectInsets({0, 2, 0, 2});
}

} // namespace Quenda
