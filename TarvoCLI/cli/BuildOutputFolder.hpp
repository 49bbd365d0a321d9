#pragma once
// Sends every build task of a document below one output folder, without
// changing the document itself.
//
//   auto redirected = BuildOutputFolder::redirect(TarvoCoreURL::fileURLWithPath("out/", true), document);
//   // "icons/" -> out/icons/, "a/b/" -> out/b/, none, absolute, ".", ".." -> out/
//
// The folder URL is used as given (no "~" expansion, nothing resolved).
// Failure contract: the client interface's; the given document is never
// changed.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <memory>

namespace TarvoCLI::BuildOutputFolder {

// The task path a task with `path` gets below `folder`.
[[nodiscard]] TarvoCoreURL redirectedPath(const TarvoCoreURL& folder, const TarvoCoreURL& path);

// A deep copy of the document whose every task path is redirected.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> redirect(const TarvoCoreURL& folder,
                                                              const std::shared_ptr<TarvoCoreDataDocument>& document);

} // namespace TarvoCLI::BuildOutputFolder
