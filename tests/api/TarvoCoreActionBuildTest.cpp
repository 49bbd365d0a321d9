// The client build action: progress objects, the result as client objects,
// cancellation and the option queries.

#include "TarvoCore/api/TarvoCoreActionBuild.hpp"

#include "TarvoCore/action/BuildItem.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;

TEST(TarvoCoreActionBuild, ReturnsAnIndeterminateCancellableProgressAtOnce) {
    const auto build = TarvoCoreActionBuild::init();
    const auto document = TarvoCoreDataDocument::init();
    // The callback runs on another thread and captures both promises by reference, so the test has
    // to wait on their futures before it returns.
    std::promise<std::shared_ptr<TarvoCoreDataBuildResult>> done;
    std::promise<std::thread::id> where;
    const auto progress = build->buildDocument(document, {}, [&](std::shared_ptr<TarvoCoreDataBuildResult> result) {
        where.set_value(std::this_thread::get_id());
        done.set_value(std::move(result));
    });
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isCancellable());
    const auto result = done.get_future().get();
    EXPECT_EQ(progress->totalUnitCount(), -1);   // nothing to build reports no total
    EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
    // A warning doesn't count as failure: the build succeeds although one issue is reported below.
    EXPECT_TRUE(result->succeeded());
    EXPECT_FALSE(result->cancelled());
    // A document without build groups: planning's one warning.
    ASSERT_TRUE(result->issues());
    ASSERT_EQ(result->issues()->size(), 1u);
    EXPECT_EQ((*result->issues())[0]->code(), static_cast<NSUInteger>(Action::BuildIssueCode::noBuildGroups));
    EXPECT_EQ(result->warningCount(), 1u);
}

TEST(TarvoCoreActionBuild, AGroupOutsideTheDocumentGivesOneWarning) {
    const auto build = TarvoCoreActionBuild::init();
    // The problem is reported through the completion and not thrown at the caller. set_value
    // throws when it is called twice, so the completion may run only once.
    std::promise<std::shared_ptr<TarvoCoreDataBuildResult>> done;
    (void)build->buildGroup(TarvoCoreDataBuildGroup::init(), TarvoCoreDataDocument::init(), {},
                            [&](auto result) { done.set_value(std::move(result)); });
    const auto result = done.get_future().get();
    ASSERT_EQ(result->issues()->size(), 1u);
    const auto issue = (*result->issues())[0];
    EXPECT_EQ(issue->code(), static_cast<NSUInteger>(Action::BuildIssueCode::missingBuildGroup));
    EXPECT_EQ(issue->severity(), 0u);
    EXPECT_EQ(issue->message(), "The build group is not part of the document.");
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->warningCount(), 1u);
}

TEST(TarvoCoreActionBuild, ConvertsResultsToClientObjects) {
    Action::BuildResult core;
    // The second URI is empty. The conversion drops it, so the client gets one written URL and not
    // a nil entry.
    core.writtenURLs = {Action::makeOutputURI("/out/a b.png"), {}};
    Action::BuildIssue noTask;
    // Everything but the message keeps its default, which shows how absent values convert. The
    // default severity counts as a warning.
    noTask.message = "first";
    Action::BuildIssue withTask;
    withTask.code = Action::BuildIssueCode::emptyImage;
    withTask.severity = Action::BuildIssueSeverity::error;
    withTask.layerName = "Logo";
    withTask.layerKey = Key{31};
    // Index 0 is a real task, so a missing index can't be passed on as 0. The first issue, which
    // has none, must come out as TarvoCoreNotFound.
    withTask.taskIndex = 0;
    withTask.relatedLayerKeys = {Key{1}, Key{2}};
    withTask.outputURL = Action::makeOutputURI("/out/x.png");
    core.issues = {noTask, withTask};
    core.cancelled = true;

    const auto result = TarvoCoreToBuildResult(core);
    ASSERT_TRUE(result->writtenURLs());
    ASSERT_EQ(result->writtenURLs()->size(), 1u);
    EXPECT_EQ((*result->writtenURLs())[0].path(), "/out/a b.png");
    EXPECT_FALSE(result->succeeded());
    EXPECT_TRUE(result->cancelled());
    EXPECT_EQ(result->errorCount(), 1u);
    EXPECT_EQ(result->warningCount(), 1u);

    const auto first = (*result->issues())[0];
    EXPECT_EQ(first->taskIndex(), TarvoCoreNotFound);
    EXPECT_FALSE(first->layerName());
    EXPECT_FALSE(first->layerKey());
    EXPECT_FALSE(first->groupKey());
    EXPECT_TRUE(first->outputURL().isNil());
    EXPECT_TRUE(first->relatedLayerKeys().empty());
    EXPECT_EQ(first->message(), "first");

    const auto second = (*result->issues())[1];
    EXPECT_EQ(second->taskIndex(), 0);
    EXPECT_EQ(second->layerName(), "Logo");
    // Keys are written as upper-case hexadecimal without leading zeros: 31 = 1 * 16 + 15 gives
    // "1F".
    EXPECT_EQ(second->layerKey()->string(), "1F");
    EXPECT_EQ(second->relatedLayerKeys().size(), 2u);
    EXPECT_EQ(second->outputURL().path(), "/out/x.png");
    // The plain number is compared and not the enumerator, because clients see an integer.
    // Renumbering the issue codes would fail here.
    EXPECT_EQ(second->code(), 17u);
    EXPECT_EQ(second->severity(), 1u);

    const auto fresh = TarvoCoreDataBuildIssue::init();
    // An issue the client creates itself starts at index 0. TarvoCoreNotFound appears only when a
    // core issue without a task is converted.
    EXPECT_EQ(fresh->taskIndex(), 0);
    EXPECT_FALSE(fresh->message());
}

// The control links both ways: reports from the build update the progress object, and cancelling
// the progress object sets the flag the build looks at.
TEST(TarvoCoreActionBuild, ItsControlTiesTheProgressObjectToTheBuild) {
    const auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    const Action::BuildControl control = makeBuildControl(progress);
    EXPECT_TRUE(progress->isCancellable());
    control.progress(0, 4);
    // The first report replaces the indeterminate total of -1 with the real one.
    EXPECT_EQ(progress->totalUnitCount(), 4);
    control.progress(3, 4);
    EXPECT_EQ(progress->completedUnitCount(), 3);
    EXPECT_FALSE(control.cancellation->requested());
    progress->cancel();
    EXPECT_TRUE(control.cancellation->requested());

    // A report that finds the progress object cancelled sets the flag too.
    const auto other = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    const Action::BuildControl second = makeBuildControl(other);
    // Replaces the handler that makeBuildControl installed, so cancel() alone no longer reaches
    // the flag. What remains is the check made during each report, and the flag is therefore still
    // clear until progress(1, 2) is called.
    other->setCancellationHandler({});
    other->cancel();
    EXPECT_FALSE(second.cancellation->requested());
    second.progress(1, 2);
    EXPECT_TRUE(second.cancellation->requested());
}

TEST(TarvoCoreActionBuild, AnswersTheOptionQueries) {
    const auto build = TarvoCoreActionBuild::init();
    const auto exportOptions = TarvoCoreDataBuildExportVariant::init();
    EXPECT_TRUE(build->supportsExportOptions(exportOptions));
    *exportOptions->impl() = Data::BuildExportMipmap{};
    // The test swaps the alternative inside the same client object, so the query has to look at
    // the current value on each call. Of the three asked here, the default and the sprite sheet
    // are supported and the mipmap is not.
    EXPECT_FALSE(build->supportsExportOptions(exportOptions));
    *exportOptions->impl() = Data::BuildExportSpriteSheet{};
    EXPECT_TRUE(build->supportsExportOptions(exportOptions));

    const auto format = TarvoCoreDataBuildFormatVariant::init();
    *format->impl() = Data::BuildFormatTGA{};
    const auto support = build->supportForFormatOptions(format);
    EXPECT_TRUE(support->supportsColorFormat(7));
    EXPECT_FALSE(support->supportsColorFormat(5));
    // A null argument is an error of the caller and throws; it isn't answered with false.
    EXPECT_THROW((void)build->supportsExportOptions(nullptr), std::invalid_argument);
}

TEST(TarvoCoreActionBuild, CopiesShareTheBuildImplementation) {
    const auto build = TarvoCoreActionBuild::init();
    const auto copy = build->copy();
    // Both wrappers point at the same implementation object, so the pointers are equal and no
    // second build engine is made.
    EXPECT_EQ(copy->impl()->implementation(), build->impl()->implementation());
    // A wrapper without an implementation has nothing to share, so copying it throws and gives no
    // empty copy.
    EXPECT_THROW((void)TarvoCoreActionBuild::initWithImpl(nullptr)->copy(), std::runtime_error);
}

TEST(TarvoCoreProgress, RunsItsCancellationHandlerOnce) {
    const auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
    int runs = 0;
    progress->setCancellationHandler([&] { ++runs; });
    progress->cancel();
    // The second cancel changes nothing: the handler has had its one run and the count stays at 1.
    progress->cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(progress->isCancelled());
    // The setter itself runs the handler here, so a cancel that came before the handler was set
    // isn't lost. Adding 10 tells this handler from the first: 1 + 10 = 11.
    progress->setCancellationHandler([&] { runs += 10; });   // already cancelled: at once
    EXPECT_EQ(runs, 11);
}

} // namespace
