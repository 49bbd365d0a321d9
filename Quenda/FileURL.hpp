#pragma once

// Questions about file URLs, on the library's URI type: the path of one file
// relative to the folder of another, a file name without its extension, a
// path without its leading slash, and a file's modification date.
//
//   using Quenda::FileURL::relativePath;
//   auto image = URIFromEscapedString("file:///a/c/img.png");
//   auto doc = URIFromEscapedString("file:///a/b/doc");
//   relativePath(image, doc);                          // "../c/img.png"
//   Quenda::FileURL::nameWithoutExtension(URIFromFileSystemPath("/x/a.gz.gz"));  // "a"
//
// File URLs are `file` URIs and plain paths. Failures show only as absent
// results; nothing throws except std::bad_alloc.

#include "TarvoCore/foundation/URI.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace Quenda::FileURL {

using URI = TarvoCore::Foundation::Locator::URI;

[[nodiscard]] bool isFileURL(URI const& url) noexcept;

// The path of `url` relative to the folder that holds the file `base`, after
// standardizing both paths ("." dropped, ".." resolved); absent unless both
// are file URLs. Equal URLs give the empty text; a base that is a folder is
// still read as a file, so the first component below it is lost.
[[nodiscard]] std::optional<std::string> relativePath(URI const& url, URI const& base);
// A plain-path URI of `relativePath`; absent when that is absent. The empty
// relative path gives the empty URI.
[[nodiscard]] std::optional<URI> relativeURL(URI const& url, URI const& base);
// The last path component with every "." + extension in it removed; without
// an extension, every "." goes.
[[nodiscard]] std::string nameWithoutExtension(URI const& url);
// The unescaped path without its first character when that is "/".
[[nodiscard]] std::string pathWithoutLeadingSlash(URI const& url);
// The modification time of the item at the URL's path; absent when it
// cannot be read.
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> modificationDate(URI const& url);

} // namespace Quenda::FileURL
