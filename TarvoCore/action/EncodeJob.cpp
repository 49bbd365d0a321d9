/*
 * Queues encode jobs within a bound on bytes and count, runs them on a limited number of pool
 * items and writes their files. enqueue adds a job and starts a runner while fewer than the limit
 * run; a runner stays in drain until it finds the queue empty, and wait collects the runners and
 * the first escaped exception. One mutex guards the queue, its counters and the error, and is
 * released while a job runs. runEncodeJob writes the image, then the slicing description, and
 * reports through its own result and the shared tracker.
 */
#include "TarvoCore/action/EncodeJob.hpp"

#include "TarvoCore/action/ImageWriter.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/SpriteListing.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <exception>
#include <filesystem>
#include <utility>

namespace TarvoCore::Action {

namespace {

// Numbers other than 2, 3 and 4 are written as "none" and are not an error.
[[nodiscard]] std::string typeName(std::uint32_t type) {
    switch (type) {
    case 2:
        return "horizontal";
    case 3:
        return "vertical";
    case 4:
        return "ninePart";
    default:
        return "none";
    }
}

[[nodiscard]] std::string writeFailure(const std::string& path, const std::string& error) {
    return "Could not write \"" + path + "\": " + error;
}

} // namespace

void BuildTracker::advance(std::size_t n) {
    // The callback runs with the lock held, so reports arrive one at a time with rising counts. A
    // callback that calls advance on the same tracker would deadlock.
    const std::lock_guard lock(mutex_);
    done_ += n;
    if (control_.progress) {
        control_.progress(done_, total_);
    }
}

EncodePool::~EncodePool() {
    try {
        // The runners use the queue and the mutex through this pool, so it may not go before they
        // end. An exception leaving a destructor would terminate the program.
        wait();
    } catch (...) {  // the owner is gone already; every job has ended
    }
}

void EncodePool::enqueue(Job job, std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    const auto fits = [&](std::size_t jobs) {
        // An empty queue admits any job, so an image larger than the whole byte bound still gets
        // through. Otherwise, with a bound of 256 MiB and 200 queued, an image of 100 has to wait.
        return queue_.empty() || (queuedBytes_ + bytes <= queueBytes_ && queue_.size() < jobs);
    };
    if (!fits(queueJobs_)) {
        // A full queue drains to half before the submitter goes on: one
        // wake-up for many jobs, not one for each.
        const bool forBytes = queuedBytes_ + bytes > queueBytes_;
        // Raised under the lock before the wait releases it, so drain sees a waiter as soon as it
        // can take a job.
        ++waiters_;
        byteWaiters_ += forBytes ? 1 : 0;
        const Foundation::Concurrency::BlockingScope blocked;
        // The job bound is stricter than in the first test: with queueJobs_ at 8, a submitter that
        // found 8 queued goes on at 3 or fewer. The new bytes must fit as well, unless the queue
        // is empty.
        changed_.wait(lock, [&] { return fits(resumeJobs()); });
        --waiters_;
        byteWaiters_ -= forBytes ? 1 : 0;
    }
    queue_.push_back(Queued{std::move(job), bytes});
    queuedBytes_ += bytes;
    // The runners at work will reach this job, since a runner ends only after finding the queue
    // empty under this lock.
    if (running_ >= limit_) {
        return;
    }
    ++running_;
    try {
        runners_.push_back(Foundation::Concurrency::Async([this] { drain(); }));
    } catch (...) {
        // The job stays queued for the runners that run (or for wait()).
        --running_;
        // No runner is left to take the job, so it is withdrawn and the submitter gets the
        // exception. The lock has been held since the push, so the last entry is this job.
        if (running_ == 0) {
            queuedBytes_ -= bytes;
            queue_.pop_back();
            throw;
        }
    }
}

void EncodePool::drain() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= next.bytes;
        // A submitter short of bytes may fit after any removal, so it is woken each time; those
        // short of job slots alone are woken once the queue is under half.
        if (waiters_ > 0 && (byteWaiters_ > 0 || queue_.size() < resumeJobs())) {
            changed_.notify_all();
        }
        lock.unlock();
        try {
            next.job();
        } catch (...) {
            lock.lock();
            // The first exception is kept for wait(); later ones are dropped and the runner goes
            // on with the next job.
            if (!error_) {
                error_ = std::current_exception();
            }
            lock.unlock();
        }
        next = Queued{};  // the job's image goes before the next one is taken
        lock.lock();
    }
    // Done under the same lock that saw the queue empty: a submitter either queued its job before
    // that test or finds running_ lowered and starts a new runner. Unlocking in between could
    // strand a job.
    --running_;
    changed_.notify_all();
}

void EncodePool::wait() {
    std::deque<std::future<void>> runners;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock but awaited without it, because the runners need the lock to
        // finish.
        runners.swap(runners_);
    }
    for (std::future<void>& runner : runners) {
        Foundation::Concurrency::await(runner);
    }
    const std::lock_guard lock(mutex_);
    if (error_) {
        // The exchange clears the error, so the wait in the destructor does not meet it again.
        std::rethrow_exception(std::exchange(error_, nullptr));
    }
}

// Names the image by its file name alone, so /out/icon.png appears as "icon.png". That name is the
// one free text here and the one value that is escaped.
std::string slicingDescription(const SlicedImage& s, const BuildJob& job) {
    const std::string image = std::filesystem::path(job.outputURI.fileSystemPath()).filename().string();
    std::string text;
    text += "{\n";
    text += "   \"version\": 1,\n";
    text += "   \"image\": \"" + escapeJSON(image) + "\",\n";
    text += "   \"scale\": " + formatNumber(job.scale) + ",\n";
    text += "   \"size\": { \"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
            " },\n";
    text += "   \"type\": \"" + typeName(s.type) + "\",\n";
    text += "   \"capInsets\": { \"left\": " + std::to_string(s.capLeft) + ", \"top\": " + std::to_string(s.capTop) +
            ", \"right\": " + std::to_string(s.capRight) + ", \"bottom\": " + std::to_string(s.capBottom) + " },\n";
    text += "   \"center\": { \"x\": " + std::to_string(s.centerX) + ", \"y\": " + std::to_string(s.centerY) +
            ", \"width\": " + std::to_string(s.centerWidth) + ", \"height\": " + std::to_string(s.centerHeight) +
            " }\n";
    text += "}\n";
    return text;
}

void runEncodeJob(const BuildJob& job, BuildResult& result, BuildTracker& tracker, PreparedImage image) {
    // A cancelled job returns before advance, so the progress stays below the total.
    if (tracker.cancellationRequested()) {
        result.cancelled = true;
        return;
    }
    const std::string imagePath = job.outputURI.fileSystemPath();
    try {
        std::string error = tracker.folders().confine(imagePath, job.folder);
        // Both confine and the writers answer with an error text, where empty means success; the
        // write is reached only once the folder has accepted the path.
        if (error.empty()) {
            error = writeImage(image.image(), image.profile, job.profile, job.task->formatOptions, job.outputURI);
        }
        if (!error.empty()) {
            BuildIssue issue = makeJobIssue(job, BuildIssueCode::fileWriteFailed, writeFailure(imagePath, error));
            issue.outputURL = job.outputURI;
            result.issues.push_back(std::move(issue));
        } else {
            result.writtenURLs.push_back(job.outputURI);
            // Reached only after the image is written, so no description appears beside a missing
            // image. If the description fails, the image still counts as written.
            if (image.slicing) {
                const std::string slicingPath = job.slicingURI.fileSystemPath();
                error = tracker.folders().confine(slicingPath, job.folder);
                if (error.empty()) {
                    error = writeTextFile(slicingPath, slicingDescription(*image.slicing, job));
                }
                if (!error.empty()) {
                    BuildIssue issue =
                        makeJobIssue(job, BuildIssueCode::fileWriteFailed, writeFailure(slicingPath, error));
                    issue.outputURL = job.slicingURI;
                    result.issues.push_back(std::move(issue));
                } else {
                    result.writtenURLs.push_back(job.slicingURI);
                }
            }
        }
    } catch (const std::exception& error) {
        BuildIssue issue = makeJobIssue(job, BuildIssueCode::fileWriteFailed, writeFailure(imagePath, reasonOf(error.what())));
        result.issues.push_back(std::move(issue));
    }
    // Outside the try block, so a job that failed counts as done like one that succeeded.
    tracker.advance(1);
}

} // namespace TarvoCore::Action
