#pragma once

// What a drag carries: its items, each with the object it brings. Items are
// enumerated for a view and a list of classes (an item takes part when its
// object is of one of them), with options and search options; each
// enumeration is recorded.
//
//   info.enumerateDraggingItems(0, view, {classOfFiles}, {}, [&](const DraggingItem& item) { ... });

#include "Quenda/platform/Object.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quenda::Platform {

class View;

struct DraggingItem {
    ObjectRef item;
};

// A class items may be read as: its name and the test of an object.
struct DraggedClass {
    std::string name;
    std::function<bool(const ObjectRef&)> matches;
};

class DraggingInfo {
public:
    struct Enumeration {
        std::uint64_t options = 0;
        std::weak_ptr<View> view;
        std::vector<std::string> classes;
        std::map<std::string, std::any> searchOptions;
    };

    std::vector<DraggingItem> items;

    // Calls the block for each item whose object is of one of the classes,
    // in order.
    void enumerateDraggingItems(std::uint64_t options, const std::shared_ptr<View>& view,
                                const std::vector<DraggedClass>& classes,
                                const std::map<std::string, std::any>& searchOptions,
                                const std::function<void(const DraggingItem&)>& block);
    [[nodiscard]] const std::vector<Enumeration>& enumerations() const noexcept { return enumerations_; }

private:
    std::vector<Enumeration> enumerations_;
};

} // namespace Quenda::Platform
