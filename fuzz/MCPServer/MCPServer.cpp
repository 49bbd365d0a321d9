// The agent-protocol server fed any byte stream over an in-memory transport,
// with one cheap tool: no crash or hang; every answer is a JSON-RPC answer
// (or a batch of them); and, when nothing was cancelled, every request whose
// id occurs once in the input is answered or refused under that id.
#include "../common/FuzzEntry.hpp"

#include "TarvoCLI/mcp/protocol/MemoryTransport.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolServer.hpp"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace MCP = TarvoCLI::MCP;

namespace {

// Takes a call under any name and gives back the name followed by the text of its arguments, so
// the input alone decides what an answer holds.
class EchoTool final : public MCP::ToolProvider {
public:
    std::vector<MCP::ToolDescription> tools() override
    {
        return {{"echo", "Answers its arguments", MCP::ProtocolValue(MCP::ProtocolObject()), true}};
    }
    MCP::ToolWork prepareCall(std::string name, MCP::ProtocolObject arguments) override
    {
        // The arguments are turned into text now, and the work owns both strings, so it can run
        // after this method has returned.
        return [name = std::move(name), text = MCP::ProtocolValue(std::move(arguments)).text()](TarvoCLI::TaskCancellation&) {
            return MCP::CallToolResult{{MCP::ToolContent::textItem(name + text)}, name != "echo"};
        };
    }
};

[[nodiscard]] bool validID(const MCP::ProtocolValue& id)
{
    return id.intValue() != nullptr || id.stringValue() != nullptr;
}

// Checks one answer object and notes its id.
void checkAnswer(const MCP::ProtocolValue& answer, std::set<std::string>& answered)
{
    const MCP::ProtocolObject* object = answer.objectValue();
    if (object == nullptr) {
        std::abort();
    }
    const MCP::ProtocolValue* version = object->find("jsonrpc");
    const MCP::ProtocolValue* id = object->find("id");
    const bool result = object->find("result") != nullptr;
    const bool error = object->find("error") != nullptr;
    // Exactly one of result and error must be there: both or neither aborts. The id member must be
    // present too, but it may be null, as JSON-RPC has it for a request whose id could not be
    // read.
    if (version == nullptr || version->stringValue() == nullptr || *version->stringValue() != "2.0" || id == nullptr ||
        result == error || (!id->isNull() && !validID(*id))) {
        std::abort();
    }
    // Requests are counted below under the same text() form, so the two can be compared as
    // strings.
    answered.insert(id->text());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    EchoTool tools;
    MCP::ServerOptions options;
    options.maximumRunningCalls = 2;
    options.shutdownGrace = std::chrono::seconds(30);
    MCP::MemoryTransport transport(input);
    {
        // The block destroys the server before the sent messages are read. The tools and the
        // transport are declared ahead of it and so outlive it.
        MCP::ProtocolServer server({"tarvo", "Tarvo", "0", "Use the tools."}, tools, options);
        server.serve(transport);
    }

    std::set<std::string> answered;
    for (const std::string& message : transport.sent()) {
        const auto parsed = MCP::ProtocolValue::fromData(message, {});
        if (!parsed) {
            std::abort();
        }
        if (const MCP::ProtocolArray* batch = parsed->arrayValue()) {
            if (batch->empty()) {
                std::abort();
            }
            for (const MCP::ProtocolValue& answer : *batch) {
                checkAnswer(answer, answered);
            }
        } else {
            checkAnswer(*parsed, answered);
        }
    }

    // The word anywhere in the input, even inside an argument, skips the matching of requests to
    // answers. The form of every answer has been checked by then.
    if (input.find("cancelled") != std::string_view::npos) {
        return 0;
    }
    // The requests of the input, as the server frames them.
    std::map<std::string, int> requests;
    MCP::MessageFraming framing;
    framing.push(input);
    framing.finish();
    while (auto in = framing.next()) {
        if (in->kind != MCP::Incoming::Kind::message) {
            continue;
        }
        const auto parsed = MCP::ProtocolValue::fromData(in->text, {});
        // A batch is an array, so the requests inside it are not counted here.
        if (!parsed || parsed->objectValue() == nullptr) {
            continue;
        }
        const MCP::ProtocolValue* id = parsed->objectValue()->find("id");
        const MCP::ProtocolValue* method = parsed->objectValue()->find("method");
        // A notification has no id and an answer has no method, so neither is expected to be
        // answered.
        if (id != nullptr && validID(*id) && method != nullptr && method->stringValue() != nullptr) {
            ++requests[id->text()];
        }
    }
    for (const auto& [id, count] : requests) {
        // With id 7 sent twice and id 8 once, only 8 must be among the answers: a set of ids
        // cannot tell which of two equal ones was answered.
        if (count == 1 && !answered.contains(id)) {
            std::abort();
        }
    }
    return 0;
}
