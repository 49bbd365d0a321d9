#include "TarvoCore/foundation/FileStreambuf.hpp"

#include "TarvoCore/foundation/URI.hpp"
#include "foundation/StreambufTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace Stream = TarvoCore::Foundation::Stream;
namespace fs = std::filesystem;
using TarvoCore::Foundation::Locator::URI;
using TarvoCore::Foundation::Locator::URIFromEscapedString;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;

class FileStreambufTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    [[nodiscard]] fs::path at(const std::string& name) const { return folder_ / name; }

    static void writeFile(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    [[nodiscard]] std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder_))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    fs::path folder_;
};

using TarvoTest::readAll;

TEST_F(FileStreambufTest, ReadsAndSeeks)
{
    writeFile(at("doc #1.tarvo"), "<tarvo/>");
    auto buffer = Stream::MakeFileInStreambuf(URIFromFileSystemPath(at("doc #1.tarvo").string()));
    ASSERT_TRUE(buffer) << buffer.error();
    EXPECT_EQ(readAll(**buffer), "<tarvo/>");
    EXPECT_EQ((*buffer)->pubseekpos(2, std::ios_base::in), std::streampos(2));
    EXPECT_EQ(readAll(**buffer), "arvo/>");
}

TEST_F(FileStreambufTest, ReadsFileURIs)
{
    writeFile(at("a b.txt"), "hello");
    const URI uri = URIFromEscapedString("file://" + std::string(URIFromFileSystemPath(at("a b.txt").string())));
    auto buffer = Stream::MakeFileInStreambuf(uri);
    ASSERT_TRUE(buffer) << buffer.error();
    EXPECT_EQ(readAll(**buffer), "hello");
}

TEST_F(FileStreambufTest, OpenFailuresAreMessagesNotExceptions)
{
    const URI missing = URIFromFileSystemPath(at("missing.tarvo").string());
    auto buffer = Stream::MakeFileInStreambuf(missing);
    ASSERT_FALSE(buffer);
    const std::string& text = buffer.error();
    EXPECT_NE(text.find(" - error: Failed to open file.\n\tURI: " + std::string(missing) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tFunction: ExpectedFilteringInStreambuf TarvoCore::Foundation::Stream::MakeFileInStreambuf("
                        "const Locator::URI &, const std::ios_base::openmode)\n"),
              std::string::npos)
        << text;

    EXPECT_FALSE(Stream::MakeFileInStreambuf(URIFromFileSystemPath(folder_.string())));     // a folder
    EXPECT_FALSE(Stream::MakeFileInStreambuf(URIFromEscapedString("http://example.com/x"))); // no local path
    EXPECT_FALSE(Stream::MakeFileInStreambuf(URI()));
}

TEST_F(FileStreambufTest, ErrorTextsNeverCarryPasswords)
{
    auto buffer = Stream::MakeFileInStreambuf(URIFromEscapedString("https://alice:hunter2@example.com/doc.tarvo"));
    ASSERT_FALSE(buffer);
    EXPECT_EQ(buffer.error().find("hunter2"), std::string::npos) << buffer.error();
    EXPECT_NE(buffer.error().find("https://alice:***@example.com/doc.tarvo"), std::string::npos) << buffer.error();
}

TEST_F(FileStreambufTest, WritingIntoAMissingFolderFailsAndCreatesNothing)
{
    const URI uri = URIFromFileSystemPath(at("no/such/folder/out.png").string());
    auto buffer = Stream::MakeFileOutStreambuf(uri);
    ASSERT_FALSE(buffer);
    EXPECT_NE(buffer.error().find("Failed to open file.\n\tURI: "), std::string::npos);
    EXPECT_NE(buffer.error().find("\tFunction: ExpectedFilteringOutStreambuf "
                                  "TarvoCore::Foundation::Stream::MakeFileOutStreambuf(const Locator::URI &, "
                                  "const std::ios_base::openmode)\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(at("no")));
    EXPECT_FALSE(Stream::MakeFileOutStreambuf(URIFromFileSystemPath(folder_.string())));
}

TEST_F(FileStreambufTest, NewFileAppearsOnlyOnCommit)
{
    const fs::path target = at("What?.png");
    auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()));
    ASSERT_TRUE(buffer) << buffer.error();
    {
        std::ostream out(buffer->get());
        out << std::string(10000, 'p');
    }
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE((*buffer)->commit());
    EXPECT_EQ(readFile(target), std::string(10000, 'p'));
    EXPECT_EQ(names(), std::vector<std::string>{"What?.png"});
    // A second commit changes nothing and succeeds.
    EXPECT_TRUE((*buffer)->commit());
}

TEST_F(FileStreambufTest, ReplacesTheOldFileKeepingItsMode)
{
    const fs::path target = at("100%25.png");
    writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()));
    ASSERT_TRUE(buffer) << buffer.error();
    std::ostream(buffer->get()) << "new contents";
    EXPECT_EQ(readFile(target), "old");
    ASSERT_TRUE((*buffer)->commit());
    EXPECT_EQ(readFile(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"100%25.png"});
}

TEST_F(FileStreambufTest, UnsyncedWritesReplaceAsAtomicallyAsDurableOnes)
{
    for (const Stream::FileSync sync : {Stream::FileSync::Durable, Stream::FileSync::Unsynced}) {
        const fs::path target = at("sprite.png");
        writeFile(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        {
            auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()), sync);
            ASSERT_TRUE(buffer) << buffer.error();
            std::ostream(buffer->get()) << "dropped";
        }
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"sprite.png"});

        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()), sync);
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream(buffer->get()) << std::string(70000, 'n');
        EXPECT_EQ(readFile(target), "old");
        ASSERT_TRUE((*buffer)->commit());
        EXPECT_EQ(readFile(target), std::string(70000, 'n'));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
        EXPECT_EQ(names(), std::vector<std::string>{"sprite.png"});
        fs::remove(target);
    }
    EXPECT_FALSE(Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at("no/folder.png").string()),
                                              Stream::FileSync::Unsynced));
}

TEST_F(FileStreambufTest, DestroyedWithoutCommitKeepsTheOldFile)
{
    const fs::path target = at("notes:draft.tarvo");
    writeFile(target, "precious");
    {
        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()));
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream(buffer->get()) << std::string(9000, 'x');
    }
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_EQ(names(), std::vector<std::string>{"notes:draft.tarvo"});
}

TEST_F(FileStreambufTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const fs::path target = at("icon#2.png");
    writeFile(target, "precious");
    const URI uri = URIFromFileSystemPath(target.string());

    // A file-size limit makes the writes beyond it fail with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    Stream::CommitResult result;
    {
        auto buffer = Stream::MakeFileOutStreambuf(uri);
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream out(buffer->get());
        out << std::string(100000, 'x');
        result = (*buffer)->commit();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(" - error: Failed to "), std::string::npos) << result.error();
    EXPECT_NE(result.error().find("\n\tURI: " + std::string(uri)), std::string::npos) << result.error();
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_EQ(names(), std::vector<std::string>{"icon#2.png"});
}

TEST_F(FileStreambufTest, WritesThroughASymbolicLink)
{
    writeFile(at("real.tarvo"), "old");
    ASSERT_EQ(::chmod(at("real.tarvo").c_str(), 0640), 0);
    fs::create_symlink(at("real.tarvo"), at("link.tarvo"));
    auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at("link.tarvo").string()));
    ASSERT_TRUE(buffer) << buffer.error();
    std::ostream(buffer->get()) << "new";
    ASSERT_TRUE((*buffer)->commit());
    EXPECT_TRUE(fs::is_symlink(at("link.tarvo")));
    EXPECT_EQ(readFile(at("real.tarvo")), "new");
    // The mode is the file's, not the link's.
    struct stat info {};
    ASSERT_EQ(::stat(at("real.tarvo").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A link to a folder is no file to replace.
    fs::create_directory(at("sub"));
    fs::create_symlink(at("sub"), at("folder-link"));
    EXPECT_FALSE(Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at("folder-link").string())));
    EXPECT_TRUE(fs::is_symlink(at("folder-link")));
}

// A new file has the mode any new file gets under the process's mask, and
// the mask read when the file is made, not an earlier one.
TEST_F(FileStreambufTest, NewFilesTakeTheFileCreationMask)
{
    const mode_t previous = ::umask(022);
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}}) {
        ::umask(mask);
        const fs::path target = at("new.png");
        fs::remove(target);
        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()), Stream::FileSync::Unsynced);
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream(buffer->get()) << "made";
        ASSERT_TRUE((*buffer)->commit());
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, expected) << std::oct << mask;
    }
    ::umask(previous);
}

// An open given the caller's look at the name takes it as it was: a link
// made there since is replaced by the new file, never followed, and a file
// seen there keeps the mode seen.
TEST_F(FileStreambufTest, AGivenLookIsNotTakenAgain)
{
    writeFile(at("elsewhere.png"), "precious");
    struct Case {
        const char* name;
        Stream::TargetSeen seen;
        mode_t expected;
    };
    const mode_t previous = ::umask(022);
    const Case cases[] = {
        {"missing-then-link.png", {false, 0}, 0644},
        {"plain-then-link.png", {true, S_IFREG | 0640}, 0640},
    };
    for (const Case& c : cases) {
        fs::create_symlink(at("elsewhere.png"), at(c.name));
        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at(c.name).string()),
                                                   Stream::FileSync::Unsynced, c.seen);
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream(buffer->get()) << "new";
        ASSERT_TRUE((*buffer)->commit());
        EXPECT_FALSE(fs::is_symlink(at(c.name))) << c.name;
        EXPECT_EQ(readFile(at(c.name)), "new") << c.name;
        struct stat info {};
        ASSERT_EQ(::stat(at(c.name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << c.name;
    }
    ::umask(previous);
    EXPECT_EQ(readFile(at("elsewhere.png")), "precious");
    // A folder seen there is no file to replace.
    fs::create_directory(at("sub"));
    EXPECT_FALSE(Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at("sub").string()), Stream::FileSync::Unsynced,
                                              Stream::TargetSeen{true, S_IFDIR | 0755}));
}

// A new file is written without a name in the folder (where the file
// system has unnamed files): nothing shows before the commit, a failed
// write leaves nothing at all, and a name taken meanwhile is replaced by
// the whole new file with a new file's mode, no temporary name left.
TEST_F(FileStreambufTest, ANewFileHasNoNameBeforeItsCommit)
{
#ifdef O_TMPFILE
    const int probe = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    ::close(probe);
#else
    GTEST_SKIP() << "no unnamed files on this system";
#endif
    enum class Meanwhile { Nothing, FileTaken, WriteFails };
    struct Case {
        Meanwhile meanwhile;
        bool lands;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {Meanwhile::Nothing, true, {"new.png"}},
        {Meanwhile::FileTaken, true, {"new.png"}},
        {Meanwhile::WriteFails, false, {}},
    };
    const mode_t previous = ::umask(027);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const Case& c : cases) {
        const fs::path target = at("new.png");
        const std::string text(c.meanwhile == Meanwhile::WriteFails ? 100000 : 70000, 'n');
        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()), Stream::FileSync::Unsynced);
        ASSERT_TRUE(buffer) << buffer.error();
        if (c.meanwhile == Meanwhile::WriteFails) {
            struct rlimit limited = saved;
            limited.rlim_cur = 8192;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        std::ostream(buffer->get()) << text;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(names(), std::vector<std::string>{}) << static_cast<int>(c.meanwhile);
        if (c.meanwhile == Meanwhile::FileTaken) {
            writeFile(target, "taken");
            ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        }
        const Stream::CommitResult result = (*buffer)->commit();
        EXPECT_EQ(static_cast<bool>(result), c.lands) << static_cast<int>(c.meanwhile);
        EXPECT_EQ(names(), c.after) << static_cast<int>(c.meanwhile);
        if (c.lands) {
            EXPECT_EQ(readFile(target), text);
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0640u) << static_cast<int>(c.meanwhile);
        } else {
            EXPECT_NE(result.error().find("Failed to write file ("), std::string::npos) << result.error();
        }
        fs::remove(target);
    }
    std::signal(SIGXFSZ, previousHandler);
    ::umask(previous);
}

// Writers on several threads adding and replacing files of one folder at
// once: each file ends with its own bytes, a replaced one keeps its mode,
// and no temporary file is left.
TEST_F(FileStreambufTest, ConcurrentWritersIntoOneFolderAllLand)
{
    constexpr int kThreads = 6;
    constexpr int kFilesEach = 30;
    const auto nameOf = [](int t, int i) { return "f" + std::to_string(t) + "-" + std::to_string(i) + ".png"; };
    const auto textOf = [](int t, int i) { return std::string(static_cast<std::size_t>(100 + 37 * i), char('a' + t)); };
    // Every third name holds an old file already, of a mode of its own.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFilesEach; i += 3) {
            writeFile(at(nameOf(t, i)), "old");
            ASSERT_EQ(::chmod(at(nameOf(t, i)).c_str(), 0604), 0);
        }
    const mode_t previous = ::umask(022);
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(at(nameOf(t, i)).string()),
                                                           Stream::FileSync::Unsynced);
                if (!buffer) {
                    failures[static_cast<std::size_t>(t)] += buffer.error();
                    continue;
                }
                std::ostream(buffer->get()) << textOf(t, i);
                if (auto done = (*buffer)->commit(); !done)
                    failures[static_cast<std::size_t>(t)] += done.error();
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    ::umask(previous);
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], "") << t;
        for (int i = 0; i < kFilesEach; ++i) {
            expected.push_back(nameOf(t, i));
            EXPECT_EQ(readFile(at(nameOf(t, i))), textOf(t, i)) << nameOf(t, i);
            struct stat info {};
            ASSERT_EQ(::stat(at(nameOf(t, i)).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, i % 3 == 0 ? 0604u : 0644u) << nameOf(t, i);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
}

// A rename that fails gives the system's reason and removes the temporary
// file; what took the name meanwhile stays as it is.
TEST_F(FileStreambufTest, FailedRenameIsReportedWithItsReason)
{
    const fs::path target = at("taken.png");
    for (const Stream::FileSync sync : {Stream::FileSync::Durable, Stream::FileSync::Unsynced}) {
        auto buffer = Stream::MakeFileOutStreambuf(URIFromFileSystemPath(target.string()), sync);
        ASSERT_TRUE(buffer) << buffer.error();
        std::ostream(buffer->get()) << "new";
        // A folder that is not empty takes the name before the commit.
        fs::create_directory(target);
        writeFile(target / "inside", "kept");
        const Stream::CommitResult result = (*buffer)->commit();
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("Failed to replace file (Is a directory)."), std::string::npos)
            << result.error();
        EXPECT_EQ(names(), std::vector<std::string>{"taken.png"});
        EXPECT_EQ(readFile(target / "inside"), "kept");
        fs::remove_all(target);
    }
}

TEST_F(FileStreambufTest, RelativePathsOpenFromTheWorkingFolder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    writeFile("rel.txt", "relative");
    const URI uri = URIFromEscapedString("rel.txt");
    auto in = Stream::MakeFileInStreambuf(uri);
    auto out = Stream::MakeFileOutStreambuf(URIFromEscapedString("out.txt"));
    fs::current_path(previous);
    ASSERT_TRUE(in) << in.error();
    EXPECT_EQ(readAll(**in), "relative");
    ASSERT_TRUE(out) << out.error();
    std::ostream(out->get()) << "x";
    ASSERT_TRUE((*out)->commit());
    EXPECT_EQ(readFile(at("out.txt")), "x");
}

} // namespace
