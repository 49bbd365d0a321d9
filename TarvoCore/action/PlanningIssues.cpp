/*
 * Fills a BuildIssue from whatever context the caller has and appends it to the list; a null item
 * or group leaves its fields at their defaults.
 */
#include "TarvoCore/action/PlanningIssues.hpp"

#include <utility>

namespace TarvoCore::Action {

// Null for an index past the end as well as for an empty entry, so callers need one test.
const Data::BuildTask* taskAt(const Data::BuildGroup& group, std::size_t t) noexcept {
    return t < group.taskList.size() ? group.taskList[t].get() : nullptr;
}

void PlanningIssues::record(BuildIssueCode code, BuildIssueSeverity severity, std::string message,
                            const BuildItem* item, const Data::BuildGroup* group, std::optional<std::size_t> taskIndex,
                            Locator::URI url, std::vector<Hash::Key> relatedLayerKeys) {
    BuildIssue issue{.code = code, .severity = severity};
    if (item != nullptr) {
        issue.layerName = item->name;
        issue.layerKey = item->layerKey;
    }
    if (group != nullptr) {
        issue.groupName = group->name;
        issue.groupKey = group->key;
        if (taskIndex) {
            if (const Data::BuildTask* task = taskAt(*group, *taskIndex)) {
                issue.taskName = task->name;
            }
        }
    }
    // Kept even when no group was given or the index matches no task; taskName then stays at its
    // default.
    issue.taskIndex = taskIndex;
    issue.relatedLayerKeys = std::move(relatedLayerKeys);
    issue.outputURL = std::move(url);
    issue.message = std::move(message);
    issues_.push_back(std::move(issue));
}

} // namespace TarvoCore::Action
