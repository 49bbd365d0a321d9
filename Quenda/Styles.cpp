/*
 * Defines the palette and fonts that controls, tables, text inputs and windows read by name. Two
 * macros turn each table entry into an accessor whose value is built on the first call and then
 * returned by reference. Fonts are chained: the entries of the other groups call a BaseStyles
 * member, so changing one base font reaches each group that borrows it. The few colours written
 * out as functions returning by value stand outside this scheme and are rebuilt on each call.
 */
#include "Quenda/Styles.hpp"

#include "Quenda/NamedAssets.hpp"

namespace Quenda::Styles {

using Platform::Font;

namespace {

// Function-local statics give the once-only guard of each member.
#define QUENDA_FONT(owner, member, expression)   \
    const FontRef& owner::member() {             \
        static const FontRef value = expression; \
        return value;                            \
    }
// The expression runs inside the function on its first call, so an entry may name another entry in
// any order without depending on static initialisation order. Entries must not form a cycle, since
// re-entering a static's initialiser is undefined behaviour. Commas inside parentheses are fine in
// the expression, as in withAlpha(..., 0.9), but a comma inside bare braces would split the macro
// argument.
#define QUENDA_COLOR(owner, member, expression)   \
    const ColorRef& owner::member() {             \
        static const ColorRef value = expression; \
        return value;                             \
    }

// Makes a reference from a colour resource on each call. Keeping a single object is the job of the
// static in QUENDA_COLOR, so a direct caller gets the result of a new makeColorRef call.
[[nodiscard]] ColorRef asset(const ColorResource& resource) {
    return makeColorRef(resource);
}

} // namespace

// The base fonts are the only ones built from the system font directly. font10 is borrowed by
// Control, TableGroupRow, Label, TextInput and CanvasInfo, so a new size here changes all five.
QUENDA_FONT(BaseStyles, font10, Font::systemFont(10, Font::regular))
QUENDA_FONT(BaseStyles, monospacedDigitFont10, Font::monospacedDigitSystemFont(10, Font::regular))
QUENDA_FONT(BaseStyles, mediumFont10, Font::systemFont(10, Font::medium))
QUENDA_FONT(BaseStyles, mediumFont12, Font::systemFont(12, Font::medium))
QUENDA_FONT(BaseStyles, font12, Font::systemFont(12))
QUENDA_FONT(BaseStyles, mediumFont14, Font::systemFont(14, Font::medium))
QUENDA_FONT(BaseStyles, mediumFont20, Font::systemFont(20, Font::medium))

QUENDA_FONT(Control, font, BaseStyles::font10())
QUENDA_COLOR(Control, textColor, asset(ColorResources::grey85()))
QUENDA_COLOR(Control, textBackgroundColor, SystemColors::clear())
QUENDA_COLOR(Control, disabledTextColor, asset(ColorResources::grey40()))
QUENDA_COLOR(Control, disabledBackgroundColor, SystemColors::clear())
QUENDA_COLOR(Control, invalidTextColor, asset(ColorResources::grey100()))
QUENDA_COLOR(Control, invalidBackgroundColor, asset(ColorResources::error()))
QUENDA_COLOR(Control, highlightedTextColor, asset(ColorResources::grey50()))
QUENDA_COLOR(Control, highlightedBackgroundColor, SystemColors::clear())
QUENDA_COLOR(Control, placeholderTextColor, asset(ColorResources::grey20()))
QUENDA_COLOR(Control, placeholderBackground, SystemColors::clear())
QUENDA_COLOR(Control, selectedTextColor, asset(ColorResources::grey100()))
QUENDA_COLOR(Control, invalidFocusRingColor, asset(ColorResources::error()))

QUENDA_COLOR(ScrollView, backgroundColor, asset(ColorResources::backgroundDarker()))

QUENDA_FONT(OutlineHeader, font, BaseStyles::mediumFont12())
QUENDA_COLOR(OutlineHeader, textColor, asset(ColorResources::grey50()))

QUENDA_FONT(OutlineRow, font, BaseStyles::monospacedDigitFont10())
QUENDA_COLOR(OutlineRow, textColor, asset(ColorResources::grey85()))
QUENDA_COLOR(OutlineRow, backgroundColor, asset(ColorResources::backgroundDarker()))

QUENDA_FONT(TableView, font, BaseStyles::mediumFont10())
QUENDA_COLOR(TableView, textColor, asset(ColorResources::grey100()))
ColorRef TableView::selectedRowBackgroundColor() {
    // Returned by value with no static behind it, so a caller that needs the same object twice
    // must keep the one it got.
    return asset(ColorResources::highlightSystem());
}
// Names the same resource as the ScrollView and OutlineRow backgrounds but has its own static.
// Pointing this entry at another resource leaves those two as they are.
QUENDA_COLOR(TableView, rowBackgroundColor, asset(ColorResources::backgroundDarker()))

QUENDA_FONT(TableHeader, font, BaseStyles::mediumFont12())
QUENDA_COLOR(TableHeader, textColor, asset(ColorResources::grey50()))
QUENDA_COLOR(TableHeader, backgroundColor, asset(ColorResources::backgroundDarkest()))

QUENDA_FONT(TableRow, font, BaseStyles::monospacedDigitFont10())
QUENDA_COLOR(TableRow, textColor, asset(ColorResources::grey70()))
QUENDA_FONT(TableRow, selectedFont, BaseStyles::mediumFont10())
QUENDA_COLOR(TableRow, selectedTextColor, asset(ColorResources::grey100()))

QUENDA_FONT(TableGroupRow, font, BaseStyles::font10())
QUENDA_COLOR(TableGroupRow, textColor, asset(ColorResources::grey50()))
QUENDA_FONT(TableGroupRow, selectedFont, BaseStyles::mediumFont10())
QUENDA_COLOR(TableGroupRow, selectedTextColor, asset(ColorResources::grey100()))

QUENDA_FONT(Label, font, BaseStyles::font10())
QUENDA_COLOR(Label, textColor, asset(ColorResources::grey60()))
const Color& Label::swiftUITextColor() {
    // Built from the same resource as Label::textColor but held as a plain Color instead of a
    // reference. The two are separate entries, so a change of grey has to be made in both to keep
    // them equal.
    static const Color value = makeColor(ColorResources::grey60());
    return value;
}
QUENDA_COLOR(Label, disabledTextColor, asset(ColorResources::grey30()))

QUENDA_FONT(TextInput, font, BaseStyles::font10())
QUENDA_COLOR(TextInput, textColor, asset(ColorResources::grey85()))
QUENDA_COLOR(TextInput, textBackgroundColor, SystemColors::clear())
QUENDA_COLOR(TextInput, disabledTextColor, asset(ColorResources::grey40()))
QUENDA_COLOR(TextInput, disabledBackgroundColor, SystemColors::clear())
QUENDA_COLOR(TextInput, invalidTextColor, asset(ColorResources::error()))
QUENDA_COLOR(TextInput, invalidBackgroundColor, asset(ColorResources::error()))
QUENDA_COLOR(TextInput, accentedTextColor, withAlpha(SystemColors::white(), 0.9))
QUENDA_COLOR(TextInput, accentedIconTintColor, asset(ColorResources::tarvoBlue()))
QUENDA_COLOR(TextInput, highlightedTextColor, asset(ColorResources::grey100()))
QUENDA_COLOR(TextInput, highlightedBackgroundColor, SystemColors::clear())
QUENDA_COLOR(TextInput, placeholderTextColor, asset(ColorResources::grey50()))
QUENDA_COLOR(TextInput, accentColor, asset(ColorResources::tarvoBlue()))
QUENDA_COLOR(TextInput, placeholderBackground, SystemColors::clear())
QUENDA_COLOR(TextInput, selectedTextColor, asset(ColorResources::grey100()))
ColorRef TextInput::selectedBackgroundColor() {
    // Shares its resource with TableView's selected row and selectionHighlightColor(), so the
    // three selection colours agree as long as all of them name it.
    return asset(ColorResources::highlightSystem());
}

// The font is the one OutlineHeader and TableHeader use. The greys tell the states apart: 70 for a
// normal tab, 85 for a selected one, 50 for a highlighted one.
QUENDA_FONT(PropertiesTab, font, BaseStyles::mediumFont12())
QUENDA_COLOR(PropertiesTab, textColor, asset(ColorResources::grey70()))
QUENDA_COLOR(PropertiesTab, selectedTextColor, asset(ColorResources::grey85()))
QUENDA_COLOR(PropertiesTab, highlightedTextColor, asset(ColorResources::grey50()))

QUENDA_FONT(CanvasInfo, font, BaseStyles::font10())
QUENDA_COLOR(CanvasInfo, textColor, asset(ColorResources::grey85()))

QUENDA_COLOR(Window, backgroundColor, asset(ColorResources::backgroundNormal()))
QUENDA_COLOR(Window, secondaryBackgroundColor, asset(ColorResources::backgroundNormal()))

ColorRef selectionHighlightColor() {
    // A free function for callers outside the groups above; like the two members with this
    // resource, it keeps nothing between calls.
    return asset(ColorResources::highlightSystem());
}

#undef QUENDA_FONT
#undef QUENDA_COLOR

} // namespace Quenda::Styles
