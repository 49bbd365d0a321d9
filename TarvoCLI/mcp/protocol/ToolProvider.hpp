#pragma once
// What the protocol server asks of the program's tools: the listing that
// answers `tools/list`, and the work of one `tools/call`.
//
//   class Tools final : public ToolProvider {
//       std::vector<ToolDescription> tools() override;
//       ToolWork prepareCall(std::string name, ProtocolObject arguments) override;
//   };
//
// The server calls prepareCall on its reading thread, in the order in which
// the calls arrive, before the call's task exists: that is where a provider
// takes the call's place in line (a session store that runs calls one at a
// time admits them in that order). The work then runs on a task of its own
// with the call's cancellation; work destroyed without having run (a call
// cancelled before it started, or one still waiting at shutdown) gives up
// its place. A thrown error becomes a call result with isError set.

#include "TarvoCLI/cli/TaskCancellation.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolValue.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCLI::MCP {

struct ToolDescription {
    std::string name;
    std::string description;
    ProtocolValue inputSchema;
    // The annotation readOnlyHint; none leaves the annotations out.
    std::optional<bool> readOnlyHint;
};

struct ToolContent {
    enum class Kind { text, image };
    Kind kind = Kind::text;
    std::string text;     // a text item
    std::string data;     // an image item's bytes, sent as Base64 text
    std::string mimeType; // an image item's media type

    [[nodiscard]] static ToolContent textItem(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    [[nodiscard]] static ToolContent imageItem(std::string bytes, std::string mimeType)
    {
        return {Kind::image, {}, std::move(bytes), std::move(mimeType)};
    }
};

struct CallToolResult {
    std::vector<ToolContent> content;
    bool isError = false;
};

using ToolWork = std::move_only_function<CallToolResult(TaskCancellation& cancellation)>;

class ToolProvider {
public:
    virtual ~ToolProvider() = default;
    // The listing, in the order in which it is shown.
    [[nodiscard]] virtual std::vector<ToolDescription> tools() = 0;
    [[nodiscard]] virtual ToolWork prepareCall(std::string name, ProtocolObject arguments) = 0;
};

} // namespace TarvoCLI::MCP
