#pragma once

// The kit's named fonts, colours and sizes, grouped by where they are used.
// Each font and colour is one object made on first read and kept; a member
// defined as another member holds that member's object. The members marked
// "new each read" build a fresh colour on every read.
//
//   const FontRef& font = Styles::Control::font();           // the 10-point regular system font
//   const ColorRef& grey = Styles::Control::textColor();      // "Grey 85%"
//   ColorRef fresh = Styles::TableView::selectedRowBackgroundColor();   // new each read

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Font.hpp"

namespace Quenda::Styles {

using Platform::FontRef;

// Values of the application's own layouts; the kit reads none of them.
struct WelcomeHeadings {
    static constexpr double titleFontSize = 32;
    static constexpr double subtitleFontSize = 12;
};
struct CustomTags {
    static constexpr double rowHeight = 24;
};
struct Layout {
    static constexpr double toolbarHeight = 24;
    static constexpr Size minimumIconSize{76, 83};
};

struct BaseStyles {
    [[nodiscard]] static const FontRef& font10();
    [[nodiscard]] static const FontRef& monospacedDigitFont10();
    [[nodiscard]] static const FontRef& mediumFont10();
    [[nodiscard]] static const FontRef& mediumFont12();
    [[nodiscard]] static const FontRef& font12();
    [[nodiscard]] static const FontRef& mediumFont14();
    [[nodiscard]] static const FontRef& mediumFont20();
    static constexpr double cornerRadius = 3;
};

struct Control {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const ColorRef& textBackgroundColor();
    [[nodiscard]] static const ColorRef& disabledTextColor();
    [[nodiscard]] static const ColorRef& disabledBackgroundColor();
    [[nodiscard]] static const ColorRef& invalidTextColor();
    [[nodiscard]] static const ColorRef& invalidBackgroundColor();
    [[nodiscard]] static const ColorRef& highlightedTextColor();
    [[nodiscard]] static const ColorRef& highlightedBackgroundColor();
    [[nodiscard]] static const ColorRef& placeholderTextColor();
    [[nodiscard]] static const ColorRef& placeholderBackground();
    [[nodiscard]] static const ColorRef& selectedTextColor();
    [[nodiscard]] static const ColorRef& invalidFocusRingColor();
};

struct ScrollView {
    [[nodiscard]] static const ColorRef& backgroundColor();
};

struct OutlineHeader {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
};

struct OutlineRow {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const ColorRef& backgroundColor();
};

struct TableView {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    // New each read.
    [[nodiscard]] static ColorRef selectedRowBackgroundColor();
    [[nodiscard]] static const ColorRef& rowBackgroundColor();
};

struct TableHeader {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const ColorRef& backgroundColor();
};

struct TableRow {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const FontRef& selectedFont();
    [[nodiscard]] static const ColorRef& selectedTextColor();
};

struct TableGroupRow {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const FontRef& selectedFont();
    [[nodiscard]] static const ColorRef& selectedTextColor();
};

struct Label {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    // The value colour of "Grey 60%" that declarative views use.
    [[nodiscard]] static const Color& swiftUITextColor();
    [[nodiscard]] static const ColorRef& disabledTextColor();
};

struct TextInput {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const ColorRef& textBackgroundColor();
    [[nodiscard]] static const ColorRef& disabledTextColor();
    [[nodiscard]] static const ColorRef& disabledBackgroundColor();
    [[nodiscard]] static const ColorRef& invalidTextColor();
    [[nodiscard]] static const ColorRef& invalidBackgroundColor();
    [[nodiscard]] static const ColorRef& accentedTextColor();
    [[nodiscard]] static const ColorRef& accentedIconTintColor();
    [[nodiscard]] static const ColorRef& highlightedTextColor();
    [[nodiscard]] static const ColorRef& highlightedBackgroundColor();
    [[nodiscard]] static const ColorRef& placeholderTextColor();
    [[nodiscard]] static const ColorRef& accentColor();
    [[nodiscard]] static const ColorRef& placeholderBackground();
    [[nodiscard]] static const ColorRef& selectedTextColor();
    // New each read.
    [[nodiscard]] static ColorRef selectedBackgroundColor();
};

struct PropertiesTab {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
    [[nodiscard]] static const ColorRef& selectedTextColor();
    [[nodiscard]] static const ColorRef& highlightedTextColor();
};

struct CanvasInfo {
    [[nodiscard]] static const FontRef& font();
    [[nodiscard]] static const ColorRef& textColor();
};

struct Window {
    [[nodiscard]] static const ColorRef& backgroundColor();
    [[nodiscard]] static const ColorRef& secondaryBackgroundColor();
};

// A new "Highlight/System" colour on every read.
[[nodiscard]] ColorRef selectionHighlightColor();

} // namespace Quenda::Styles
