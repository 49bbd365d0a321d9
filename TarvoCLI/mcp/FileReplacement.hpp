#pragma once
// Writes a whole file in one atomic step: the bytes go to a temporary file
// beside the target, are synced, and the temporary file is renamed over the
// target (through a symbolic link, to the file it names). A failure leaves
// the old file as it was and removes the temporary file.
//
//   if (auto written = replaceFile(path, bytes); !written) report(written.error());   // the system's text

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace TarvoCLI::MCP {

[[nodiscard]] std::expected<void, std::string> replaceFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace TarvoCLI::MCP
