// The module as its host loads it.

#include "docktile/platform/DockTilePlugInInterface.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace TarvoDockTile {
namespace {

using Platform::DockTile;
using Platform::DockTilePlugInFactory;
using Platform::DockTilePlugInInterface;

// An own suite, so the module is loaded with a bus started for it alone.
class PlugInEntryTest : public TarvoDockTileTest::SessionBusTest {};

TEST_F(PlugInEntryTest, TheLoadedModuleMakesAPlugInThatShowsTheNotifiedImage)
{
    // RTLD_NOW resolves all functions at once, so a missing symbol fails here and not at its first
    // call. RTLD_LOCAL keeps the module's symbols out of later global lookups.
    void* module = ::dlopen(TARVO_DOCKTILE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto factory = reinterpret_cast<DockTilePlugInFactory>(::dlsym(module, Platform::kDockTilePlugInFactoryName));
    ASSERT_NE(factory, nullptr) << ::dlerror();
    // Only the entry point is exported.
    EXPECT_EQ(::dlsym(module, "_ZN13TarvoDockTile14DockTilePlugInC1Ev"), nullptr);
    {
        // Tile and plug-in live in this block so that both are gone before dlclose unmaps the code
        // they may still call.
        auto tile = std::make_shared<DockTile>(Platform::Size{128, 128});
        std::unique_ptr<DockTilePlugInInterface> plugIn(factory());
        ASSERT_NE(plugIn, nullptr);
        plugIn->setDockTile(tile);
        const std::size_t before = delivered();
        postText(TarvoDockTileTest::fixture("red-blue-4x2.png"));
        ASSERT_TRUE(waitForDelivery(before));
        EXPECT_EQ(tile->displayCount(), 1U);
        ASSERT_NE(tile->contentView(), nullptr);
        EXPECT_EQ(tile->contentView()->render(128, 128).pixel(16, 64), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        // The plug-in goes first, then the view it put on the tile, while the module's code can
        // still run their destructors.
        plugIn.reset();
        tile->setContentView(nullptr);
    }
    // The module's code releases what the bus held for it before it goes.
    TarvoDockTileTest::drainMainContext();
    EXPECT_EQ(::dlclose(module), 0);
}

} // namespace
} // namespace TarvoDockTile
