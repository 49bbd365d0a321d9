/*
 * Reads newline-framed messages from one descriptor and writes messages as lines to another. The
 * reading loop first asks the framing for a buffered message, and waits in poll() on the input and
 * a private wake pipe when there is none. interrupt() ends that wait through a flag and a byte in
 * the pipe. Sending uses a lock and a closed flag of its own, so it does not wait for a blocked
 * reader.
 */
#include "TarvoCLI/mcp/protocol/StdioTransport.hpp"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace TarvoCLI::MCP {

namespace {

[[nodiscard]] bool writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

StdioTransport::StdioTransport(int input, int output, std::size_t cap) : input_(input), output_(output), framing_(cap)
{
    // Non-blocking, so interrupt() cannot hang on a full pipe. Ends of -1 mark a pipe that could
    // not be made; receive() then polls the input alone.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_[0] = wake_[1] = -1;
    }
}

StdioTransport::~StdioTransport()
{
    for (const int descriptor : wake_) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

Incoming StdioTransport::receive()
{
    constexpr std::size_t chunkSize = 1 << 16;
    char chunk[chunkSize];
    for (;;) {
        // Comes before the end check, so messages already framed are still handed out after the
        // input has ended or interrupt() was called.
        if (auto in = framing_.next()) {
            return std::move(*in);
        }
        if (ended_ || interrupted_.load()) {
            return Incoming{};
        }
        pollfd watched[2] = {{input_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(watched, wake_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            ended_ = true;
            framing_.finish();
            continue;
        }
        if (interrupted_.load()) {
            return Incoming{};
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t count = ::read(input_, chunk, chunkSize);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count <= 0) {
            // Goes round the loop again instead of returning, so that next() can give whatever the
            // framing still holds after finish().
            ended_ = true;
            framing_.finish();
            continue;
        }
        framing_.push(std::string_view(chunk, static_cast<std::size_t>(count)));
    }
}

bool StdioTransport::send(std::string_view message)
{
    std::lock_guard lock(writing_);
    if (closed_) {
        return false;
    }
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message);
    line += '\n';
    if (!writeAll(output_, line.data(), line.size())) {
        // Part of the line may already be out, and a later message would be joined to that
        // fragment, so the output stays closed.
        closed_ = true;
        return false;
    }
    return true;
}

void StdioTransport::interrupt()
{
    // Set before the byte is written, so a receive() woken by the pipe finds the flag. The byte is
    // left in the pipe.
    interrupted_.store(true);
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    }
}

} // namespace TarvoCLI::MCP
