// The document builder: its conversions, scopes, page restriction and the
// cancellation that reaches a library build whenever it arrives.

#include "TarvoCLI/cli/DocumentBuilder.hpp"

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <future>
#include <unistd.h>

#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;
namespace Data = TarvoCore::Data;
using namespace TarvoCLI;

// The URL names a folder, so the build has no document to open and must throw. The error carries
// the path twice, inside its message and as a separate value.
TEST(DocumentBuilder, NoDocumentNamesThePath) {
    TaskCancellation task;
    try {
        (void)DocumentBuilder::build(TarvoCoreURL::fileURLWithPath("/tmp", true), std::nullopt, task);
        // A build that returns normally lands here, so a missing exception fails the test instead
        // of passing unnoticed.
        FAIL();
    } catch (const DocumentBuilder::BuilderError& error) {
        EXPECT_STREQ(error.what(), "No Tarvo document at /tmp");
        EXPECT_EQ(error.path(), "/tmp");
    }
}

// The library stores an issue's code and severity as numbers, while the command line uses names
// and an enum. The numbers set here pin that mapping: code 26 has to come out as "layerHidden" and
// severity 1 as an error.
TEST(DocumentBuilder, ConvertsIssues) {
    const auto issue = TarvoCoreDataBuildIssue::init();
    issue->setCode(26);
    issue->setSeverity(1);
    issue->setLayerName("Logo");
    issue->setOutputURL(TarvoCoreURL::fileURLWithPath("/out/with blank.png"));
    issue->setMessage("m");
    const BuildIssue converted = DocumentBuilder::issueFrom(*issue);
    EXPECT_EQ(converted.code, "layerHidden");
    EXPECT_EQ(converted.severity, BuildIssue::Severity::error);
    EXPECT_EQ(converted.layerName, "Logo");
    // The task name was never set on the library issue, so the converted field stays an empty
    // optional rather than an empty string.
    EXPECT_FALSE(converted.taskName);
    // The URL turns back into a plain file path: the blank in the name must not come out
    // percent-encoded.
    EXPECT_EQ(converted.outputPath, "/out/with blank.png");
    issue->setSeverity(0);
    EXPECT_EQ(DocumentBuilder::issueFrom(*issue).severity, BuildIssue::Severity::warning);
    // A severity outside the known values falls back to a warning, so 7 gives the same result as 0
    // and does not count as an error.
    issue->setSeverity(7);
    EXPECT_EQ(DocumentBuilder::issueFrom(*issue).severity, BuildIssue::Severity::warning);

    EXPECT_EQ(toText(BuildIssue::Severity::error), "error");
    EXPECT_EQ(severityFromText("warning"), BuildIssue::Severity::warning);
    // The text is matched with its case, and an unknown word gives an empty optional.
    EXPECT_FALSE(severityFromText("Warning"));

    const auto result = TarvoCoreDataBuildResult::init();
    result->setSucceeded(true);
    result->setWrittenURLs(std::vector<TarvoCoreURL>{TarvoCoreURL::fileURLWithPath("/a b/c.png")});
    const BuildSummary summary = DocumentBuilder::summaryFrom(*result);
    EXPECT_TRUE(summary.succeeded);
    EXPECT_EQ(summary.writtenPaths, std::vector<std::string>{"/a b/c.png"});
}

// A document of two pages, each with a layer that has a child.
std::shared_ptr<TarvoCoreDataDocument> twoPages() {
    Data::Document core;
    for (int p = 0; p < 2; ++p) {
        auto& page = core.pageList.append();
        auto& layer = page.layerList.append();
        layer.layerList.append();
    }
    // The group is tied to neither page. It exists so that a scope can look up a group by a key
    // that is really in the document.
    core.buildGroupList.append();
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(core));
}

TEST(DocumentBuilder, PageRestrictionSwitchesOffACopy) {
    const auto document = twoPages();
    // The page index counts from zero. Every page other than the chosen one is disabled together
    // with its layers at each depth, while page 1 and its nested layer keep their state.
    const auto restricted = DocumentBuilder::restrictedToPage(document, 1);
    const auto& pages = restricted->impl()->pageList;
    EXPECT_TRUE(pages[0]->building.disabled);
    EXPECT_TRUE(pages[0]->layerList[0]->building.disabled);
    EXPECT_TRUE(pages[0]->layerList[0]->layerList[0]->building.disabled);
    EXPECT_FALSE(pages[1]->building.disabled);
    EXPECT_FALSE(pages[1]->layerList[0]->layerList[0]->building.disabled);
    // The restriction works on a copy, so the caller's document must still have its first page
    // enabled.
    EXPECT_FALSE(document->impl()->pageList[0]->building.disabled);

    // An index that matches no page is no error: it leaves both pages disabled.
    const auto none = DocumentBuilder::restrictedToPage(document, -1);
    EXPECT_TRUE(none->impl()->pageList[0]->building.disabled && none->impl()->pageList[1]->building.disabled);
}

TEST(DocumentBuilder, ScopesThatFindNothingBuildNothing) {
    const auto document = twoPages();
    TaskCancellation task;
    // No group has this key. The summary reports failure although its single issue is only a
    // warning, so a caller can't derive success from the severities.
    const BuildSummary group = DocumentBuilder::buildInMemory(document, {}, BuildScope::group("ABC"), std::nullopt, task);
    EXPECT_FALSE(group.succeeded);
    ASSERT_EQ(group.issues.size(), 1u);
    EXPECT_EQ(group.issues[0].code, "missingBuildGroup");
    EXPECT_EQ(group.issues[0].severity, BuildIssue::Severity::warning);
    EXPECT_EQ(group.issues[0].message, "The build group is not part of the document.");

    // Each path is a page index followed by layer indexes, one per level. Here they fail in turn:
    // {0} names no layer, {-1, 0} and {2, 0} miss the two pages, {0, 5} misses the page's single
    // layer, and {0, 0, 0, 0} goes one level below the innermost layer. Unlike an unknown group,
    // such paths are skipped without an issue and the build still succeeds.
    const BuildSummary empty = DocumentBuilder::buildInMemory(
        document, {}, BuildScope::layers({{0}, {-1, 0}, {0, 5}, {2, 0}, {0, 0, 0, 0}}), std::nullopt, task);
    EXPECT_EQ(empty, (BuildSummary{.succeeded = true, .writtenPaths = {}, .issues = {}}));

    const std::string key = document->buildGroups()[0]->key()->string();
    const BuildSummary found = DocumentBuilder::buildInMemory(document, {}, BuildScope::group(key), std::nullopt, task);
    EXPECT_TRUE(found.succeeded);
    EXPECT_TRUE(found.issues.empty());

    // A layer without building settings: the library's warning.
    const BuildSummary layer =
        DocumentBuilder::buildInMemory(document, {}, BuildScope::layers({{1, 0, 0}}), std::nullopt, task);
    // The path {1, 0, 0} does resolve, to the child layer on the second page, so this issue comes
    // from building it and not from the lookup.
    ASSERT_EQ(layer.issues.size(), 1u);
    EXPECT_EQ(layer.issues[0].code, "missingBuildGroup");
}

// The task is cancelled before the callback has made a progress object, so there is nothing to
// cancel at that moment. The request has to be remembered and applied once the callback returns
// its progress.
TEST(DocumentBuilder, CancellationBeforeTheProgressExistsStillCancels) {
    TaskCancellation task;
    task.cancel();
    std::shared_ptr<TarvoCoreProgress> started;
    const BuildSummary summary = DocumentBuilder::runCancellable(task, [&](DocumentBuilder::Completion completion) {
        started = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
        EXPECT_FALSE(started->isCancelled());
        // Completion may arrive before the progress object is handed back. The summary given here
        // still has to be the one returned, even though the task was cancelled.
        completion(BuildSummary{.succeeded = true, .writtenPaths = {"/x"}, .issues = {}});
        return started;
    });
    EXPECT_TRUE(started->isCancelled());
    EXPECT_EQ(summary.writtenPaths, std::vector<std::string>{"/x"});

    // Cancelling while the build runs cancels the progress object it returned.
    TaskCancellation running;
    // Fulfilled once the cancellation handler is installed, which tells the main thread that the
    // build is under way.
    std::promise<void> release;
    auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    std::future<BuildSummary> waiting = std::async(std::launch::async, [&] {
        return DocumentBuilder::runCancellable(running, [&](DocumentBuilder::Completion completion) {
            // Only this handler completes the build, so if cancelling the task did not reach the
            // progress object, the wait for the summary would never end. It captures the
            // completion by value because it runs after the callback's parameter is gone.
            progress->setCancellationHandler([completion] { completion(BuildSummary{.succeeded = true}); });
            release.set_value();
            return progress;
        });
    });
    // From here on the cancellation can come just before or just after the callback's return is
    // processed. Both orders have to end in a cancelled progress.
    release.get_future().wait();
    running.cancel();
    EXPECT_TRUE(waiting.get().succeeded);
    EXPECT_TRUE(progress->isCancelled());
}

// Neither layer has building settings, which would normally bring a missingBuildGroup warning. The
// empty issue list therefore shows that the cancelled task stopped the loop before a layer was
// built, and stopping early does not count as failure.
TEST(DocumentBuilder, LayerBuildsStopOnceCancelled) {
    const auto document = twoPages();
    TaskCancellation task;
    task.cancel();
    const BuildSummary summary =
        DocumentBuilder::buildInMemory(document, {}, BuildScope::layers({{0, 0}, {1, 0}}), std::nullopt, task);
    EXPECT_TRUE(summary.succeeded);
    EXPECT_TRUE(summary.issues.empty());
}

TEST(DocumentBuilder, AnOutputFolderBuildsACopy) {
    std::string pattern = (fs::temp_directory_path() / "tarvo-builder-XXXXXX").string();
    // The call replaces the X characters in place, so the folder path may only be taken from the
    // string afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const auto action = TarvoCoreActionDocument::init();
    const auto document = action->createDocumentWithSize({8, 8});
    const TarvoCoreURL url = TarvoCoreURL::fileURLWithPath((folder / "with blank.tarvo").string());
    ASSERT_TRUE(action->saveDocumentToURL(url, document, nullptr));
    // Read after saving, so that a later difference can only come from the build writing to the
    // document file.
    const auto before = fs::last_write_time(folder / "with blank.tarvo");
    TaskCancellation task;
    const BuildSummary summary =
        DocumentBuilder::build(url, TarvoCoreURL::fileURLWithPath((folder / "out").string(), true), task);
    EXPECT_TRUE(summary.succeeded);
    EXPECT_EQ(fs::last_write_time(folder / "with blank.tarvo"), before);
    // With an error code, a failed cleanup is ignored instead of throwing out of the test.
    std::error_code error;
    fs::remove_all(folder, error);
}

// Every file below a folder, by its path there, with its bytes.
[[nodiscard]] std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders themselves are left out, so an empty one makes no difference to a comparison.
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Keys are relative to the folder, so two trees under different roots compare equal
            // when names and bytes agree. The map sorts them, which removes the influence of the
            // directory's iteration order.
            files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
        }
    }
    return files;
}

// `build` hands the document it read over to the library build instead of
// copying it; an open document is copied (and copied again by the build).
// Both give the same files, byte for byte, and the same written paths.
TEST(DocumentBuilder, ADocumentReadToBeBuiltBuildsAsAnOpenOne) {
    std::string pattern = (fs::temp_directory_path() / "tarvo-builder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const char* name : {"Icons.tarvo", "Badge.tarvo"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(TARVO_SOURCE_DIR) + "/examples/" + name;
        const TarvoCoreURL url = TarvoCoreURL::fileURLWithPath(path);
        // Each example and each way of building gets its own folder, so the file counts below
        // include nothing from another run.
        const fs::path taken = folder / name / "taken";
        const fs::path copied = folder / name / "copied";
        TaskCancellation task;
        const BuildSummary fromFile =
            DocumentBuilder::build(url, TarvoCoreURL::fileURLWithPath(taken.string(), true), task);
        TarvoCoreError error;
        const auto open = TarvoCoreActionDocument::init()->openDocumentFromURL(url, &error);
        ASSERT_TRUE(open);
        const BuildSummary inMemory = DocumentBuilder::buildInMemory(
            open, url, BuildScope::document(), TarvoCoreURL::fileURLWithPath(copied.string(), true), task);

        EXPECT_TRUE(fromFile.succeeded);
        EXPECT_EQ(fromFile.issues, inMemory.issues);
        // The loop indexes both lists with one counter, so a difference in length must end the
        // test here.
        ASSERT_EQ(fromFile.writtenPaths.size(), inMemory.writtenPaths.size());
        for (std::size_t i = 0; i < fromFile.writtenPaths.size(); ++i) {
            // The roots differ, so the paths are compared relative to their own output folder. The
            // order of the lists has to agree as well.
            EXPECT_EQ(fs::relative(fromFile.writtenPaths[i], taken), fs::relative(inMemory.writtenPaths[i], copied));
        }
        const auto files = filesBelow(taken);
        EXPECT_FALSE(files.empty());
        // Equal counts show that the build reports as many paths as it leaves files.
        EXPECT_EQ(files.size(), fromFile.writtenPaths.size());
        // Comparing inside the macro keeps a mismatch from printing the complete contents of the
        // files.
        EXPECT_TRUE(files == filesBelow(copied));
        // The open document was copied for its build, not taken.
        EXPECT_FALSE(open->pages().empty());
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace
