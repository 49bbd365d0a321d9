#include "TarvoCore/action/BuildExecutor.hpp"

#include "TarvoCore/action/BuildPlan.hpp"

namespace TarvoCore::Action {

BuildResult Build::Impl::buildItems(const Data::Document& document, const Locator::URI& documentURI,
                                    const std::vector<BuildItem>& items, const BuildControl& control) const
{
    BuildResult result;
    const BuildPlan plan = planBuild(document, documentURI, items, result.issues, control.dryRun);
    const std::size_t total = plan.jobs.size() + plan.spriteSheets.size();
    if (total == 0) {
        return result;
    }
    if (control.progress) {
        control.progress(0, total);
    }
    if (control.cancellation && control.cancellation->requested()) {
        result.cancelled = true;
        return result;
    }
    BuildIssue issue;
    issue.code = BuildIssueCode::renderFailed;
    issue.severity = BuildIssueSeverity::error;
    issue.message = std::string(kRenderingUnavailableMessage);
    result.issues.push_back(std::move(issue));
    return result;
}

} // namespace TarvoCore::Action
