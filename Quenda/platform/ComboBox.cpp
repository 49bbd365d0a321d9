/*
 * Keeps a combo box's list and selection in its cell, turns the selected object value into the
 * text the field shows, and posts the list's notifications. The box reaches its items through
 * comboBoxCell(), so with another kind of cell the list reads as empty and adding or selecting
 * does nothing. Popping up and dismissing only flip a flag around their notifications.
 */
#include "Quenda/platform/ComboBox.hpp"

#include "Quenda/Color.hpp"
#include "Quenda/platform/AttributedString.hpp"
#include "Quenda/platform/NotificationCenter.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace Quenda::Platform {

namespace {

constexpr double buttonWidth = 18;

[[nodiscard]] FontRef fontOrSystem(const FontRef& font) {
    return font ? font : Font::systemFont(0);
}

// Whole numbers lose their decimal part: "12.0" becomes "12", while "12.5" stays as it is.
[[nodiscard]] std::string shownText(double number) {
    const std::string text = doubleDescription(number);
    return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

} // namespace

std::optional<double> numberValue(const std::any& value) {
    // any_cast matches only the exact stored type and converts nothing, so each number type needs
    // its own test; a bool or a string falls through to none.
    if (const auto* d = std::any_cast<double>(&value))
        return *d;
    if (const auto* f = std::any_cast<float>(&value))
        return *f;
    if (const auto* i = std::any_cast<int>(&value))
        return *i;
    if (const auto* l = std::any_cast<long>(&value))
        return static_cast<double>(*l);
    if (const auto* ll = std::any_cast<long long>(&value))
        return static_cast<double>(*ll);
    if (const auto* u = std::any_cast<unsigned>(&value))
        return *u;
    if (const auto* ul = std::any_cast<unsigned long>(&value))
        return static_cast<double>(*ul);
    if (const auto* ull = std::any_cast<unsigned long long>(&value))
        return static_cast<double>(*ull);
    return std::nullopt;
}

Rect ComboBoxCell::titleRect(const Rect& bounds) const {
    const Rect b = bounds.standardized();
    // Bounds of 120 by 22 at the origin give a text area at (2, 3) of 100 by 16; bounds too small
    // for the margins give a zero size, not a negative one.
    return {{b.minX() + 2, b.minY() + 3}, {std::max(0.0, b.width() - 2 - buttonWidth), std::max(0.0, b.height() - 6)}};
}

Size ComboBoxCell::cellSize() const {
    const Size text = fontOrSystem(font)->measure(stringValue);
    const double height = std::ceil(fontOrSystem(font)->lineHeight()) + 6;
    // The negative width also makes Control::sizeToFit leave the frame alone, height included.
    if (isEditable)
        return {-1, height};
    return {std::ceil(text.width) + 2 + buttonWidth, height};
}

void ComboBoxCell::drawInterior(const Rect& frame, View&) {
    if (stringValue.empty())
        return;
    const AttributedString text{stringValue, fontOrSystem(font), SystemColors::controlText(),
                                {NSTextAlignment::left, NSLineBreakMode::byTruncatingTail}};
    text.draw(frame);
}

void ComboBox::addItem(std::any value) {
    if (const auto c = comboBoxCell())
        c->items.push_back(std::move(value));
}

std::size_t ComboBox::numberOfItems() const {
    const auto c = comboBoxCell();
    return c ? c->items.size() : 0;
}

std::any ComboBox::itemObjectValue(std::ptrdiff_t index) const {
    const auto c = comboBoxCell();
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (!c || index < 0 || static_cast<std::size_t>(index) >= c->items.size())
        return {};
    return c->items[static_cast<std::size_t>(index)];
}

std::ptrdiff_t ComboBox::indexOfSelectedItem() const {
    const auto c = comboBoxCell();
    return c ? c->selectedIndex : -1;
}

void ComboBox::selectItem(std::ptrdiff_t index) {
    const auto c = comboBoxCell();
    if (!c)
        return;
    const std::any value = itemObjectValue(index);
    // An index outside the list and an item that holds no value both come back empty, so either
    // one deselects.
    c->selectedIndex = value.has_value() ? index : -1;
    // A value that is neither text nor a number leaves the shown string unchanged.
    if (const auto* text = std::any_cast<std::string>(&value))
        setStringValue(*text);
    else if (const auto number = numberValue(value))
        setStringValue(shownText(*number));
    NotificationCenter::defaultCenter().post(comboBoxSelectionDidChangeNotification, this);
}

void ComboBox::popUp() {
    if (shown_)
        return;
    // Posted before the flag changes, so observers still see the list as hidden; dismiss()
    // likewise posts while it counts as shown.
    NotificationCenter::defaultCenter().post(comboBoxWillPopUpNotification, this);
    shown_ = true;
}

void ComboBox::dismiss() {
    if (!shown_)
        return;
    NotificationCenter::defaultCenter().post(comboBoxWillDismissNotification, this);
    shown_ = false;
}

} // namespace Quenda::Platform
