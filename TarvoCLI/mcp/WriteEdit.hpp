#pragma once
// The pieces every write tool's step shares: the DocumentEdit of a working
// copy with its solver-backed validator, the decoder options that read ids
// through the edit's index and check values with its validator, and the
// turning of decoding failures into invalidNode answers under the item's
// prefix.
//
//   runWriteTransaction(*session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
//       const std::shared_ptr<DocumentEdit> edit = makeDocumentEdit(copy);
//       auto decoder = JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, false));
//       auto node = decodeFailureAsInvalidNode("nodes[0]", [&] { return decoder->decode(json, className); });
//   });
//   // invalidNode "nodes[0].name: Expected a string"
//
// Failure contract: decodeFailureAsInvalidNode rethrows a DecodeError as
// ToolError invalidNode and lets every other failure pass unchanged.

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/mcp/DocumentEdit.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TarvoCoreDataDocument;

namespace TarvoCLI::MCP {

// An edit of the working copy whose validator sees the copy's constants.
[[nodiscard]] std::shared_ptr<DocumentEdit> makeDocumentEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy);
// The same for a working copy of the document that `original` indexes.
[[nodiscard]] std::shared_ptr<DocumentEdit> makeDocumentEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy,
                                                             const JSON::NodeIndex& original);

// What the transaction commits: the edit's document, which replaceDocument
// may have exchanged for a new object.
void adoptEditedDocument(std::shared_ptr<TarvoCoreDataDocument>& copy, const DocumentEdit& edit);
// The edit's document as it is now; encodeFailed when it is no document.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> editedDocument(const DocumentEdit& edit);

// The ids without repetitions: an id, or another text for the same place,
// after its first occurrence is left out. Ids that name nothing stay.
[[nodiscard]] std::vector<std::string> distinctIDs(const DocumentEdit& edit, const std::vector<std::string>& ids);

// Ids read through the edit's index as it stands at each lookup, values
// checked by its validator.
[[nodiscard]] JSON::DecodeOptions editDecodeOptions(const DocumentEdit& edit, bool keepsIDs);

// The prefix, "." and the path when there is one, ": ", the message, and
// ". Allowed values: " with the values joined by ", " when there are any.
[[nodiscard]] ToolError invalidNodeError(const std::string& prefix, const JSON::DecodeError& error);

template <typename Step>
decltype(auto) decodeFailureAsInvalidNode(const std::string& prefix, Step&& step)
{
    try {
        return std::forward<Step>(step)();
    } catch (const JSON::DecodeError& error) {
        throw invalidNodeError(prefix, error);
    }
}

// The text of the id before the first "/": a node id itself, the build
// group of a task address.
[[nodiscard]] inline std::string_view headOf(std::string_view id) { return id.substr(0, id.find('/')); }

// "<name>[<index>]", the prefix of one item of an array argument.
[[nodiscard]] std::string itemPrefix(std::string_view name, std::size_t index);

} // namespace TarvoCLI::MCP
