/*
 * Starts a program as a child process and exchanges lines with it over its stdin and stdout. The
 * constructor forks and keeps one end of each pipe; send writes a line, and readLine hands back
 * the next one, holding any bytes beyond it for later calls. The destructor closes the input
 * first, which tells the program to finish.
 */
#pragma once
// A server program on two pipes, for the benchmarks that drive it one JSON
// line at a time: started with its arguments, stdin and stdout on pipes,
// stderr to /dev/null; its end of input closes and it is waited for at the
// end.

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TarvoBench {

class PipedServer {
public:
    explicit PipedServer(std::vector<std::string> arguments)
    {
        // Writing to a program that has exited then fails in send instead of killing the
        // benchmark; this holds for the whole process.
        std::signal(SIGPIPE, SIG_IGN);
        int input[2];
        int output[2];
        // Close-on-exec keeps the child from holding its own input's write end, which would hide
        // the end of input.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(quiet);
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }

    ~PipedServer()
    {
        ::close(in_);
        std::string rest;
        // Draining lets a program blocked on a full pipe finish before the wait.
        while (readLine(rest)) {
        }
        ::close(out_);
        ::waitpid(pid_, nullptr, 0);
    }

    bool send(const std::string& line)
    {
        const std::string bytes = line + "\n";
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A pipe may take only part of the bytes.
            const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool readLine(std::string& line)
    {
        for (;;) {
            const std::size_t end = buffer_.find('\n', scanned_);
            if (end != std::string::npos) {
                line.assign(buffer_, 0, end);
                buffer_.erase(0, end + 1);
                scanned_ = 0;
                return true;
            }
            // Bytes already searched are skipped: after "ab", adding "c\nd" resumes at 2, returns
            // "abc" and keeps "d".
            scanned_ = buffer_.size();
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                return false;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::size_t scanned_ = 0;
};

} // namespace TarvoBench
