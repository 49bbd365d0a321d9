/*
 * Checks a queue that runs posted callables one at a time and returns a future for each. Several
 * tests post a first item that waits on a gate, so that the rest is known to be pending before
 * anything runs; opening the gate and getting the futures then brings the results back to the test
 * thread. Items mostly capture locals by reference, so each test waits for its items before those
 * locals go away.
 */
#include "TarvoCore/foundation/TaskQueue.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;

namespace {

// The value is a plain int: the queue's promise not to overlap items is what protects it.
struct Counter {
    int value = 0;
    int add(int amount) { return value += amount; }
    void fail(const std::string& text) { throw std::runtime_error(text); }
    std::string take(std::unique_ptr<std::string>&& text) { return *text; }
};

// Counts its destruction in an outside counter, which must outlive the object because just a
// reference is kept.
struct Tracked {
    explicit Tracked(std::atomic<int>& destroyed) : destroyed(destroyed) {}
    ~Tracked() { ++destroyed; }
    void touch() {}
    std::atomic<int>& destroyed;
};

} // namespace

TEST(TaskQueueTest, LabelsAndIdentity) {
    const Concurrency::TaskQueue a("");
    const Concurrency::TaskQueue b(std::string{});
    const Concurrency::TaskQueue named("TarvoCore::Foundation::Debug::Logger::Impl");
    // An empty label given as a literal or as a string is replaced by the default one. Sharing
    // that label doesn't make two queues equal; only a copy compares equal to its source.
    EXPECT_EQ(a.label(), "TarvoCore::Foundation::Concurrency::TaskQueue");
    EXPECT_EQ(b.label(), "TarvoCore::Foundation::Concurrency::TaskQueue");
    EXPECT_FALSE(a == b);
    EXPECT_EQ(named.label(), "TarvoCore::Foundation::Debug::Logger::Impl");
    const Concurrency::TaskQueue copy = a;
    EXPECT_TRUE(copy == a);

    // A default-constructed queue differs from one made with an empty label: it tests false, has
    // no label and throws when something is posted to it.
    const Concurrency::TaskQueue empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.label(), "");
    EXPECT_THROW(empty([] {}), Debug::Exception);
}

TEST(TaskQueueTest, RunsInPostingOrderWithoutOverlap) {
    Concurrency::TaskQueue queue("order");
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    // The first item holds the queue until everything else is posted.
    queue([opened] { opened.wait(); });
    std::future<void> last;
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        // The index is captured by value because the loop changes it while items wait. The vector
        // has no lock, so overlapping items would corrupt it as well as raise the overlap count.
        last = queue([&, i] {
            if (inside.fetch_add(1) != 0)
                ++overlaps;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    }
    gate.set_value();
    // The last item posted is the last to run, so its future alone covers all 2000.
    last.get();
    ASSERT_EQ(order.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(order[i], i) << "position " << i;
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(TaskQueueTest, PerThreadOrderFromManyPosters) {
    Concurrency::TaskQueue queue("");
    constexpr int posters = 8;
    constexpr int perPoster = 500;
    // Starting at -1 lets item 0 pass the same "previous index" test as the others.
    std::vector<int> lastSeen(posters, -1);
    std::atomic<int> outOfOrder{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perPoster; ++i)
                queue([&, p, i] {
                    if (lastSeen[p] != i - 1)
                        ++outOfOrder;
                    lastSeen[p] = i;
                });
        });
    }
    for (std::thread& t : threads)
        t.join();
    // After the joins every post has been made, so this empty item is behind all of them, and
    // getting its future means they have run. No order between different posters is checked.
    queue([] {}).get();
    EXPECT_EQ(outOfOrder.load(), 0);
    for (int p = 0; p < posters; ++p)
        EXPECT_EQ(lastSeen[p], perPoster - 1);
}

TEST(TaskQueueTest, MemberFunctionResultsAndExceptions) {
    Concurrency::TaskQueue queue("members");
    auto counter = std::make_shared<Counter>();
    std::future<int> first = queue(&Counter::add, counter, 5);
    std::future<void> failing = queue(&Counter::fail, counter, std::string("Invalid response."));
    // Posted behind the failing item to show that an exception goes to its own future and doesn't
    // stop the queue. The total is 7 because the first call left 5.
    std::future<int> second = queue(&Counter::add, counter, 2);
    EXPECT_EQ(first.get(), 5);
    try {
        failing.get();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid response.");
    }
    EXPECT_EQ(second.get(), 7);

    // A parameter taken by rvalue reference receives the stored object.
    std::future<std::string> taken = queue(&Counter::take, counter, std::make_unique<std::string>("moved"));
    EXPECT_EQ(taken.get(), "moved");

    // Debug exceptions keep their text across the queue.
    std::future<void> debug = queue([] { throw Debug::Exception(Debug::Information{}, "URI was null."); });
    try {
        debug.get();
        FAIL() << "no exception";
    } catch (const Debug::Exception& e) {
        EXPECT_STREQ(e.what(), "URI was null.\n");
    }
}

TEST(TaskQueueTest, DroppedFutureStillRuns) {
    Concurrency::TaskQueue queue("dropped");
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    // The returned future is thrown away at once, so the promise is the one sign that the item
    // ran.
    static_cast<void>(queue([&ran] { ran.set_value(); }));
    done.get();
}

TEST(TaskQueueTest, PendingItemsRunAfterLastCopyIsDestroyed) {
    std::atomic<int> destroyed{0};
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::vector<std::future<void>> futures;
    std::atomic<int> ran{0};
    // Watches the object without keeping it alive, so it can tell when the queue lets go of its
    // copy of the pointer.
    std::weak_ptr<Tracked> watch;
    {
        Concurrency::TaskQueue queue("short-lived");
        futures.push_back(queue([opened] { opened.wait(); }));
        auto tracked = std::make_shared<Tracked>(destroyed);
        watch = tracked;
        futures.push_back(queue(&Tracked::touch, tracked));
        for (int i = 0; i < 100; ++i)
            futures.push_back(queue([&ran] { ++ran; }));
        // Drops the test's own pointer while the gate is still closed, leaving the one bound into
        // the pending item.
        tracked.reset();
        // Only the pending task keeps the object alive now.
        EXPECT_FALSE(watch.expired());
    }
    gate.set_value();
    for (std::future<void>& f : futures)
        f.get();
    EXPECT_EQ(ran.load(), 100);
    // The task that bound the object has run and been released.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(TaskQueueTest, IsCurrentOnlyInsideItsItems) {
    Concurrency::TaskQueue a("a");
    Concurrency::TaskQueue b("b");
    EXPECT_FALSE(a.isCurrent());
    // Both queues are asked from inside an item of the first, so the answer must depend on the
    // queue and not merely on being in some item.
    std::future<std::pair<bool, bool>> seen = a([&] { return std::pair(a.isCurrent(), b.isCurrent()); });
    EXPECT_EQ(seen.get(), std::pair(true, false));
}

TEST(TaskQueueTest, ItemsOfDifferentQueuesRunConcurrently) {
    // Each queue's item waits for the other's: only concurrent queues finish.
    Concurrency::TaskQueue a("a");
    Concurrency::TaskQueue b("b");
    std::promise<void> fromA;
    std::promise<void> fromB;
    std::shared_future<void> aDone = fromA.get_future().share();
    std::shared_future<void> bDone = fromB.get_future().share();
    std::future<void> fa = a([&] {
        // Each item signals before it waits. In the opposite order both would wait for a signal
        // that neither had sent.
        fromA.set_value();
        Concurrency::await(bDone);
    });
    std::future<void> fb = b([&] {
        fromB.set_value();
        Concurrency::await(aDone);
    });
    fa.get();
    fb.get();
}
