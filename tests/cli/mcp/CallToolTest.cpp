/*
 * Checks tool calls at two levels: callTool run directly on a session store, and calls that a
 * provider prepares first and runs later. A failing call must come back as a normal result with
 * isError set and one text item, made of a code, a colon and a message. The provider test prepares
 * its calls before it runs them, so it also covers how calls wait for each other.
 */
#include "TarvoCLI/mcp/CallTool.hpp"

#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::MCP;

[[nodiscard]] ProtocolObject protocolObject(const char* text)
{
    auto value = TarvoCLI::JSON::JSONValue::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return *convertToProtocolValue(*value).objectValue();
}

TEST(CallTool, FailuresAnswerTheirTextWithIsError) {
    // The row with b before a is answered with a, so the name reported does not follow the order
    // in the text.
    const struct {
        const char* tool;
        const char* arguments;
        const char* answer;
    } cases[]{
        {"foo", "{}", "unknownTool: There is no tool with the name foo"},
        // The name is looked up before the arguments are.
        {"foo", R"({"x":1})", "unknownTool: There is no tool with the name foo"},
        {"open_document", "{}", "invalidArguments: open_document needs the parameter path"},
        {"list_documents", R"({"x":1})",
         "invalidArguments: list_documents has no parameter with the name x. Its parameters: "},
        {"open_document", R"({"path":"a.tarvo","b":1,"a":2})",
         "invalidArguments: open_document has no parameter with the name a. Its parameters: path"},
        {"add_collection_group", R"({"collection":"col1","name":"A","position":1e300})",
         "invalidArguments: The parameter position is out of range"},
        {"open_document", R"({"path":"/no-such-folder/a.tarvo"})", "openFailed: No Tarvo document at /no-such-folder/a.tarvo"},
        {"render_preview", R"({"doc":"doc1","ids":["A1"]})",
         "unknownDocument: No open document has the handle doc1. No document is open"},
    };
    SessionStore store;
    for (const auto& item : cases) {
        const CallToolResult result = callTool(store, store.admit(), item.tool, protocolObject(item.arguments));
        EXPECT_TRUE(result.isError) << item.tool;
        // Ends the test when the content is empty, since the next lines index its first item.
        ASSERT_EQ(result.content.size(), 1u);
        EXPECT_EQ(result.content[0].kind, ToolContent::Kind::text);
        EXPECT_EQ(result.content[0].text, item.answer) << item.tool;
    }
}

TEST(CallTool, ProviderListsTheRegistryAndRunsCallsOnItsStore) {
    SessionToolProvider provider;
    // A tool added to or removed from the registry changes this number.
    EXPECT_EQ(provider.tools().size(), 51u);
    TarvoCLI::TaskCancellation cancellation;
    ToolWork first = provider.prepareCall("foo", {});
    // A call that never runs gives its place up: the one after it is not held.
    { ToolWork dropped = provider.prepareCall("bar", {}); }
    ToolWork third = provider.prepareCall("open_document", {});
    // The calls run in the order they were prepared, as an unfinished earlier call can hold a
    // later one.
    EXPECT_EQ(first(cancellation).content.at(0).text, "unknownTool: There is no tool with the name foo");
    EXPECT_EQ(third(cancellation).content.at(0).text, "invalidArguments: open_document needs the parameter path");
}

} // namespace
