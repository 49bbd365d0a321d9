/*
 * Checks the values that go into and come out of a build, without running one. Results are filled
 * by hand from bare issues, then judged by their error and warning counts. The remaining tests
 * hold issue codes and severities to fixed numbers and names, keep an absent task index apart from
 * index zero, and show that copies of a control share one flag.
 */
#include "TarvoCore/action/BuildResult.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Action;

// The code is the same for every issue, so the cases differ in severity and the cancelled flag
// alone.
BuildIssue issueOf(BuildIssueSeverity severity) {
    return BuildIssue{.code = BuildIssueCode::emptyImage, .severity = severity};
}

TEST(BuildResult, SuccessDependsOnErrorsAlone) {
    struct Case {
        std::vector<BuildIssueSeverity> severities;
        bool cancelled;
        bool succeeded;
        std::size_t errors;
        std::size_t warnings;
    };
    // Cancelling does not count as failing: a cancelled result without errors succeeds, so a
    // caller that cares must read the cancelled flag as well.
    const Case cases[] = {
        {{}, false, true, 0, 0},
        {{BuildIssueSeverity::warning, BuildIssueSeverity::warning}, false, true, 0, 2},
        {{BuildIssueSeverity::warning, BuildIssueSeverity::error}, false, false, 1, 1},
        {{}, true, true, 0, 0},
        {{BuildIssueSeverity::warning}, true, true, 0, 1},
        {{BuildIssueSeverity::error}, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        BuildResult result;
        result.cancelled = c.cancelled;
        for (const auto severity : c.severities) {
            result.issues.push_back(issueOf(severity));
        }
        EXPECT_EQ(succeeded(result), c.succeeded);
        EXPECT_EQ(errorCount(result), c.errors);
        EXPECT_EQ(warningCount(result), c.warnings);
    }
}

TEST(BuildResult, CodesAreNumberedAndNamedAsCallersShowThem) {
    EXPECT_EQ(toName(BuildIssueCode::noBuildGroups), "noBuildGroups");
    EXPECT_EQ(toName(BuildIssueCode::encodeFailed), "encodeFailed");
    EXPECT_EQ(toName(BuildIssueCode::unsupportedExportOption), "unsupportedExportOption");
    EXPECT_EQ(toName(BuildIssueCode::layerHidden), "layerHidden");
    EXPECT_EQ(static_cast<std::uint32_t>(BuildIssueCode::layerHidden), 26u);
    EXPECT_EQ(static_cast<std::uint32_t>(BuildIssueCode::colorProfileNotFound), 15u);
    // A value outside the named codes gives an empty name and does not throw; 26 is still named.
    EXPECT_EQ(toName(static_cast<BuildIssueCode>(27)), "");
    EXPECT_EQ(toName(BuildIssueSeverity::error), "error");
    EXPECT_EQ(toName(static_cast<BuildIssueSeverity>(2)), "");
}

TEST(BuildResult, TaskIndexZeroIsDistinctFromNoTask) {
    BuildIssue withTask{.taskIndex = 0};
    BuildIssue withoutTask{};
    ASSERT_TRUE(withTask.taskIndex.has_value());
    EXPECT_EQ(*withTask.taskIndex, 0u);
    EXPECT_FALSE(withoutTask.taskIndex.has_value());
}

TEST(BuildControl, CopiesShareOneCancellationFlag) {
    BuildControl control;
    // Copied before the request, so the copy can see it only through shared state.
    const BuildControl copy = control;
    EXPECT_FALSE(copy.cancellation->requested());
    control.cancellation->request();
    EXPECT_TRUE(copy.cancellation->requested());
    EXPECT_FALSE(copy.progress);
    EXPECT_FALSE(copy.dryRun);
}

} // namespace
