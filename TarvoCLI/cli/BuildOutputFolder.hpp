#pragma once
// Sends every build task of a document below one output folder: in a copy,
// leaving the document itself unchanged, or in place for a document nobody
// else holds (one just opened), which saves copying every page.
//
//   auto redirected = BuildOutputFolder::redirect(TarvoCoreURL::fileURLWithPath("out/", true), document);
//   BuildOutputFolder::redirectInPlace(folder, *opened);
//   // "icons/" -> out/icons/, "a/b/" -> out/b/, none, absolute, ".", ".." -> out/
//
// The folder URL is used as given (no "~" expansion, nothing resolved).
// Failure contract: the client interface's; redirect never changes the
// given document.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <memory>

namespace TarvoCLI::BuildOutputFolder {

// The task path a task with `path` gets below `folder`.
[[nodiscard]] TarvoCoreURL redirectedPath(const TarvoCoreURL& folder, const TarvoCoreURL& path);

// Redirects every task path of the document itself.
void redirectInPlace(const TarvoCoreURL& folder, TarvoCoreDataDocument& document);

// A deep copy of the document whose every task path is redirected.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> redirect(const TarvoCoreURL& folder,
                                                              const std::shared_ptr<TarvoCoreDataDocument>& document);

} // namespace TarvoCLI::BuildOutputFolder
