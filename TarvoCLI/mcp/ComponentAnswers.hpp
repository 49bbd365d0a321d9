#pragma once
// The component layers of a session's document and the JSON that shows
// them to agents: the lookup of a component by id, the description of one
// component from the bounds canvas's answer, and the component and override
// issues. The components group's tools answer with these.
//
//   ComponentLayer found = findComponentLayer("C200", session);      // unknownNode, invalidArguments
//   JSONObject answer = componentAnswer(info, "C200", *found.include, session);
//   // {"id":"C200","path":"./guest.tarvo","resolvedPath":"/work/guest.tarvo","status":"ok",...}
//
// Failure contract: findComponentLayer throws ToolError; componentAnswer
// passes on the encoder's error for a stored override that does not
// encode; nothing else throws but allocation.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"

#include <memory>
#include <string>
#include <string_view>

class TarvoCoreDataKey;
class TarvoCoreDataPageTarvoInclude;

namespace TarvoCLI::MCP {

struct ComponentLayer {
    std::shared_ptr<TarvoCoreDataKey> key;
    std::shared_ptr<TarvoCoreDataPageTarvoInclude> include;
};

// The component layer with the id in the session's document as it is now.
[[nodiscard]] ComponentLayer findComponentLayer(std::string_view id, const DocumentSession& session);

// The text of an override error: "unknownName", "wrongType", "invalidDefinition".
[[nodiscard]] std::string_view overrideErrorName(OverrideIssue::Error error) noexcept;

[[nodiscard]] JSON::JSONObject componentAnswer(const ComponentInfo& info, std::string_view id,
                                               TarvoCoreDataPageTarvoInclude& include, DocumentSession& session);
[[nodiscard]] JSON::JSONObject overrideIssueAnswer(const OverrideIssue& issue, const DocumentSession& session);
[[nodiscard]] JSON::JSONObject componentIssueAnswer(const ComponentIssue& issue);

// The note of a document without a file, whose relative paths cannot resolve.
inline constexpr std::string_view noPathNote =
    "The document has no path, so a relative component path cannot resolve. Save the document first";

} // namespace TarvoCLI::MCP
