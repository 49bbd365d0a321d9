// The program's server: its identity and instructions, and `TarvoCLI mcp`
// on pipes answering a table of lines.

#include "TarvoCLI/mcp/TarvoMCPServer.hpp"

#include "ServerProcess.hpp"
#include "TarvoCLI/json/JSONValue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;

// The text goes out in the initialize answer, so this test pins its length, its line count and
// some phrases that clients rely on. An edit to the instructions has to update these numbers too.
// Sentences are compared as whole strings, so a rewording inside one of them fails here even when
// the length stays the same.
TEST(TarvoMCPServer, InstructionsAreTheFixedText) {
    const std::string& text = TarvoMCPServer::instructions();
    EXPECT_EQ(text.size(), 4895u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 37);
    // Pure ASCII means that the 4895 bytes are also 4895 characters. The cast matters where char
    // is signed: a byte such as 0xC3 would then be negative, compare as less than 0x80 and pass.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_TRUE(text.starts_with("Tarvo is a design tool for interface graphics. This server reads, changes and "
                                 "exports .tarvo documents on disk. The Tarvo app is not necessary.\n\nConcepts:\n"));
    // The text ends at the full stop with no line feed after it. The handshake test below counts
    // on this ending when it looks at the tail of the answer.
    EXPECT_TRUE(text.ends_with("- undo_last_change restores the document from before the last write tool only."));
    EXPECT_NE(text.find("A string that starts with := is an equation that the document keeps, such as \":= margin * 2\". "
                        "A string with no := is computed one time."),
              std::string::npos);
    EXPECT_NE(text.find("(set_component with \":= hour * 30\" or \"constant:accent\")"), std::string::npos);
    // Equal addresses show that repeated calls give one shared string and do not build a new one.
    EXPECT_EQ(&text, &TarvoMCPServer::instructions());
}

// The version is a literal here, in identity() and in TarvoCLIShortVersion(), and
// initializeAnswer() below holds it once more. A version change has to reach these expectations
// together.
TEST(TarvoMCPServer, IdentityNamesTheProgramAndItsVersion) {
    const ServerIdentity identity = TarvoMCPServer::identity();
    EXPECT_EQ(identity.name, "tarvo");
    EXPECT_EQ(identity.title, "Tarvo");
    EXPECT_EQ(identity.version, "1.0.1");
    EXPECT_EQ(TarvoCLIShortVersion(), "1.0.1");
    EXPECT_EQ(identity.instructions, TarvoMCPServer::instructions());
}

// An unknown name is no exception and no protocol error: prepareCall still returns work, and
// running that work gives a normal result with isError set. The client's model can then read the
// reason as tool output.
TEST(TarvoMCPServer, EmptyRegistryListsNoToolsAndCallsFailAsUnknown) {
    ToolProvider& tools = emptyToolProvider();
    EXPECT_TRUE(tools.tools().empty());
    TarvoCLI::TaskCancellation cancellation;
    const CallToolResult result = tools.prepareCall("open_document", {})(cancellation);
    EXPECT_TRUE(result.isError);
    ASSERT_EQ(result.content.size(), 1u);
    EXPECT_EQ(result.content[0].text, "unknownTool: There is no tool with the name open_document");
}

// The id is pasted in as raw JSON, so "1" becomes the number 1, and a string id would have to
// bring its own quotes. The line feed at the end completes the message, so the result can be sent
// as it is.
std::string initializeLine(const std::string& id, const std::string& revision) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"initialize","params":{"protocolVersion":")" + revision +
           R"(","capabilities":{},"clientInfo":{"name":"test","version":"1"}}})" + "\n";
}

// The initialize answer up to its instructions, which the test above checks.
std::string initializeAnswer(const std::string& id, const std::string& revision, bool title) {
    // The string stops in the middle of the instructions value, so it is not complete JSON and
    // fits only a starts_with comparison. The member order is part of what is compared. Without a
    // title the member is left out, not sent empty.
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"protocolVersion":")" + revision +
           R"(","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"tarvo",)" +
           (title ? R"("title":"Tarvo",)" : "") + R"("version":"1.0.1"},"instructions":"Tarvo is a design tool)";
}

// A known revision is answered with itself. An unknown one, whether older (1999-01-01) or newer
// (2026-07-28), is answered with 2025-11-25, and the client decides whether to go on. The title in
// serverInfo appears from 2025-06-18 on, so the two oldest revisions must not show it.
TEST(TarvoMCPServer, NegotiatesTheRevisionOverStandardInputAndOutput) {
    struct Case {
        const char* asked;
        const char* answered;
        bool title;
    };
    const Case cases[] = {
        {"2025-11-25", "2025-11-25", true},  {"2025-06-18", "2025-06-18", true},
        {"2025-03-26", "2025-03-26", false}, {"2024-11-05", "2024-11-05", false},
        {"1999-01-01", "2025-11-25", true},  {"2026-07-28", "2025-11-25", true},
    };
    for (const Case& c : cases) {
        // The start value -1 differs from the expected 0, so a status that was not filled in
        // cannot pass for a clean exit.
        int status = -1;
        const auto answers = TarvoTest::answersTo({TARVO_CLI_PROGRAM, "mcp"}, {initializeLine("1", c.asked)}, &status);
        EXPECT_EQ(status, 0);
        // This has to be an ASSERT, because the next lines index answers[0].
        ASSERT_EQ(answers.size(), 1u) << c.asked;
        EXPECT_TRUE(answers[0].starts_with(initializeAnswer("1", c.answered, c.title))) << answers[0].substr(0, 300);
        // The head was compared above and this compares the tail: the end of the instructions,
        // then the braces that close result and message. Nothing may follow the instructions in
        // the result.
        EXPECT_TRUE(answers[0].ends_with("the last write tool only.\"}}")) << c.asked;
    }
}

// The rows compare whole answer lines, so error codes, messages, member order and the order of the
// answers are all fixed. Most rows skip initialize, which also shows that ping and the error
// answers work before the handshake.
TEST(TarvoMCPServer, AnswersATableOfLines) {
    const std::string ping = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
    const std::string pong = R"({"jsonrpc":"2.0","id":7,"result":{}})";
    const std::string init0326 = initializeLine("0", "2025-03-26");
    const std::string init1125 = initializeLine("0", "2025-11-25");
    struct Case {
        const char* what;
        // The strings carry their own line ends, because the first two rows test exactly that: one
        // packs several lines into a single string, the other leaves out the last line feed.
        std::vector<std::string> lines;
        std::vector<std::string> answers; // after the initialize answer, when the case starts with one
        // True when the first answer is a successful handshake that the loop removes before
        // comparing. The row "initialize without a revision" keeps false, since its error answer
        // is itself the thing to compare.
        bool initializes;
    };
    // An error carries the request's id where a usable one was read, as with id 5 under version
    // 1.0; unparsable text, a null id and a fractional id are answered with id null. The id
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a reader that went through
    // double would echo a different number. In the mixed batch four entries give three answers,
    // because the notification adds none. A batch of notifications alone gives no line at all, not
    // an empty array, and the ping after it shows that the server goes on.
    const Case cases[] = {
        {"ping with CR LF, empty lines skipped", {"\n\r\n" + ping + "\r\n\n"}, {pong}, false},
        {"the last line without a line feed", {ping}, {pong}, false},
        {"an unknown method",
         {R"({"jsonrpc":"2.0","id":3,"method":"server/discover"})" "\n"},
         {R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found","data":"There is no method server/discover"}})"},
         false},
        {"text that is not JSON",
         {"{\"jsonrpc\":\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error","data":"syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at byte 11"}})"},
         false},
        {"invalid UTF-8",
         {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"p\xFF\"}\n"},
         // The reader's echo of the bad byte is written as U+FFFD.
         {"{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error\",\"data\":\"syntax "
          "error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\\\"p\xEF\xBF\xBD' at byte 35\"}}"},
         false},
        {"a scalar",
         {"42\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The message is not a JSON-RPC request object"}})"},
         false},
        {"another JSON-RPC version",
         {R"({"jsonrpc":"1.0","id":5,"method":"ping"})" "\n"},
         {R"({"jsonrpc":"2.0","id":5,"error":{"code":-32600,"message":"Invalid Request","data":"The member jsonrpc must be the string \"2.0\""}})"},
         false},
        {"a null id",
         {R"({"jsonrpc":"2.0","id":null,"method":"ping"})" "\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The id must be a string or an integer"}})"},
         false},
        {"a fractional id",
         {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})" "\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The id must be a string or an integer"}})"},
         false},
        {"no method",
         {R"({"jsonrpc":"2.0","id":"r","result":{}})" "\n"},
         {R"({"jsonrpc":"2.0","id":"r","error":{"code":-32600,"message":"Invalid Request","data":"The server sends no requests, so it takes no answers"}})"},
         false},
        {"ids echoed exactly",
         {R"({"jsonrpc":"2.0","id":"a\"b\u00e9","method":"ping"})" "\n", R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})" "\n",
          R"({"jsonrpc":"2.0","id":-1,"method":"ping"})" "\n"},
         {"{\"jsonrpc\":\"2.0\",\"id\":\"a\\\"b\xC3\xA9\",\"result\":{}}", R"({"jsonrpc":"2.0","id":9007199254740993,"result":{}})",
          R"({"jsonrpc":"2.0","id":-1,"result":{}})"},
         false},
        {"params that are not an object",
         {R"({"jsonrpc":"2.0","id":4,"method":"tools/list","params":[1]})" "\n"},
         {R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Invalid params","data":"The member params must be an object"}})"},
         false},
        {"tools/call without a name, or with arguments that are not an object",
         {R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{}})" "\n",
          R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"x","arguments":"a"}})" "\n"},
         {R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Invalid params","data":"tools/call needs params.name as a string"}})",
          R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"Invalid params","data":"tools/call needs params.arguments as an object"}})"},
         false},
        {"notifications take no answer",
         {R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n",
          R"({"jsonrpc":"2.0","method":"notifications/whatever","params":{"a":1}})" "\n",
          R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":99}})" "\n", ping + "\n"},
         {pong},
         false},
        {"initialize without a revision",
         {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})" "\n"},
         {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Invalid params","data":"initialize needs params.protocolVersion as a string"}})"},
         false},
        {"a second initialize",
         {init1125, initializeLine("2", "2025-11-25")},
         {R"({"jsonrpc":"2.0","id":2,"error":{"code":-32600,"message":"Invalid Request","data":"The server is already initialized"}})"},
         true},
        {"a batch before initialize",
         {"[" + ping + "]\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"A batch is taken only under the protocol revision 2025-03-26; this session uses 2025-11-25"}})"},
         false},
        {"a batch under 2025-11-25",
         {init1125, "[" + ping + "]\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"A batch is taken only under the protocol revision 2025-03-26; this session uses 2025-11-25"}})"},
         true},
        {"a batch under 2025-03-26",
         {init0326, "[" + ping + R"(,{"jsonrpc":"2.0","method":"notifications/x"},{"jsonrpc":"2.0","id":"s","method":"nope"},3])" "\n"},
         {"[" + pong +
          R"(,{"jsonrpc":"2.0","id":"s","error":{"code":-32601,"message":"Method not found","data":"There is no method nope"}},{"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The message is not a JSON-RPC request object"}}])"},
         true},
        {"a batch of notifications alone under 2025-03-26",
         {init0326, R"([{"jsonrpc":"2.0","method":"notifications/x"}])" "\n", ping + "\n"},
         {pong},
         true},
        {"an empty batch under 2025-03-26",
         {init0326, "[]\n"},
         {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The batch is empty"}})"},
         true},
    };
    // A new process per row keeps the negotiated revision and the initialized state of one row out
    // of the next.
    for (const Case& c : cases) {
        int status = -1;
        auto answers = TarvoTest::answersTo({TARVO_CLI_PROGRAM, "mcp"}, c.lines, &status);
        EXPECT_EQ(status, 0) << c.what;
        if (c.initializes) {
            // front() and erase() need at least one answer, so an empty list has to stop the test
            // here.
            ASSERT_FALSE(answers.empty()) << c.what;
            EXPECT_TRUE(answers.front().starts_with(R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":")"))
                << c.what;
            // After this the list holds just what the row states, so rows with and without a
            // handshake share one comparison.
            answers.erase(answers.begin());
        }
        EXPECT_EQ(answers, c.answers) << c.what;
    }
}

// A cursor that the server did not hand out is no error; the full list comes back regardless.
TEST(TarvoMCPServer, ListsTheWholeRegistryOnOnePageAlsoWithACursor) {
    int status = -1;
    const auto answers = TarvoTest::answersTo(
        {TARVO_CLI_PROGRAM, "mcp"}, {R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{"cursor":"x"}})" "\n"},
        &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(answers.size(), 1u);
    const auto answer = TarvoCLI::JSON::JSONValue::fromText(answers[0]);
    ASSERT_TRUE(answer.has_value());
    const TarvoCLI::JSON::JSONObject& result = *answer->objectValue()->value("result")->objectValue();
    // With "tools" as the sole key there is no nextCursor, which tells an MCP client that no
    // further page follows.
    EXPECT_EQ(result.keys(), std::vector<std::string>{"tools"});
    const TarvoCLI::JSON::JSONArray& tools = *result.value("tools")->arrayValue();
    // The count and the first and last names pin the registry's size and its ends. A new tool
    // changes this number and the one in the next test, and a tool added at either end changes a
    // name here as well.
    ASSERT_EQ(tools.size(), 51u);
    EXPECT_EQ(*tools.front().objectValue()->value("name")->stringValue(), "create_document");
    EXPECT_EQ(*tools.back().objectValue()->value("name")->stringValue(), "remove_collection_items");
    // The reader sorts the keys of what it reads.
    EXPECT_EQ(tools[2].text(false),
              R"({"annotations":{"readOnlyHint":true},"description":"Lists the open documents and the open )"
              R"(collections: handle, path and dirty flag.","inputSchema":{"additionalProperties":false,)"
              R"("properties":{},"required":[],"type":"object"},"name":"list_documents"})");
}

TEST(TarvoMCPServer, ListsTheSameToolsAtEveryOlderRevision) {
    // Returns the raw tools/list answer of a fresh session under the given revision. The request
    // id is 2 in each session, so two listings can be compared byte for byte without parsing.
    const auto listing = [](const std::string& revision) {
        int status = -1;
        const auto answers = TarvoTest::answersTo(
            {TARVO_CLI_PROGRAM, "mcp"},
            {initializeLine("1", revision), R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n",
             R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" "\n"},
            &status);
        EXPECT_EQ(status, 0) << revision;
        // Three messages go in and two answers come out, as the notification takes none.
        EXPECT_EQ(answers.size(), 2u) << revision;
        // ASSERT cannot be used in a lambda that returns a value, so a wrong count yields an empty
        // string. That fails to parse or to match in the caller instead of reading past the end of
        // the list.
        return answers.size() == 2 ? answers[1] : std::string();
    };
    const std::string latest = listing("2025-11-25");
    const auto answer = TarvoCLI::JSON::JSONValue::fromText(latest);
    ASSERT_TRUE(answer.has_value()) << latest.substr(0, 200);
    EXPECT_EQ(answer->objectValue()->value("result")->objectValue()->value("tools")->arrayValue()->size(), 51u);
    for (const std::string revision : {"2025-06-18", "2025-03-26"}) {
        EXPECT_EQ(listing(revision), latest) << revision;
    }
    // The first revision knows no tool annotations: the same tools without them.
    std::string withoutAnnotations = latest;
    // The search does not step forward after an erase, because the text behind the cut has moved
    // up to the same position.
    for (std::size_t at = withoutAnnotations.find(R"(,"annotations":{"readOnlyHint":)"); at != std::string::npos;
         at = withoutAnnotations.find(R"(,"annotations":{"readOnlyHint":)", at)) {
        // Cuts from the leading comma to the first closing brace, both included. For
        // ,"annotations":{"readOnlyHint":true} the brace is 35 characters after the comma, so 36
        // are erased. This works because the annotations object has one member with a plain value;
        // a nested object inside it would end the cut too early.
        withoutAnnotations.erase(at, withoutAnnotations.find('}', at) + 1 - at);
    }
    // Proves that the loop removed something. Without this, a server that wrote annotations
    // nowhere would still satisfy the next comparison.
    EXPECT_NE(withoutAnnotations, latest);
    EXPECT_EQ(listing("2024-11-05"), withoutAnnotations);
}

TEST(TarvoMCPServer, SkipsALineOverTheCapAndAnswersTheNextOne) {
    TarvoTest::ServerProcess server({TARVO_CLI_PROGRAM, "mcp"});
    // One chunk is 1 MiB, 1048576 bytes. The limit is 64 of them, 67108864 bytes, and the loop
    // sends 70.
    const std::string chunk(1 << 20, 'x');
    // The brackets and quotes make the long line valid JSON, so its length is the one reason to
    // refuse it as a message. They also give the size in the answer: 70 * 1048576 + 4 = 73400324,
    // with the line feed not counted.
    server.write("[\"");
    for (int i = 0; i < 70; ++i) {
        server.write(chunk);
    }
    server.write("\"]\n");
    server.send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    EXPECT_EQ(server.readLine(),
              R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request","data":"The message has 73400324 bytes, more than the limit of 67108864 bytes"}})");
    // The ping gets its usual answer as the very next line, so no remainder of the long line was
    // taken for a message of its own.
    EXPECT_EQ(server.readLine(), R"({"jsonrpc":"2.0","id":1,"result":{}})");
    server.closeInput();
    // After the end of input nothing more may come, which rules out a second answer to the long
    // line.
    EXPECT_TRUE(server.readToEnd().empty());
    EXPECT_EQ(server.wait(), 0);
}

TEST(TarvoMCPServer, EndsQuietlyWhenTheClientStopsReading) {
    TarvoTest::ServerProcess server({TARVO_CLI_PROGRAM, "mcp"});
    // The reading end is closed before the ping goes out, so the server's answer meets a broken
    // pipe. A client that goes away counts as a normal end: status 0 and no text on standard
    // error. On POSIX systems the default action of SIGPIPE would end the process by a signal
    // instead.
    server.closeOutput();
    server.send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    EXPECT_EQ(server.wait(), 0);
    EXPECT_EQ(server.standardError(), "");
}

// An extra argument is refused with a non-zero status, and standard output, which carries protocol
// messages, stays empty.
TEST(TarvoMCPServer, TakesNoArguments) {
    TarvoTest::ServerProcess server({TARVO_CLI_PROGRAM, "mcp", "extra"});
    server.closeInput();
    EXPECT_TRUE(server.readToEnd().empty());
    EXPECT_NE(server.wait(), 0);
}

} // namespace
