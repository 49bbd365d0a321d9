#pragma once
// Writes documents and snippets in the document file form, plain or
// compressed.
//
//   namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
//   Serialiser::Save(std::cref(document), options, streambuf);   // into any output buffer
//   std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(snippet), {});
//   Serialiser::Save(std::cref(document), options, uri);         // a file, with a backup
//
// Saving to a file URI: when a regular file is at the path, a backup of it
// is kept beside it under the first free name of base name, "~", 0 to 99
// and the extension (Poster.tarvo gives Poster~0.tarvo, Poster~1.tarvo,
// ...) as a second link to the same file (a copy where links are refused),
// while the new document is written to a temporary file that is renamed
// over the path only once it is complete. A successful save removes
// the backup; a failed one puts the backup back under the file's own name.
// The path therefore never holds a partial document, also when all hundred
// backup names are taken (then no backup is kept). A successful save also
// removes what interrupted saves of the same file left: temporary files
// (".NAME.tmp-XXXXXX") last changed before it began, and backup names that
// are links to the file the path held when it began (a user's own file under
// such a name is kept).
//
// The text is written straight into the stream as the writers walk the
// source (no XML tree is built), in the layout libxml2 gives such a tree.
//
// Failure contract: Debug::Exception for the failures of writing ("xmlSaveDoc
// failed.\n" while elements are written, "xmlSaveFlush failed.\n" for the
// last bytes, and a failed end of the compressed stream) and for a text too
// long for a document; std::runtime_error with the stream's own message when
// a URI cannot be opened or its output cannot be committed. A failed write
// or open adds a line "\tReason: " with the system's text for the error ("No
// space left on device") or the stream's own message; nothing is printed on
// standard error during a save. A target buffer that takes only part of a
// write fails the save. A stream-buffer save leaves in the target whatever
// was written before the failure.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/SerialiserOptions.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <cstddef>
#include <streambuf>
#include <vector>

namespace TarvoCore::Action::File::Tarvo::Serialiser {

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options, std::streambuf& target);

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options,
          const Foundation::Locator::URI& uri);

// The bytes of the saved source.
[[nodiscard]] std::vector<std::byte> SaveData(const Data::TarvoDocumentReference& source,
                                              const Data::SerialiserOptions& options);

// libxml2's output callbacks over a stream buffer context.
int SaveCallback(void* context, const char* bytes, int length);
int CloseCallback(void* context);

namespace Detail {
// Puts a backup back under the target's name; without a backup, removes a
// regular file at the target. Errors are ignored.
void RestoreTarvoFile(const Foundation::Locator::URI& backup, const Foundation::Locator::URI& target) noexcept;
} // namespace Detail

} // namespace TarvoCore::Action::File::Tarvo::Serialiser
