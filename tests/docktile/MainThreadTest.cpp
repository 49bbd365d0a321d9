/*
 * Checks that the initial thread is told apart from a second one, and that only the failed check
 * logs a message, which names the call.
 */
#include "docktile/MainThread.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace TarvoDockTile {
namespace {

TEST(MainThreadTest, ReportsACallOffTheInitialThread)
{
    TarvoDockTileTest::LogCapture log("TarvoDockTile");
    EXPECT_TRUE(isMainThread());
    EXPECT_TRUE(checkMainThread("Probe.call"));
    // Both start as true, so they pass only if the thread has set them.
    bool onMain = true;
    bool checked = true;
    std::thread other([&] {
        onMain = isMainThread();
        checked = checkMainThread("Probe.call");
    });
    other.join();
    EXPECT_FALSE(onMain);
    EXPECT_FALSE(checked);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"critical: Probe.call must be called on the main thread"}));
}

} // namespace
} // namespace TarvoDockTile
