#pragma once
// The one recorder through which build planning and the destination check
// report their problems: it fills the issue's names, keys and task index
// from the item, the group and the task position it is given.
//
//   Action::PlanningIssues issues(result.issues);
//   issues.record(BuildIssueCode::noOutputs, BuildIssueSeverity::warning, message, &item, &group, t);
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/action/BuildItem.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/data/BuildGroup.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Action {

class PlanningIssues {
public:
    explicit PlanningIssues(std::vector<BuildIssue>& issues) noexcept : issues_(issues) {}

    // The task name is that of the group's task at taskIndex (empty when
    // there is none); item and group may be null.
    void record(BuildIssueCode code, BuildIssueSeverity severity, std::string message, const BuildItem* item,
                const Data::BuildGroup* group, std::optional<std::size_t> taskIndex, Locator::URI url = {},
                std::vector<Hash::Key> relatedLayerKeys = {});

private:
    std::vector<BuildIssue>& issues_;
};

// The group's task at t, or null for an index past the end or an empty slot.
[[nodiscard]] const Data::BuildTask* taskAt(const Data::BuildGroup& group, std::size_t t) noexcept;

} // namespace TarvoCore::Action
