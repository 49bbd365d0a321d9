#pragma once

// The base of the kit's button family: a button whose cell draws its bezel
// from the per-state image of a style object, lays out its image and title
// with the style's insets, colours its title by state, and whose button
// draws the kit's own focus ring.
//
//   auto button = std::make_shared<StyledButton>(Rect{{0, 0}, {80, 24}}, 120.0);
//   button->setTitle("Apply");
//   button->setSelected(true);          // the selected state, drawn again
//
// Each cell class answers its own shared style object (`classStyle`), made
// on first use; a subclass changes its look by answering another one.
// Geometry is in the control view's coordinates.

#include "Quenda/ButtonCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/AttributedString.hpp"
#include "Quenda/platform/Control.hpp"

#include <optional>

namespace Quenda {

class StyledButtonCell : public Platform::ButtonCell, public StyledControl<ButtonCellStyle>, public Selectable {
public:
    // Not selected, the title centred vertically, no highlight mask.
    StyledButtonCell();

    // The shared style of exactly this class: the button bezel table, the
    // 10-point medium font, clear background, zero insets.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }

    // Default; on or mixed when the cell shows its state; disabled;
    // highlighted only when enabled; selected; invalid for a `Validating`
    // cell that is not valid.
    [[nodiscard]] StyledControlState controlState() const override;
    [[nodiscard]] bool isSelected() const override { return selected_; }
    void setSelected(bool selected) override { selected_ = selected; }
    bool verticallyCenterTitle = true;

    // The text in the style's font, in the colour (else the style's text
    // colour), centred and cut at the tail.
    [[nodiscard]] virtual Platform::AttributedString styledTitle(const std::string& text, const ColorRef& color) const;

    [[nodiscard]] Rect drawingRect(const Rect& bounds) const override;
    [[nodiscard]] Rect imageRect(const Rect& bounds) const override;
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The state's bezel image, tinted, stretched over the frame; half
    // opaque when disabled.
    void drawBezel(const Rect& frame, Platform::View& view) override;
    // The image, untinted, placed by the image scaling.
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
    // Only the text: in the style's font and the state's colour.
    Rect drawTitle(const Platform::AttributedString& title, const Rect& frame, Platform::View& view) override;
    [[nodiscard]] Rect focusRingMaskBounds(const Rect& frame, Platform::View& view) const override;
    void drawFocusRingMask(const Rect&, Platform::View&) override {}

private:
    bool selected_ = false;
};

class StyledButton : public Platform::Button, public Selectable {
public:
    // The button with its cell (a `StyledButtonCell` unless given); the
    // fixed width replaces the intrinsic width.
    explicit StyledButton(Rect frame = {}, std::optional<double> fixedWidth = std::nullopt,
                          std::shared_ptr<Platform::Cell> cell = std::make_shared<StyledButtonCell>());

    // The cell as a styled button cell; none for another cell.
    [[nodiscard]] std::shared_ptr<StyledButtonCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledButtonCell>(cell());
    }

    std::optional<double> fixedWidth;
    // A styled cell never changes its look when pressed (no highlight mask).
    virtual void setUp();

    // The cell's flag (false for another cell); writing redraws.
    [[nodiscard]] bool isSelected() const override;
    void setSelected(bool selected) override;

    // The insets of the base cell class's style for a styled cell.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    // The platform's size with the fixed width; bordered, sized to the
    // state's bezel image less the alignment insets.
    [[nodiscard]] Size intrinsicContentSize() const override;
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() override {}
    // The platform's drawing, then the kit's ring in the key window.
    void draw(const Rect& dirtyRect) override;

protected:
    // The platform's intrinsic size with the fixed width applied.
    [[nodiscard]] Size baseIntrinsicSize() const;
};

// The kit's focus ring of a control whose style answers ring colours for a
// state: the colour, and the colour at 0.3 as fill, when the control shows
// its ring.
void drawStyledFocusRing(const Platform::Control& control, const ColorRef& ringColor);

} // namespace Quenda
