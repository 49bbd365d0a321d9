#include "TarvoCore/foundation/MemoryPressureSource.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;
using Level = Concurrency::MemoryPressureSource::Level;

TEST(MemoryPressureSourceTest, EventsReachEverySourceOnItsQueue) {
    Concurrency::TaskQueue a("a");
    Concurrency::TaskQueue b("b");
    std::promise<std::pair<Level, bool>> atA;
    std::promise<std::pair<Level, bool>> atB;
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
    queue([opened] { opened.wait(); });
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    Concurrency::MemoryPressureSource::notify(Level::Warning);
    gate.set_value();
    queue([] {}).get();
    EXPECT_EQ(seen, "C");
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
    Concurrency::MemoryPressureSource::notify(Level::Critical);
    queue([] {}).get();
    EXPECT_EQ(runs, 0);

    EXPECT_THROW(Concurrency::MemoryPressureSource(Concurrency::TaskQueue(), [](Level) {}), Debug::Exception);
    EXPECT_THROW(Concurrency::MemoryPressureSource(queue, nullptr), Debug::Exception);
}
