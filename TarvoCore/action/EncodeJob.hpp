#pragma once
// The encode job: one prepared image becomes the image file of its build
// job and, for a sliced layer, the slicing description beside it. Encode
// jobs run on the global queue, at most a few at a time (EncodePool), and
// report into their own job's result and the build's progress only.
//
//   Action::BuildTracker tracker(control, total);          // progress under one lock, the folders checked
//   Action::EncodePool pool(Action::encodePoolLimit(std::thread::hardware_concurrency()));
//   pool.submit([&, image = std::move(prepared)]() mutable {
//       Action::runEncodeJob(job, jobResult, tracker, std::move(image));
//   });
//   pool.wait();                                         // every job has finished
//   Action::slicingDescription(sliced, job);             // the nine lines of "icon.png.json"
//
// Failure contract: runEncodeJob reports every failure as a fileWriteFailed
// issue of the job ("Could not write "<file>": <reason>") and never throws a
// standard exception. EncodePool::wait rethrows what a job threw that was not
// a standard exception, after every job has finished.
//   pool.submit(work, prepared.image().bytesPerVolume());  // small images queue without waiting

#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/PreparedImage.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

namespace TarvoCore::Action {

class BuildTracker {
public:
    BuildTracker(const BuildControl& control, std::size_t total) : control_(control), total_(total) {}

    // Adds n to done and reports (done, total), under the tracker's lock.
    void advance(std::size_t n);

    [[nodiscard]] bool cancellationRequested() const noexcept { return control_.cancellation->requested(); }
    [[nodiscard]] const BuildControl& control() const noexcept { return control_; }
    // The build's output folders, each resolved once for all its files.
    [[nodiscard]] FolderConfinement& folders() noexcept { return folders_; }

private:
    FolderConfinement folders_;
    const BuildControl& control_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

// Jobs start in submission order on at most `limit` pool items at a time.
// Waiting jobs wait in a queue that holds at most `queueBytes` of the
// images they were given and at most `queueJobs` jobs (always at least
// one job), so the submitter goes on with the next render while a few
// images wait, and blocks once they fill the queue: images rendered far
// ahead of the encoders would only be new memory, where a short queue
// hands the memory of encoded images to the next ones.
inline constexpr std::uint64_t kEncodeQueueBytes = std::uint64_t{256} << 20;
inline constexpr std::size_t kEncodeQueueJobs = std::numeric_limits<std::size_t>::max();

class EncodePool {
public:
    explicit EncodePool(std::size_t limit, std::uint64_t queueBytes = kEncodeQueueBytes,
                        std::size_t queueJobs = kEncodeQueueJobs) noexcept
        : limit_(limit < 1 ? 1 : limit), queueBytes_(queueBytes), queueJobs_(queueJobs < 1 ? 1 : queueJobs) {}
    ~EncodePool();

    EncodePool(const EncodePool&) = delete;
    EncodePool& operator=(const EncodePool&) = delete;

    // Waits while the queue holds jobs and `bytes` more, or one job more,
    // would pass the queue's bounds (once full, until it holds fewer than
    // half its jobs), then queues the work, starting a pool item for it
    // when fewer than `limit` run. Fails only for exhausted memory.
    template <typename Work>
    void submit(Work&& work, std::uint64_t bytes = 0) {
        enqueue(Job(std::forward<Work>(work)), bytes);
    }

    // Waits until every submitted job has finished; rethrows the first
    // exception a job let escape.
    void wait();

    [[nodiscard]] std::size_t limit() const noexcept { return limit_; }

private:
    using Job = std::move_only_function<void()>;
    struct Queued {
        Job job;
        std::uint64_t bytes = 0;
    };

    void enqueue(Job job, std::uint64_t bytes);
    // The queue's length below which a submitter that found it full goes on.
    [[nodiscard]] std::size_t resumeJobs() const noexcept { return std::max<std::size_t>(queueJobs_ / 2, 1); }
    // One pool item: runs queued jobs until none is left.
    void drain();

    std::size_t limit_ = 1;
    std::uint64_t queueBytes_ = 0;
    std::size_t queueJobs_ = 1;
    std::mutex mutex_{};
    std::condition_variable changed_{};
    std::deque<Queued> queue_{};
    std::uint64_t queuedBytes_ = 0;
    std::size_t running_ = 0;
    // Submitters waiting for room, and those of them whose image did not fit.
    std::size_t waiters_ = 0;
    std::size_t byteWaiters_ = 0;
    std::deque<std::future<void>> runners_{};
    std::exception_ptr error_{};
};

// The slicing description of a sliced image written beside the job's image.
[[nodiscard]] std::string slicingDescription(const SlicedImage& sliced, const BuildJob& job);

// Writes the job's image and slicing description into the job's folder.
void runEncodeJob(const BuildJob& job, BuildResult& result, BuildTracker& tracker, PreparedImage image);

} // namespace TarvoCore::Action
