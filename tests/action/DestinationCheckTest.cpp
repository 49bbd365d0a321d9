/*
 * Runs DestinationCheck against real temporary folders and checks both what it answers and what it
 * leaves on disk. Each test builds a group of tasks with groupWith and passes it to check, which
 * asks one DestinationCheck about every task for each item and gathers answers and issues. Because
 * that one object sees all the items, the issue counts show which problems are reported once and
 * which repeat. Other tests cover the writability probe, dry runs and color profiles, and the last
 * calls the profile reader directly.
 */
#include "TarvoCore/action/DestinationCheck.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
namespace fs = std::filesystem;
using Foundation::Locator::URIFromEscapedString;
using Foundation::Locator::URIFromFileSystemPath;

// A group whose tasks have the given paths (and PNG formats).
Data::BuildGroup groupWith(const std::vector<Locator::URI>& paths) {
    Data::BuildGroup group;
    group.name = "G";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The reference is used only until the next append, so it does not matter whether the list
        // moves its elements as it grows.
        Data::BuildTask& task = group.taskList.append();
        task.name = "task" + std::to_string(i);
        task.path = paths[i];
    }
    return group;
}

// Items differ in name alone; the index path and layer key are fixed, so tests tell items apart by
// layerName.
BuildItem itemNamed(std::string name) {
    return BuildItem{.indexPath = {0}, .layerKey = Foundation::Hash::Key{3}, .name = name, .fileName = name};
}

// Answers lie item by item, with the tasks in order inside each item: the answer for item i and
// task t is at i * taskCount + t. Issues are in the order they were recorded and have no fixed
// relation to that index.
struct Checked {
    std::vector<std::optional<Destination>> answers;
    std::vector<BuildIssue> issues;
};

// Runs the check once per item for every task, in item order.
Checked check(const Data::BuildGroup& group, const Locator::URI& documentURI, std::size_t items, bool dryRun = false) {
    Checked checked;
    PlanningIssues recorder(checked.issues);
    // One checker serves the whole double loop, so anything it remembers about a folder or profile
    // carries over to later items. A new one per item would break the once-per-folder counts
    // below.
    DestinationCheck destinationCheck(documentURI, dryRun, recorder);
    for (std::size_t i = 0; i < items; ++i) {
        const BuildItem item = itemNamed("item" + std::to_string(i));
        for (std::size_t t = 0; t < group.taskList.size(); ++t) {
            checked.answers.push_back(destinationCheck(group, t, &item));
        }
    }
    return checked;
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(DestinationCheck, UnsavedDocumentsCannotResolvePaths) {
    TarvoTest::TemporaryFolder folder;
    const auto group = groupWith({URIFromFileSystemPath("out"), URIFromFileSystemPath(folder / "abs"),
                                  URIFromEscapedString("file://" + folder / "viaFile")});
    const Checked checked = check(group, {}, 2);
    ASSERT_EQ(checked.issues.size(), 4u);
    for (const BuildIssue& issue : checked.issues) {
        EXPECT_EQ(issue.code, BuildIssueCode::documentNotSaved);
        EXPECT_EQ(issue.severity, BuildIssueSeverity::error);
        EXPECT_EQ(issue.message, "Save the document somewhere before building.");
    }
    // Issues 0 and 1 are item0 with task0 and task1, and issue 2 is item1 with task0, so this
    // order pins down that items form the outer loop.
    EXPECT_EQ(checked.issues[0].layerName, "item0");
    EXPECT_EQ(checked.issues[1].taskName, "task1");
    EXPECT_EQ(checked.issues[2].layerName, "item1");
    ASSERT_TRUE(checked.answers[2]);
    EXPECT_EQ(checked.answers[2]->folder, folder / "viaFile");
    EXPECT_TRUE(fs::is_directory(folder / "viaFile"));
    EXPECT_TRUE(checked.answers[2]->profile == Foundation::Colorimetry::Profile::sRGB());
}

TEST(DestinationCheck, SavedDocumentsResolveBesideThemselves) {
    TarvoTest::TemporaryFolder folder;
    const auto group = groupWith({URIFromFileSystemPath("exports"), URIFromFileSystemPath("../up/")});
    // Only the document's folder exists; file.tarvo itself is never written. Relative paths start
    // from that folder, so "exports" becomes doc/exports and "../up/" lands next to doc.
    fs::create_directory(folder / "doc");
    const Checked checked = check(group, URIFromFileSystemPath(folder / "doc/file.tarvo"), 1);
    EXPECT_TRUE(checked.issues.empty());
    ASSERT_TRUE(checked.answers[0]);
    EXPECT_EQ(fs::path(checked.answers[0]->folder), fs::path(folder / "doc/exports"));
    EXPECT_TRUE(fs::is_directory(folder / "doc/exports"));
    // The folder is empty after the check, so testing whether it can be written leaves no file in
    // it.
    EXPECT_EQ(entriesIn(folder / "doc/exports"), 0u);
    ASSERT_TRUE(checked.answers[1]);
    EXPECT_TRUE(fs::is_directory(folder / "up"));
}

TEST(DestinationCheck, FolderProblemsAreReportedOncePerFolder) {
    TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("file", "content");
    struct Case {
        std::vector<Locator::URI> paths;
        BuildIssueCode code;
        std::string message;
    };
    const Case cases[] = {
        {{URIFromEscapedString("http://example.com/out"), URIFromEscapedString("http://example.com/other")},
         BuildIssueCode::emptyOutputPath, "The build task has no destination folder set."},
        {{URIFromFileSystemPath(file), URIFromEscapedString("file://" + file)},
         BuildIssueCode::directoryNotWritable, "The destination \"" + file + "\" is not a folder."},
    };
    for (const Case& c : cases) {
        const Checked checked = check(groupWith(c.paths), URIFromFileSystemPath(folder / "doc.tarvo"), 3);
        // Two tasks and three items make six refused answers but a single issue, held by the first
        // task. The paths in each pair are written differently, yet the second one adds no report.
        ASSERT_EQ(checked.issues.size(), 1u) << c.message;
        EXPECT_EQ(checked.issues[0].code, c.code);
        EXPECT_EQ(checked.issues[0].message, c.message);
        EXPECT_EQ(checked.issues[0].taskIndex, 0u);
        EXPECT_FALSE(checked.issues[0].outputURL.empty());
        for (const auto& answer : checked.answers) {
            EXPECT_FALSE(answer);
        }
    }
    EXPECT_EQ(TarvoTest::readFile(file), "content");

    // A folder below a file cannot be made.
    const Checked below = check(groupWith({URIFromFileSystemPath(file + "/sub")}), URIFromFileSystemPath(folder / "d"), 2);
    ASSERT_EQ(below.issues.size(), 1u);
    // Only the start is compared, since the text after the colon gives the reason and may differ
    // between systems.
    EXPECT_TRUE(below.issues[0].message.starts_with("Could not create the folder \"" + file + "/sub\": "))
        << below.issues[0].message;

    // A task without any path reports for every item.
    const Checked empty = check(groupWith({Locator::URI{}}), URIFromFileSystemPath(folder / "d"), 2);
    // With no path at all there is one issue per item, unlike the pairs above, where six answers
    // shared one.
    ASSERT_EQ(empty.issues.size(), 2u);
    EXPECT_EQ(empty.issues[1].code, BuildIssueCode::emptyOutputPath);
}

// Takes the place of open for the probe and fails as open does, with -1 and errno set. Permission
// bits would not do here, since a process running as root ignores them.
int refuseProbe(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

TEST(DestinationCheck, UnwritableFoldersLeaveNothingBehind) {
    TarvoTest::TemporaryFolder folder;
    fs::create_directory(folder / "locked");
    const auto previous = Detail::setProbeOpen(&refuseProbe);
    const Checked checked =
        check(groupWith({URIFromFileSystemPath("locked"), URIFromFileSystemPath("locked/")}),
              URIFromFileSystemPath(folder / "doc.tarvo"), 2);
    // Put the former function back before the first assertion. A failing ASSERT returns from the
    // test at once, and the refusing probe would then stay in place for the tests that follow.
    Detail::setProbeOpen(previous);
    ASSERT_EQ(checked.issues.size(), 2u); // "locked" and "locked/" are two folder paths
    EXPECT_EQ(checked.issues[0].code, BuildIssueCode::directoryNotWritable);
    EXPECT_EQ(checked.issues[0].message, "The folder \"" + folder / "locked" + "\" is not writable.");
    EXPECT_EQ(entriesIn(folder / "locked"), 0u);
}

TEST(DestinationCheck, AnExistingProbeFileIsLeftAlone) {
    TarvoTest::TemporaryFolder folder;
    fs::create_directory(folder / "user");
    folder.write("user/.tarvo-build-probe", "mine");
    fs::create_directory(folder / "linked");
    const std::string outside = folder.write("outside", "elsewhere");
    // The probe's name is taken here by a link to a file elsewhere. Opening it with truncation, or
    // deleting it afterwards, would damage something that was there before; the checks below look
    // at both the link and its target.
    fs::create_symlink(outside, folder / "linked/.tarvo-build-probe");

    const Checked checked = check(groupWith({URIFromFileSystemPath("user"), URIFromFileSystemPath("linked")}),
                                  URIFromFileSystemPath(folder / "doc.tarvo"), 1);
    EXPECT_TRUE(checked.issues.empty());
    EXPECT_TRUE(checked.answers[0]);
    EXPECT_TRUE(checked.answers[1]);
    EXPECT_EQ(TarvoTest::readFile(folder / "user/.tarvo-build-probe"), "mine");
    EXPECT_TRUE(fs::is_symlink(folder / "linked/.tarvo-build-probe"));
    EXPECT_EQ(TarvoTest::readFile(outside), "elsewhere");
}

TEST(DestinationCheck, DryRunsCreateOnlyTheTopmostMissingFolder) {
    TarvoTest::TemporaryFolder folder;
    fs::create_directory(folder / "a");
    const auto group = groupWith({URIFromFileSystemPath(folder / "a/b/c")});
    const Checked dry = check(group, URIFromFileSystemPath(folder / "doc.tarvo"), 1, true);
    EXPECT_TRUE(dry.issues.empty());
    // With a present and both b and c missing, the dry run creates a/b and stops there, but the
    // answer still names the full a/b/c.
    ASSERT_TRUE(dry.answers[0]);
    EXPECT_EQ(dry.answers[0]->folder, folder / "a/b/c");
    EXPECT_TRUE(fs::is_directory(folder / "a/b"));
    EXPECT_FALSE(fs::exists(folder / "a/b/c"));
    EXPECT_EQ(entriesIn(folder / "a/b"), 0u);

    // The same group is checked again for real. The folder left by the dry run does not get in the
    // way, and the missing c is now created.
    const Checked real = check(group, URIFromFileSystemPath(folder / "doc.tarvo"), 1, false);
    EXPECT_TRUE(real.answers[0]);
    EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
}

TEST(DestinationCheck, ColorProfiles) {
    TarvoTest::TemporaryFolder folder;
    const auto icc = Foundation::Colorimetry::Profile::DisplayP3().iccData();
    ASSERT_TRUE(icc);
    folder.write("p3.icc", std::string(icc->begin(), icc->end()));
    folder.write("bad.icc", "not a profile");

    // All five tasks share one folder, so the differences in their answers come from the format
    // options alone.
    Data::BuildGroup group = groupWith({URIFromFileSystemPath(folder / "out"), URIFromFileSystemPath(folder / "out"),
                                        URIFromFileSystemPath(folder / "out"), URIFromFileSystemPath(folder / "out"),
                                        URIFromFileSystemPath(folder / "out")});
    const auto missing = URIFromEscapedString("file://" + folder / "missing.icc");
    group.taskList[0]->formatOptions = Data::BuildFormatPNG{.colorProfile = missing};
    group.taskList[1]->formatOptions = Data::BuildFormatWebP{.colorProfile = missing};
    group.taskList[2]->formatOptions = Data::BuildFormatTGA{};
    group.taskList[3]->formatOptions = Data::BuildFormatJPEG{.colorProfile = URIFromFileSystemPath(folder / "p3.icc")};
    group.taskList[4]->formatOptions = Data::BuildFormatPNG{.colorProfile = URIFromFileSystemPath(folder / "bad.icc")};

    const Checked checked = check(group, URIFromFileSystemPath(folder / "doc.tarvo"), 2);
    // Ten answers give three issues, from tasks 0, 1 and 4. They are not repeated for the second
    // item, but tasks 0 and 1 each report although they name the same missing file.
    ASSERT_EQ(checked.issues.size(), 3u);
    EXPECT_EQ(checked.issues[0].code, BuildIssueCode::colorProfileNotFound);
    EXPECT_EQ(checked.issues[0].message, "The color profile \"" + folder / "missing.icc" + "\" could not be read.");
    EXPECT_EQ(checked.issues[0].outputURL, missing);
    EXPECT_EQ(checked.issues[1].taskIndex, 1u);
    EXPECT_EQ(checked.issues[2].message,
              "The color profile \"" + URIFromFileSystemPath(folder / "bad.icc").string() + "\" could not be read.");
    for (std::size_t item = 0; item < 2; ++item) {
        // Five tasks per item put the second item's answers at 5 to 9. A task whose profile failed
        // gets no answer for this item either, even though no new issue is recorded.
        const auto* answers = &checked.answers[item * 5];
        EXPECT_FALSE(answers[0]);
        EXPECT_FALSE(answers[1]);
        ASSERT_TRUE(answers[2]);
        // The TGA options were given no profile, and the destination falls back to sRGB.
        EXPECT_TRUE(answers[2]->profile == Foundation::Colorimetry::Profile::sRGB());
        ASSERT_TRUE(answers[3]);
        EXPECT_FALSE(answers[3]->profile.empty());
        EXPECT_FALSE(answers[3]->profile == Foundation::Colorimetry::Profile::sRGB());
        EXPECT_FALSE(answers[4]);
    }
}

} // namespace

namespace {

// A profile file is read only up to the size its header states, and only
// when that size and the file's are within the limit: a huge file (sparse
// here, so nothing large is written) is refused before any byte is read.
TEST(DestinationCheck, ProfileFilesAreReadWithinTheirStatedSize) {
    TarvoTest::TemporaryFolder folder;
    const auto icc = Foundation::Colorimetry::Profile::DisplayP3().iccData();
    ASSERT_TRUE(icc);
    ASSERT_GT(icc->size(), Detail::kProfileHeaderBytes);
    const std::string profile(icc->begin(), icc->end());
    // The profile's header with its size field replaced.
    const auto statingSize = [&](std::uint32_t size) {
        std::string bytes = profile;
        // An ICC profile starts with its total size as four bytes, highest first. A size of 548,
        // or 0x224, is stored as 00 00 02 24.
        bytes[0] = static_cast<char>(size >> 24);
        bytes[1] = static_cast<char>(size >> 16);
        bytes[2] = static_cast<char>(size >> 8);
        bytes[3] = static_cast<char>(size);
        return bytes;
    };
    const std::string huge = folder.write("huge.icc", profile);
    // Growing the file with truncate keeps the real profile at its start, so its header still
    // states a valid size and the file's length is the one thing wrong. off_t{4} makes the shift
    // happen in the wider type; in a 32-bit int, 4 << 30 would overflow.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{4} << 30), 0);
    const std::string justOver = folder.write("over.icc", profile);
    ASSERT_EQ(::truncate(justOver.c_str(), static_cast<off_t>(Detail::kMaximumProfileBytes + 1)), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here,
    // so a reader that did that would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "pipe.icc").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.icc");

    struct Case {
        std::string path;
        bool read;
    };
    // The size cases sit on the edges: one byte more than the file holds, and 127, one less than
    // the 128-byte ICC header. The pipe, the folder and /dev/zero are not regular files, and
    // /dev/zero would never reach an end.
    const std::vector<Case> cases{
        {folder.write("exact.icc", profile), true},
        // Bytes after the stated size are not part of the profile.
        {folder.write("padded.icc", profile + std::string(64, '\0')), true},
        {huge, false},
        {justOver, false},
        {folder.write("claims-more.icc", statingSize(static_cast<std::uint32_t>(profile.size() + 1))), false},
        {folder.write("claims-4-GiB.icc", statingSize(0xFFFFFFFFu)), false},
        {folder.write("claims-too-little.icc", statingSize(127)), false},
        {folder.write("short.icc", profile.substr(0, 100)), false},
        {folder.write("empty.icc", ""), false},
        {folder / "pipe.icc", false},
        {folder / "folder.icc", false},
        {"/dev/zero", false},
        {folder / "missing.icc", false},
    };
    for (const Case& test : cases) {
        const auto bytes = Detail::readProfileFile(test.path);
        EXPECT_EQ(bytes.has_value(), test.read) << test.path;
        if (bytes) {
            // The padded file must give back the profile without its 64 extra zero bytes, so the
            // stated size, not the file's length, decides how much is returned.
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), profile) << test.path;
        }
    }

    // Through the check: the huge file is the task's unreadable profile.
    Data::BuildGroup group = groupWith({URIFromFileSystemPath(folder / "out")});
    group.taskList[0]->formatOptions = Data::BuildFormatPNG{.colorProfile = URIFromFileSystemPath(huge)};
    const Checked checked = check(group, URIFromFileSystemPath(folder / "doc.tarvo"), 1);
    ASSERT_EQ(checked.issues.size(), 1u);
    // A profile refused for its size gets the same code as a missing one, and the task has no
    // destination.
    EXPECT_EQ(checked.issues[0].code, BuildIssueCode::colorProfileNotFound);
    EXPECT_FALSE(checked.answers[0]);
}

} // namespace
