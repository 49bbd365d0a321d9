/*
 * Resolves the path text of a tool argument and tests file name extensions. Normalizing works on
 * the text alone, so the file need not exist.
 */
#include "TarvoCLI/mcp/ToolPaths.hpp"

#include "TarvoCLI/cli/CommandLine.hpp"

#include <string>

namespace TarvoCLI::MCP {

std::filesystem::path toolFileURL(std::string_view text)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    // The current folder can be unreadable, for example after its removal; relative paths then
    // start at the root instead of throwing.
    if (error) folder = "/";
    return toolFileURL(text, folder);
}

std::filesystem::path toolFileURL(std::string_view text, const std::filesystem::path& folder)
{
    const std::filesystem::path expanded(expandTilde(text));
    if (expanded.is_absolute()) return expanded.lexically_normal();
    return (folder / expanded).lexically_normal();
}

bool hasExtension(const std::filesystem::path& url, std::string_view extension)
{
    const std::string name = url.filename().string();
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".png" has none, while "a.b.png" has
    // "png".
    if (dot == std::string::npos || dot == 0) return false;
    return std::string_view(name).substr(dot + 1) == extension;
}

} // namespace TarvoCLI::MCP
