// Reading included files: regular files only, within the size cap, every
// failure a status with its text.

#include "TarvoCore/graphics/document/include/IncludedFile.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

namespace {

namespace Document = TarvoCore::Graphics::Document;
using Document::IncludeStatus;

// Takes the length from the buffer, so bytes of value zero are kept and no terminator is needed.
[[nodiscard]] std::string textOf(const TarvoCore::Data::Buffer& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads each path under its own cap and compares the bytes. The link must give the contents of its
// target, so links to regular files are followed.
TEST(ReadIncludedFile, ReadsRegularFilesUpToTheCap) {
    const TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("a.tarvo", "0123456789");
    std::filesystem::create_symlink(file, folder / "link");
    const std::string empty = folder.write("empty", "");

    struct Case {
        std::string path;
        std::uint64_t cap;
        std::string bytes;
    };
    // The cap is inclusive: 10 bytes pass a cap of 10, and an empty file passes a cap of 0. The
    // test of the failures below has the other side, the same 10 bytes refused at 9.
    const std::vector<Case> cases{
        {file, Document::IncludeLoadOptions::defaultMaxFileBytes, "0123456789"},
        {folder / "link", 100, "0123456789"},
        {file, 10, "0123456789"},  // exactly at the cap
        {empty, 0, ""},
    };
    for (const Case& test : cases) {
        const auto read = Document::Detail::readIncludedFile(test.path, {test.cap});
        // The streamed text is evaluated only when the check fails, so error() is not called on a
        // successful read. The assertion also ends the test before the value is dereferenced.
        ASSERT_TRUE(read.has_value()) << test.path << ": " << read.error().message;
        EXPECT_EQ(textOf(*read), test.bytes);
    }
}

// Sets up one path for each kind of refusal, then checks both the status and the exact text, since
// the two can differ independently: a link loop is "missing" but carries the system's message.
TEST(ReadIncludedFile, AnswersEveryFailureWithItsStatusAndText) {
    const TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("a.tarvo", "0123456789");
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink(folder / "nowhere", folder / "broken");
    // A link to itself can't be resolved, which the system reports as ELOOP.
    std::filesystem::create_symlink(folder / "loop", folder / "loop");
    // A plain blocking open of a pipe for reading waits until a writer appears. There is no writer
    // here, so a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A listening socket at a path.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket";
    // Strictly smaller, because the copy below takes one byte more than the size for the
    // terminating zero.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding creates the socket's entry in the folder, which the case below then tries to read as
    // a file.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    struct Case {
        std::string path;
        std::uint64_t cap;
        IncludeStatus status;
        std::string message;
    };
    const std::string nonRegular(Document::nonRegularFileMessage);
    // A path below a regular file ("a.tarvo/inside") and the empty path answer like an absent
    // file. The last two cases fail by size alone: 10 bytes against caps of 9 and 0, with the cap
    // quoted in the text.
    const std::vector<Case> cases{
        {folder / "missing.tarvo", 100, IncludeStatus::missing, "No file at the path"},
        {folder / "broken", 100, IncludeStatus::missing, "No file at the path"},
        {file + "/inside", 100, IncludeStatus::missing, "No file at the path"},
        {"", 100, IncludeStatus::missing, "No file at the path"},
        {folder / "loop", 100, IncludeStatus::missing, std::strerror(ELOOP)},
        {folder / "folder", 100, IncludeStatus::unreadable, "Is a directory"},
        // None of these may block or read without end.
        {folder / "pipe", 100, IncludeStatus::unreadable, nonRegular},
        {"/dev/zero", 100, IncludeStatus::unreadable, nonRegular},
        {"/dev/null", 100, IncludeStatus::unreadable, nonRegular},
        {socketPath, 100, IncludeStatus::unreadable, nonRegular},
        {file, 9, IncludeStatus::unreadable, "The file exceeds the include size limit of 9 bytes."},
        {file, 0, IncludeStatus::unreadable, "The file exceeds the include size limit of 0 bytes."},
    };
    for (const Case& test : cases) {
        const auto read = Document::Detail::readIncludedFile(test.path, {test.cap});
        // Ends the test if a read succeeds, as error() may not be asked of a result that holds a
        // value.
        ASSERT_FALSE(read.has_value()) << test.path;
        EXPECT_EQ(read.error().status, test.status) << test.path;
        EXPECT_EQ(read.error().message, test.message) << test.path;
    }
    ::close(listening);
}

TEST(ReadIncludedFile, GivesTheSystemsMessageForAFileItMayNotRead) {
    // File modes do not hold the superuser back, so the read would succeed and the checks below
    // would fail. The next test covers that user through a child process.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    const TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("secret.tarvo", "x");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    const auto read = Document::Detail::readIncludedFile(file, {});
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().status, IncludeStatus::unreadable);
    EXPECT_EQ(read.error().message, std::strerror(EACCES));
}

// The same refusal for every user: a process without the superuser's rights
// (as root, a child that gives them up) may not read a file of mode 000.
TEST(ReadIncludedFile, GivesTheSystemsMessageForAFileItMayNotReadWithoutPrivileges) {
    // Forks a child that drops its rights if it has any to drop, reads the file and sends what
    // went wrong through a pipe. The checks are made in the parent, because a failure recorded in
    // the child's copy of the test framework would not reach it.
    const TarvoTest::TemporaryFolder folder;
    // The child may run as another user, who must still be able to pass through the folder.
    // Otherwise the refusal could come from the folder and not from the file's own mode.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const std::string file = folder.write("secret.tarvo", "x");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // An exit code of its own, apart from the 0 and 1 the child uses for a sent or unsent report,
    // so the parent can tell "could not drop rights" from a result.
    constexpr int kRefused = 77;
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t nobody = 65534;
        // The order matters: groups first, then the group ids, the user ids last, because after
        // giving up the superuser's id the process may no longer change its groups. Setting the
        // real, effective and saved ids together leaves none to go back to.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                                 ::setresuid(nobody, nobody, nobody) != 0)) {
            ::_exit(kRefused);
        }
        const auto read = Document::Detail::readIncludedFile(file, {});
        // Stays empty when the read fails with the expected status and message. Any other outcome
        // puts its description here.
        std::string report;
        if (read) {
            report = "read it";
        } else if (read.error().status != IncludeStatus::unreadable) {
            report = "status " + std::to_string(static_cast<int>(read.error().status));
        } else if (read.error().message != std::strerror(EACCES)) {
            report = read.error().message;
        }
        // An empty report writes 0 bytes and gets 0 back, which counts as sent. The child leaves
        // through _exit, so it runs no destructors on its copies of the parent's objects, the
        // temporary folder among them.
        const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[256];
    // Reading ends when read returns 0, which happens once all write ends are closed. That is why
    // the parent closes its own copy first; with it open the loop would wait forever.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    // Waits only after the pipe is drained, so a child blocked on a full pipe could not stall both
    // processes.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by exiting, not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kRefused) {
        GTEST_SKIP() << "the superuser may not give up its rights here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Compared as text, so that a failure prints what the child saw.
    EXPECT_EQ(report, "");
}

// A regular file whose read fails, for every user: /proc/self/mem reads
// nothing at offset 0 and answers EIO.
TEST(ReadIncludedFile, GivesTheSystemsMessageForAFailedRead) {
    const auto read = Document::Detail::readIncludedFile("/proc/self/mem", {});
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().status, IncludeStatus::unreadable);
    // The open succeeds and the read fails, so this covers the error path after the checks on the
    // file's type and size.
    EXPECT_EQ(read.error().message, std::strerror(EIO));
}

TEST(ReadIncludedFile, NamesItsDefaultCap) {
    // 1 GiB, which is 1024 * 1024 * 1024 bytes. The number is written out so that a changed
    // default shows up here, and the message gives it without separators or units.
    EXPECT_EQ(Document::IncludeLoadOptions{}.maxFileBytes, std::uint64_t{1073741824});
    EXPECT_EQ(Document::sizeLimitMessage(Document::IncludeLoadOptions{}.maxFileBytes),
              "The file exceeds the include size limit of 1073741824 bytes.");
}

} // namespace
