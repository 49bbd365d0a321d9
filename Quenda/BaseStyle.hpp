#pragma once

// The root of the style class tree and the base of every control style, the
// per-state image lookup and colour selectors, and the interfaces that bind
// a view or cell to its style (`Style`, `StyledView`, `StyledControl`).
//
//   auto style = std::make_shared<ControlStyle>();
//   ImageTable table{{StyledControlState::default_, a}, {StyledControlState::on, b}};
//   style->imageFor(StyledControlState::default_ | StyledControlState::on, table);   // b
//   style->textColorFor(StyledControlState::disabled);   // disabledTextColor()
//
// Every field has a virtual reader and writer; the selectors read through
// the readers, so a subclass that answers another value is seen there too.
// Style objects are shared and mutable: a change reaches every view that
// draws with the object.

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/StyledControlState.hpp"
#include "Quenda/platform/Font.hpp"
#include "Quenda/platform/Image.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Quenda {

// A per-state table of images, walked from the lowest raw value.
using ImageTable = std::map<StyledControlState, Platform::ImageRef>;

// The raw view background styles.
enum class BackgroundStyle : int { normal = 0, emphasized = 1, raised = 2, lowered = 3 };

// Image resizing of declarative views.
enum class SwiftUIResizingMode { tile, stretch };

// The dark appearance's name.
inline constexpr const char* darkAquaAppearanceName = "NSAppearanceNameDarkAqua";

// A table that holds nothing until first read or written; a first read
// stores what `make` gives (an empty table without one).
class LazyImageTable {
public:
    [[nodiscard]] const ImageTable& read(const std::function<ImageTable()>& make = {}) const {
        if (!table_)
            table_ = make ? make() : ImageTable{};
        return *table_;
    }
    void write(ImageTable table) { table_ = std::move(table); }

private:
    mutable std::optional<ImageTable> table_;
};

// A field with a virtual reader and writer.
#define QUENDA_STYLE_FIELD(Type, name, setter)                     \
public:                                                            \
    [[nodiscard]] virtual Type name() const { return name##_; }    \
    virtual void setter(Type value) { name##_ = std::move(value); } \
                                                                   \
private:                                                           \
    Type name##_ {}

class Style {
public:
    virtual ~Style() = default;
    [[nodiscard]] virtual std::optional<std::string> appearanceName() const = 0;
    [[nodiscard]] virtual BackgroundStyle backgroundStyle() const = 0;
    [[nodiscard]] virtual BackgroundStyle interiorBackgroundStyle() const = 0;
    [[nodiscard]] virtual ColorRef backgroundColor() const = 0;
    // The image of the table that best fits the state, or none.
    [[nodiscard]] virtual Platform::ImageRef imageFor(StyledControlState state, const ImageTable& table) const = 0;
};

class BaseStyle : public Style {
    QUENDA_STYLE_FIELD(std::optional<std::string>, appearanceName, setAppearanceName);
    QUENDA_STYLE_FIELD(BackgroundStyle, backgroundStyle, setBackgroundStyle);
    QUENDA_STYLE_FIELD(BackgroundStyle, interiorBackgroundStyle, setInteriorBackgroundStyle);
    QUENDA_STYLE_FIELD(bool, opaque, setOpaque);
    QUENDA_STYLE_FIELD(ColorRef, backgroundColor, setBackgroundColor);

public:
    // The dark appearance, emphasized backgrounds, not opaque, the
    // "Background/Normal" colour.
    BaseStyle();

    // An exact entry; else, among the keys that are subsets of the state,
    // the most specific (the lowest raw value among equals); else the entry
    // of `default`; none for an empty table.
    [[nodiscard]] Platform::ImageRef imageFor(StyledControlState state, const ImageTable& table) const override;
};

class ControlStyle : public BaseStyle {
    QUENDA_STYLE_FIELD(Platform::FontRef, font, setFont);
    QUENDA_STYLE_FIELD(ColorRef, textColor, setTextColor);
    QUENDA_STYLE_FIELD(ColorRef, textBackgroundColor, setTextBackgroundColor);
    QUENDA_STYLE_FIELD(Platform::FontRef, selectedFont, setSelectedFont);
    QUENDA_STYLE_FIELD(ColorRef, selectedTextColor, setSelectedTextColor);
    QUENDA_STYLE_FIELD(ColorRef, selectedBackgroundColor, setSelectedBackgroundColor);
    QUENDA_STYLE_FIELD(ColorRef, disabledTextColor, setDisabledTextColor);
    QUENDA_STYLE_FIELD(ColorRef, disabledBackgroundColor, setDisabledBackgroundColor);
    QUENDA_STYLE_FIELD(ColorRef, highlightedTextColor, setHighlightedTextColor);
    QUENDA_STYLE_FIELD(ColorRef, highlightedBackgroundColor, setHighlightedBackgroundColor);
    QUENDA_STYLE_FIELD(ColorRef, invalidTextColor, setInvalidTextColor);
    QUENDA_STYLE_FIELD(ColorRef, invalidBackgroundColor, setInvalidBackgroundColor);

public:
    // Unset until first read or written; a read of an unset table stores an
    // empty one.
    [[nodiscard]] virtual ImageTable bezelImages() const { return bezelImages_.read(); }
    virtual void setBezelImages(ImageTable table) { bezelImages_.write(std::move(table)); }
    void changeBezelImages(const std::function<void(ImageTable&)>& change);

    QUENDA_STYLE_FIELD(EdgeInsets, bezelImageCapInsets, setBezelImageCapInsets);
    QUENDA_STYLE_FIELD(Platform::ImageResizingMode, bezelImageResizingMode, setBezelImageResizingMode);

public:
    [[nodiscard]] virtual ImageTable swiftUIBezelImages() const { return swiftUIBezelImages_.read(); }
    virtual void setSwiftUIBezelImages(ImageTable table) { swiftUIBezelImages_.write(std::move(table)); }

    QUENDA_STYLE_FIELD(EdgeInsets, swiftUIBezelImageCapInsets, setSwiftUIBezelImageCapInsets);
    QUENDA_STYLE_FIELD(SwiftUIResizingMode, swiftUIBezelImageResizingMode, setSwiftUIBezelImageResizingMode);
    QUENDA_STYLE_FIELD(EdgeInsets, alignmentRectInsets, setAlignmentRectInsets);
    QUENDA_STYLE_FIELD(EdgeInsets, edgeInsets, setEdgeInsets);
    QUENDA_STYLE_FIELD(ColorRef, focusRingColor, setFocusRingColor);
    QUENDA_STYLE_FIELD(ColorRef, invalidFocusRingColor, setInvalidFocusRingColor);

public:
    // The defaults of the control style constants.
    ControlStyle();

    // The invalid ring colour for an invalid state, else the ring colour.
    [[nodiscard]] virtual ColorRef focusRingColorFor(StyledControlState state) const;
    // Disabled, invalid, selected, then highlighted/on/mixed, else plain.
    [[nodiscard]] virtual ColorRef textColorFor(StyledControlState state) const;
    // Invalid, highlighted/on/mixed, selected, disabled, else the base
    // background colour.
    [[nodiscard]] virtual ColorRef backgroundColorFor(StyledControlState state) const;
    // The bezel table's image for the state, or none.
    [[nodiscard]] virtual Platform::ImageRef bezelImageFor(StyledControlState state) const;

private:
    LazyImageTable bezelImages_;
    LazyImageTable swiftUIBezelImages_;
};

// A view or cell with a style class: `style` answers the object of the
// dynamic class, so a subclass may answer another object.
template <typename ViewStyle>
class StyledView {
public:
    virtual ~StyledView() = default;
    [[nodiscard]] virtual std::shared_ptr<ViewStyle> style() const = 0;
};

// A styled view with a control state, and the style's answers for it.
template <typename ViewStyle>
class StyledControl : public StyledView<ViewStyle> {
public:
    [[nodiscard]] virtual StyledControlState controlState() const = 0;

    [[nodiscard]] ColorRef currentTextColor() const { return this->style()->textColorFor(controlState()); }
    [[nodiscard]] ColorRef currentBackgroundColor() const { return this->style()->backgroundColorFor(controlState()); }
    [[nodiscard]] ColorRef currentFocusRingColor() const { return this->style()->focusRingColorFor(controlState()); }
    [[nodiscard]] Platform::ImageRef currentBezelImage() const { return this->style()->bezelImageFor(controlState()); }
    [[nodiscard]] Platform::ImageRef currentButtonImage() const
        requires requires(const ViewStyle& s) { s.buttonImageFor(StyledControlState{}); }
    {
        return this->style()->buttonImageFor(controlState());
    }
    [[nodiscard]] ColorRef currentRowBackgroundColor() const
        requires requires(const ViewStyle& s) { s.rowBackgroundColorFor(StyledControlState{}); }
    {
        return this->style()->rowBackgroundColorFor(controlState());
    }
    [[nodiscard]] Platform::ImageRef currentBarImage() const
        requires requires(const ViewStyle& s) { s.barImageFor(StyledControlState{}); }
    {
        return this->style()->barImageFor(controlState());
    }
    [[nodiscard]] Platform::ImageRef currentKnobImage() const
        requires requires(const ViewStyle& s) { s.knobImageFor(StyledControlState{}); }
    {
        return this->style()->knobImageFor(controlState());
    }
};

} // namespace Quenda
