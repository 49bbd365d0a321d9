/*
 * Turns a build request into a list of build items and hands that list to the executor. The public
 * build methods capture what the task needs in a closure and give it to post, which runs the
 * matching static runner and then the completion. The checks live in the runners, so a direct call
 * gives the same answers as a posted one. A refused request returns a result with a single issue
 * and never reaches buildItems. The runners also turn standard exceptions into such a result, so
 * the completion still gets an answer when a build fails that way.
 */
#include "TarvoCore/action/Build.hpp"

#include "TarvoCore/action/BuildExecutor.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace TarvoCore::Action {

namespace {

namespace Concurrency = Foundation::Concurrency;

[[nodiscard]] BuildResult oneIssue(BuildIssue issue)
{
    BuildResult result;
    result.issues.push_back(std::move(issue));
    return result;
}

// The layer name is empty for document and group builds, where no single layer can be named as the
// one that failed.
[[nodiscard]] BuildResult failedBuild(const std::exception& error, std::string layerName)
{
    BuildIssue issue;
    issue.code = BuildIssueCode::renderFailed;
    issue.severity = BuildIssueSeverity::error;
    issue.layerName = std::move(layerName);
    issue.message = std::string("The build failed: ") + error.what();
    return oneIssue(std::move(issue));
}

// The path of the first layer, page by page, depth first, whose key is the
// layer's; empty when no page holds one.
[[nodiscard]] IndexPath findLayer(const Data::Document& document, const Data::PageLayer& layer)
{
    // An empty path only means that this page does not hold the layer, so the search goes on to
    // the next one.
    for (std::size_t i = 0; i < document.pageList.size(); ++i) {
        IndexPath path = document.indexPathOf(layer, i);
        if (!path.empty()) {
            return path;
        }
    }
    return {};
}

// True when the layer itself or a layer above it on the path is hidden. The layer's own flag is
// not enough, since a visible layer inside a hidden group must be refused too.
[[nodiscard]] bool hiddenOnTheWay(const Data::Document& document, const IndexPath& path)
{
    // Starts at two indices, so the first index alone is never looked up as a layer. For the path
    // {0, 2, 1} the prefixes checked are {0, 2} and then {0, 2, 1}. A prefix that gives no layer
    // is passed over.
    for (std::size_t length = 2; length <= path.size(); ++length) {
        const IndexPath prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
        const Data::PageLayer* layer = document.pageLayerAt(prefix);
        if (layer != nullptr && layer->hidden) {
            return true;
        }
    }
    return false;
}

// Runs the task and hands its result over; the posted work owns its copies.
void post(std::move_only_function<BuildResult()> task, BuildCompletion completion)
{
    (void)Concurrency::Async([task = std::move(task), completion = std::move(completion)]() mutable {
        // The task runs whether or not there is a completion. The check below matters because
        // calling an empty std::function throws.
        BuildResult result = task();
        if (completion) {
            completion(std::move(result));
        }
    });
}

} // namespace

Build::Build() : impl(std::make_shared<Impl>()) {}

Build::Build(std::shared_ptr<Impl> implementation) noexcept : impl(std::move(implementation)) {}

BuildResult Build::runDocumentBuild(const Impl& impl, const Data::Document& document, const Locator::URI& documentURI,
                                    const BuildControl& control)
{
    try {
        // Collecting the items happens inside the try as well, so a standard exception from it is
        // reported like one from the executor.
        return impl.buildItems(document, documentURI, collectBuildItems(document), control);
    } catch (const std::exception& error) {
        return failedBuild(error, {});
    }
}

BuildResult Build::runDocumentBuild(const Impl& impl, Data::Document&& document, const Locator::URI& documentURI,
                                    const BuildControl& control)
{
    try {
        // The items are collected in a statement of their own because the next one gives the
        // document away. Within a single call the order in which arguments are evaluated is
        // unspecified, so the list could otherwise be read from a document already moved from.
        std::vector<BuildItem> items = collectBuildItems(document);
        return impl.buildItems(std::move(document), documentURI, std::move(items), control);
    } catch (const std::exception& error) {
        return failedBuild(error, {});
    }
}

BuildResult Build::runLayerBuild(const Impl& impl, const Data::PageLayer& layer, const Data::Document& document,
                                 const Locator::URI& documentURI, const BuildControl& control)
{
    try {
        // Name and key are filled in up front so that each early return below carries them; when
        // the layer can be built, this issue is dropped.
        BuildIssue issue;
        issue.layerName = layer.name;
        issue.layerKey = layer.key;
        const IndexPath path = findLayer(document, layer);
        if (path.empty()) {
            issue.code = BuildIssueCode::renderFailed;
            issue.severity = BuildIssueSeverity::error;
            issue.message = "The layer is not part of the document.";
            return oneIssue(std::move(issue));
        }
        // Checked before the build settings, so a layer that is both hidden and without a build
        // group is reported as hidden.
        if (hiddenOnTheWay(document, path)) {
            issue.code = BuildIssueCode::layerHidden;
            issue.severity = BuildIssueSeverity::warning;
            issue.message = "\"" + layer.name + "\" is hidden, so it was not built.";
            return oneIssue(std::move(issue));
        }
        // Settings, key and name come from the layer passed in, whereas the path comes from the
        // document. The two are matched by key alone, so the caller's layer may differ from the
        // document's copy.
        auto item = makeBuildItem(layer.building, layer.key, layer.name, path);
        if (!item) {
            issue.code = BuildIssueCode::missingBuildGroup;
            issue.severity = BuildIssueSeverity::warning;
            issue.message = "\"" + layer.name + "\" has no build group assigned, or building is turned off for it.";
            return oneIssue(std::move(issue));
        }
        return impl.buildItems(document, documentURI, {std::move(*item)}, control);
    } catch (const std::exception& error) {
        return failedBuild(error, layer.name);
    }
}

BuildResult Build::runGroupBuild(const Impl& impl, Hash::Key groupKey, const Data::Document& document,
                                 const Locator::URI& documentURI, const BuildControl& control)
{
    try {
        // Looking the group up first tells an unknown key apart from a known group that no item
        // uses: the first gives an issue, the second goes on to buildItems with an empty list.
        bool found = false;
        for (const auto& group : document.buildGroupList) {
            // Null entries in the group list are skipped.
            if (group && group->key == groupKey) {
                found = true;
                break;
            }
        }
        if (!found) {
            BuildIssue issue;
            issue.code = BuildIssueCode::missingBuildGroup;
            issue.severity = BuildIssueSeverity::warning;
            issue.groupKey = groupKey;
            issue.message = "The build group is not part of the document.";
            return oneIssue(std::move(issue));
        }
        std::vector<BuildItem> items;
        for (BuildItem& item : collectBuildItems(document)) {
            if (item.groupKey == groupKey) {
                items.push_back(std::move(item));
            }
        }
        return impl.buildItems(document, documentURI, std::move(items), control);
    } catch (const std::exception& error) {
        return failedBuild(error, {});
    }
}

void Build::buildDocument(const Data::Document& document, const Locator::URI& documentURI,
                          const BuildCompletion& completion, const BuildControl& control) const
{
    // The closure holds its own reference to the implementation, so the Build may be destroyed
    // while the task is waiting or running.
    post([impl = impl, document = document, documentURI, control]() {
        return runDocumentBuild(*impl, document, documentURI, control);
    }, completion);
}

void Build::buildDocument(Data::Document&& document, const Locator::URI& documentURI,
                          const BuildCompletion& completion, const BuildControl& control) const
{
    // The lambda has to be mutable: in a const closure std::move would yield a const document,
    // which selects the copying overload. The task gives its document away, so it can run only
    // once.
    post([impl = impl, document = std::move(document), documentURI, control]() mutable {
        return runDocumentBuild(*impl, std::move(document), documentURI, control);
    }, completion);
}

void Build::buildLayer(const Data::PageLayer& layer, const Data::Document& document, const Locator::URI& documentURI,
                       const BuildCompletion& completion, const BuildControl& control) const
{
    // The layer is copied separately from the document, as the caller's reference may point into a
    // document that changes or goes away after the call.
    post([impl = impl, layer = layer, document = document, documentURI, control]() {
        return runLayerBuild(*impl, layer, document, documentURI, control);
    }, completion);
}

void Build::buildGroup(const Hash::Key& groupKey, const Data::Document& document, const Locator::URI& documentURI,
                       const BuildCompletion& completion, const BuildControl& control) const
{
    post([impl = impl, groupKey, document = document, documentURI, control]() {
        return runGroupBuild(*impl, groupKey, document, documentURI, control);
    }, completion);
}

} // namespace TarvoCore::Action
