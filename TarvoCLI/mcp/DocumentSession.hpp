#pragma once
// One open document of the agent-protocol server, under its handle.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace TarvoCLI::MCP {

struct DocumentSession {
    std::string handle;
    std::shared_ptr<TarvoCoreDataDocument> document;
    // The document's file; none for a document that was never saved.
    std::optional<std::filesystem::path> url;
};

} // namespace TarvoCLI::MCP
