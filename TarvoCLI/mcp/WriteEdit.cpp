/*
 * Prepares what a write step needs and takes its result back out. A DocumentEdit is made over a
 * working copy, decoders resolve ids and check values through it while the step runs, and at the
 * end the document is read from the edit, not from the copy it began with.
 */
#include "TarvoCLI/mcp/WriteEdit.hpp"

#include "TarvoCLI/json/SolverValueValidator.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <set>

namespace TarvoCLI::MCP {

std::shared_ptr<DocumentEdit> makeDocumentEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy)
{
    return DocumentEdit::init(copy, JSON::SolverValueValidator::init(copy));
}

std::shared_ptr<DocumentEdit> makeDocumentEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy,
                                               const JSON::NodeIndex& original)
{
    return DocumentEdit::init(copy, JSON::SolverValueValidator::init(copy), &original);
}

void adoptEditedDocument(std::shared_ptr<TarvoCoreDataDocument>& copy, const DocumentEdit& edit)
{
    copy = editedDocument(edit);
}

std::shared_ptr<TarvoCoreDataDocument> editedDocument(const DocumentEdit& edit)
{
    // The edit hands out its document under a more general type, and a patch may have exchanged
    // it, so the cast is checked before the commit uses the result.
    std::shared_ptr<TarvoCoreDataDocument> edited = std::dynamic_pointer_cast<TarvoCoreDataDocument>(edit.document());
    if (edited == nullptr) throw ToolError(ToolError::Code::encodeFailed, "The document cannot be copied");
    return edited;
}

std::vector<std::string> distinctIDs(const DocumentEdit& edit, const std::vector<std::string>& ids)
{
    std::vector<std::string> distinct;
    // Repeats are found by object address, not by text, so two spellings of one place count as
    // one.
    std::set<const TarvoCoreObject*> seen;
    for (const std::string& id : ids) {
        const TarvoCoreObject* object = nullptr;
        try {
            object = edit.object(id).object.get();
        } catch (const ToolError&) {
            // Nothing is recorded in seen here, so an unknown id given twice stays twice.
            distinct.push_back(id);
            continue;
        }
        if (seen.insert(object).second) distinct.push_back(id);
    }
    return distinct;
}

JSON::DecodeOptions editDecodeOptions(const DocumentEdit& edit, bool keepsIDs)
{
    JSON::DecodeOptions options;
    // The edit is captured by reference: the options, and a decoder that uses them, may not
    // outlive it.
    options.keySource = [&edit](std::string_view id) { return edit.keyForID(id); };
    options.validator = edit.validator();
    options.keepsIDs = keepsIDs;
    return options;
}

ToolError invalidNodeError(const std::string& prefix, const JSON::DecodeError& error)
{
    std::string message = prefix;
    if (!error.path().empty()) message += "." + error.path();
    message += ": " + error.message();
    if (!error.allowed().empty()) message += ". Allowed values: " + joinedTexts(error.allowed());
    return ToolError(ToolError::Code::invalidNode, std::move(message));
}

std::string itemPrefix(std::string_view name, std::size_t index)
{
    return std::string(name) + "[" + std::to_string(index) + "]";
}

} // namespace TarvoCLI::MCP
