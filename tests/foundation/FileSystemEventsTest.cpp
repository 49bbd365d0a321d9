#include "TarvoCore/foundation/FileSystemEvents.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace FileSystem = TarvoCore::Foundation::FileSystem;
namespace fs = std::filesystem;
using FileSystem::EventBits;
using TarvoCore::Foundation::Locator::URI;
using TarvoCore::Foundation::Locator::URIFromEscapedString;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;
using namespace std::chrono_literals;

constexpr auto kGenerousTimeout = 20s;

EventBits bitsOf(std::initializer_list<std::size_t> positions)
{
    EventBits bits;
    for (std::size_t position : positions)
        bits.set(position);
    return bits;
}

struct MaskCase {
    std::uint32_t mask;
    EventBits bits;
};

TEST(FileSystemEventsTest, MapsInotifyMasksToChangeBits)
{
    namespace Bit = FileSystem::EventBit;
    const MaskCase cases[] = {
        {IN_CREATE, bitsOf({Bit::ItemCreated})},
        {IN_CREATE | IN_ISDIR, bitsOf({Bit::ItemCreated})},
        {IN_MODIFY, bitsOf({Bit::ItemModified})},
        {IN_DELETE, bitsOf({Bit::ItemRemoved})},
        {IN_DELETE_SELF, bitsOf({Bit::ItemRemoved})},
        {IN_MOVED_FROM, bitsOf({Bit::ItemRenamed})},
        {IN_MOVED_TO, bitsOf({Bit::ItemRenamed})},
        {IN_MOVE_SELF, bitsOf({Bit::ItemRenamed})},
        {IN_UNMOUNT, bitsOf({Bit::Unmount})},
        {IN_Q_OVERFLOW, bitsOf({Bit::MustScanSubDirs})},
        {IN_ATTRIB, EventBits()}, // inode metadata sets no change bit
        {IN_ACCESS | IN_OPEN | IN_CLOSE_NOWRITE, EventBits()},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(FileSystem::Detail::changeBits(c.mask), c.bits) << std::hex << c.mask;
}

// Collects what the signal reports and lets the test wait for it.
class Collector
{
public:
    void operator()(EventBits bits, const URI& uri)
    {
        std::lock_guard lock(mutex_);
        events_.emplace_back(uri.fileSystemPath(), bits);
        condition_.notify_all();
    }

    // Waits until `path` was reported with all of `bits`; gives the bits seen.
    EventBits waitFor(const fs::path& path, EventBits bits)
    {
        std::unique_lock lock(mutex_);
        EventBits seen;
        condition_.wait_for(lock, kGenerousTimeout, [&] {
            seen.reset();
            for (const auto& [reported, reportedBits] : events_) {
                if (reported == path.string())
                    seen |= reportedBits;
            }
            return (seen & bits) == bits;
        });
        return seen;
    }

    [[nodiscard]] bool saw(const fs::path& path)
    {
        std::lock_guard lock(mutex_);
        for (const auto& event : events_) {
            if (event.first == path.string())
                return true;
        }
        return false;
    }

    [[nodiscard]] std::vector<std::pair<std::string, EventBits>> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::vector<std::pair<std::string, EventBits>> events_;
};

class FileSystemEventsFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-events-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    void watch(FileSystem::Events& events, Collector& collector, const fs::path& path)
    {
        connection_ = events.changed().connect([&collector](EventBits bits, const URI& uri) { collector(bits, uri); });
        events.observeURIs({URIFromFileSystemPath(path.string())});
        ASSERT_TRUE(events.isStreaming());
    }

    fs::path folder_;
    boost::signals2::scoped_connection connection_;
};

namespace Bit = FileSystem::EventBit;

TEST_F(FileSystemEventsFolderTest, ReportsCreationChangeAndRemovalOfFiles)
{
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, folder_);
    const fs::path file = folder_ / "doc #1.tarvo";
    writeFile(file, "<tarvo/>");
    EXPECT_TRUE(collector.waitFor(file, bitsOf({Bit::ItemCreated, Bit::ItemIsFile})).test(Bit::ItemCreated));
    {
        std::ofstream(file, std::ios::app) << "more";
    }
    EXPECT_TRUE(collector.waitFor(file, bitsOf({Bit::ItemModified})).test(Bit::ItemModified));
    fs::remove(file);
    EXPECT_TRUE(collector.waitFor(file, bitsOf({Bit::ItemRemoved})).test(Bit::ItemRemoved));
    for (const auto& [path, bits] : collector.events())
        EXPECT_EQ((bits >> 16).count(), 0u) << path;
}

TEST_F(FileSystemEventsFolderTest, ReportsRenamesUnderBothNames)
{
    const fs::path before = folder_ / "old.png";
    const fs::path after = folder_ / "new.png";
    writeFile(before, "x");
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, folder_);
    fs::rename(before, after);
    EXPECT_TRUE(collector.waitFor(before, bitsOf({Bit::ItemRenamed})).test(Bit::ItemRenamed));
    EXPECT_EQ(collector.waitFor(after, bitsOf({Bit::ItemRenamed, Bit::ItemIsFile})),
              bitsOf({Bit::ItemRenamed, Bit::ItemIsFile}));
}

TEST_F(FileSystemEventsFolderTest, WatchesFoldersBelowAndFoldersMadeLater)
{
    fs::create_directories(folder_ / "a/b");
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, folder_);
    writeFile(folder_ / "a/b/deep.txt", "x");
    EXPECT_TRUE(collector.waitFor(folder_ / "a/b/deep.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));

    fs::create_directories(folder_ / "later/inner");
    EXPECT_TRUE(collector.waitFor(folder_ / "later", bitsOf({Bit::ItemCreated, Bit::ItemIsDir})).test(Bit::ItemIsDir));
    // Whether "inner" was made before or after the watch on "later", it is reported.
    EXPECT_TRUE(collector.waitFor(folder_ / "later/inner", bitsOf({Bit::ItemCreated, Bit::ItemIsDir})).test(Bit::ItemCreated));
    writeFile(folder_ / "later/inner/new.txt", "x");
    EXPECT_TRUE(collector.waitFor(folder_ / "later/inner/new.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));
}

TEST_F(FileSystemEventsFolderTest, FoldersMovedInsideTheTreeReportUnderTheirNewName)
{
    fs::create_directories(folder_ / "before/inner");
    fs::create_directories(folder_ / "outside");
    fs::create_directories(folder_ / "tree");
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, folder_ / "tree");
    fs::rename(folder_ / "before", folder_ / "tree/after");
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/after", bitsOf({Bit::ItemRenamed, Bit::ItemIsDir})).test(Bit::ItemIsDir));
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/after/inner", bitsOf({Bit::ItemCreated, Bit::ItemIsDir})).test(Bit::ItemCreated));
    fs::rename(folder_ / "tree/after", folder_ / "tree/renamed");
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/renamed", bitsOf({Bit::ItemRenamed})).test(Bit::ItemRenamed));
    writeFile(folder_ / "tree/renamed/inner/x.txt", "x");
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/renamed/inner/x.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));
    // Moved out of the tree, a folder is no longer watched.
    fs::rename(folder_ / "tree/renamed", folder_ / "outside/gone");
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/renamed", bitsOf({Bit::ItemRenamed})).test(Bit::ItemRenamed));
    writeFile(folder_ / "outside/gone/inner/y.txt", "y");
    writeFile(folder_ / "tree/marker.txt", "m");
    EXPECT_TRUE(collector.waitFor(folder_ / "tree/marker.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));
    for (const auto& [path, bits] : collector.events()) {
        EXPECT_EQ(path.find("/before/"), std::string::npos) << path;
        EXPECT_EQ(path.find("y.txt"), std::string::npos) << path;
        // Contents are reported under "after" only when that folder moved in.
        if (path.find("/after/") != std::string::npos)
        {
            EXPECT_EQ(bits, bitsOf({Bit::ItemCreated, Bit::ItemIsDir})) << path;
        }
    }
}

TEST_F(FileSystemEventsFolderTest, AWatchedFileIsSeenThroughReplacementButNotItsSiblings)
{
    const fs::path file = folder_ / "watched.tarvo";
    writeFile(file, "v1");
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, file);
    writeFile(folder_ / "sibling.txt", "x");
    // Replace the watched file the way atomic writers do.
    writeFile(folder_ / ".watched.tmp", "v2");
    fs::rename(folder_ / ".watched.tmp", file);
    EXPECT_TRUE(collector.waitFor(file, bitsOf({Bit::ItemRenamed})).test(Bit::ItemRenamed));
    EXPECT_FALSE(collector.saw(folder_ / "sibling.txt"));
    EXPECT_FALSE(collector.saw(folder_ / ".watched.tmp"));
}

TEST_F(FileSystemEventsFolderTest, APathThatDoesNotExistYetIsWatchedForItsCreation)
{
    const fs::path file = folder_ / "later.tarvo";
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, file);
    writeFile(folder_ / "other.tarvo", "x");
    writeFile(file, "x");
    EXPECT_EQ(collector.waitFor(file, bitsOf({Bit::ItemCreated})) & bitsOf({Bit::ItemCreated, Bit::ItemIsFile}),
              bitsOf({Bit::ItemCreated, Bit::ItemIsFile}));
    EXPECT_FALSE(collector.saw(folder_ / "other.tarvo"));
}

TEST_F(FileSystemEventsFolderTest, ChangesOfOneBatchAreMergedPerPath)
{
    Collector collector;
    FileSystem::Events events(1500ms);
    watch(events, collector, folder_);
    const fs::path file = folder_ / "merged.txt";
    writeFile(file, "a");
    {
        std::ofstream(file, std::ios::app) << "b";
    }
    const EventBits seen = collector.waitFor(file, bitsOf({Bit::ItemCreated, Bit::ItemModified}));
    EXPECT_EQ(seen, bitsOf({Bit::ItemCreated, Bit::ItemModified, Bit::ItemIsFile}));
    std::size_t calls = 0;
    for (const auto& event : collector.events())
        calls += event.first == file.string() ? 1 : 0;
    EXPECT_EQ(calls, 1u);
}

TEST_F(FileSystemEventsFolderTest, StoppingDeliversWhatWasGathered)
{
    Collector collector;
    const fs::path file = folder_ / "flushed.txt";
    {
        FileSystem::Events events(std::chrono::hours(1));
        watch(events, collector, folder_);
        writeFile(file, "x");
        connection_.release(); // keep the slot connected until the events go
    }
    // The batch was delivered before the destructor returned.
    EXPECT_TRUE(collector.saw(file));
}

TEST_F(FileSystemEventsFolderTest, SetChangesRestartTheStream)
{
    const fs::path first = folder_ / "first";
    const fs::path second = folder_ / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    Collector collector;
    FileSystem::Events events(50ms);
    watch(events, collector, first);

    // Observing the same URI again changes nothing.
    events.observeURIs({URIFromFileSystemPath(first.string())});
    EXPECT_EQ(events.uris().size(), 1u);
    // Removing a URI that is not watched leaves the stream running.
    events.removeURIs({URIFromFileSystemPath(second.string())});
    EXPECT_TRUE(events.isStreaming());
    writeFile(first / "a.txt", "x");
    EXPECT_TRUE(collector.waitFor(first / "a.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));

    // Emptying the set and observing another folder watches that one alone.
    events.removeURIs();
    EXPECT_FALSE(events.isStreaming());
    EXPECT_TRUE(events.uris().empty());
    events.observeURIs({URIFromFileSystemPath(second.string())});
    writeFile(first / "ignored.txt", "x");
    writeFile(second / "b.txt", "x");
    EXPECT_TRUE(collector.waitFor(second / "b.txt", bitsOf({Bit::ItemCreated})).test(Bit::ItemCreated));
    EXPECT_FALSE(collector.saw(first / "ignored.txt"));
}

TEST(FileSystemEventsTest, URIsWithoutALocalPathStartNoStream)
{
    FileSystem::Events events(50ms);
    events.observeURIs({URIFromEscapedString("http://example.com/doc.tarvo"), URIFromEscapedString("https://h/x")});
    EXPECT_EQ(events.uris().size(), 2u);
    EXPECT_FALSE(events.isStreaming());
    events.observeURIs({});
    EXPECT_FALSE(events.isStreaming());
}

} // namespace
