#pragma once
// The encode job: one prepared image becomes the image file of its build
// job and, for a sliced layer, the slicing description beside it. Encode
// jobs run on the global queue, at most a few at a time (EncodePool), and
// report into their own job's result and the build's progress only.
//
//   Action::BuildTracker tracker(control, total);          // progress under one lock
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

#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/action/PreparedImage.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <cstddef>
#include <deque>
#include <future>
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

private:
    const BuildControl& control_;
    std::mutex mutex_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

class EncodePool {
public:
    explicit EncodePool(std::size_t limit) noexcept : limit_(limit < 1 ? 1 : limit) {}
    ~EncodePool();

    EncodePool(const EncodePool&) = delete;
    EncodePool& operator=(const EncodePool&) = delete;

    // Waits for the oldest job while `limit` are pending, then queues the
    // work on the global queue.
    template <typename Work>
    void submit(Work&& work) {
        while (pending_.size() >= limit_) {
            waitOldest();
        }
        pending_.push_back(Foundation::Concurrency::Async(std::forward<Work>(work)));
    }

    // Waits for every pending job, oldest first.
    void wait();

    [[nodiscard]] std::size_t limit() const noexcept { return limit_; }

private:
    void waitOldest();

    std::size_t limit_ = 1;
    std::deque<std::future<void>> pending_{};
};

// The slicing description of a sliced image written beside the job's image.
[[nodiscard]] std::string slicingDescription(const SlicedImage& sliced, const BuildJob& job);

// Writes the job's image and slicing description into the job's folder.
void runEncodeJob(const BuildJob& job, BuildResult& result, BuildTracker& tracker, PreparedImage image);

} // namespace TarvoCore::Action
