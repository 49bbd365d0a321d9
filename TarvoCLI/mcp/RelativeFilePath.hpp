#pragma once
// The path a document stores for a file it links or includes: relative to the
// document's folder ("./g.tarvo", "../c/g.tarvo"), or absolute when the
// document has never been saved.
//
//   relativeFilePath("/a/c/g.tarvo", "/a/b/doc.tarvo")   // "../c/g.tarvo"

#include <filesystem>
#include <optional>
#include <string>

namespace TarvoCLI::MCP {

// Both paths are standardised lexically first (".", ".." and doubled
// separators folded); a relative file path is taken as it stands.
[[nodiscard]] std::string relativeFilePath(const std::filesystem::path& file,
                                           const std::optional<std::filesystem::path>& document);

} // namespace TarvoCLI::MCP
