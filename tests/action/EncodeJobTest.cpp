#include "TarvoCore/action/EncodeJob.hpp"

#include "ActionTestSupport.hpp"
#include "StubCanvas.hpp"
#include "TarvoCore/action/ImageWriter.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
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

// Four encoders writing one folder at once: every file lands with the bytes
// it has when written alone and no temporary file stays; a name that is a
// link leading out of the folder is refused for that file alone, and the
// file it leads to is left as it was.
TEST(EncodeJob, ConcurrentJobsIntoOneFolderAllLandAndARefusalNamesItsFile) {
    namespace fs = std::filesystem;
    TarvoTest::TemporaryFolder out;
    TarvoTest::TemporaryFolder elsewhere;
    const std::string victim = elsewhere.write("victim.png", "precious");
    constexpr std::size_t kJobs = 48;
    constexpr std::size_t kLinked = 7;
    const auto nameOf = [](std::size_t i) { return "icon" + std::to_string(i) + ".png"; };
    fs::create_symlink(victim, out / nameOf(kLinked));
    // An old file of a job's name is replaced.
    out.write(nameOf(3), "old");

    const auto imageOf = [](std::size_t i) {
        const int side = 4 + static_cast<int>(i % 5);
        return TarvoTest::paint({.rect = {1, 1, 3, 3}}, side, side, {0, 0}, 1.0);
    };
    Data::BuildTask task;
    task.formatOptions = Data::BuildFormatPNG{};
    std::vector<BuildJob> jobs(kJobs);
    for (std::size_t i = 0; i < kJobs; ++i) {
        jobs[i].task = &task;
        jobs[i].folder = out.path();
        jobs[i].outputURI = makeOutputURI(out / nameOf(i));
        jobs[i].profile = Foundation::Colorimetry::Profile::sRGB();
    }
    BuildControl control;
    std::size_t lastDone = 0;
    control.progress = [&](std::size_t done, std::size_t) { lastDone = done; };
    BuildTracker tracker(control, kJobs);
    std::vector<BuildResult> results(kJobs);
    {
        EncodePool pool(4);
        for (std::size_t i = 0; i < kJobs; ++i) {
            PreparedImage image;
            image.own(imageOf(i));
            image.profile = Foundation::Colorimetry::Profile::sRGB();
            pool.submit([&, i, image = std::move(image)]() mutable {
                runEncodeJob(jobs[i], results[i], tracker, std::move(image));
            });
        }
        pool.wait();
    }
    EXPECT_EQ(lastDone, kJobs);

    TarvoTest::TemporaryFolder alone;
    std::vector<std::string> expectedNames;
    for (std::size_t i = 0; i < kJobs; ++i) {
        expectedNames.push_back(nameOf(i));
        if (i == kLinked) {
            ASSERT_EQ(results[i].issues.size(), 1u);
            EXPECT_EQ(results[i].issues[0].code, BuildIssueCode::fileWriteFailed);
            EXPECT_EQ(results[i].issues[0].message,
                      "Could not write \"" + (out / nameOf(i)) + "\": the path leaves the destination folder");
            EXPECT_TRUE(results[i].writtenURLs.empty());
            continue;
        }
        EXPECT_TRUE(results[i].issues.empty()) << i;
        EXPECT_EQ(results[i].writtenURLs, std::vector<Locator::URI>{jobs[i].outputURI}) << i;
        const std::string reference = alone / nameOf(i);
        ASSERT_EQ(writeImage(imageOf(i), Foundation::Colorimetry::Profile::sRGB(),
                             Foundation::Colorimetry::Profile::sRGB(), task.formatOptions, makeOutputURI(reference)),
                  "");
        EXPECT_EQ(TarvoTest::readFile(out / nameOf(i)), TarvoTest::readFile(reference)) << i;
    }
    EXPECT_TRUE(fs::is_symlink(out / nameOf(kLinked)));
    EXPECT_EQ(TarvoTest::readFile(victim), "precious");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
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

// A queue of four jobs is full: the next submit waits, and goes on only
// once the queue has drained to one job (below half), not at the first
// free place; jobs still start in submission order.
TEST(EncodePool, AFullQueueHoldsTheSubmitterUntilItDrainedBelowHalf) {
    constexpr int kJobs = 6;
    std::vector<std::promise<void>> gates(kJobs);
    std::vector<std::shared_future<void>> opened;
    for (auto& gate : gates) {
        opened.push_back(gate.get_future().share());
    }
    std::mutex mutex;
    std::vector<int> started;
    EncodePool pool(1, kEncodeQueueBytes, 4);
    const auto job = [&](int i) {
        return [&, i] {
            {
                const std::lock_guard lock(mutex);
                started.push_back(i);
            }
            opened[static_cast<std::size_t>(i)].wait();
        };
    };
    const auto startedCount = [&] {
        const std::lock_guard lock(mutex);
        return started.size();
    };
    const auto awaitStarted = [&](std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (startedCount() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        return startedCount();
    };
    pool.submit(job(0));
    ASSERT_EQ(awaitStarted(1), 1u);
    for (int i = 1; i < 5; ++i) {
        pool.submit(job(i));   // four queued behind the running one: none waits
    }
    std::future<void> submitted = Foundation::Concurrency::Async([&] { pool.submit(job(5)); });
    const auto waits = [&] { return submitted.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout; };
    EXPECT_TRUE(waits()) << "the fifth queued job was let in";
    // Each finished job lets the next start: three, then two queued.
    for (int i = 0; i < 2; ++i) {
        gates[static_cast<std::size_t>(i)].set_value();
        ASSERT_EQ(awaitStarted(static_cast<std::size_t>(i) + 2), static_cast<std::size_t>(i) + 2);
        EXPECT_TRUE(waits()) << "the submitter went on with " << 3 - i << " jobs queued";
    }
    gates[2].set_value();
    EXPECT_EQ(submitted.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    for (int i = 3; i < kJobs; ++i) {
        gates[static_cast<std::size_t>(i)].set_value();
    }
    pool.wait();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

} // namespace
