// The standard-output guard, in child processes whose descriptors it changes.

#include "TarvoCLI/mcp/StdoutGuard.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;

// Reads until end of file or an error. End of file comes only once all write ends of the pipe are
// closed, so the parent must close its own copies first or this blocks forever.
std::string drain(int descriptor) {
    std::string text;
    char chunk[256];
    ssize_t n = 0;
    while ((n = ::read(descriptor, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(StdoutGuard, SendsPrintsToStandardErrorAndKeepsStandardOutputForTheProtocol) {
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit on each path, so it never runs the remaining tests. Its exit
    // code names the step that failed: 2 redirect, 3 write, 4 the descriptor flag.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        ::close(out[1]);
        ::close(err[1]);
        // Must reach the old standard output, so redirect has to flush the stream before it
        // changes the descriptor.
        std::fputs("buffered before;", stdout); // still in the stream's buffer
        int kept = -1;
        try {
            kept = StdoutGuard::redirect();
        } catch (...) {
            ::_exit(2);
        }
        std::fputs("printed after;", stdout);
        // _exit does not flush stdio buffers, so without this the text would be lost.
        std::fflush(stdout);
        const char message[] = "protocol";
        // Leaves out the terminating zero byte.
        if (::write(kept, message, sizeof message - 1) < 0) {
            ::_exit(3);
        }
        // With close-on-exec set, programs started later do not inherit the protocol's descriptor.
        const int flags = ::fcntl(kept, F_GETFD);
        ::_exit((flags & FD_CLOEXEC) != 0 ? 0 : 4);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Drained before waitpid, so a child blocked on a full pipe cannot stall both sides.
    const std::string standardOutput = drain(out[0]);
    const std::string standardError = drain(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(standardOutput, "buffered before;protocol");
    EXPECT_EQ(standardError, "printed after;");
}

TEST(StdoutGuard, FailsWithTheErrorNumberWhenStandardOutputIsClosed) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(STDOUT_FILENO);
        try {
            static_cast<void>(StdoutGuard::redirect());
        } catch (const StdoutGuard::GuardError& error) {
            // Duplicating a closed descriptor gives EBADF. Exit code 2 means that nothing was
            // thrown.
            const bool right = error.errorCase() == StdoutGuard::GuardError::Case::duplicateFailed &&
                               error.errorNumber() == EBADF && std::string(error.what()).find("standard output") != std::string::npos;
            ::_exit(right ? 0 : 3);
        }
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
