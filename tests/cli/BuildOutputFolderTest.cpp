// The output-folder rule: every task path below one folder, the document
// itself untouched.

#include "TarvoCLI/cli/BuildOutputFolder.hpp"

#include <gtest/gtest.h>

namespace {

namespace Locator = TarvoCore::Foundation::Locator;
using TarvoCLI::BuildOutputFolder::redirect;
using TarvoCLI::BuildOutputFolder::redirectInPlace;
using TarvoCLI::BuildOutputFolder::redirectedPath;

TEST(BuildOutputFolder, KeepsOnlyTheLastFolderOfRelativePaths) {
    const TarvoCoreURL folder = TarvoCoreURL::fileURLWithPath("/tmp/out", true);
    struct Case {
        TarvoCoreURL path;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString("icons/"), "file:///tmp/out/icons/"},
        {TarvoCoreURL::URLWithString("a/b/"), "file:///tmp/out/b/"},
        {TarvoCoreURL::URLWithString("a/b"), "file:///tmp/out/b/"},
        {TarvoCoreURL::URLWithString("Tarvo%20Export/"), "file:///tmp/out/Tarvo%20Export/"},
        {TarvoCoreURL::URLWithString("."), "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString(".."), "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString("../"), "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString("/abs/path/"), "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString("file:///elsewhere/"), "file:///tmp/out/"},
        {TarvoCoreURL::URLWithString("http://a.example/x/"), "file:///tmp/out/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(redirectedPath(folder, c.path).absoluteString(), c.expected) << c.path.absoluteString();
    }
}

TEST(BuildOutputFolder, RedirectsACopyAndLeavesTheDocument) {
    TarvoCore::Data::Document core;
    auto& group = core.buildGroupList.append();
    group.taskList.append().path = Locator::URIFromEscapedString("x/icons/");
    group.taskList.append().path = Locator::URIFromEscapedString("y/icons/");
    core.buildGroupList.append();
    const auto document = TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(core));

    const auto copy = redirect(TarvoCoreURL::fileURLWithPath("/tmp/out", true), document);
    ASSERT_NE(copy, document);
    const auto tasks = copy->buildGroups()[0]->tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->path().absoluteString(), "file:///tmp/out/icons/");
    EXPECT_EQ(tasks[1]->path(), tasks[0]->path());
    EXPECT_EQ(document->buildGroups()[0]->tasks()[0]->path().absoluteString(), "x/icons/");
    EXPECT_TRUE(copy->buildGroups()[1]->tasks().empty());
}

TEST(BuildOutputFolder, RedirectsInPlaceEveryTaskOfEveryGroup) {
    TarvoCore::Data::Document core;
    auto& first = core.buildGroupList.append();
    first.taskList.append().path = Locator::URIFromEscapedString("x/icons/");
    first.taskList.append().path = Locator::URIFromEscapedString("/abs/path/");
    core.buildGroupList.append();
    core.buildGroupList.append().taskList.append().path = Locator::URIFromEscapedString("pages");
    const auto document = TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(core));

    redirectInPlace(TarvoCoreURL::fileURLWithPath("/tmp/out", true), *document);
    const auto groups = document->buildGroups();
    ASSERT_EQ(groups.size(), 3u);
    const auto tasks = groups[0]->tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->path().absoluteString(), "file:///tmp/out/icons/");
    EXPECT_EQ(tasks[1]->path().absoluteString(), "file:///tmp/out/");
    EXPECT_TRUE(groups[1]->tasks().empty());
    ASSERT_EQ(groups[2]->tasks().size(), 1u);
    EXPECT_EQ(groups[2]->tasks()[0]->path().absoluteString(), "file:///tmp/out/pages/");
}

} // namespace
