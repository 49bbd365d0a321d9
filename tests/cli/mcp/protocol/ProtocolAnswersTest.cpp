// The texts of answers and of the results inside them.

#include "TarvoCLI/mcp/protocol/ProtocolAnswers.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::MCP;

TEST(ProtocolAnswers, WritesResultsAndErrorsWithTheStandardMessages) {
    // A string id is written back as a string, and an empty object still appears as the result.
    EXPECT_EQ(resultAnswer(ProtocolValue("a"), ProtocolValue(ProtocolObject())), R"({"jsonrpc":"2.0","id":"a","result":{}})");
    struct Case {
        ErrorCode code;
        const char* text;
    };
    // The code alone picks both the number and the message; the caller's text "d" goes into data.
    const Case cases[] = {
        {ErrorCode::parseError, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error","data":"d"}})"},
        {ErrorCode::invalidRequest, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"d"}})"},
        {ErrorCode::methodNotFound, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32601,"message":"Method not found","data":"d"}})"},
        {ErrorCode::invalidParams, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32602,"message":"Invalid params","data":"d"}})"},
        {ErrorCode::internalError, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32603,"message":"Internal error","data":"d"}})"},
        {ErrorCode::shuttingDown, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32000,"message":"The server is shutting down","data":"d"}})"},
    };
    for (const Case& c : cases) {
        // A default ProtocolValue is null, which gives the "id":null of an answer that can't be
        // tied to a request.
        EXPECT_EQ(errorAnswer(ProtocolValue(), c.code, "d"), c.text);
    }
}

TEST(ProtocolAnswers, WritesTheInitializeResultByRevision) {
    const ServerIdentity identity{"tarvo", "Tarvo", "1.0.1", "Hi"};
    EXPECT_EQ(initializeResult(identity, Revision::r2025_06_18).text(),
              R"({"protocolVersion":"2025-06-18","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"tarvo","title":"Tarvo","version":"1.0.1"},"instructions":"Hi"})");
    // The same identity is written without its title for this older revision; the other members
    // stay as they are.
    EXPECT_EQ(initializeResult(identity, Revision::r2024_11_05).text(),
              R"({"protocolVersion":"2024-11-05","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"tarvo","version":"1.0.1"},"instructions":"Hi"})");
}

TEST(ProtocolAnswers, WritesCallResultsWithTextThenImages) {
    CallToolResult result;
    result.content.push_back(ToolContent::textItem("{\"a\":1}"));
    // The length 4 covers the byte 0x89 and the letters P, N and G. Base64 turns the first three
    // bytes into "iVBO" and the remaining one into "Rw==", padded to a full group of four
    // characters.
    result.content.push_back(ToolContent::imageItem(std::string("\x89PNG", 4), "image/png"));
    // An image without bytes keeps its data member, as an empty string, and its place in the list.
    result.content.push_back(ToolContent::imageItem("", "image/png"));
    EXPECT_EQ(callResult(result).text(),
              R"({"content":[{"type":"text","text":"{\"a\":1}"},{"type":"image","data":"iVBORw==","mimeType":"image/png"},{"type":"image","data":"","mimeType":"image/png"}]})");
    // The second member marks the result as failed. isError is written here but left out of the
    // successful result above, so a missing isError stands for success. The failure is still an
    // ordinary result with text content, not a protocol error.
    const CallToolResult failed{{ToolContent::textItem("unknownTool: There is no tool with the name x")}, true};
    EXPECT_EQ(callResult(failed).text(),
              R"({"content":[{"type":"text","text":"unknownTool: There is no tool with the name x"}],"isError":true})");
}

} // namespace
