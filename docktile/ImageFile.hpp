#pragma once

#include "docktile/platform/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace TarvoDockTile {

// Limits on an image file named by another process, so that no file can
// exhaust the host's memory: a side, the pixel count, and the bytes read.
inline constexpr std::int64_t kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64 * 1024 * 1024;
inline constexpr std::int64_t kMaxImageFileBytes = std::int64_t{512} << 20;

// Whether an image of the size is within the limits.
[[nodiscard]] bool imageSizeAllowed(std::int64_t width, std::int64_t height);

// The image in the regular file at the path, recognised by its content. None
// when the file is missing, unreadable, not a regular file, no image a
// gdk-pixbuf loader reads, or over the limits (checked from the image's
// header before any pixel is decoded).
[[nodiscard]] std::optional<Platform::Image> loadImageFile(const std::string& path);

} // namespace TarvoDockTile
