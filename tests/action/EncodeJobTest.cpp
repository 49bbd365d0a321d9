#include "TarvoCore/action/EncodeJob.hpp"

#include "ActionTestSupport.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;

TEST(EncodeJob, SlicingDescriptionNamesItsImageAlone) {
    BuildJob job;
    job.outputURI = makeOutputURI("/out/icons/we\"ird\\.png");
    job.scale = 1.5;
    const SlicedImage vertical{.type = 3, .width = 10, .height = 9, .capTop = 4, .capBottom = 4, .centerY = 4,
                               .centerWidth = 10, .centerHeight = 1};
    EXPECT_EQ(slicingDescription(vertical, job),
              "{\n"
              "   \"version\": 1,\n"
              "   \"image\": \"we\\\"ird\\\\.png\",\n"
              "   \"scale\": 1.5,\n"
              "   \"size\": { \"width\": 10, \"height\": 9 },\n"
              "   \"type\": \"vertical\",\n"
              "   \"capInsets\": { \"left\": 0, \"top\": 4, \"right\": 0, \"bottom\": 4 },\n"
              "   \"center\": { \"x\": 0, \"y\": 4, \"width\": 10, \"height\": 1 }\n"
              "}\n");
    for (const auto& [type, name] : {std::pair{2u, "horizontal"}, std::pair{4u, "ninePart"}, std::pair{0u, "none"}}) {
        EXPECT_NE(slicingDescription({.type = type}, job).find(std::string("\"type\": \"") + name + "\""),
                  std::string::npos);
    }
}

TEST(EncodeJob, ACancelledJobWritesNothingAndAddsNoProgress) {
    TarvoTest::TemporaryFolder folder;
    BuildControl control;
    std::vector<std::size_t> seen;
    control.progress = [&](std::size_t done, std::size_t) { seen.push_back(done); };
    control.cancellation->request();
    BuildTracker tracker(control, 1);
    Data::BuildTask task;
    BuildJob job;
    job.task = &task;
    job.outputURI = makeOutputURI(folder / "a.png");
    BuildResult result;
    runEncodeJob(job, result, tracker, PreparedImage{});
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
}

// Jobs start in submission order, at most `limit` at a time; small ones
// queue without holding up the submitter, however many wait.
TEST(EncodePool, SmallJobsQueueBehindTheRunningOnesAndStartInOrder) {
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::mutex mutex;
    std::vector<int> started;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    {
        EncodePool pool(2, 1000);
        for (int i = 0; i < 20; ++i) {
            pool.submit(
                [&, i] {
                    const int now = ++running;
                    int seen = most.load();
                    while (now > seen && !most.compare_exchange_weak(seen, now)) {
                    }
                    {
                        const std::lock_guard lock(mutex);
                        started.push_back(i);
                    }
                    opened.wait();
                    --running;
                },
                10);
        }
        // Every submit returned while the first two jobs still wait. Let
        // both record their start before opening the gate: a worker that
        // is preempted between counting itself and recording its job would
        // otherwise record it after a later one had started.
        const auto recorded = [&] {
            const std::lock_guard lock(mutex);
            return started.size();
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (recorded() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_EQ(recorded(), 2u);
        EXPECT_EQ(running.load(), 2);
        gate.set_value();
        pool.wait();
    }
    EXPECT_LE(most.load(), 2);
    ASSERT_EQ(started.size(), 20u);
    // Only the two oldest could start while the gate was closed.
    EXPECT_EQ(std::min(started[0], started[1]), 0);
    EXPECT_EQ(std::max(started[0], started[1]), 1);
    std::sort(started.begin(), started.end());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(started[static_cast<std::size_t>(i)], i);
    }
}

// A job that would pass the queue's bound waits until the queue is empty;
// what a job lets escape comes back from wait() once the others have run.
TEST(EncodePool, LargeJobsWaitForTheQueueAndFailuresComeBackFromWait) {
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> firstDone{false};
    std::atomic<int> ran{0};
    EncodePool pool(1, 100);
    pool.submit([&] {
        opened.wait();
        firstDone = true;
    });
    pool.submit([&] { ++ran; }, 60);
    EXPECT_FALSE(firstDone.load());
    // Queued behind the second job, 60 more bytes pass the bound: the
    // submit returns only once the second job left the queue, that is
    // once the first has finished.
    std::future<bool> submitted = Foundation::Concurrency::Async([&] {
        pool.submit([&] { throw std::runtime_error("lost"); }, 60);
        return firstDone.load();
    });
    gate.set_value();
    EXPECT_TRUE(Foundation::Concurrency::await(submitted));
    pool.submit([&] { ++ran; }, 1000);
    EXPECT_THROW(pool.wait(), std::runtime_error);
    EXPECT_EQ(ran.load(), 2);
    EXPECT_NO_THROW(pool.wait());
}

} // namespace
