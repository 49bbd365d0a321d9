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
#include <unistd.h>

namespace {

namespace Document = TarvoCore::Graphics::Document;
using Document::IncludeStatus;

[[nodiscard]] std::string textOf(const TarvoCore::Data::Buffer& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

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
    const std::vector<Case> cases{
        {file, Document::IncludeLoadOptions::defaultMaxFileBytes, "0123456789"},
        {folder / "link", 100, "0123456789"},
        {file, 10, "0123456789"},  // exactly at the cap
        {empty, 0, ""},
    };
    for (const Case& test : cases) {
        const auto read = Document::Detail::readIncludedFile(test.path, {test.cap});
        ASSERT_TRUE(read.has_value()) << test.path << ": " << read.error().message;
        EXPECT_EQ(textOf(*read), test.bytes);
    }
}

TEST(ReadIncludedFile, AnswersEveryFailureWithItsStatusAndText) {
    const TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("a.tarvo", "0123456789");
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_symlink(folder / "nowhere", folder / "broken");
    std::filesystem::create_symlink(folder / "loop", folder / "loop");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A listening socket at a path.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    struct Case {
        std::string path;
        std::uint64_t cap;
        IncludeStatus status;
        std::string message;
    };
    const std::string nonRegular(Document::nonRegularFileMessage);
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
        ASSERT_FALSE(read.has_value()) << test.path;
        EXPECT_EQ(read.error().status, test.status) << test.path;
        EXPECT_EQ(read.error().message, test.message) << test.path;
    }
    ::close(listening);
}

TEST(ReadIncludedFile, GivesTheSystemsMessageForAFileItMayNotRead) {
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

TEST(ReadIncludedFile, NamesItsDefaultCap) {
    EXPECT_EQ(Document::IncludeLoadOptions{}.maxFileBytes, std::uint64_t{1073741824});
    EXPECT_EQ(Document::sizeLimitMessage(Document::IncludeLoadOptions{}.maxFileBytes),
              "The file exceeds the include size limit of 1073741824 bytes.");
}

} // namespace
