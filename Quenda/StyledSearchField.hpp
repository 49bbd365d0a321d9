#pragma once

// The kit's search field: its cell draws the stretched bezel image of the
// shared search field style (or of a plain text field style without the
// search icon), lays the search text and placeholder out and draws them
// itself in the style's font and colours, leaves room for the search icon
// at the left and stops the text 2 points past the cancel button's left
// edge, centres the text vertically when asked, and makes the field editor
// transparent and coloured from the style. The field draws the kit's ring.
//
//   auto field = StyledSearchField::make("Search", Styles::TextInput::font(), true);
//   field->setStringValue("leaf");       // drawn in the state's text colour
//
// The field's cell is always a styled search field cell: another one stops
// the program.

#include "Quenda/Selectable.hpp"
#include "Quenda/TextFieldCellStyle.hpp"
#include "Quenda/platform/SearchField.hpp"

#include <optional>
#include <string>

namespace Quenda {

class StyledSearchFieldCell : public Platform::SearchFieldCell, public StyledControl<SearchFieldCellStyle> {
public:
    // The five fields at their defaults, no focus ring, the style applied.
    StyledSearchFieldCell();

    // The one search field style, made on first use.
    [[nodiscard]] static std::shared_ptr<SearchFieldCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<SearchFieldCellStyle> style() const override { return classStyle(); }
    // The cell rule: default, on, mixed, disabled, highlighted.
    [[nodiscard]] StyledControlState controlState() const override;

    bool showsSearchIcon = true;
    bool verticallyCenter = true;
    std::optional<std::string> internalPlaceholderString;
    bool isBeingEdited = false;
    bool isBeingSelected = false;

    // The search style's bezel image for the state; without the search
    // icon, a new text field style's.
    [[nodiscard]] Platform::ImageRef bezelImage() const;
    // The state's text colour, the style's background style, an image-only
    // search button.
    void applyStyle();
    // The text in the style's font, in the colour (else the state's), with
    // the cell's alignment and line breaking.
    [[nodiscard]] Platform::AttributedString attributedTitle(const std::string& text, const ColorRef& color) const;

    [[nodiscard]] std::optional<std::string> placeholderString() const override { return internalPlaceholderString; }
    // Kept here; a present one also becomes the attributed placeholder in
    // the placeholder colour.
    void setPlaceholderString(std::optional<std::string> placeholder) override;
    // The platform's, then the state's text colour.
    void setBackgroundStyle(int style) override;
    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(classStyle()->interiorBackgroundStyle()); }

    // From x = 18 (4 without the icon), to 2 past the cancel button when it
    // shows, centred vertically when asked, made integral.
    [[nodiscard]] Rect searchTextRect(const Rect& bounds) const override;
    [[nodiscard]] Rect drawingRect(const Rect& bounds) const override;
    // The bezel image stretched over the frame, then the interior.
    void drawWithFrame(const Rect& frame, Platform::View& view) override;
    // The text or placeholder (none while an editor is active), then the
    // cancel button while there is text; never the search button.
    void drawInterior(const Rect& frame, Platform::View& view) override;
    void editWithFrame(const Rect& frame, Platform::View& view, Platform::FieldEditor& editor,
                       const void* event) override;
    void selectWithFrame(const Rect& frame, Platform::View& view, Platform::FieldEditor& editor, std::size_t start,
                         std::size_t length) override;
    Platform::FieldEditor& setUpFieldEditorAttributes(Platform::FieldEditor& editor) override;
};

class StyledSearchField : public Platform::SearchField {
public:
    // Centred text; the bounds turned by -1 and +1 degree.
    explicit StyledSearchField(Rect frame = {});

    // A field of the class, set up as the kit's search fields are.
    template <typename Field = StyledSearchField>
    [[nodiscard]] static std::shared_ptr<Field> make(const std::optional<std::string>& placeholder,
                                                     const Platform::FontRef& font, bool showsSearchIcon) {
        auto field = std::make_shared<Field>(Rect{});
        field->setUp(placeholder, font, showsSearchIcon);
        return field;
    }

    [[nodiscard]] std::shared_ptr<StyledSearchFieldCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledSearchFieldCell>(cell());
    }

    [[nodiscard]] bool verticallyCenter() const noexcept { return verticallyCenter_; }
    // Stored, copied into the cell, drawn again.
    void setVerticallyCenter(bool centre);

    // A styled search field cell, or none (the old cell stays); another
    // class stops the program.
    void setCell(std::shared_ptr<Platform::Cell> cell) override;
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    // Bezeled with a bezel image: the larger of the platform's size and the
    // image's, less the alignment insets.
    [[nodiscard]] Size intrinsicContentSize() const override;
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() override {}
    void draw(const Rect& dirtyRect) override;

private:
    void setUp(const std::optional<std::string>& placeholder, const Platform::FontRef& font, bool showsSearchIcon);
    bool verticallyCenter_ = true;
};

} // namespace Quenda
