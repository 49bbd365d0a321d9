#include "TarvoCore/foundation/Logging.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Debug = TarvoCore::Foundation::Debug;
namespace Concurrency = TarvoCore::Foundation::Concurrency;

namespace {

// Sends a category's entries to a string for the lifetime of the capture.
template <typename LoggerType>
class Capture {
public:
    explicit Capture(const LoggerType& logger) : logger(logger) { logger.redirect(&stream).get(); }
    ~Capture() { logger.redirect(nullptr).get(); }
    std::string text() {
        logger.barrier().get();
        return stream.str();
    }

private:
    const LoggerType& logger;
    std::ostringstream stream;
};

bool isChild() {
    const char* flag = std::getenv("TARVO_LOGGING_CHILD");
    return flag != nullptr && std::string(flag) == "1";
}

struct ChildResult {
    int exitCode = -1;
    std::string standardError;
};

// Runs one LoggingChildTest of this program in a fresh process and collects
// its standard error.
ChildResult runChild(const std::string& name) {
    ChildResult result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string filter = "--gtest_filter=LoggingChildTest." + name;
    std::vector<char*> arguments{const_cast<char*>("/proc/self/exe"), filter.data(), nullptr};
    std::vector<std::string> environment{"TARVO_LOGGING_CHILD=1"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("TARVO_LOGGING_CHILD=", 0) != 0)
            environment.emplace_back(*e);
    std::vector<char*> environmentPointers;
    for (std::string& e : environment)
        environmentPointers.push_back(e.data());
    environmentPointers.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments.data(),
                                      environmentPointers.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.standardError.append(buffer, std::size_t(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// Compares long texts without printing them whole.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at " << at << ": got \""
                                         << actual.substr(at, 40) << "\", expected \"" << expected.substr(at, 40)
                                         << "\"";
}

std::string numberedEntries(const char* prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(LoggingTest, EntriesOfOneCategoryKeepCallOrder) {
    Capture capture(Debug::Error);
    const std::string longText(100000, 'x');
    Debug::Error(longText + "\n");
    Debug::Error(std::string("short\n"));
    for (int i = 0; i < 500; ++i)
        Debug::Error("entry " + std::to_string(i) + "\n");
    EXPECT_TRUE(sameText(capture.text(), longText + "\nshort\n" + numberedEntries("entry ", 500)));
}

TEST(LoggingTest, TextsAreWrittenUnchanged) {
    Capture capture(Debug::Log);
    Debug::Log("no line break");
    Debug::Log(std::string(" follows"));
    const std::string kept = "\tkept\r";
    Debug::Log(kept);
    Debug::Log(std::string_view("|view|").substr(1, 4));
    const char* nothing = nullptr;
    Debug::Log(nothing);
    EXPECT_EQ(capture.text(), "no line break follows\tkept\rview");
}

TEST(LoggingTest, RecordFormBuildsTheMessage) {
    Capture capture(Debug::Error);
    const Debug::Information info{{}, "error", nullptr, "void Canvas::frame()", -1};
    Debug::Error(info, "A canvas frame threw, and dropped the events queued for it: ", "Invalid response.", "\n");
    Debug::Error(info, "Failed to apply post-processing on the image storage:\n", "boom", '\n');
    Debug::Error(Debug::Information{{}, "warning", nullptr, nullptr, -1}, "count ", 3, ' ', true);
    EXPECT_EQ(capture.text(),
              "error: A canvas frame threw, and dropped the events queued for it: Invalid response.\n"
              "\tFunction: void Canvas::frame()\n"
              "error: Failed to apply post-processing on the image storage:\nboom\n"
              "\tFunction: void Canvas::frame()\n"
              "warning: count 3 true\n");
}

TEST(LoggingTest, ManyThreadsKeepTheirOwnOrder) {
    Capture capture(Debug::Out);
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::vector<std::future<void>> posters;
    for (int t = 0; t < threads; ++t)
        posters.push_back(Concurrency::Async([t] {
            for (int i = 0; i < perThread; ++i)
                Debug::Out(std::to_string(t) + " " + std::to_string(i) + "\n");
        }));
    for (std::future<void>& f : posters)
        f.get();
    std::istringstream lines(capture.text());
    std::map<int, int> next;
    int t = 0, i = 0, total = 0;
    while (lines >> t >> i) {
        ASSERT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
        ++total;
    }
    EXPECT_EQ(total, threads * perThread);
}

// Children: each runs in a fresh process started by the tests below. They
// are registered only in that process (TARVO_LOGGING_CHILD=1), so a normal
// run does not list them.

namespace {

void childLogThenExit() {
    for (int i = 0; i < 20000; ++i)
        Debug::Error("error " + std::to_string(i) + "\n");
    std::exit(0);
}

void childLogCategoryThenExit() {
    for (int i = 0; i < 20000; ++i)
        Debug::Log("log " + std::to_string(i) + "\n");
    std::exit(0);
}

void childFirstUseFromManyThreads() {
    constexpr int threads = 8;
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < 500; ++i)
                Debug::Error(std::to_string(t) + " " + std::to_string(i) + "\n");
        });
    for (std::thread& w : workers)
        w.join();
    std::exit(0);
}

void childExitWithBlockedPoolWork() {
    // Never destroyed: pool threads wait on them while the process exits.
    static auto* never = new std::promise<void>();
    static auto* forever = new std::shared_future<void>(never->get_future().share());
    Concurrency::Async([] { forever->wait(); });
    Concurrency::Async([] { Concurrency::await(*forever); });
    for (int i = 0; i < 1000; ++i)
        Debug::Error("entry " + std::to_string(i) + "\n");
    std::exit(0);
}

// Logs once the shared pool has stopped, as static destructors that run after
// the pool's exit handler do.
void childLogAfterThePoolStopped() {
    Debug::Error("before the stop\n");
    Debug::Error.barrier().get();
    Concurrency::ThreadPool::shared().stop(std::chrono::milliseconds(1000));
    Debug::Error("after the stop\n");
    Debug::Error(Debug::Information{{}, "error", nullptr, nullptr, -1}, "count ", 2);
    std::exit(0);
}

void childExitFromPoolThread() {
    std::future<void> f = Concurrency::Async([] {
        for (int i = 0; i < 1000; ++i)
            Debug::Error("entry " + std::to_string(i) + "\n");
        std::exit(0);
    });
    f.wait();
}

class ChildTest : public ::testing::Test {
public:
    explicit ChildTest(void (*run)()) : run(run) {}
    void TestBody() override { run(); }

private:
    void (*run)();
};

void registerChild(const char* name, void (*run)()) {
    ::testing::RegisterTest("LoggingChildTest", name, nullptr, nullptr, __FILE__, __LINE__,
                            [run]() -> ::testing::Test* { return new ChildTest(run); });
}

const bool childrenRegistered = [] {
    if (!isChild())
        return false;
    registerChild("LogThenExit", &childLogThenExit);
    registerChild("LogCategoryThenExit", &childLogCategoryThenExit);
    registerChild("FirstUseFromManyThreads", &childFirstUseFromManyThreads);
    registerChild("ExitWithBlockedPoolWork", &childExitWithBlockedPoolWork);
    registerChild("ExitFromPoolThread", &childExitFromPoolThread);
    registerChild("LogAfterThePoolStopped", &childLogAfterThePoolStopped);
    return true;
}();

} // namespace

TEST(LoggingTest, QueuedEntriesAreWrittenBeforeExit) {
    const ChildResult errors = runChild("LogThenExit");
    EXPECT_EQ(errors.exitCode, 0);
    EXPECT_TRUE(sameText(errors.standardError, numberedEntries("error ", 20000)));

    const ChildResult logs = runChild("LogCategoryThenExit");
    EXPECT_EQ(logs.exitCode, 0);
    EXPECT_TRUE(sameText(logs.standardError, numberedEntries("log ", 20000)));
}

TEST(LoggingTest, FirstUseRaceLosesAndDuplicatesNothing) {
    const ChildResult result = runChild("FirstUseFromManyThreads");
    EXPECT_EQ(result.exitCode, 0);
    std::istringstream lines(result.standardError);
    std::map<int, int> next;
    int t = 0, i = 0, total = 0;
    while (lines >> t >> i) {
        ASSERT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
        ++total;
    }
    EXPECT_EQ(total, 8 * 500);
}

TEST(LoggingTest, ExitIsNotHeldUpByThePool) {
    const ChildResult blocked = runChild("ExitWithBlockedPoolWork");
    EXPECT_EQ(blocked.exitCode, 0);
    EXPECT_TRUE(sameText(blocked.standardError, numberedEntries("entry ", 1000)));

    const ChildResult fromPool = runChild("ExitFromPoolThread");
    EXPECT_EQ(fromPool.exitCode, 0);
    EXPECT_TRUE(sameText(fromPool.standardError, numberedEntries("entry ", 1000)));
}

TEST(LoggingTest, EntriesAfterThePoolStoppedAreWrittenAtOnce) {
    const ChildResult result = runChild("LogAfterThePoolStopped");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "before the stop\nafter the stop\nerror: count 2\n");
}
