/*
 * Drives the plug-in over a private session bus and reads the effect off the tile. A test sets a
 * tile, posts a notification from the application's connection, waits until the main context has
 * handled it, then looks at the display count and the content view. The count shows how many tasks
 * reacted, the view which image they left. The remaining tests cover removed and replaced tiles,
 * threads other than the main one and a bus that cannot be reached.
 */
#include "docktile/DockTilePlugIn.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <thread>

namespace TarvoDockTile {
namespace {

using Platform::DockTile;
using Platform::ImageScaling;
using Platform::Rect;
using TarvoDockTileTest::fixture;
using TarvoDockTileTest::LogCapture;
using TarvoDockTileTest::ScopedEnvironment;
using TarvoDockTileTest::TemporaryFolder;

using Pixel = std::array<std::uint8_t, 4>;

// Each test gets a new 128 x 128 tile and its own log capture. A plug-in local to the test body is
// destroyed before both of them, so the capture also sees what its destructor logs.
class DockTilePlugInTest : public TarvoDockTileTest::SessionBusTest {
protected:
    // Posts and waits until the notification has been handled.
    void deliver(GVariant* arguments)
    {
        // Read before posting, because the wait looks for a count above this one.
        const std::size_t before = delivered();
        post(arguments);
        // A fatal failure here ends only this helper; the calling test carries on.
        ASSERT_TRUE(waitForDelivery(before)) << "the notification did not arrive in time";
    }
    void deliverText(const std::string& text) { deliver(g_variant_new("(s)", text.c_str())); }

    std::shared_ptr<DockTile> tile = std::make_shared<DockTile>(Platform::Size{128, 128});
    LogCapture log{"TarvoDockTile"};
};

TEST_F(DockTilePlugInTest, ANoneTileOnAFreshPlugInStartsNothing)
{
    DockTilePlugIn plugIn;
    EXPECT_TRUE(plugIn.tasks().empty());
    plugIn.setDockTile(nullptr);
    EXPECT_TRUE(plugIn.tasks().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(DockTilePlugInTest, TheSameTileTwiceLeavesOneTask)
{
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    plugIn.setDockTile(tile);
    ASSERT_EQ(plugIn.tasks().size(), 1U);
    EXPECT_EQ(plugIn.tasks().front()->tile(), tile);
    EXPECT_FALSE(plugIn.tasks().front()->isCancelled());
    // An empty text makes a listening task display the tile once, so a second task would show up
    // as a second display.
    deliverText("");
    // One task handled it: one display.
    EXPECT_EQ(tile->displayCount(), 1U);
}

TEST_F(DockTilePlugInTest, ShowsTheNotifiedImageAtTheTilesFullSize)
{
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    deliverText(fixture("red-blue-4x2.png"));
    ASSERT_EQ(tile->displayCount(), 1U);
    const auto view = tile->contentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), (Rect{0, 0, 128, 128}));
    EXPECT_EQ(view->imageScaling(), ImageScaling::proportionallyUpOrDown);
    // The number is pinned beside the name, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(view->imageScaling()), 3);
    const auto bitmap = view->render(128, 128);
    // The 4 x 2 image grows by 32 to 128 x 64 and covers the rows from 32 to 95. Red fills the
    // columns below 64 and blue the rest; row 10 lies outside the image and stays clear.
    EXPECT_EQ(bitmap.pixel(16, 64), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(bitmap.pixel(112, 64), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(bitmap.pixel(64, 10), (Pixel{0, 0, 0, 0}));

    // Each notification makes a new view.
    deliverText(fixture("red-blue-4x2.png"));
    EXPECT_EQ(tile->displayCount(), 2U);
    ASSERT_NE(tile->contentView(), nullptr);
    // The first view is still held here, so the new one cannot have been given its address by
    // reuse.
    EXPECT_NE(tile->contentView(), view);
}

TEST_F(DockTilePlugInTest, ANotificationWithoutAUsableImageBringsBackTheStandardIcon)
{
    TemporaryFolder folder;
    const auto text = folder.write("notes.png", "plain text, not an image\n");
    struct Case {
        const char* what;
        // The arguments are made anew for each case because posting takes them over. The paths
        // come in as parameters, since a lambda with captures would not convert to this function
        // pointer.
        GVariant* (*arguments)(const std::string& textFile, const std::string& missing);
    };
    const Case cases[] = {
        {"an empty text", [](const std::string&, const std::string&) { return g_variant_new("(s)", ""); }},
        {"no argument", [](const std::string&, const std::string&) -> GVariant* { return nullptr; }},
        {"an integer", [](const std::string&, const std::string&) { return g_variant_new("(i)", 42); }},
        {"a text file",
         [](const std::string& textFile, const std::string&) { return g_variant_new("(s)", textFile.c_str()); }},
        {"a missing file",
         [](const std::string&, const std::string& missing) { return g_variant_new("(s)", missing.c_str()); }},
    };
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    for (const Case& c : cases) {
        // Showing the image first in every round makes the missing view below the work of this
        // case, not a remainder of the previous one.
        deliverText(fixture("red-blue-4x2.png"));
        ASSERT_NE(tile->contentView(), nullptr);
        const std::size_t displays = tile->displayCount();
        deliver(c.arguments(text.string(), (folder.path() / "missing.png").string()));
        EXPECT_EQ(tile->contentView(), nullptr) << c.what;
        // Going back to the standard icon counts as a display too; dropping the view alone would
        // not be enough.
        EXPECT_EQ(tile->displayCount(), displays + 1) << c.what;
    }
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(DockTilePlugInTest, ANewViewTakesTheTilesSizeAndAnEarlierOneKeepsItsFrame)
{
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    deliverText(fixture("red-blue-4x2.png"));
    const auto first = tile->contentView();
    ASSERT_NE(first, nullptr);
    // The new size reaches only views made after it: the second frame is 64 x 64 while the first
    // stays as it was.
    tile->setSize({64, 64});
    deliverText(fixture("red-blue-4x2.png"));
    const auto second = tile->contentView();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->frame(), (Rect{0, 0, 64, 64}));
    EXPECT_EQ(first->frame(), (Rect{0, 0, 128, 128}));
}

TEST_F(DockTilePlugInTest, AfterANoneTileNotificationsChangeNothing)
{
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    deliverText(fixture("red-blue-4x2.png"));
    const auto shown = tile->contentView();
    ASSERT_NE(shown, nullptr);
    plugIn.setDockTile(nullptr);
    EXPECT_TRUE(plugIn.tasks().empty());
    // An empty text would clear the view and an image would replace it, so both are tried: a task
    // still listening would be caught by either.
    deliverText("");
    deliverText(fixture("red-blue-4x2.png"));
    EXPECT_EQ(tile->contentView(), shown);
    EXPECT_EQ(tile->displayCount(), 1U);
}

TEST_F(DockTilePlugInTest, AfterThePlugInIsDestroyedNotificationsChangeNothing)
{
    {
        DockTilePlugIn plugIn;
        plugIn.setDockTile(tile);
        deliverText(fixture("red-blue-4x2.png"));
    }
    // The view outlives the plug-in: destroying the plug-in neither clears the tile nor displays
    // it again.
    const auto shown = tile->contentView();
    ASSERT_NE(shown, nullptr);
    deliverText("");
    EXPECT_EQ(tile->contentView(), shown);
    EXPECT_EQ(tile->displayCount(), 1U);
    // The task let the tile go.
    TarvoDockTileTest::drainMainContext();
    // GIO can leave the release of a subscription's data to the main context, hence the drain
    // before this count. The fixture's own pointer is then the only owner left.
    EXPECT_EQ(tile.use_count(), 1);
}

TEST_F(DockTilePlugInTest, ANewTileReplacesTheTaskOfTheOldOne)
{
    auto other = std::make_shared<DockTile>(Platform::Size{32, 32});
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    plugIn.setDockTile(other);
    ASSERT_EQ(plugIn.tasks().size(), 1U);
    EXPECT_EQ(plugIn.tasks().front()->tile(), other);
    deliverText(fixture("red-blue-4x2.png"));
    // Zero displays show that the old tile's task no longer reacts, not merely that it left the
    // list.
    EXPECT_EQ(tile->displayCount(), 0U);
    EXPECT_EQ(other->displayCount(), 1U);
    ASSERT_NE(other->contentView(), nullptr);
    EXPECT_EQ(other->contentView()->frame(), (Rect{0, 0, 32, 32}));
}

TEST_F(DockTilePlugInTest, ATaskWhosePlugInIsGoneStopsAndLeavesTheTile)
{
    auto gone = std::make_shared<const bool>(true);
    // The owner has expired before the task starts. The task is still created, and after one
    // notification it has to be cancelled without having touched the tile.
    std::weak_ptr<const void> plugIn = gone;
    gone.reset();
    auto task = ListeningTask::start(tile, plugIn);
    ASSERT_NE(task, nullptr);
    deliverText(fixture("red-blue-4x2.png"));
    EXPECT_EQ(tile->displayCount(), 0U);
    EXPECT_EQ(tile->contentView(), nullptr);
    EXPECT_TRUE(task->isCancelled());
}

TEST_F(DockTilePlugInTest, CallsOffTheMainThreadAreReportedAndChangeNothing)
{
    DockTilePlugIn plugIn;
    std::thread other([&] { plugIn.setDockTile(tile); });
    other.join();
    EXPECT_TRUE(plugIn.tasks().empty());
    std::thread maker([&] { DockTilePlugIn offThread; });
    maker.join();
    // Each thread is joined before the next one starts, which fixes the order of the messages.
    // Destroying the second plug-in off the main thread adds no third one.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "critical: DockTilePlugIn.setDockTile must be called on the main thread",
                                  "critical: DockTilePlugIn.init must be called on the main thread",
                              }));
    deliverText(fixture("red-blue-4x2.png"));
    EXPECT_EQ(tile->displayCount(), 0U);
}

TEST_F(DockTilePlugInTest, DestroyingThePlugInOnAnotherThreadCancelsItsTask)
{
    auto plugIn = std::make_unique<DockTilePlugIn>();
    plugIn->setDockTile(tile);
    // Destruction, unlike setDockTile, may happen on another thread: it logs nothing and still
    // ends the task. The join makes sure it is over before the notification is posted.
    std::thread other([&] { plugIn.reset(); });
    other.join();
    deliverText(fixture("red-blue-4x2.png"));
    EXPECT_EQ(tile->displayCount(), 0U);
    EXPECT_TRUE(log.messages().empty());
}

// Without a session bus the tile cannot follow the application's icon.
TEST(DockTilePlugInWithoutBusTest, WarnsOnceAndLeavesTheTile)
{
    TemporaryFolder folder;
    // The folder is new and empty, so no socket exists at this path and connecting fails. The
    // plug-in is declared later and therefore destroyed first, while the variable and the folder
    // are still in place.
    ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder.path() / "no-bus").string());
    LogCapture log("TarvoDockTile");
    auto tile = std::make_shared<DockTile>(Platform::Size{128, 128});
    DockTilePlugIn plugIn;
    plugIn.setDockTile(tile);
    EXPECT_TRUE(plugIn.tasks().empty());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "warning: No session bus: the dock tile will not follow the application's icon"}));
    EXPECT_EQ(tile->displayCount(), 0U);
    EXPECT_EQ(tile->contentView(), nullptr);
}

} // namespace
} // namespace TarvoDockTile
