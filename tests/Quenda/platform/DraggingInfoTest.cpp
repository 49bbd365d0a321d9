/*
 * Runs one enumeration over three dragging items and checks both what the callback receives and
 * what the info object records about the request.
 */
#include "Quenda/platform/DraggingInfo.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;

TEST(DraggingInfo, EnumeratesMatchingItemsAndRecordsTheRequest) {
    DraggingInfo info;
    auto kept = std::make_shared<Object>();
    auto skipped = std::make_shared<Object>();
    info.items = {{kept}, {skipped}, {nullptr}};
    // Matching is by predicate: the skipped object and the null item both fail it, so one item is
    // seen. The record keeps the class's name.
    const DraggedClass onlyKept{"Kept", [&](const ObjectRef& o) { return o == kept; }};
    std::vector<ObjectRef> seen;
    info.enumerateDraggingItems(2, nullptr, {onlyKept}, {{"key", 1}},
                                [&](const DraggingItem& item) { seen.push_back(item.item); });
    EXPECT_EQ(seen, (std::vector<ObjectRef>{kept}));
    ASSERT_EQ(info.enumerations().size(), 1u);
    EXPECT_EQ(info.enumerations()[0].options, 2u);
    EXPECT_EQ(info.enumerations()[0].classes, (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(info.enumerations()[0].searchOptions.size(), 1u);
}
