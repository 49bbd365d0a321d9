/*
 * Translates parameter kinds and error codes to their texts and back, and builds the texts of
 * errors. Both translations go by position: an enumerator's number is the index of its text, so
 * each array has to keep the order of its enum in the header. The kind texts also end up as the
 * types in the tools' schemas.
 */
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <array>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

constexpr std::array<std::string_view, 7> kindTexts{"string", "number", "integer", "boolean",
                                                    "object", "array",  "any"};

// The size is fixed at 20, so a text left out would still compile: the later ones would move up
// and the last place would hold an empty view.
constexpr std::array<std::string_view, 20> codeTexts{
    "unknownTool",   "invalidArguments", "unknownDocument",    "unknownNode",    "unknownType",
    "openFailed",    "saveFailed",       "noPath",             "conflict",       "unsavedChanges",
    "nothingToUndo", "invalidNode",      "invalidParent",      "danglingReferences", "invalidPattern",
    "noDevice",      "encodeFailed",     "renderFailed",       "sharedMaterial", "imageFailed"};

} // namespace

std::string_view kindText(ToolParameter::Kind kind) noexcept
{
    // The index is not checked, so the kind must be one of the declared enumerators.
    return kindTexts[static_cast<std::size_t>(kind)];
}

std::optional<ToolParameter::Kind> kindNamed(std::string_view text) noexcept
{
    for (std::size_t index = 0; index < kindTexts.size(); ++index) {
        if (kindTexts[index] == text) return static_cast<ToolParameter::Kind>(index);
    }
    return std::nullopt;
}

std::string_view codeText(ToolError::Code code) noexcept
{
    return codeTexts[static_cast<std::size_t>(code)];
}

std::optional<ToolError::Code> codeNamed(std::string_view text) noexcept
{
    for (std::size_t index = 0; index < codeTexts.size(); ++index) {
        if (codeTexts[index] == text) return static_cast<ToolError::Code>(index);
    }
    return std::nullopt;
}

std::string joinedTexts(const std::vector<std::string>& texts)
{
    std::string text;
    for (const std::string& item : texts) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// The description reads the member message_, since the parameter message has been moved from by
// then. This relies on message_ being declared before description_, because members are
// initialized in the order of declaration.
ToolError::ToolError(Code code, std::string message)
    : code_(code), message_(std::move(message)), description_(std::string(codeText(code)) + ": " + message_)
{
}

} // namespace TarvoCLI::MCP
