// The build entry points: the checks of each request, the result handed to
// the callback, builds through the offscreen canvas and through a stub
// canvas.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/action/BuildExecutor.hpp"

#include "BuildFixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;

// The two pointers lead into the document's own lists and own nothing. A copy of the fixture would
// still point at the layers of the original, so pass it on by move or by reference.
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
    // std::get throws when the variant holds another alternative, so this line relies on a new
    // task starting out with image export options.
    std::get<Data::BuildExportImage>(task.exportOptions).outputList.append();
    Data::Page& page = f.document.pageList.append();
    f.parent = &page.layerList.append();
    f.parent->name = "Parent";
    f.child = &f.parent->layerList.append();
    f.child->name = "Child";
    return f;
}

// Each step removes the obstacle of an earlier one or adds one that must be found sooner, so the
// single issue that comes back tells which check ran first. The run functions return their result
// directly, so no callback or waiting is needed here.
TEST(Build, LayerRequestsAreCheckedInOrder) {
    const Action::Build::Impl impl;
    Fixture f = makeFixture();
    struct Case {
        const char* name;
        Action::BuildIssueCode code;
        Action::BuildIssueSeverity severity;
        std::string message;
    };

    // This layer is never appended to a page. It has no build group either, yet one issue comes
    // back, so the membership check ends the request before the group is looked at.
    Data::PageLayer stranger;
    stranger.name = "Stranger";
    auto result = Action::Build::runLayerBuild(impl, stranger, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::renderFailed);
    EXPECT_EQ(result.issues[0].severity, Action::BuildIssueSeverity::error);
    EXPECT_EQ(result.issues[0].message, "The layer is not part of the document.");
    EXPECT_EQ(result.issues[0].layerKey, stranger.key);

    // The child belongs to the document and is visible, but its build group key still has its
    // default value.
    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::missingBuildGroup);
    EXPECT_EQ(result.issues[0].message, "\"Child\" has no build group assigned, or building is turned off for it.");

    // The parent is hidden, not the child, so visibility has to be worked out through the
    // ancestors. The child still lacks a group; getting layerHidden instead of missingBuildGroup
    // shows that visibility is checked before the group.
    f.parent->hidden = true;
    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::layerHidden);
    EXPECT_EQ(result.issues[0].severity, Action::BuildIssueSeverity::warning);
    EXPECT_EQ(result.issues[0].message, "\"Child\" is hidden, so it was not built.");

    f.parent->hidden = false;
    // With the parent visible again and a group assigned, the request passes all the checks above
    // and reaches rendering. The test reads the last issue, so others may come before it.
    f.child->building.buildGroupKey = f.groupKey;
    result = Action::Build::runLayerBuild(impl, *f.child, f.document, {}, {});
    // Through the offscreen canvas: the empty group renders nothing.
    ASSERT_FALSE(result.issues.empty());
    EXPECT_EQ(result.issues.back().message, "\"Child\" has nothing visible, so no file was written for it.");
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
    // The issue is reported, yet the result succeeds: a missing group is not counted as an error.
    EXPECT_TRUE(Action::succeeded(result));

    // A group that no item uses: nothing to plan, nothing to render.
    result = Action::Build::runGroupBuild(impl, f.groupKey, f.document, {}, {});
    EXPECT_TRUE(result.issues.empty());
}

TEST(Build, ACancelledBuildStopsAfterPlanning) {
    const Action::Build::Impl impl;
    Fixture f = makeFixture();
    // Gives the plan exactly one item, one layer with one task, which is where the expected total
    // of 1 comes from.
    f.child->building.buildGroupKey = f.groupKey;
    Action::BuildControl control;
    std::size_t reportedTotal = 0;
    // The total starts at 0, so reading 1 afterwards also proves that this function was called.
    // Progress must never go past 0 of 1, because no item may be built.
    control.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(done, 0u);
        reportedTotal = total;
    };
    // Requested before the build starts. Planning still runs and reports its total; the build then
    // stops before the first item.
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
    // No group has this key, so the build ends early with a known issue. A promise takes one
    // value: a second call of the callback would make set_value throw.
    build.buildGroup(Key{1}, f.document, {}, [&](Action::BuildResult&& result) { done.set_value(std::move(result)); },
                     {});
    // The build works on its own copy: changing the document now is safe.
    f.document.buildGroupList.clear();
    const auto result = done.get_future().get();
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, Action::BuildIssueCode::missingBuildGroup);
}

} // namespace

namespace {

using namespace TarvoTest;
using TarvoCore::Action::Build;
using TarvoCore::Action::BuildIssueCode;
using TarvoCore::Action::BuildResult;

// Starts the build through the entry point and waits (with a limit) for its
// callback.
template <typename Start>
[[nodiscard]] BuildResult await(Start start) {
    // The callback shares ownership of the promise. If the wait runs out and this function
    // returns, a late answer still finds a live promise.
    auto promise = std::make_shared<std::promise<BuildResult>>();
    auto future = promise->get_future();
    start([promise](BuildResult&& result) { promise->set_value(std::move(result)); });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the build did not answer";
        // The failure is already recorded; the empty result lets the calling test go on to its own
        // checks.
        return {};
    }
    return future.get();
}

TEST(Build, BuildsSeeTheDocumentAsItWasAtTheCall) {
    BuildFixture f;
    f.addImageTask("png");
    Data::PageLayer& layer = f.addLayer("a", {.rect = {0, 0, 4, 4}});
    // The layer reference leads into the page list that is cleared below, so the build is given a
    // separate copy.
    const Data::PageLayer copy = layer;
    const Build build(f.executor());
    auto promise = std::make_shared<std::promise<BuildResult>>();
    auto future = promise->get_future();
    build.buildLayer(copy, f.document, f.documentURI(),
                     [promise](BuildResult&& result) { promise->set_value(std::move(result)); }, f.control);
    // Nothing waits for the build before this line. The file name a.png comes from layer a, so it
    // can only appear if the build kept its own document.
    f.document.pageList.clear();  // the caller's document changes at once
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const BuildResult result = future.get();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.out("a.png")}));
}

TEST(Build, AGroupBuildTakesOnlyItsItemsAndADocumentBuildAll) {
    BuildFixture f;
    f.addImageTask("png");
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    Data::BuildGroup& other = f.document.buildGroupList.append();
    other.name = "H";
    Data::PageLayer& b = f.addLayer("b", {.rect = {0, 0, 4, 4}});
    // Moves b out of the fixture's group, so that each group has one layer: a with the png task, b
    // with the tga task.
    b.building.buildGroupKey = other.key;
    Data::BuildTask& task = other.taskList.append();
    task.name = "tga";
    task.path = URIFromFileSystemPath("out");
    Data::BuildExportImage image;
    image.outputList.append();
    task.exportOptions = std::move(image);
    // The format decides the extension: the task exports an image like the other one, but b is
    // written as b.tga.
    task.formatOptions = Data::BuildFormatTGA{};
    const Build build(f.executor());

    const BuildResult group = await([&](auto done) { build.buildGroup(other.key, f.document, f.documentURI(), done, f.control); });
    EXPECT_EQ(pathsOf(group), (std::vector<std::string>{f.out("b.tga")}));
    // The paths are compared as vectors, so their order counts too: a.png before b.tga.
    const BuildResult all = await([&](auto done) { build.buildDocument(f.document, f.documentURI(), done, f.control); });
    EXPECT_EQ(pathsOf(all), (std::vector<std::string>{f.out("a.png"), f.out("b.tga")}));
}

TEST(Build, AnExceptionOfTheBuildBecomesOneIssue) {
    BuildFixture f;
    f.addImageTask("png");
    Data::PageLayer& layer = f.addLayer("a", {.rect = {0, 0, 4, 4}});
    // A canvas that cannot be made.
    const Build build(std::make_shared<Action::Build::Impl>(Action::BuildSettings{
        .canvas = []() -> std::shared_ptr<Action::BuildCanvas> { throw std::runtime_error("No GPU."); }}));
    const BuildResult result =
        await([&](auto done) { build.buildLayer(layer, f.document, f.documentURI(), done, f.control); });
    ASSERT_EQ(result.issues.size(), 1u);
    // The exception must not leave the build, or the callback would never be called. Its text
    // follows a fixed beginning: "No GPU." becomes "The build failed: No GPU."
    EXPECT_EQ(result.issues[0].code, BuildIssueCode::renderFailed);
    EXPECT_EQ(result.issues[0].layerName, "a");
    EXPECT_EQ(result.issues[0].message, "The build failed: No GPU.");

    // An empty callback: the build still runs and writes its files; its last
    // progress call tells that it is done.
    const Build stubbed(f.executor());
    Action::BuildControl quiet;
    auto finished = std::make_shared<std::promise<void>>();
    // With one item, done equals total at 1 of 1 but not at 0 of 1. The condition may hold in one
    // call only, since the promise cannot be set twice. The function shares the promise, so it
    // stays valid however long the build keeps it.
    quiet.progress = [finished](std::size_t done, std::size_t total) {
        if (done == total) {
            finished->set_value();
        }
    };
    stubbed.buildDocument(f.document, f.documentURI(), {}, quiet);
    ASSERT_EQ(finished->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, hence the
    // offset of 1. The file must be complete before the last progress call, because nothing else
    // is waited for.
    EXPECT_EQ(readFile(f.out("a.png")).substr(1, 3), "PNG");
}

} // namespace
