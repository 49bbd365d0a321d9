/*
 * Checks that dragged objects are picked out by class, in the order of the items. The dragging
 * info records each enumeration, which shows what the helpers passed on.
 */
#include "Quenda/DraggedItems.hpp"

#include "Quenda/platform/View.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class DraggedLayer : public Object {
public:
    explicit DraggedLayer(int id) : id(id) {}
    int id;
};
class Swatch : public Object {};

} // namespace

TEST(DraggedItems, ObjectsOfTheClassInOrder) {
    DraggingInfo info;
    // The swatch and the item without an object are both skipped, which leaves the layers 1 and 2.
    info.items = {{std::make_shared<DraggedLayer>(1)}, {std::make_shared<Swatch>()}, {std::make_shared<DraggedLayer>(2)}, {nullptr}};
    auto view = View::make(Rect{{0, 0}, {10, 10}});
    const auto layers = draggedObjects<std::shared_ptr<DraggedLayer>>(info, 4, view);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->id, 1);
    EXPECT_EQ(layers[1]->id, 2);
    ASSERT_EQ(info.enumerations().size(), 1u);
    // The options and the view reach the enumeration unchanged, and one class is asked for.
    EXPECT_EQ(info.enumerations()[0].options, 4u);
    EXPECT_EQ(info.enumerations()[0].view.lock(), view);
    EXPECT_EQ(info.enumerations()[0].classes.size(), 1u);
    EXPECT_TRUE(info.enumerations()[0].searchOptions.empty());
}

TEST(DraggedItems, NoObjectOfTheClassGivesNone) {
    DraggingInfo info;
    info.items = {{std::make_shared<Swatch>()}};
    EXPECT_TRUE(draggedObjects<std::shared_ptr<DraggedLayer>>(info, 0, nullptr).empty());
    // The same info yields its item when asked for the swatch class, so the empty result above
    // comes from the class.
    EXPECT_EQ(draggingItems(info, 0, nullptr, {draggedClass<std::shared_ptr<Swatch>>()}).size(), 1u);
}
