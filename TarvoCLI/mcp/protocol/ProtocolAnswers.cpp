/*
 * Builds the JSON-RPC answer texts and the result values that go inside them. The functions that
 * return a ProtocolValue assemble ordered objects, which resultAnswer() then wraps with the
 * request's id; errorAnswer() builds its error object itself. The negotiated revision decides
 * which optional members appear, so a listing or an initialize result belongs to the revision it
 * was made for. Nothing here keeps state between calls.
 */
#include "TarvoCLI/mcp/protocol/ProtocolAnswers.hpp"

#include "TarvoCore/foundation/Base64.hpp"

#include <span>

namespace TarvoCLI::MCP {

std::string_view errorMessage(ErrorCode code) noexcept
{
    switch (code) {
    case ErrorCode::parseError: return "Parse error";
    case ErrorCode::invalidRequest: return "Invalid Request";
    case ErrorCode::methodNotFound: return "Method not found";
    case ErrorCode::invalidParams: return "Invalid params";
    case ErrorCode::internalError: return "Internal error";
    case ErrorCode::shuttingDown: return "The server is shutting down";
    }
    // Reached only for a value outside the enumerators, such as static_cast<ErrorCode>(-32001),
    // which is then described as an internal error while errorAnswer() still writes its own
    // number.
    return "Internal error";
}

std::string resultAnswer(const ProtocolValue& id, const ProtocolValue& result)
{
    std::string text = R"({"jsonrpc":"2.0","id":)";
    id.write(text);
    text += R"(,"result":)";
    result.write(text);
    text += '}';
    return text;
}

std::string errorAnswer(const ProtocolValue& id, ErrorCode code, std::string_view data)
{
    // The members keep the order in which they are set: an unknown method foo gives
    // {"code":-32601,"message":"Method not found","data":"There is no method foo"}. An empty data
    // text is still written, as "".
    ProtocolObject error;
    error.set("code", ProtocolValue(static_cast<int>(code)));
    error.set("message", ProtocolValue(std::string(errorMessage(code))));
    error.set("data", ProtocolValue(std::string(data)));
    std::string text = R"({"jsonrpc":"2.0","id":)";
    id.write(text);
    text += R"(,"error":)";
    ProtocolValue(std::move(error)).write(text);
    text += '}';
    return text;
}

ProtocolValue initializeResult(const ServerIdentity& identity, Revision revision)
{
    ProtocolObject tools;
    // This promises the client that the tool list stays fixed. The server's cached tools/list
    // result rests on the same promise, so the two must change together.
    tools.set("listChanged", ProtocolValue(false));
    ProtocolObject capabilities;
    capabilities.set("tools", ProtocolValue(std::move(tools)));
    ProtocolObject info;
    info.set("name", ProtocolValue(identity.name));
    if (revisionHasTitles(revision)) {
        info.set("title", ProtocolValue(identity.title));
    }
    info.set("version", ProtocolValue(identity.version));
    ProtocolObject result;
    result.set("protocolVersion", ProtocolValue(std::string(revisionText(revision))));
    result.set("capabilities", ProtocolValue(std::move(capabilities)));
    result.set("serverInfo", ProtocolValue(std::move(info)));
    result.set("instructions", ProtocolValue(identity.instructions));
    return ProtocolValue(std::move(result));
}

ProtocolValue toolListing(const std::vector<ToolDescription>& tools, Revision revision)
{
    ProtocolArray listed;
    listed.reserve(tools.size());
    for (const ToolDescription& tool : tools) {
        ProtocolObject entry;
        entry.set("name", ProtocolValue(tool.name));
        entry.set("description", ProtocolValue(tool.description));
        entry.set("inputSchema", tool.inputSchema);
        // An unset hint and a false one differ: unset leaves annotations out, while false is
        // written as "readOnlyHint":false. Revision 2024-11-05 gets neither.
        if (tool.readOnlyHint && revisionHasToolAnnotations(revision)) {
            ProtocolObject annotations;
            annotations.set("readOnlyHint", ProtocolValue(*tool.readOnlyHint));
            entry.set("annotations", ProtocolValue(std::move(annotations)));
        }
        listed.emplace_back(std::move(entry));
    }
    ProtocolObject result;
    result.set("tools", ProtocolValue(std::move(listed)));
    return ProtocolValue(std::move(result));
}

ProtocolValue callResult(const CallToolResult& result)
{
    ProtocolArray content;
    content.reserve(result.content.size());
    for (const ToolContent& item : result.content) {
        ProtocolObject entry;
        if (item.kind == ToolContent::Kind::text) {
            entry.set("type", ProtocolValue("text"));
            entry.set("text", ProtocolValue(item.text));
        } else {
            entry.set("type", ProtocolValue("image"));
            // JSON cannot hold raw bytes, so the image goes out as Base64 text; the three bytes of
            // Man become TWFu.
            entry.set("data", ProtocolValue(TarvoCore::Foundation::Codec::base64Encode(std::as_bytes(std::span(item.data)))));
            entry.set("mimeType", ProtocolValue(item.mimeType));
        }
        content.emplace_back(std::move(entry));
    }
    ProtocolObject answer;
    answer.set("content", ProtocolValue(std::move(content)));
    // Written only for a failure; a client reads a missing isError as success.
    if (result.isError) {
        answer.set("isError", ProtocolValue(true));
    }
    return ProtocolValue(std::move(answer));
}

} // namespace TarvoCLI::MCP
