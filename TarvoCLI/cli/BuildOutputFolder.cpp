/*
 * Rewrites build task paths so that output lands in one folder, keeping just the last component of
 * each relative path. The redirect on a copy and the one in place share the same path rule.
 */
#include "TarvoCLI/cli/BuildOutputFolder.hpp"

namespace TarvoCLI::BuildOutputFolder {

TarvoCoreURL redirectedPath(const TarvoCoreURL& folder, const TarvoCoreURL& path)
{
    if (path.isNil() || !path.scheme().empty() || path.relativePath().starts_with("/")) {
        return folder;
    }
    const std::string last = path.lastPathComponent();
    // These names add no folder of their own, and ".." would climb out: "a/.." ends in "..", so it
    // gives the output folder itself.
    if (last.empty() || last == "." || last == ".." || last == "/") {
        return folder;
    }
    return folder.URLByAppendingPathComponent(last, true);
}

void redirectInPlace(const TarvoCoreURL& folder, TarvoCoreDataDocument& document)
{
    auto groups = document.buildGroups();
    for (const auto& group : groups) {
        auto tasks = group->tasks();
        for (const auto& task : tasks) {
            task->setPath(redirectedPath(folder, task->path()));
        }
        group->setTasks(tasks);
    }
    document.setBuildGroups(groups);
}

std::shared_ptr<TarvoCoreDataDocument> redirect(const TarvoCoreURL& folder,
                                                const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    auto copy = document->copy();
    if (!copy) {
        return document;
    }
    redirectInPlace(folder, *copy);
    return copy;
}

} // namespace TarvoCLI::BuildOutputFolder
