#include "TarvoCore/foundation/Async.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;

namespace {
int square(int x) {
    return x * x;
}
struct Doubler {
    double twice(double x) const { return 2 * x; }
};
} // namespace

TEST(AsyncTest, ResultsExceptionsAndArguments) {
    EXPECT_EQ(Concurrency::Async(&square, 12).get(), 144);
    EXPECT_EQ(Concurrency::Async(&Doubler::twice, std::make_shared<Doubler>(), 1.25).get(), 2.5);
    EXPECT_EQ(Concurrency::Async([](std::unique_ptr<int>&& p) { return *p + 1; }, std::make_unique<int>(41)).get(),
              42);

    std::future<void> failing = Concurrency::Async([] { throw Debug::Exception(Debug::Information{}, "Invalid response."); });
    try {
        failing.get();
        FAIL() << "no exception";
    } catch (const Debug::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid response.\n");
    }
}

TEST(AsyncTest, DroppedFutureStillRunsAtEitherPriority) {
    std::promise<int> high;
    std::promise<int> low;
    std::future<int> highDone = high.get_future();
    std::future<int> lowDone = low.get_future();
    static_cast<void>(Concurrency::Async([&high] { high.set_value(1); }));
    Concurrency::dispatchGlobal(Concurrency::Priority::Background, [&low] { low.set_value(2); });
    EXPECT_EQ(highDone.get(), 1);
    EXPECT_EQ(lowDone.get(), 2);
    EXPECT_EQ(Concurrency::AsyncWithPriority(Concurrency::Priority::Background, &square, 3).get(), 9);
}

TEST(AsyncTest, ParallelSumMatchesSerialSum) {
    // Many tasks, each waiting for a sub-task of its own, on the shared pool.
    constexpr int tasks = 300;
    std::vector<std::future<long>> futures;
    for (int t = 0; t < tasks; ++t) {
        futures.push_back(Concurrency::Async([t] {
            std::future<long> inner = Concurrency::Async([t] { return long(t) * 1000; });
            return Concurrency::await(inner) + t;
        }));
    }
    long total = 0;
    for (std::future<long>& f : futures)
        total += f.get();
    // sum(t * 1001) for t < 300 = 1001 * 44850
    EXPECT_EQ(total, 1001L * 44850L);
}
