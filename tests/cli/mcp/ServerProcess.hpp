/*
 * Runs a program as a child process and lets a test talk to it through pipes. The constructor
 * forks and starts the program; send() and write() feed its input, and readLine() and readToEnd()
 * take its output through one shared buffer. The usual order is to write, close the input so that
 * the server sees its end, read the rest, and then wait for the exit status. answersTo() does
 * these steps in one call. A child that was never waited for is killed and reaped by the
 * destructor.
 */
#pragma once
// A server program run on pipes: lines written to its standard input, its
// standard output read line by line, its standard error kept in a file.
//
//   ServerProcess server({TARVO_CLI_PROGRAM, "mcp"});
//   server.send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
//   std::string answer = server.readLine();   // fails the test after a minute without one
//   server.closeInput();
//   std::vector<std::string> rest = server.readToEnd();
//   int status = server.wait();               // the exit status; -1 for a signal

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TarvoTest {

class ServerProcess {
public:
    // A stdoutOverride of -2 starts the server with its standard output closed; with other values
    // the output goes to the pipe.
    explicit ServerProcess(std::vector<std::string> arguments, int stdoutOverride = -1)
    {
        // Without this, writing to a server that has exited would end the test process; now
        // write() gets an error and can report it. The setting holds for the whole process, and
        // the child keeps it through execv.
        std::signal(SIGPIPE, SIG_IGN);
        int input[2];
        int output[2];
        // O_CLOEXEC closes the child's copies of the pipe ends at execv, while the descriptors
        // made by dup2 stay open. If the child kept the write end of its own input, closeInput()
        // would never give it an end of file.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        char pattern[] = "/tmp/tarvo-mcp-stderr-XXXXXX";
        errorFile_ = ::mkstemp(pattern);
        ::unlink(pattern);
        // The pointers lead into the strings of arguments, which must stay unchanged until execv.
        // The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(input[0], STDIN_FILENO);
            if (stdoutOverride == -2) {
                ::close(STDOUT_FILENO);
            } else {
                ::dup2(output[1], STDOUT_FILENO);
            }
            ::dup2(errorFile_, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }

    ~ServerProcess()
    {
        closeInput();
        closeOutput();
        // After wait() the process id may already belong to another process, so it must not be
        // signalled again.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (errorFile_ >= 0) {
            ::close(errorFile_);
        }
    }

    void send(const std::string& line) { write(line + "\n"); }

    void write(const std::string& bytes)
    {
        // A pipe may take a part of the bytes, so the loop goes on from the first unwritten one.
        // An interrupted call is repeated.
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ADD_FAILURE() << "the server took no more input";
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    void closeInput()
    {
        if (in_ >= 0) {
            ::close(in_);
            in_ = -1;
        }
    }

    // The next line without its line feed; empty at the end of the output.
    std::string readLine()
    {
        // Buffered lines are handed out before the pipe is read again. One read may bring several
        // lines: after "a\nb\nc" the calls return a and b, and c stays in the buffer until its
        // line feed or the end of the output arrives.
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (ended_) {
                std::string rest = std::move(buffer_);
                buffer_.clear();
                return rest;
            }
            pollfd watched{out_, POLLIN, 0};
            const int ready = ::poll(&watched, 1, 60000);
            if (ready == 0) {
                ADD_FAILURE() << "no output from the server for a minute";
                // Marking the output as ended makes later calls return at once instead of waiting
                // another minute each.
                ended_ = true;
                continue;
            }
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                ended_ = true;
                continue;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    std::vector<std::string> readToEnd()
    {
        if (out_ < 0) {
            return {};
        }
        std::vector<std::string> lines;
        // An empty result can be a blank line or the end of the output, so ended_ and the buffer
        // decide which it is. Blank lines are left out of the result.
        for (std::string line = readLine(); !line.empty() || !ended_ || !buffer_.empty(); line = readLine()) {
            if (!line.empty()) {
                lines.push_back(line);
            }
            if (ended_ && buffer_.empty()) {
                break;
            }
        }
        return lines;
    }

    void signal(int number) { ::kill(pid_, number); }

    // As if the client stopped reading: the server's next write fails.
    void closeOutput()
    {
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
            ended_ = true;
        }
    }

    // Blocks until the server exits, so close its input first if it runs until the end of its
    // input. A status of 127 can mean that the program could not be started.
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string standardError() const
    {
        std::string text;
        char chunk[4096];
        ssize_t n = 0;
        off_t offset = 0;
        // pread keeps its own offset. The child shares the file position, and a plain read would
        // move the place where its next message is written.
        while ((n = ::pread(errorFile_, chunk, sizeof chunk, offset)) > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
            offset += n;
        }
        return text;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int errorFile_ = -1;
    std::string buffer_;
    bool ended_ = false;
    bool waited_ = false;
};

// Every line a run of the server writes for the input, which then ends.
inline std::vector<std::string> answersTo(const std::vector<std::string>& arguments, const std::vector<std::string>& lines,
                                          int* status = nullptr)
{
    ServerProcess server(arguments);
    // The lines are written as they are, so each must bring its own line feed.
    for (const std::string& line : lines) {
        server.write(line);
    }
    server.closeInput();
    std::vector<std::string> answers = server.readToEnd();
    const int exit = server.wait();
    if (status != nullptr) {
        *status = exit;
    }
    return answers;
}

} // namespace TarvoTest
