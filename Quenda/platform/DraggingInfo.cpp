/*
 * Filters the dragged items by class and hands each match to the block, after noting the request
 * in a log that later calls add to.
 */
#include "Quenda/platform/DraggingInfo.hpp"

#include <algorithm>

namespace Quenda::Platform {

void DraggingInfo::enumerateDraggingItems(std::uint64_t options, const std::shared_ptr<View>& view,
                                          const std::vector<DraggedClass>& classes,
                                          const std::map<std::string, std::any>& searchOptions,
                                          const std::function<void(const DraggingItem&)>& block) {
    Enumeration recorded{options, view, {}, searchOptions};
    for (const DraggedClass& c : classes)
        recorded.classes.push_back(c.name);
    // Recorded before any block runs, so a request that matches nothing still shows up in the log.
    enumerations_.push_back(std::move(recorded));
    // The loop runs over `items` itself, so the block must not add or remove items.
    for (const DraggingItem& dragged : items) {
        const bool ofAClass = std::ranges::any_of(
            classes, [&](const DraggedClass& c) { return dragged.item && c.matches && c.matches(dragged.item); });
        if (ofAClass && block)
            block(dragged);
    }
}

} // namespace Quenda::Platform
