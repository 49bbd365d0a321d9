#pragma once

// A declarative view's choice among values of an equatable type, shown as
// the kit's styled pop-up button: the entries (`PopupItem`, with dividers,
// disabled entries, images and nested submenus) become the button's menu,
// the entry whose value equals the bound value is selected, and the value
// of a chosen entry is written back through the binding by the wrapper's
// `Coordinator`, the target of every entry.
//
//   StyledPopUpButtonWrapper<int> wrapper{{PopupItem<int>(1, "One"), PopupItem<int>::divider(),
//                                          PopupItem<int>(2, "Two")}, binding, "Size", std::nullopt};
//   RepresentableContext<StyledPopUpButtonWrapper<int>::Coordinator> context{wrapper.makeCoordinator()};
//   auto button = wrapper.makeNSView(context);

#include "Quenda/Binding.hpp"
#include "Quenda/StyledPopUpButton.hpp"
#include "Quenda/ViewRepresentable.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/Responder.hpp"

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Quenda {

// A value type whose values can all be listed and each shown under a
// title: specialise `DisplayableValue` with `allCases()` and
// `displayTitle(value)`.
template <typename D>
struct DisplayableValue;

template <typename D>
concept Displayable = requires(const D& value) {
    { DisplayableValue<D>::displayTitle(value) } -> std::convertible_to<std::string>;
    { DisplayableValue<D>::allCases() };
};

template <Displayable D>
[[nodiscard]] std::string displayTitle(const D& value) {
    return DisplayableValue<D>::displayTitle(value);
}

template <std::equality_comparable T>
class PopupItem {
public:
    // An entry for the object (none: one that chooses nothing).
    PopupItem(std::optional<T> object, std::string title, Platform::ImageRef image = nullptr, bool isEnabled = true)
        : object(std::move(object)), image(std::move(image)), isEnabled(isEnabled), title_(std::move(title)) {}
    // An entry with only the divider flag: no object, no title.
    explicit PopupItem(bool isDivider) : isDivider(isDivider) {}
    // An entry for a displayable value, under its title; its object only
    // when the value is a T.
    template <Displayable D>
        requires(!std::same_as<D, bool>)
    explicit PopupItem(const D& value, Platform::ImageRef image = nullptr)
        : image(std::move(image)), title_(displayTitle(value)) {
        if constexpr (std::same_as<D, T>)
            object = value;
    }
    [[nodiscard]] static PopupItem divider() { return PopupItem(true); }

    std::optional<T> object;
    [[nodiscard]] const std::string& title() const noexcept { return title_; }
    Platform::ImageRef image;
    bool isDivider = false;
    bool isEnabled = true;
    std::optional<std::vector<PopupItem>> subMenu;

private:
    std::string title_;
};

template <std::equality_comparable T>
class StyledPopUpButtonWrapper {
public:
    static constexpr const char* menuItemSelectedAction = "menuItemSelected:";

    // The target of every entry: writes a chosen entry's object through the
    // binding.
    class Coordinator : public Platform::Responder {
    public:
        explicit Coordinator(Binding<T> selection) : selection(std::move(selection)) {}

        Binding<T> selection;

        // A present object of type T goes through the binding; anything
        // else changes nothing.
        void menuItemSelected(const Platform::MenuItem& sender) {
            Platform::requireMainThread("StyledPopUpButtonWrapper.Coordinator.menuItemSelected");
            if (const T* chosen = std::any_cast<T>(&sender.representedObject); chosen && selection.set)
                selection.set(*chosen);
        }
        [[nodiscard]] bool respondsTo(std::string_view action) const override {
            return action == menuItemSelectedAction || Responder::respondsTo(action);
        }
        bool perform(std::string_view action, Platform::Object* sender) override {
            if (action != menuItemSelectedAction)
                return Responder::perform(action, sender);
            if (const auto* item = dynamic_cast<const Platform::MenuItem*>(sender))
                menuItemSelected(*item);
            return true;
        }
    };
    using Context = RepresentableContext<Coordinator>;

    StyledPopUpButtonWrapper(std::vector<PopupItem<T>> items, Binding<T> selection,
                             std::optional<std::string> label = std::nullopt,
                             std::optional<double> fixedWidth = std::nullopt)
        : items_(std::move(items)), selection(std::move(selection)), label(std::move(label)),
          fixedWidth(fixedWidth) {}

    [[nodiscard]] const std::vector<PopupItem<T>>& items() const noexcept { return items_; }
    Binding<T> selection;
    std::optional<std::string> label;
    std::optional<double> fixedWidth;

    [[nodiscard]] std::shared_ptr<Coordinator> makeCoordinator() const {
        Platform::requireMainThread("StyledPopUpButtonWrapper.makeCoordinator");
        return std::make_shared<Coordinator>(selection);
    }

    // A new button of the fixed width with the label and the filled menu,
    // its items keeping their own enabling.
    [[nodiscard]] std::shared_ptr<StyledPopUpButton> makeNSView(const Context& context) const {
        Platform::requireMainThread("StyledPopUpButtonWrapper.makeNSView");
        auto button = std::make_shared<StyledPopUpButton>(Rect{}, false, fixedWidth);
        button->setLabel(label);
        if (const auto menu = button->menu())
            menu->autoenablesItems = false;
        fillAndSelect(*button, context);
        return button;
    }

    // The menu rebuilt and selected again, the label, the latest binding.
    void updateNSView(StyledPopUpButton& button, const Context& context) const {
        Platform::requireMainThread("StyledPopUpButtonWrapper.updateNSView");
        button.removeAllItems();
        fillAndSelect(button, context);
        button.setLabel(label);
        if (const auto c = button.styledCell())
            c->label = label;
        if (context.coordinator)
            context.coordinator->selection = selection;
    }

    // The platform item of an entry: a separator for a divider; otherwise
    // the title, action, target, object, enabling, image and, for a
    // submenu, a menu of its entries made the same way.
    [[nodiscard]] static Platform::MenuItemRef menuItem(const PopupItem<T>& entry,
                                                        const std::shared_ptr<Platform::Object>& target,
                                                        std::size_t depth = 0) {
        if (entry.isDivider)
            return Platform::MenuItem::separatorItem();
        auto item = Platform::MenuItem::make(entry.title(), menuItemSelectedAction, "");
        item->setTarget(target);
        if (entry.object)
            item->representedObject = *entry.object;
        item->isEnabled = entry.isEnabled;
        item->image = entry.image;
        // Submenus deeper than this are left out: no menu nests so far.
        if (entry.subMenu && depth < maximumDepth) {
            auto submenu = std::make_shared<Platform::Menu>();
            submenu->autoenablesItems = false;
            for (const PopupItem<T>& subEntry : *entry.subMenu)
                submenu->addItem(menuItem(subEntry, target, depth + 1));
            item->submenu = std::move(submenu);
        }
        return item;
    }

private:
    static constexpr std::size_t maximumDepth = 64;

    static void listDepthFirst(const Platform::MenuRef& menu, std::vector<Platform::MenuItemRef>& listed,
                               std::size_t depth) {
        if (!menu || depth > maximumDepth)
            return;
        for (const auto& item : menu->items()) {
            listed.push_back(item);
            listDepthFirst(item->submenu, listed, depth + 1);
        }
    }

    void fillAndSelect(StyledPopUpButton& button, const Context& context) const {
        const Platform::MenuRef menu = button.menu();
        if (!menu)
            return;
        const std::shared_ptr<Platform::Object> target = context.coordinator;
        std::vector<Platform::MenuItemRef> made;
        made.reserve(items_.size());
        for (const PopupItem<T>& entry : items_)
            made.push_back(menuItem(entry, target));
        menu->setItemArray(std::move(made));
        std::vector<Platform::MenuItemRef> listed;
        listDepthFirst(menu, listed, 0);
        if (!selection.get)
            return;
        const T current = selection.get();
        for (const auto& item : listed) {
            const T* value = std::any_cast<T>(&item->representedObject);
            if (!value || !(*value == current))
                continue;
            button.selectMenuItem(item.get());
            button.setTitle(item->title);
            return;
        }
    }

    std::vector<PopupItem<T>> items_;
};

} // namespace Quenda
