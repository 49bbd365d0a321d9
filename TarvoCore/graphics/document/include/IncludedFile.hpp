#pragma once
// Reading the whole of a file that a document includes (another document or
// a linked image). The path comes from an untrusted document, and the frame
// waits on the read, so only regular files are read and their size is
// capped:
//
//   auto bytes = Detail::readIncludedFile("/work/Logo.png", IncludeLoadOptions{});
//   if (!bytes) report(bytes.error().status, bytes.error().message);
//
// - Nothing at the path (also a broken link): `missing`, "No file at the
//   path"; a path the file system cannot look up (a loop of links, a name too
//   long, a folder on the way that cannot be searched): `missing` with the
//   system's message.
// - A folder: `unreadable` with the system's message ("Is a directory").
// - A named pipe, device or socket (a FIFO, /dev/zero, standard input):
//   `unreadable` with nonRegularFileMessage, at once and without reading;
//   the file is never opened when its type is known beforehand, and a
//   descriptor that turns out not to be a regular file is closed unread.
// - A file of more than `maxFileBytes` bytes (also one that grows past the
//   cap while it is read): `unreadable` with the message of
//   sizeLimitMessage.
// - A failed open or read: `unreadable` with the system's message
//   (strerror of errno).
//
// Failure contract: every failure is the error alternative; only
// std::bad_alloc escapes.

#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/graphics/document/include/IncludeStatus.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Document {

// How included files are read. A setting of the canvas; the default reads
// files up to 1 GiB.
struct IncludeLoadOptions {
    static constexpr std::uint64_t defaultMaxFileBytes = std::uint64_t{1} << 30;
    std::uint64_t maxFileBytes = defaultMaxFileBytes;
};

// Why an included file or document could not be had.
struct LoadError {
    IncludeStatus status = IncludeStatus::unset;
    std::string message{};
};

inline constexpr std::string_view missingFileMessage = "No file at the path";
inline constexpr std::string_view nonRegularFileMessage =
    "The path names a named pipe, a device or a socket, not a regular file.";
inline constexpr std::string_view nonFileURIMessage = "Only files can be included: the URI names no file.";

// "The file exceeds the include size limit of N bytes." for the cap N.
[[nodiscard]] std::string sizeLimitMessage(std::uint64_t maxFileBytes);

namespace Detail {

[[nodiscard]] std::expected<Data::Buffer, LoadError> readIncludedFile(const std::string& path,
                                                                      const IncludeLoadOptions& options);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
