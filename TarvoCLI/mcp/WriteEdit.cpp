#include "TarvoCLI/mcp/WriteEdit.hpp"

#include "TarvoCLI/json/SolverValueValidator.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

namespace TarvoCLI::MCP {

std::shared_ptr<DocumentEdit> makeDocumentEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy)
{
    return DocumentEdit::init(copy, JSON::SolverValueValidator::init(copy));
}

JSON::DecodeOptions editDecodeOptions(const DocumentEdit& edit, bool keepsIDs)
{
    JSON::DecodeOptions options;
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
