#pragma once
// The vector groups and materials that the paint, shape and image tools
// change, found from the ids an agent gives: a shape outside any vector
// group is wrapped in a new one, a group without material gets a new one,
// and a material that other groups share is changed for all, copied for
// the named groups, or refused. Also the small material steps these need
// and the answer the tools share.
//
//   auto edit = paintEdit(copy);
//   PaintResult result;
//   for (const PaintTarget& target : resolvePaintTargets(*edit, ids, "detach", result)) { ... }
//   JSONObject answer = paintAnswer(session, result);   // doc, dirty, ids, materialIds, materialLayerIds[, wrapped]
//
// Failure contract: ToolError (unknownNode, invalidNode, sharedMaterial)
// and the DecodeError of a patch or a new material pass to the tool; the
// working copy is then dropped, wraps included.

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/DocumentEdit.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/ToolFailures.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCLI::MCP {

struct PaintTarget {
    std::string groupID;
    std::string materialID;

    friend bool operator==(const PaintTarget&, const PaintTarget&) = default;
};

struct PaintResult {
    std::vector<std::string> ids;
    // Each once, in first-seen order.
    std::vector<std::string> materialIds;
    std::vector<std::string> materialLayerIds;
    // A wrapped shape's id to the id of the vector group made around it.
    std::map<std::string, std::string> wrapped;

    void addMaterial(const std::string& id);
    void addMaterialLayer(const std::string& id);
};

// The edit of a write tool's working copy.
[[nodiscard]] std::shared_ptr<DocumentEdit> paintEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy);
// A decoder for the edit: key references to its nodes, its validator.
[[nodiscard]] std::shared_ptr<JSON::DocumentDecoder> editDecoder(const DocumentEdit& edit, bool keepsIDs);

[[nodiscard]] std::string resolveVectorGroup(DocumentEdit& edit, const std::string& id, PaintResult& result);
[[nodiscard]] std::vector<PaintTarget> resolvePaintTargets(DocumentEdit& edit, const std::vector<std::string>& ids,
                                                           const std::optional<std::string>& shared,
                                                           PaintResult& result);
[[nodiscard]] std::optional<std::string> materialOfGroup(const DocumentEdit& edit, const std::string& groupID);
[[nodiscard]] std::vector<std::string> groupsUsingMaterial(const DocumentEdit& edit, const std::string& materialID);
// A new material at the end of the document's materials.
std::string makeMaterial(DocumentEdit& edit, const std::string& name, const JSON::JSONArray& layers);
// A copy under new keys, its layers too, at the end of the materials.
std::string copyMaterial(DocumentEdit& edit, const std::string& materialID);
void setGroupMaterial(DocumentEdit& edit, const std::optional<std::string>& materialID, const std::string& groupID);
// A merge patch on the node, ids kept; an empty patch changes nothing.
void patchNode(DocumentEdit& edit, const std::string& id, const JSON::JSONObject& patch);

[[nodiscard]] JSON::JSONObject paintAnswer(const DocumentSession& session, const PaintResult& result);

} // namespace TarvoCLI::MCP
