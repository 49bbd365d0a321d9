// The descriptor transport: lines in, lines out, interruption and a closed peer.

#include "TarvoCLI/mcp/protocol/StdioTransport.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;

// Owns both ends of a pipe and closes what is still open when the test ends. The value -1 marks a
// closed end, so closing early in a test and again in the destructor closes the descriptor once.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        read = ends[0];
        write = ends[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void closeWrite()
    {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

TEST(StdioTransport, ReadsLinesUntilTheEndAndWritesEachMessageWithALineFeed) {
    Pipe in;
    Pipe out;
    // The cap of 8 bytes lets "first" and "last" through and makes the ten digits oversized.
    StdioTransport transport(in.read, out.write, 8);
    const std::string input = "first\r\n\n0123456789\nlast";
    ASSERT_EQ(::write(in.write, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // With the write end closed, the reader meets the end of input after "last"; left open,
    // receive() would wait for more bytes.
    in.closeWrite();
    Incoming a = transport.receive();
    EXPECT_EQ(a.kind, Incoming::Kind::message);
    EXPECT_EQ(a.text, "first");
    Incoming b = transport.receive();
    EXPECT_EQ(b.kind, Incoming::Kind::oversized);
    EXPECT_EQ(b.bytes, 10u);
    EXPECT_EQ(transport.receive().text, "last");
    EXPECT_EQ(transport.receive().kind, Incoming::Kind::end);

    EXPECT_TRUE(transport.send("{\"a\":1}"));
    EXPECT_TRUE(transport.send(""));
    char buffer[32] = {};
    // Seven bytes and a line feed, then a lone line feed for the empty message, make 9.
    EXPECT_EQ(::read(out.read, buffer, sizeof buffer), 9);
    EXPECT_EQ(std::string(buffer, 9), "{\"a\":1}\n\n");
}

TEST(StdioTransport, InterruptEndsAWaitingReceive) {
    Pipe in;
    Pipe out;
    StdioTransport transport(in.read, out.write);
    // The interrupt comes before receive() and must still count. The pipe is empty and its write
    // end open, so nothing else could end the wait.
    transport.interrupt();
    EXPECT_EQ(transport.receive().kind, Incoming::Kind::end);
}

TEST(StdioTransport, SendGivesFalseOnceTheReaderIsGone) {
    // By default, writing to a pipe without a reader raises SIGPIPE and ends the process. Ignored,
    // the write fails with an error that send() can report as false.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe in;
    Pipe out;
    StdioTransport transport(in.read, out.write);
    out.closeRead();
    EXPECT_FALSE(transport.send("lost"));
    EXPECT_FALSE(transport.send("lost again"));
}

} // namespace
