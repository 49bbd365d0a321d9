/*
 * Supplies both ends of a write: the copy that a step edits, and the answer built from the session
 * afterwards.
 */
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include "TarvoCLI/mcp/ToolModel.hpp"

namespace TarvoCLI::MCP {

std::shared_ptr<TarvoCoreDataDocument> workingCopy(const DocumentSession& session)
{
    std::shared_ptr<TarvoCoreDataDocument> copy = session.document()->copy();
    // Checked before the step runs, so a step can rely on a document being there.
    if (copy == nullptr) throw ToolError(ToolError::Code::encodeFailed, "The document cannot be copied");
    return copy;
}

JSON::JSONObject writeAnswer(const DocumentSession& session, const std::vector<std::string>& ids)
{
    JSON::JSONArray idValues;
    idValues.reserve(ids.size());
    for (const std::string& id : ids) idValues.emplace_back(id);
    JSON::JSONObject answer;
    answer["doc"] = JSON::JSONValue(session.handle);
    // Read at the time of the call, so the answer has to be built after the commit.
    answer["dirty"] = JSON::JSONValue(session.isDirty());
    answer["ids"] = JSON::JSONValue(std::move(idValues));
    return answer;
}

} // namespace TarvoCLI::MCP
