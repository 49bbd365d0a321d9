#include "Quenda/platform/Menu.hpp"

#include "Quenda/platform/View.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class Filler : public MenuDelegate {
public:
    void menuNeedsUpdate(Menu& menu) override { menu.setItemArray({MenuItem::make("Filled")}); }
};

} // namespace

TEST(Menu, ItemsKnowTheirMenuAndTheKinds) {
    auto menu = std::make_shared<Menu>("File");
    auto open = MenuItem::make("Open", "openDocument:", "o");
    menu->addItem(open);
    menu->addItem(MenuItem::separatorItem());
    menu->addItem(MenuItem::sectionHeader("Recent"));
    EXPECT_EQ(open->menu(), menu);
    EXPECT_EQ(open->tag, 0);
    EXPECT_TRUE(menu->item(1)->isSeparatorItem());
    EXPECT_TRUE(menu->item(2)->isSectionHeader());
    EXPECT_EQ(menu->item(2)->title, "Recent");
    EXPECT_EQ(menu->indexOf(open.get()), 0);
    EXPECT_EQ(menu->item(3), nullptr);
    EXPECT_EQ(menu->item(-1), nullptr);
    menu->setItemArray({MenuItem::make("Other")});
    EXPECT_EQ(open->menu(), nullptr);
    EXPECT_EQ(menu->indexOf(open.get()), -1);
}

TEST(Menu, ADelegateRefillsBeforeAPopUp) {
    auto menu = std::make_shared<Menu>();
    auto filler = std::make_shared<Filler>();
    menu->setDelegate(filler);
    auto view = View::make(Rect{{0, 0}, {10, 10}});
    EXPECT_TRUE(menu->popUp(nullptr, {3, 4}, view));
    ASSERT_EQ(menu->numberOfItems(), 1u);
    EXPECT_EQ(menu->item(0)->title, "Filled");
    ASSERT_EQ(menu->popUps().size(), 1u);
    EXPECT_EQ(menu->popUps()[0].location, (Point{3, 4}));
    EXPECT_EQ(menu->popUps()[0].view.lock(), view);
    filler.reset();
    EXPECT_EQ(menu->delegate(), nullptr);
}
