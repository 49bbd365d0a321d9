#pragma once

// Reading a drag: its items for a view and a list of classes, and the
// objects it brings of one class.
//
//   auto layers = draggedObjects<std::shared_ptr<Layer>>(info, 0, view);

#include "Quenda/SequenceQueries.hpp"
#include "Quenda/platform/DraggingInfo.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Quenda {

// The class of objects of the shared-pointer type T.
template <typename T>
[[nodiscard]] Platform::DraggedClass draggedClass() {
    using Element = typename T::element_type;
    return {typeid(Element).name(), [](const Platform::ObjectRef& object) {
                return dynamic_cast<const Element*>(object.get()) != nullptr;
            }};
}

// The drag's items of the classes, for the view, in enumeration order (no
// search options).
[[nodiscard]] std::vector<Platform::DraggingItem> draggingItems(Platform::DraggingInfo& info, std::uint64_t options,
                                                                const std::shared_ptr<Platform::View>& view,
                                                                const std::vector<Platform::DraggedClass>& classes);

// The objects of the items of the class T (a shared-pointer type), in order.
template <typename T>
[[nodiscard]] std::vector<T> draggedObjects(Platform::DraggingInfo& info, std::uint64_t options,
                                            const std::shared_ptr<Platform::View>& view) {
    const auto items = draggingItems(info, options, view, {draggedClass<T>()});
    return valuesAt<T>(items, [](const Platform::DraggingItem& item) { return std::optional(item.item); });
}

} // namespace Quenda
