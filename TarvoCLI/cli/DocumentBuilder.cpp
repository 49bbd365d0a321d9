/*
 * Turns build requests into library builds and hands each outcome back as a plain BuildSummary.
 * `build` checks and opens a file, while `buildInMemory` narrows an open document to a scope; both
 * then go through `runCancellable`, which starts the library's asynchronous build and blocks until
 * its completion delivers the summary. `summaryFrom` and `issueFrom` convert the library's result
 * on the way. Cancellation travels the other way, from the TaskCancellation through a small shared
 * record to the progress object of the running build.
 */
#include "TarvoCLI/cli/DocumentBuilder.hpp"

#include "TarvoCLI/cli/BuildOutputFolder.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/api/TarvoCoreActionBuild.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <future>
#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace TarvoCLI {

std::string_view toText(BuildIssue::Severity severity) noexcept
{
    return severity == BuildIssue::Severity::error ? "error" : "warning";
}

std::optional<BuildIssue::Severity> severityFromText(std::string_view text) noexcept
{
    if (text == "warning") {
        return BuildIssue::Severity::warning;
    }
    if (text == "error") {
        return BuildIssue::Severity::error;
    }
    return std::nullopt;
}

namespace DocumentBuilder {

namespace {

// Links one library build to the cancellation of the waiting work.
struct BuildCancellation {
    // Guards both fields below, since the cancelling thread and the starting thread may reach them
    // at the same time.
    std::mutex mutex{};
    // Null until the start function has returned; a handler that finds it null leaves only the
    // flag behind.
    std::shared_ptr<TarvoCoreProgress> progress{};
    bool cancelled = false;
};

// A nil URL gives no path at all, which keeps "no output" apart from an empty path text.
[[nodiscard]] std::optional<std::string> optionalPath(const TarvoCoreURL& url)
{
    if (url.isNil()) {
        return std::nullopt;
    }
    return url.path();
}

// The page layer at a path of a page index and layer indexes, or null.
[[nodiscard]] std::shared_ptr<TarvoCoreDataPageLayer> layerAt(TarvoCoreDataDocument& document,
                                                              const std::vector<std::int64_t>& path)
{
    // A usable path needs a page index and at least one layer index. {0, 2, 1} means page 0, its
    // third layer, and that layer's second sublayer; {0} alone names a page and gives null.
    if (path.size() < 2 || path[0] < 0) {
        return nullptr;
    }
    const auto page = document.pageAtIndex(static_cast<NSUInteger>(path[0]));
    if (!page) {
        return nullptr;
    }
    auto layers = page->layers();
    std::shared_ptr<TarvoCoreDataPageLayer> layer;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned number. An index past the end gives null for the whole path, not the last layer
        // that was found.
        if (path[i] < 0 || static_cast<std::uint64_t>(path[i]) >= layers.size()) {
            return nullptr;
        }
        layer = layers[static_cast<std::size_t>(path[i])];
        layers = layer->layers();
    }
    return layer;
}

// Turns building off for a page or layer and every layer below it, and
// writes each record and list back to its owner.
template <typename Owner>
void switchOff(Owner& owner)
{
    auto building = owner.building();
    building->setDisabled(true);
    owner.setBuilding(building);
    const auto layers = owner.layers();
    for (const auto& layer : layers) {
        switchOff(*layer);
    }
    owner.setLayers(layers);
}

// An unknown group is reported as an ordinary summary that did not succeed, with one warning, so
// callers handle it like other build problems and need no catch.
[[nodiscard]] BuildSummary missingGroup()
{
    BuildIssue issue;
    issue.code = "missingBuildGroup";
    issue.severity = BuildIssue::Severity::warning;
    issue.message = "The build group is not part of the document.";
    return BuildSummary{.succeeded = false, .writtenPaths = {}, .issues = {std::move(issue)}};
}

} // namespace

BuildIssue issueFrom(const TarvoCoreDataBuildIssue& issue)
{
    BuildIssue converted;
    // The library hands the code over as a number; it is cast to the enum so that the summary
    // carries the code's name as text.
    converted.code = std::string(TarvoCore::Action::toName(static_cast<TarvoCore::Action::BuildIssueCode>(
        static_cast<std::uint32_t>(issue.code()))));
    // Only the value 1 counts as an error; any other number becomes a warning.
    converted.severity = issue.severity() == 1 ? BuildIssue::Severity::error : BuildIssue::Severity::warning;
    converted.layerName = issue.layerName();
    converted.taskName = issue.taskName();
    converted.groupName = issue.groupName();
    converted.outputPath = optionalPath(issue.outputURL());
    converted.message = issue.message().value_or(std::string());
    return converted;
}

BuildSummary summaryFrom(const TarvoCoreDataBuildResult& result)
{
    BuildSummary summary;
    summary.succeeded = result.succeeded();
    // A result without a URL list is read as one with an empty list, and the issues below are
    // treated the same way.
    for (const TarvoCoreURL& url : result.writtenURLs().value_or(std::vector<TarvoCoreURL>{})) {
        summary.writtenPaths.push_back(url.path());
    }
    for (const auto& issue : result.issues().value_or(TarvoCoreArray<TarvoCoreDataBuildIssue>{})) {
        summary.issues.push_back(issueFrom(*issue));
    }
    return summary;
}

BuildSummary runCancellable(TaskCancellation& task, const Start& start)
{
    auto link = std::make_shared<BuildCancellation>();
    // The handler captures the shared record by value. `cancel` runs copies of handlers, so one
    // may still be running after `removeHandler`, and the record must outlive this call for it.
    const TaskCancellation::HandlerID handler = task.addHandler([link] {
        std::shared_ptr<TarvoCoreProgress> progress;
        {
            std::lock_guard lock(link->mutex);
            link->cancelled = true;
            progress = link->progress;
        }
        // Called after the lock is released, so the progress object's own work never runs under
        // this mutex.
        if (progress) {
            progress->cancel();
        }
    });

    // A std::function must be copyable and a std::promise is not, so the promise is held through a
    // shared pointer. The completion must run only once, because a second set_value would throw.
    auto promise = std::make_shared<std::promise<BuildSummary>>();
    std::future<BuildSummary> future = promise->get_future();
    std::shared_ptr<TarvoCoreProgress> progress = start([promise](BuildSummary summary) {
        promise->set_value(std::move(summary));
    });
    bool cancelled = false;
    {
        // Closes the gap between starting and knowing the progress object. If the handler ran
        // first, it saw null and set the flag, so the cancel is made here; if it runs later, it
        // finds the progress object itself. Either way the cancel reaches the build.
        std::lock_guard lock(link->mutex);
        link->progress = progress;
        cancelled = link->cancelled;
    }
    if (cancelled && progress) {
        progress->cancel();
    }
    // Waits after a cancel too: the summary comes from the build's completion, so a cancelled
    // build must still complete for this to return.
    BuildSummary summary = TarvoCore::Foundation::Concurrency::await(future);
    task.removeHandler(handler);
    return summary;
}

std::shared_ptr<TarvoCoreDataDocument> restrictedToPage(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                        std::int64_t index)
{
    // The switches are set on the copy, so the caller's open document keeps its own build
    // settings.
    auto copy = document->copy();
    const auto pages = copy->pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The sign test keeps -1 from matching after the cast. An index that fits no page leaves
        // every page switched off: with three pages, index 1 switches off 0 and 2, and index 5
        // switches off all three.
        if (index >= 0 && static_cast<std::uint64_t>(index) == i) {
            continue;
        }
        switchOff(*pages[i]);
    }
    copy->setPages(pages);
    return copy;
}

BuildSummary build(const TarvoCoreURL& documentURL, const std::optional<TarvoCoreURL>& outputFolder,
                   TaskCancellation& task)
{
    const std::string path = documentURL.path();
    struct stat status{};
    // Anything but a regular file (nothing, a folder, a FIFO, a device) is no
    // document: a build never blocks reading one.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw BuilderError(path);
    }
    auto action = TarvoCoreActionDocument::init();
    TarvoCoreError error;
    auto document = action->openDocumentFromURL(documentURL, &error);
    if (!document) {
        throw TarvoCoreErrorException(std::move(error));
    }
    if (outputFolder) {
        // The document was just opened and nobody else holds it.
        BuildOutputFolder::redirectInPlace(*outputFolder, *document);
    }
    // Nothing reads the document after the build starts: the build takes it
    // over rather than copying it.
    return runCancellable(task, [&](Completion completion) {
        // The document is moved out here, which is sound only because `runCancellable` calls the
        // start function once.
        return TarvoCoreActionBuild::init()->buildDocumentTakingOver(
            std::move(document), documentURL,
            [completion](std::shared_ptr<TarvoCoreDataBuildResult> result) { completion(summaryFrom(*result)); });
    });
}

BuildSummary buildInMemory(const std::shared_ptr<TarvoCoreDataDocument>& given, const TarvoCoreURL& documentURL,
                           const BuildScope& scope, const std::optional<TarvoCoreURL>& outputFolder,
                           TaskCancellation& task)
{
    std::shared_ptr<TarvoCoreDataDocument> document = given;
    // A page build is a whole-document build of a restricted copy: the scope matches neither Group
    // nor Layers below and ends at the final `buildDocument`.
    if (const auto* page = std::get_if<BuildScope::Page>(&scope.value)) {
        document = restrictedToPage(document, page->index);
    }
    if (outputFolder) {
        document = BuildOutputFolder::redirect(*outputFolder, document);
    }
    // Wraps a summary completion as the result callback that the library's build calls take.
    const auto completionOf = [](Completion completion) {
        return [completion](std::shared_ptr<TarvoCoreDataBuildResult> result) { completion(summaryFrom(*result)); };
    };

    if (const auto* group = std::get_if<BuildScope::Group>(&scope.value)) {
        for (const auto& candidate : document->buildGroups()) {
            // The first group whose key text matches is built, and the document passed along is
            // the same one the group was taken from.
            if (candidate->key()->string() == group->keyText) {
                return runCancellable(task, [&](Completion completion) {
                    return TarvoCoreActionBuild::init()->buildGroup(candidate, document, documentURL,
                                                                    completionOf(std::move(completion)));
                });
            }
        }
        return missingGroup();
    }
    if (const auto* layers = std::get_if<BuildScope::Layers>(&scope.value)) {
        // Starts as succeeded, so that one failing layer turns the joined result to failed and a
        // later success cannot turn it back. Paths and issues are appended in the order of the
        // requested layers.
        BuildSummary joined{.succeeded = true, .writtenPaths = {}, .issues = {}};
        for (const auto& path : layers->paths) {
            // Each layer is a build of its own, so a cancel has to be checked between them too;
            // what earlier layers produced stays in the summary.
            if (task.isCancelled()) {
                break;
            }
            const auto layer = layerAt(*document, path);
            if (!layer) {
                // A path that leads to no layer is passed over and adds no issue.
                continue;
            }
            BuildSummary one = runCancellable(task, [&](Completion completion) {
                return TarvoCoreActionBuild::init()->buildLayer(layer, document, documentURL,
                                                                completionOf(std::move(completion)));
            });
            joined.succeeded = joined.succeeded && one.succeeded;
            joined.writtenPaths.insert(joined.writtenPaths.end(), one.writtenPaths.begin(), one.writtenPaths.end());
            joined.issues.insert(joined.issues.end(), one.issues.begin(), one.issues.end());
        }
        return joined;
    }
    return runCancellable(task, [&](Completion completion) {
        return TarvoCoreActionBuild::init()->buildDocument(document, documentURL, completionOf(std::move(completion)));
    });
}

} // namespace DocumentBuilder

} // namespace TarvoCLI
