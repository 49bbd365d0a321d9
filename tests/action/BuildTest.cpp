// The build entry points: the checks of each request, the result handed to
// the callback, and the executor's answer while it cannot render.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/action/BuildExecutor.hpp"

#include <gtest/gtest.h>

#include <future>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;

struct Fixture {
    Data::Document document;
    Key groupKey{};
    Data::PageLayer* parent = nullptr;
    Data::PageLayer* child = nullptr;
};

// A page holding a group layer with one child; a group with one task whose
// folder is absolute, so planning succeeds wherever the test runs.
Fixture makeFixture() {
    Fixture f;
    Data::BuildGroup& group = f.document.buildGroupList.append();
    group.name = "Icons";
    f.groupKey = group.key;
    Data::BuildTask& task = group.taskList.append();
    task.name = "png";
    task.path = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///tmp/");
    std::get<Data::BuildExportImage>(task.exportOptions).outputList.append();
    Data::Page& page = f.document.pageList.append();
    f.parent = &page.layerList.append();
    f.parent->name = "Parent";
    f.child = &f.parent->layerList.append();
    f.child->name = "Child";
    return f;
}

TEST(Build, LayerRequestsAreCheckedInOrder) {
    const Action::Build::Impl impl;
    Fixture f = makeFixture();
    struct Case {
        const char* name;
        Action::BuildIssueCode code;
        Action::BuildIssueSeverity severity;
        std::string message;
    };

    Data::PageLayer stranger;
    stranger.name = "Stranger";
    auto result = Action::Build::runLayerBuild(impl, stranger, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::renderFailed);
    EXPECT_EQ(result.issues[0].severity, Action::BuildIssueSeverity::error);
    EXPECT_EQ(result.issues[0].message, "The layer is not part of the document.");
    EXPECT_EQ(result.issues[0].layerKey, stranger.key);

    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::missingBuildGroup);
    EXPECT_EQ(result.issues[0].message, "\"Child\" has no build group assigned, or building is turned off for it.");

    f.parent->hidden = true;
    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::layerHidden);
    EXPECT_EQ(result.issues[0].severity, Action::BuildIssueSeverity::warning);
    EXPECT_EQ(result.issues[0].message, "\"Child\" is hidden, so it was not built.");

    f.parent->hidden = false;
    f.child->building.buildGroupKey = f.groupKey;
    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    ASSERT_FALSE(result.issues.empty());
    EXPECT_EQ(result.issues.back().message, Action::kRenderingUnavailableMessage);
    EXPECT_TRUE(result.writtenURLs.empty());
}

TEST(Build, GroupRequestsNeedTheGroup) {
    const Action::Build::Impl impl;
    Fixture f = makeFixture();
    auto result = Action::Build::runGroupBuild(impl, Key{12345}, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::missingBuildGroup);
    EXPECT_EQ(result.issues[0].groupKey, Key{12345});
    EXPECT_EQ(result.issues[0].message, "The build group is not part of the document.");
    EXPECT_TRUE(Action::succeeded(result));

    // A group that no item uses: nothing to plan, nothing to render.
    result = Action::Build::runGroupBuild(impl, f.groupKey, f.document, {}, {});
    EXPECT_TRUE(result.issues.empty());
}

TEST(Build, ACancelledBuildStopsAfterPlanning) {
    const Action::Build::Impl impl;
    Fixture f = makeFixture();
    f.child->building.buildGroupKey = f.groupKey;
    Action::BuildControl control;
    std::size_t reportedTotal = 0;
    control.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(done, 0u);
        reportedTotal = total;
    };
    control.cancellation->request();
    const auto result = Action::Build::runDocumentBuild(impl, f.document, {}, control);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(Action::succeeded(result));
    EXPECT_EQ(reportedTotal, 1u);
}

TEST(Build, EntryPointsHandTheResultToTheCallbackOnce) {
    const Action::Build build;
    Fixture f = makeFixture();
    std::promise<Action::BuildResult> done;
    build.buildGroup(Key{1}, f.document, {}, [&](Action::BuildResult&& result) { done.set_value(std::move(result)); },
                     {});
    // The build works on its own copy: changing the document now is safe.
    f.document.buildGroupList.clear();
    const auto result = done.get_future().get();
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::missingBuildGroup);
}

} // namespace
