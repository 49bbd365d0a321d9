#pragma once

// The cell of a text field: its text colour and background, placeholder
// (plain and attributed), alignment and line breaking, the flags of its
// editing and sending, bezel style, focus-ring type, control size and
// background style, and the attributed form of its string value.
//
//   auto cell = std::make_shared<TextFieldCell>();
//   cell->setPlaceholderString("Search");
//   Size s = cell->attributedStringValue().size();

#include "Quenda/Color.hpp"
#include "Quenda/platform/AttributedString.hpp"
#include "Quenda/platform/Cell.hpp"

#include <optional>
#include <string>

namespace Quenda::Platform {

class TextFieldCell : public Cell {
public:
    // The raw bezel styles, focus-ring types and control sizes.
    static constexpr int squareBezel = 0;
    static constexpr int roundedBezel = 1;
    static constexpr int focusRingDefault = 0;
    static constexpr int focusRingNone = 1;
    static constexpr int focusRingExterior = 2;
    static constexpr int regularSize = 0;
    static constexpr int smallSize = 1;
    static constexpr int miniSize = 2;

    ColorRef textColor = SystemColors::controlText();
    ColorRef backgroundColor;
    bool drawsBackground = false;
    NSTextAlignment alignment = NSTextAlignment::left;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byClipping;
    bool usesSingleLineMode = false;
    bool sendsActionOnEndEditing = false;
    bool truncatesLastVisibleLine = false;
    bool allowsDefaultTighteningForTruncation = false;
    int bezelStyle = squareBezel;
    int focusRingType = focusRingDefault;
    int controlSize = regularSize;

    [[nodiscard]] virtual std::optional<std::string> placeholderString() const { return placeholder_; }
    virtual void setPlaceholderString(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
    [[nodiscard]] const std::optional<AttributedString>& placeholderAttributedString() const noexcept {
        return attributedPlaceholder_;
    }
    void setPlaceholderAttributedString(std::optional<AttributedString> placeholder) {
        attributedPlaceholder_ = std::move(placeholder);
    }
    // The raw background style (normal 0).
    [[nodiscard]] virtual int backgroundStyle() const { return backgroundStyle_; }
    virtual void setBackgroundStyle(int style) { backgroundStyle_ = style; }

    // The attributed text last set while the string value is still its
    // text; else the string value in the cell's font (the system font
    // without one), text colour, alignment and line breaking.
    [[nodiscard]] AttributedString attributedStringValue() const;
    // Keeps the text with its attributes; its text becomes the string value
    // and its font, when it has one, the cell's.
    void setAttributedStringValue(AttributedString value);
    // The title rectangle: the drawing rectangle of the bounds.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override { return drawingRect(bounds); }
    // The string value's size (an empty one a line high) and 2 points on
    // each side, 1 more above and below when bezeled or bordered.
    [[nodiscard]] Size cellSize() const override;
    // The frame while the field (or its field editor) is its window's first
    // responder; empty otherwise.
    [[nodiscard]] Rect focusRingMaskBounds(const Rect& frame, View& view) const override;
    // The string value (else the placeholder in grey) in the frame.
    void drawInterior(const Rect& frame, View& view) override;

private:
    std::optional<std::string> placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    std::optional<AttributedString> attributedValue_;
    int backgroundStyle_ = 0;
};

} // namespace Quenda::Platform
