#pragma once

// Resolution of `bundle` URIs to files of the installed resources.
//
// A bundle URI is "bundle:" with an optional host and a path, such as
// bundle://Assets/Tables/CoverageMaskTable.msaa128.xz. It resolves in two
// steps, the first hit winning:
//   1. Resource lookup: each bundle of the search list (the main bundle, then
//      the framework bundles) is asked for the resource named by the path's
//      root name and extension in the subdirectory of the path (up to its
//      last "/"). The host takes no part.
//   2. Folder lookup: the host followed by the path is looked for under the
//      shared-support folder of each bundle that has one, then under the main
//      bundle's own folder.
// The result is a `file` URI of an existing file or folder; anything else
// gives the empty URI.
//
// Bundle URIs cannot leave the bundle folders: a host ".." or a path with a
// ".." segment resolves to nothing.
//
// Failure contract: never throws except std::bad_alloc; an unresolved URI is
// the empty URI and each caller decides what that means.

#include "TarvoCore/foundation/Bundle.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <span>

namespace TarvoCore::Foundation::Stream {

// A copy of a plain-path or `file` URI; the resolved `file` URI of a `bundle`
// URI that names an existing resource; the empty URI otherwise.
[[nodiscard]] Locator::URI ResolveBundleURI(const Locator::URI& uri);

namespace Detail {
// The same over an explicit search list whose first bundle is the main one.
[[nodiscard]] Locator::URI resolveBundleURI(const Locator::URI& uri, std::span<const Bundle> bundles);
// The `file` URI of an absolute path.
[[nodiscard]] Locator::URI fileURI(const std::filesystem::path& path);
} // namespace Detail

} // namespace TarvoCore::Foundation::Stream
