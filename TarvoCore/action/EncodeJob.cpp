#include "TarvoCore/action/EncodeJob.hpp"

#include "TarvoCore/action/ImageWriter.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/SpriteListing.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <exception>
#include <filesystem>

namespace TarvoCore::Action {

namespace {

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
    const std::lock_guard lock(mutex_);
    done_ += n;
    if (control_.progress) {
        control_.progress(done_, total_);
    }
}

EncodePool::~EncodePool() {
    try {
        wait();
    } catch (...) {  // the owner is gone already; every job has ended
    }
}

void EncodePool::waitOldest() {
    std::future<void> oldest = std::move(pending_.front());
    pending_.pop_front();
    Foundation::Concurrency::await(oldest);
}

void EncodePool::wait() {
    std::exception_ptr first;
    while (!pending_.empty()) {
        try {
            waitOldest();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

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
    if (tracker.cancellationRequested()) {
        result.cancelled = true;
        return;
    }
    const std::string imagePath = job.outputURI.fileSystemPath();
    try {
        std::string error = confineToFolder(imagePath, job.folder);
        if (error.empty()) {
            error = writeImage(image.image(), image.profile, job.profile, job.task->formatOptions, job.outputURI);
        }
        if (!error.empty()) {
            BuildIssue issue = makeJobIssue(job, BuildIssueCode::fileWriteFailed, writeFailure(imagePath, error));
            issue.outputURL = job.outputURI;
            result.issues.push_back(std::move(issue));
        } else {
            result.writtenURLs.push_back(job.outputURI);
            if (image.slicing) {
                const std::string slicingPath = job.slicingURI.fileSystemPath();
                error = confineToFolder(slicingPath, job.folder);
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
    tracker.advance(1);
}

} // namespace TarvoCore::Action
