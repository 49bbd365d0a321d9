// The protocol server: tool calls on tasks, cancellation, batches of calls,
// listings by revision, and the end of input, in process over a memory
// transport and on pipes through a server of the test tools.

#include "TarvoCLI/mcp/protocol/ProtocolServer.hpp"

#include "TarvoCLI/mcp/protocol/MemoryTransport.hpp"

#include "../ServerProcess.hpp"
#include "../TestTools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;

const ServerIdentity identity{"tarvo", "Tarvo", "9.9", "Use the tools."};

std::string callLine(const std::string& id, const std::string& tool, const std::string& arguments = "{}") {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"tools/call","params":{"name":")" + tool +
           R"(","arguments":)" + arguments + "}}";
}

std::string cancelLine(const std::string& id) {
    return R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":)" + id + "}}";
}

std::string textResult(const std::string& id, const std::string& text) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"content":[{"type":"text","text":")" + text + R"("}]}})";
}

std::vector<std::string> serveInMemory(ToolProvider& tools, const std::string& input, ServerOptions options = {}) {
    MemoryTransport transport(input);
    ProtocolServer server(identity, tools, options);
    server.serve(transport);
    return transport.sent();
}

TEST(ProtocolServer, AnswersEveryCallOfAnInputThatEndsAtOnce) {
    TarvoTest::TestTools tools;
    // The input ends at once: a call is answered with its result when its
    // task began before the end, else refused; never left unanswered.
    const auto answers = serveInMemory(tools, callLine("1", "echo", R"({"b":1,"a":[2.5,"x"]})") + "\n" +
                                                  callLine("2", "echo") + "\n");
    ASSERT_EQ(answers.size(), 2u);
    for (const std::string& answer : answers) {
        EXPECT_TRUE(answer == textResult("1", R"({\"a\":[2.5,\"x\"],\"b\":1})") || answer == textResult("2", "{}") ||
                    answer.find(R"("code":-32000)") != std::string::npos)
            << answer;
    }
}

// Runs a server of the test tools on pipes, a few calls at once.
class ToolServerTest : public ::testing::Test {
protected:
    TarvoTest::ServerProcess server{{TARVO_MCP_TEST_SERVER, "3"}};
    std::vector<std::string> seen;

    std::string next() {
        std::string line = server.readLine();
        seen.push_back(line);
        return line;
    }

    // Slow calls A (id 1) and B (id 2) in progress at once, seen by a third call (id 3).
    void startTwoSlowCalls() {
        server.send(callLine("1", "slow", R"({"name":"A"})"));
        server.send(callLine("2", "slow", R"({"name":"B"})"));
        server.send(callLine("3", "wait_running", R"({"count":2})"));
        EXPECT_EQ(next(), textResult("3", "A,B"));
    }
};

TEST_F(ToolServerTest, AnswersCallsWithTheirResultsAndToolFailuresAsErrorResults) {
    server.send(callLine("1", "echo", R"({"b":true,"a":{"d":1,"c":null}})"));
    EXPECT_EQ(next(), textResult("1", R"({\"a\":{\"c\":null,\"d\":1},\"b\":true})"));
    server.send(callLine("\"two\"", "fail", R"({"message":"it broke"})"));
    EXPECT_EQ(next(), R"({"jsonrpc":"2.0","id":"two","result":{"content":[{"type":"text","text":"it broke"}],"isError":true}})");
    server.send(callLine("3", "nothing"));
    EXPECT_EQ(next(), R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"unknownTool: There is no tool with the name nothing"}],"isError":true}})");
    server.send(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"echo"}})");
    EXPECT_EQ(next(), textResult("4", "{}"));
    server.closeInput();
    EXPECT_TRUE(server.readToEnd().empty());
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(ToolServerTest, CancelsRunningAndWaitingCallsWithoutAnAnswer) {
    startTwoSlowCalls();

    // C takes the free place; D waits and is cancelled before it starts; A
    // is cancelled while it runs, and the call after them runs in A's place.
    server.send(callLine("4", "slow", R"({"name":"C"})"));
    server.send(callLine("5", "slow", R"({"name":"D"})"));
    server.send(cancelLine("5"));
    server.send(cancelLine("1"));
    server.send(callLine("6", "wait_running", R"({"count":2})"));
    EXPECT_EQ(next(), textResult("6", "B,C"));

    // An id in progress is refused; unknown ids are ignored.
    server.send(callLine("2", "echo"));
    EXPECT_EQ(next(), R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The id 2 is the id of a call in progress"}})");
    server.send(cancelLine("\"unknown\""));
    server.send(cancelLine("2"));
    server.send(cancelLine("4"));
    server.send(R"({"jsonrpc":"2.0","id":7,"method":"ping"})");
    EXPECT_EQ(next(), R"({"jsonrpc":"2.0","id":7,"result":{}})");
    server.send(callLine("10", "wait_idle"));
    EXPECT_EQ(next(), textResult("10", "idle"));

    // No progress notification for a call that asks for progress; the end
    // of input while it runs cancels it, and the server exits with status 0.
    server.send(R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"slow","arguments":{"name":"E"},"_meta":{"progressToken":"tok"}}})");
    server.send(callLine("9", "wait_running", R"({"count":1})"));
    EXPECT_EQ(next(), textResult("9", "E"));
    server.closeInput();
    const auto rest = server.readToEnd();
    EXPECT_EQ(rest, std::vector<std::string>{textResult("8", "E cancelled")});
    EXPECT_EQ(server.wait(), 0);
    for (const std::string& line : seen) {
        EXPECT_EQ(line.find("notifications/progress"), std::string::npos) << line;
    }
}

TEST_F(ToolServerTest, RefusesCallsStillWaitingAtTheEndOfInput) {
    startTwoSlowCalls();
    // C takes the last place; 5 and 6 wait for one.
    server.send(callLine("4", "slow", R"({"name":"C"})"));
    server.send(callLine("5", "echo"));
    server.send(callLine("6", "echo"));
    server.closeInput();
    auto rest = server.readToEnd();
    std::sort(rest.begin(), rest.end());
    const std::string notStarted =
        R"(,"error":{"code":-32000,"message":"The server is shutting down","data":"The call did not start before the input ended"}})";
    ASSERT_EQ(rest.size(), 5u);
    EXPECT_EQ(rest[0], textResult("1", "A cancelled"));
    EXPECT_EQ(rest[1], textResult("2", "B cancelled"));
    // C was cancelled in its run or before its work began.
    EXPECT_TRUE(rest[2] == textResult("4", "C cancelled") || rest[2] == R"({"jsonrpc":"2.0","id":4)" + notStarted) << rest[2];
    EXPECT_EQ(rest[3], R"({"jsonrpc":"2.0","id":5)" + notStarted);
    EXPECT_EQ(rest[4], R"({"jsonrpc":"2.0","id":6)" + notStarted);
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(ToolServerTest, AnswersABatchOfCallsAsOneArrayOnceAllHaveEnded) {
    server.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})");
    EXPECT_TRUE(next().starts_with(R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2025-03-26")"));
    server.send("[" + callLine("1", "slow", R"({"name":"A"})") + "," + callLine("2", "echo", R"({"x":1})") + "," +
                R"({"jsonrpc":"2.0","id":3,"method":"ping"})" + "]");
    server.send(callLine("4", "wait_running", R"({"count":1})"));
    EXPECT_EQ(next(), textResult("4", "A"));
    // The batch waits for A; cancelling A leaves its answer out.
    server.send(cancelLine("1"));
    EXPECT_EQ(next(), "[" + textResult("2", R"({\"x\":1})") + R"(,{"jsonrpc":"2.0","id":3,"result":{}}])");
    server.closeInput();
    EXPECT_TRUE(server.readToEnd().empty());
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(ToolServerTest, ListsToolsWithAnnotationsFrom20250326On) {
    server.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_EQ(next(), R"({"jsonrpc":"2.0","id":1,"result":{"tools":[{"name":"echo","description":"Answers its arguments","inputSchema":{"type":"object"},"annotations":{"readOnlyHint":true}},{"name":"slow","description":"Runs until cancelled","inputSchema":{"type":"object"},"annotations":{"readOnlyHint":false}}]}})");
    server.closeInput();
    EXPECT_TRUE(server.readToEnd().empty());
    EXPECT_EQ(server.wait(), 0);

    TarvoTest::ServerProcess old({TARVO_MCP_TEST_SERVER});
    old.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})");
    EXPECT_TRUE(old.readLine().starts_with(R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2024-11-05")"));
    old.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_EQ(old.readLine(), R"({"jsonrpc":"2.0","id":1,"result":{"tools":[{"name":"echo","description":"Answers its arguments","inputSchema":{"type":"object"}},{"name":"slow","description":"Runs until cancelled","inputSchema":{"type":"object"}}]}})");
    old.closeInput();
    EXPECT_EQ(old.wait(), 0);
}

TEST(ToolServer, EndsAtSIGTERMOrSIGINTWhileACallRuns) {
    for (const int number : {SIGTERM, SIGINT}) {
        TarvoTest::ServerProcess server({TARVO_MCP_TEST_SERVER, "3"});
        server.send(callLine("1", "slow", R"({"name":"A"})"));
        server.send(callLine("2", "wait_running", R"({"count":1})"));
        EXPECT_EQ(server.readLine(), textResult("2", "A"));
        server.signal(number);
        EXPECT_EQ(server.readToEnd(), std::vector<std::string>{textResult("1", "A cancelled")}) << number;
        EXPECT_EQ(server.wait(), 0) << number;
    }
}

// A provider whose listing throws: the request gets -32603.
class BrokenListing final : public ToolProvider {
public:
    std::vector<ToolDescription> tools() override { throw std::runtime_error("the listing broke"); }
    ToolWork prepareCall(std::string, ProtocolObject) override { throw std::runtime_error("no calls"); }
};

TEST(ProtocolServer, AnswersAnErrorThrownOutsideAToolAsInternalError) {
    BrokenListing tools;
    const auto answers = serveInMemory(tools, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})" "\n" +
                                                  callLine("2", "x") + "\n");
    EXPECT_EQ(answers, (std::vector<std::string>{
                           R"({"jsonrpc":"2.0","id":1,"error":{"code":-32603,"message":"Internal error","data":"the listing broke"}})",
                           R"({"jsonrpc":"2.0","id":2,"error":{"code":-32603,"message":"Internal error","data":"no calls"}})",
                       }));
}

} // namespace
