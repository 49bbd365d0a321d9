#pragma once
// The file paths that tools take as arguments: a leading "~" is the home
// folder, a relative path is taken from the server's current folder, and
// the result has no "." or ".." components (symbolic links stay).
//
//   std::filesystem::path url = toolFileURL("~/art/../Icons.tarvocollection");   // $HOME/Icons.tarvocollection
//   hasExtension(url, "tarvocollection");                                         // letter case counts

#include <filesystem>
#include <string_view>

namespace TarvoCLI::MCP {

[[nodiscard]] std::filesystem::path toolFileURL(std::string_view text);
// The path below the folder unless the text, after "~", is absolute.
[[nodiscard]] std::filesystem::path toolFileURL(std::string_view text, const std::filesystem::path& folder);
// Whether the last component's extension (after its last ".") is the given one.
[[nodiscard]] bool hasExtension(const std::filesystem::path& url, std::string_view extension);

} // namespace TarvoCLI::MCP
