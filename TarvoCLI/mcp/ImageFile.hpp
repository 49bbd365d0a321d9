#pragma once
// An image file an agent names, read as untrusted input: only a regular
// file is opened (a named pipe or a device never holds the call), at most
// `maximumBytes` are read, the pixel size comes from the header and is
// capped before anything is decoded, and the format is told by the bytes,
// never by the name. The bytes go into a document as they are.
//
//   ImportedImage image = readImageFile("~/art/logo.png");   // mediaType 2, pixelWidth, pixelHeight
//   auto variant = makeImageVariant(image);                   // a texture image holding the bytes
//
// Failure contract: ToolError imageFailed "No file can be read at <path>",
// "The file at <path> is not an image", or the size refusals below.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

class TarvoCoreDataImageVariant;

namespace TarvoCLI::MCP {

struct ImportedImage {
    std::filesystem::path url;
    std::vector<std::byte> data;
    // The MediaType value: 1 JPEG, 2 PNG, 3 TGA, 4 WebP.
    std::int64_t mediaType = 0;
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
};

// The most bytes an image file may have.
inline constexpr std::uint64_t maximumImageFileBytes = 256ULL << 20;
// The most pixels its header may declare.
inline constexpr std::uint64_t maximumImagePixels = 1ULL << 28;

[[nodiscard]] ImportedImage readImageFile(std::string_view path);
[[nodiscard]] std::shared_ptr<TarvoCoreDataImageVariant> makeImageVariant(const ImportedImage& image);

} // namespace TarvoCLI::MCP
