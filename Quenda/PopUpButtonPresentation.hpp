#pragma once

// A pop-up button presenting the values of a type that describes its own
// menu (`MenuPresentable` with raw values): fill it and select a value,
// read the selected value back, keep it in step with a published value in
// both directions, show a fixed title with some items marked, and step the
// selection to the next or previous usable item — also as the actions
// "selectNextItem:" and "selectPreviousItem:" that every pop-up button
// performs once this kit is in use.
//
//   populate(*button, Shape{2});
//   std::optional<Shape> shown = selectedValue<Shape>(*button);
//   Quenda::bind(button, model.shape, model.shapePublisher, [&](Shape s) { model.shape = s; }, cancellables);

#include "Quenda/ControlActions.hpp"
#include "Quenda/MenuPresentable.hpp"
#include "Quenda/platform/Cancellable.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Operators.hpp"
#include "Quenda/platform/PopUpButton.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Quenda {

template <typename T>
concept PopUpPresentable = MenuPresentable<T> && HasRawValue<T> && std::equality_comparable<RawValueOf<T>>;

namespace Detail {
// Makes every pop-up button perform "selectNextItem:" and
// "selectPreviousItem:"; runs once.
void addPopUpButtonActions();

template <PopUpPresentable T>
[[nodiscard]] bool represents(const Platform::MenuItem& item, const T& value) {
    const auto* raw = std::any_cast<RawValueOf<T>>(&item.representedObject);
    return raw && *raw == rawValue(value);
}
} // namespace Detail

// Selects the first item that represents the value; nothing new when none
// does.
template <PopUpPresentable T>
void select(Platform::PopUpButton& button, const T& value) {
    const auto items = button.itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Platform::requireMainThread("NSPopUpButton.select(_:)");
        if (Detail::represents(*items[i], value)) {
            button.selectItem(static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Fills the button with the type's menu (no target, no action) and selects
// the value.
template <PopUpPresentable T>
void populate(Platform::PopUpButton& button, const T& value) {
    Detail::addPopUpButtonActions();
    button.removeAllItems();
    button.setMenu(menuStructure<T>().menu(nullptr, std::nullopt));
    select(button, value);
}

// The value the selected item represents; none without a selected item, a
// represented object of the raw-value type, or a value with that raw value.
template <PopUpPresentable T>
[[nodiscard]] std::optional<T> selectedValue(const Platform::PopUpButton& button) {
    const Platform::MenuItemRef item = button.selectedItem();
    if (!item)
        return std::nullopt;
    const auto* raw = std::any_cast<RawValueOf<T>>(&item->representedObject);
    if (!raw)
        return std::nullopt;
    return valueFromRawValue<T>(*raw);
}

template <PopUpPresentable T>
[[nodiscard]] T selectedValue(const Platform::PopUpButton& button, const T& fallback) {
    return selectedValue<T>(button).value_or(fallback);
}

// Keeps the button and a published value in step: the button is filled
// with the current value, each published value with an integer raw value
// selects the item of that tag, and each action of the button whose item's
// tag is a value's raw value calls `onChange` with it. The button is held
// weakly; both subscriptions go into the set. Call it qualified: the
// standard library's `bind` is found too.
template <PopUpPresentable T, typename P>
void bind(const std::shared_ptr<Platform::PopUpButton>& button, const T& current, const std::shared_ptr<P>& publisher,
          std::function<void(const T&)> onChange, Platform::CancellableSet& cancellables) {
    using Raw = RawValueOf<T>;
    populate(*button, current);
    std::weak_ptr<Platform::PopUpButton> weak = button;
    Platform::sink(publisher, [weak](const T& value) {
        Platform::requireMainThread("NSPopUpButton.bind(_:publisher:onChange:storeIn:)");
        if constexpr (std::is_integral_v<Raw>) {
            if (const auto held = weak.lock())
                (void)held->selectItemWithTag(static_cast<std::int64_t>(rawValue(value)));
        }
    }).store(cancellables);
    Platform::sink(selectedItemPublisher(button), [onChange = std::move(onChange)](const Platform::MenuItemRef& item) {
        Platform::requireMainThread("NSPopUpButton.bind(_:publisher:onChange:storeIn:)");
        if constexpr (std::is_integral_v<Raw>) {
            if (!item)
                return;
            if (const std::optional<T> value = valueFromRawValue<T>(static_cast<Raw>(item->tag)); value && onChange)
                onChange(*value);
        }
    }).store(cancellables);
}

// Shows the title (or, using the menu's item, the item of that title) and
// marks the listed titles mixed; the other items go off, except, using the
// menu's item, those titled like the selected item.
void showTitle(Platform::PopUpButton& button, const std::string& title, bool usesItemFromMenu,
               const std::vector<std::string>& markedTitles);

// Selects the next enabled item that is no separator (past the end: the
// first item, whatever it is) and sends the button's action.
void selectNextItem(Platform::PopUpButton& button);
// Selects the previous enabled item that is no separator (before the start,
// or with nothing selected from the end: the last item) and sends the
// button's action.
void selectPreviousItem(Platform::PopUpButton& button);

} // namespace Quenda
