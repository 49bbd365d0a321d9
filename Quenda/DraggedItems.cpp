/*
 * Gathers the items a drag reports through a callback into a vector, requiring the main thread for
 * each.
 */
#include "Quenda/DraggedItems.hpp"

namespace Quenda {

std::vector<Platform::DraggingItem> draggingItems(Platform::DraggingInfo& info, std::uint64_t options,
                                                  const std::shared_ptr<Platform::View>& view,
                                                  const std::vector<Platform::DraggedClass>& classes) {
    std::vector<Platform::DraggingItem> items;
    // The callback holds items by reference, so it must not run after this function returns.
    info.enumerateDraggingItems(options, view, classes, {}, [&](const Platform::DraggingItem& item) {
        Platform::requireMainThread("NSDraggingInfo.draggingItems(options:for:classes:)");
        items.push_back(item);
    });
    return items;
}

} // namespace Quenda
