/*
 * Drives one DockTile through setting, drawing and clearing its content view, and checks that the
 * handler runs within each display call and sees the view held at that moment.
 */
#include "docktile/platform/DockTile.hpp"

#include <gtest/gtest.h>

namespace TarvoDockTile::Platform {
namespace {

TEST(DockTileTest, KeepsItsContentViewAndCountsDisplays)
{
    DockTile tile({128, 128});
    EXPECT_EQ(tile.size(), (Size{128, 128}));
    EXPECT_EQ(tile.contentView(), nullptr);
    std::vector<bool> drawnWithView;
    tile.setDisplayHandler([&](const DockTile& drawn) { drawnWithView.push_back(drawn.contentView() != nullptr); });
    auto view = std::make_shared<DockTileImageView>(Rect{0, 0, 128, 128});
    tile.setContentView(view);
    tile.display();
    // Clearing the view leaves the handler in place, so the second display still reaches it and
    // pushes false.
    tile.setContentView(nullptr);
    tile.display();
    EXPECT_EQ(tile.displayCount(), 2U);
    EXPECT_EQ(drawnWithView, (std::vector<bool>{true, false}));
    tile.setSize({64, 32});
    EXPECT_EQ(tile.size(), (Size{64, 32}));
}

} // namespace
} // namespace TarvoDockTile::Platform
