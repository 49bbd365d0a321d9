/*
 * Adapts the core build to client-facing wrapper objects. Each build method unwraps its arguments,
 * hands the core values to the implementation and, in the overloads that take a completion,
 * returns a progress object. makeBuildControl ties that object to the build in both directions:
 * counts flow out to it and cancellation flows back. makeBuildCompletion converts the final result
 * through TarvoCoreToBuildResult before the client sees it.
 */
#include "TarvoCore/api/TarvoCoreActionBuild.hpp"

#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <stdexcept>
#include <utility>
#include <variant>

namespace Action = TarvoCore::Action;
namespace Hash = TarvoCore::Foundation::Hash;

namespace {

// Turns an empty name into no value, so clients need not tell an empty string from a missing one.
[[nodiscard]] TarvoCoreString textOrNil(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    return Detail::lossyNSString(text);
}

// An empty completion stays empty. Wrapping it would give the build a callable that looks set but
// calls an empty target.
[[nodiscard]] Action::BuildCompletion makeBuildCompletion(TarvoCoreActionBuild::Completion completion)
{
    if (!completion) {
        return {};
    }
    return [completion = std::move(completion)](Action::BuildResult&& result) {
        completion(TarvoCoreToBuildResult(result));
    };
}

[[nodiscard]] Action::BuildControl controlWithoutProgress()
{
    return Action::BuildControl{};
}

} // namespace

std::shared_ptr<TarvoCoreDataBuildResult> TarvoCoreToBuildResult(const Action::BuildResult& result)
{
    auto client = TarvoCoreDataBuildResult::init();
    std::vector<TarvoCoreURL> urls;
    urls.reserve(result.writtenURLs.size());
    for (const auto& uri : result.writtenURLs) {
        // A URI that does not convert is dropped, so the client may see fewer URLs than the core
        // result holds.
        if (TarvoCoreURL url = TarvoCoreToNullableNSURL(uri)) {
            urls.push_back(std::move(url));
        }
    }
    TarvoCoreArray<TarvoCoreDataBuildIssue> issues;
    issues.reserve(result.issues.size());
    for (const Action::BuildIssue& issue : result.issues) {
        auto made = TarvoCoreDataBuildIssue::init();
        // Clients receive the bare numbers of the code and severity enums, so renumbering either
        // one changes what they see.
        made->setCode(static_cast<NSUInteger>(issue.code));
        made->setSeverity(static_cast<NSUInteger>(issue.severity));
        made->setLayerName(textOrNil(issue.layerName));
        made->setTaskName(textOrNil(issue.taskName));
        made->setGroupName(textOrNil(issue.groupName));
        made->setLayerKey(TarvoCoreReferenceKey(issue.layerKey));
        made->setGroupKey(TarvoCoreReferenceKey(issue.groupKey));
        // An absent index needs its own marker, because 0 can be a real index.
        made->setTaskIndex(issue.taskIndex ? static_cast<NSInteger>(*issue.taskIndex) : TarvoCoreNotFound);
        made->setRelatedLayerKeys(TarvoCoreToObjcKeyArray(issue.relatedLayerKeys));
        made->setOutputURL(TarvoCoreToNullableNSURL(issue.outputURL));
        made->setMessage(Detail::lossyNSString(issue.message));
        issues.push_back(std::move(made));
    }
    client->setWrittenURLs(std::move(urls));
    client->setIssues(std::move(issues));
    // Success and the counts are computed from the core result, so a URL dropped above does not
    // affect them.
    client->setSucceeded(Action::succeeded(result));
    client->setCancelled(result.cancelled);
    client->setErrorCount(Action::errorCount(result));
    client->setWarningCount(Action::warningCount(result));
    return client;
}

// The progress object must not be null, as it is used here and on every progress report.
Action::BuildControl makeBuildControl(const std::shared_ptr<TarvoCoreProgress>& progress)
{
    Action::BuildControl control;
    // Both closures capture this handle instead of the local control, which is gone once the
    // function returns.
    const auto cancellation = control.cancellation;
    control.progress = [progress, cancellation](std::size_t done, std::size_t total) {
        const auto totalCount = static_cast<NSInteger>(total);
        // The total starts at -1, meaning indeterminate, and is written only when it changes. For
        // reports of 1 and 2 out of 10, the first sets the total to 10 and the second moves only
        // the completed count.
        if (totalCount != progress->totalUnitCount()) {
            progress->setTotalUnitCount(totalCount);
        }
        progress->setCompletedUnitCount(static_cast<NSInteger>(done));
        // Cancellation is also polled at each report, in addition to the handler set below.
        if (progress->isCancelled()) {
            cancellation->request();
        }
    };
    progress->setCancellable(true);
    // Captures only the cancellation handle. Capturing progress in its own handler would make it
    // own itself and never be released.
    progress->setCancellationHandler([cancellation] { cancellation->request(); });
    return control;
}

// Copy-constructs a new implementation object, so the two wrappers do not share one.
std::shared_ptr<TarvoCoreActionBuild> TarvoCoreActionBuild::copy() const
{
    return initWithImpl(std::make_shared<ImplType>(*impl()));
}

// The document is passed as an lvalue, so the client's object keeps its contents. The returned
// progress is the client's means to follow or cancel the build.
std::shared_ptr<TarvoCoreProgress> TarvoCoreActionBuild::buildDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                      const TarvoCoreURL& documentURL, Completion completion)
{
    const auto build = impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    build->buildDocument(*element, TarvoCoreToURI(documentURL), makeBuildCompletion(std::move(completion)),
                         makeBuildControl(progress));
    return progress;
}

// Moves the contents out of the client's document instead of leaving them in place. Anyone else
// still holding that document is left with a moved-from value, so it must not be used for its
// contents afterwards.
std::shared_ptr<TarvoCoreProgress> TarvoCoreActionBuild::buildDocumentTakingOver(
    std::shared_ptr<TarvoCoreDataDocument> document, const TarvoCoreURL& documentURL, Completion completion)
{
    const auto build = impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    TarvoCore::Data::Document taken = std::move(*element);
    // Gives up this call's reference to the emptied wrapper before the build is started.
    document.reset();
    build->buildDocument(std::move(taken), TarvoCoreToURI(documentURL), makeBuildCompletion(std::move(completion)),
                         makeBuildControl(progress));
    return progress;
}

std::shared_ptr<TarvoCoreProgress> TarvoCoreActionBuild::dryRunDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                       const TarvoCoreURL& documentURL, Completion completion)
{
    const auto build = impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    Action::BuildControl control = makeBuildControl(progress);
    // The flag must be set before the control is handed over; everything else matches
    // buildDocument.
    control.dryRun = true;
    build->buildDocument(*element, TarvoCoreToURI(documentURL), makeBuildCompletion(std::move(completion)), control);
    return progress;
}

std::shared_ptr<TarvoCoreProgress> TarvoCoreActionBuild::buildLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                                                   const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                   const TarvoCoreURL& documentURL, Completion completion)
{
    const auto build = impl();
    const auto layerElement = TarvoCoreRequired(layer, "layer")->impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    build->buildLayer(*layerElement, *element, TarvoCoreToURI(documentURL), makeBuildCompletion(std::move(completion)),
                      makeBuildControl(progress));
    return progress;
}

// Only the group's key is handed on, together with the document. Settings held in the passed group
// object itself do not reach the build.
std::shared_ptr<TarvoCoreProgress> TarvoCoreActionBuild::buildGroup(const std::shared_ptr<TarvoCoreDataBuildGroup>& group,
                                                                   const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                   const TarvoCoreURL& documentURL, Completion completion)
{
    const auto build = impl();
    const Hash::Key groupKey = TarvoCoreRequired(group, "group")->impl()->key;
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    build->buildGroup(groupKey, *element, TarvoCoreToURI(documentURL), makeBuildCompletion(std::move(completion)),
                      makeBuildControl(progress));
    return progress;
}

// Without a completion or progress object, the caller gets no result and no means to cancel.
void TarvoCoreActionBuild::buildDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                         const TarvoCoreURL& documentURL)
{
    const auto build = impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    build->buildDocument(*element, TarvoCoreToURI(documentURL), {}, controlWithoutProgress());
}

void TarvoCoreActionBuild::buildLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                      const std::shared_ptr<TarvoCoreDataDocument>& document,
                                      const TarvoCoreURL& documentURL)
{
    const auto build = impl();
    const auto layerElement = TarvoCoreRequired(layer, "layer")->impl();
    const auto element = TarvoCoreRequired(document, "document")->impl();
    build->buildLayer(*layerElement, *element, TarvoCoreToURI(documentURL), {}, controlWithoutProgress());
}

std::shared_ptr<TarvoCoreDataBuildFormatSupport>
TarvoCoreActionBuild::supportForFormatOptions(const std::shared_ptr<TarvoCoreDataBuildFormatVariant>& options) const
{
    const auto variant = TarvoCoreRequired(options, "options")->impl();
    return TarvoCoreDataBuildFormatSupport::initWithSupport(Action::formatSupportFor(*variant));
}

bool TarvoCoreActionBuild::supportsExportOptions(const std::shared_ptr<TarvoCoreDataBuildExportVariant>& options) const
{
    const auto variant = TarvoCoreRequired(options, "options")->impl();
    // Everything except mipmap options counts as supported, including any alternative added to the
    // variant later.
    return !std::holds_alternative<TarvoCore::Data::BuildExportMipmap>(*variant);
}
