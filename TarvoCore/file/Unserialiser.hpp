#pragma once
// Reads documents and snippets from the document file form, plain or in any
// of the five compression methods (detected from the first bytes).
//
//   namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;
//   auto result = Unserialiser::Load(uri, {});                 // expected<TarvoDocumentVariant, string>
//   auto document = Unserialiser::Load<Data::Document>(bytes); // document only
//
// The input is untrusted. It must be well-formed XML in UTF-8; a document
// type declaration (and with it every entity declaration) is refused, and so
// is a declared encoding other than UTF-8, UTF-16 or ASCII; no external
// resource is ever fetched, the text after decompression is capped
// (UnserialiserOptions::maxDocumentBytes), and so is the nesting of elements
// (maxElementDepth). With a schema URI the text is validated while it is
// read; validation messages are logged and never fail the load.
//
// The text is parsed as it streams in; what is kept is an ElementTree of the
// elements the format knows (elements of other names are skipped, their text
// still counts), never a tree of the XML library. Reading into the model
// starts once the whole text has parsed, so a text that fails to parse logs
// nothing but the parser's own messages.
//
// Failure contract: every failure is the error alternative, the bare message
// text (no time, level or function: the reader's own failures are logged on
// the error log with those): "xmlReaderForIO failed." (no parser could be made), "Failed
// to parse XML document." (also for truncated text), "XML root element does
// not correspond to a Tarvo document.", "The document declares a document
// type, which is not accepted.", "The document declares an encoding other
// than UTF-8, UTF-16 or ASCII, which is not accepted.", "The document
// exceeds the size limit of N bytes.", "The document nests elements deeper
// than N levels.", the stream's own messages, "No Tarvo document at " and the path (for a
// file URI or path naming something that is not a regular file: a folder, a
// named pipe, a device or a socket, never opened), and (document-only form) "The
// unserialised document was not of the requested type.". Problems inside the
// data are logged on the error log and never fail a load. Nothing throws but
// std::bad_alloc.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/UnserialiserOptions.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <cstddef>
#include <expected>
#include <span>
#include <streambuf>
#include <string>

namespace TarvoCore::Action::File::Tarvo::Unserialiser {

using Result = std::expected<Data::TarvoDocumentVariant, std::string>;

// The schema that ships with the library, for UnserialiserOptions::schemaURI.
inline constexpr const char* schemaResourceURI = "bundle:///schema/tarvo.xsd";

[[nodiscard]] Result Load(std::streambuf& source, const Data::UnserialiserOptions& options);
[[nodiscard]] Result Load(const Foundation::Locator::URI& uri, const Data::UnserialiserOptions& options);
[[nodiscard]] Result Load(std::span<const std::byte> bytes, const Data::UnserialiserOptions& options);

// The message for a path that names something other than a regular file.
[[nodiscard]] std::string noDocumentAt(const std::string& path);

// Only a document, with default options.
template <typename T>
[[nodiscard]] std::expected<T, std::string> Load(std::span<const std::byte> bytes);
template <>
[[nodiscard]] std::expected<Data::Document, std::string> Load<Data::Document>(std::span<const std::byte> bytes);

// The reader's input callbacks: LoadCallback reads up to `length` bytes from
// the load's stream (-1 without a context or a buffer, or once the load was
// refused; the rest of the buffer is filled with zeros), CloseCallback
// synchronises the stream (-1 without a context).
int LoadCallback(void* context, char* buffer, int length);
int CloseCallback(void* context);

} // namespace TarvoCore::Action::File::Tarvo::Unserialiser
