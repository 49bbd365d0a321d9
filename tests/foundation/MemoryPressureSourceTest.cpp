/*
 * Checks that memory-pressure events reach each live source on its own task queue, merge while
 * they wait, and stop after a cancel. Most tests raise events by hand with notify, so they need no
 * real shortage of memory. Where timing matters, a gate item blocks the queue while events pile
 * up, and an empty item posted afterwards shows when the handler is done. The last test counts
 * open kernel trigger files in fresh child processes.
 */
#include "TarvoCore/foundation/MemoryPressureSource.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;
using Level = Concurrency::MemoryPressureSource::Level;

TEST(MemoryPressureSourceTest, EventsReachEverySourceOnItsQueue) {
    Concurrency::TaskQueue a("a");
    Concurrency::TaskQueue b("b");
    std::promise<std::pair<Level, bool>> atA;
    std::promise<std::pair<Level, bool>> atB;
    // A promise accepts one value only, so a second delivery would throw in the handler. The queue
    // check has to run inside the handler to tell where it was called.
    Concurrency::MemoryPressureSource first(a, [&](Level level) { atA.set_value({level, a.isCurrent()}); });
    Concurrency::MemoryPressureSource second(b, [&](Level level) { atB.set_value({level, b.isCurrent()}); });
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    EXPECT_EQ(atA.get_future().get(), std::pair(Level::Warning, true));
    EXPECT_EQ(atB.get_future().get(), std::pair(Level::Warning, true));
}

TEST(MemoryPressureSourceTest, WaitingEventsMergeToTheHighestLevel) {
    Concurrency::TaskQueue queue("merge");
    std::string seen;
    Concurrency::MemoryPressureSource source(queue, [&](Level level) { seen += level == Level::Critical ? 'C' : 'W'; });
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // Holds the queue until the gate opens, so that the three events below are all waiting
    // together. The shared_future is captured by copy.
    queue([opened] { opened.wait(); });
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    gate.set_value();
    // Items run in order, so once this empty one is done the handler has finished and the string
    // can be read without a lock.
    queue([] {}).get();
    // Warning, Critical and Warning merge into a single call with the highest level.
    EXPECT_EQ(seen, "C");
    // The merged level must not linger: a later Warning arrives as a Warning.
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    queue([] {}).get();
    EXPECT_EQ(seen, "CW");
}

TEST(MemoryPressureSourceTest, CancelledSourceGetsNothing) {
    Concurrency::TaskQueue queue("cancel");
    int runs = 0;
    Concurrency::MemoryPressureSource source(queue, [&](Level) { ++runs; });
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    queue([opened] { opened.wait(); });
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    source.cancel(); // the run already posted must not call the handler
    EXPECT_FALSE(source.active());
    gate.set_value();
    // Covers an event raised after the cancel, besides the one that was already waiting.
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    queue([] {}).get();
    EXPECT_EQ(runs, 0);

    EXPECT_THROW(Concurrency::MemoryPressureSource(Concurrency::TaskQueue(), [](Level) {}), Debug::Exception);
    EXPECT_THROW(Concurrency::MemoryPressureSource(queue, nullptr), Debug::Exception);
}

namespace {

// The files of this process open on the kernel's memory-pressure node.
int pressureTriggerFiles() {
    int count = 0;
    std::error_code error;
    // Each entry here is a link to the file that a descriptor has open. If the folder cannot be
    // read, the loop is empty and the count is 0.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == "/proc/pressure/memory")
            ++count;
    }
    return count;
}

// Whether this process may set pressure triggers at all.
bool kernelTakesTriggers() {
    const int fd = ::open("/proc/pressure/memory", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel's trigger format: tasks stalled for 150000 microseconds in total within a window
    // of 2000000. The write below includes the terminating zero.
    const char trigger[] = "some 150000 2000000";
    // Opening the node is not enough to know; the kernel accepts or refuses the trigger on the
    // write.
    const bool taken = ::write(fd, trigger, sizeof trigger) >= 0;
    ::close(fd);
    return taken;
}

// In a fresh process: the first source, one event by hand, then the exit
// status is the number of trigger files open (100 when the event was lost).
[[noreturn]] void firstSourceThenExit(std::chrono::milliseconds delay) {
    // Has to come before the source is built, so that the delay is in force when the first source
    // starts.
    Concurrency::MemoryPressureSource::delayKernelTriggers(delay);
    Concurrency::TaskQueue queue("first");
    std::promise<Level> seen;
    Concurrency::MemoryPressureSource source(queue, [&](Level level) { seen.set_value(level); });
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    const bool delivered = seen.get_future().get() == Level::Critical;
    // _Exit runs no destructors, and the count is taken while the source is still alive, so its
    // trigger files are included.
    std::_Exit(delivered ? pressureTriggerFiles() : 100);
}

} // namespace

using MemoryPressureSourceDeathTest = ::testing::Test;

TEST_F(MemoryPressureSourceDeathTest, DelayedTriggersWaitWhileEventsByHandArrive) {
    // This style starts the test program anew for each child, so the source there really is the
    // first of its process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int opened = kernelTakesTriggers() ? 2 : 0;
    EXPECT_EXIT(firstSourceThenExit(std::chrono::milliseconds(0)), ::testing::ExitedWithCode(opened), "");
    // With an hour's delay no trigger file may be open yet, but the event by hand must still
    // arrive, or the status would be 100.
    EXPECT_EXIT(firstSourceThenExit(std::chrono::hours(1)), ::testing::ExitedWithCode(0), "");
}
