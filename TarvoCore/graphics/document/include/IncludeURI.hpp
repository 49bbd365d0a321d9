#pragma once
// The one canonical form of include URIs, which keys every table of include
// loads, include images, include chains and reached URIs, and the key of an
// include chain.
//
//   URI canonical = canonicalIncludeURI(URIFromEscapedString("file:///work/a/../b.tarvo"));
//   // file:///work/b.tarvo, links resolved as far as the path exists
//   Hash::Key chain = Detail::chainKey({root, canonical});   // never 0
//
// Failure contract: neither function fails but by exhausted memory; a URI
// that cannot be made canonical comes back unchanged.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <span>

namespace TarvoCore::Graphics::Document {

namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;

// A file URI (scheme "file" in any letter case) or a plain path with a root
// becomes the "file" URI of its weakly canonical path (symbolic links, "."
// and ".." resolved as far as the path exists). Any other URI, a relative
// path, the empty URI and a path the file system cannot resolve are
// returned unchanged.
[[nodiscard]] Locator::URI canonicalIncludeURI(const Locator::URI& uri);

namespace Detail {

// The key of the texts of the chain's URIs, each followed by a line feed
// (the empty chain gives the key of the empty text); 1 in place of 0.
[[nodiscard]] Hash::Key chainKey(std::span<const Locator::URI> chain);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
