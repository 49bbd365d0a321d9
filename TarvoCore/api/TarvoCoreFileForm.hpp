#pragma once
// The byte form of documents and snippets as the action classes exchange
// it: the reader's and writer's options made from client options, reading
// bytes with the hardened reader and writing to bytes.
//
//   auto result = TarvoCoreReadBytes(data, TarvoCoreToReaderOptions(options));   // a document, a snippet or a text
//   auto bytes = TarvoCoreWriteBytes(std::cref(snippet), TarvoCoreToWriterOptions(nullptr), &error);
//
// Reading: null options give salt 0 and no schema; the reader's caps (size
// after decompression, nesting) always hold. Writing: null options give
// every field zero (no salt, no compression, level 0, flags off).
//
// Failure contract: reading never throws but std::bad_alloc and gives the
// reader's error text; writing gives nullopt and stores the writer's
// exception text (or the stream's commit failure) through the error record.

#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <memory>
#include <optional>
#include <string_view>

// The text of a load that gave the other kind of root (a snippet for a
// document, a document for a snippet).
inline constexpr std::string_view TarvoCoreNotOfRequestedType = "The unserialised document was not of the requested type.";

[[nodiscard]] TarvoCore::Data::UnserialiserOptions
TarvoCoreToReaderOptions(const std::shared_ptr<TarvoCoreDataUnserialiserOptions>& options);
[[nodiscard]] TarvoCore::Data::SerialiserOptions
TarvoCoreToWriterOptions(const std::shared_ptr<TarvoCoreDataSerialiserOptions>& options);

[[nodiscard]] TarvoCore::Action::File::Tarvo::Unserialiser::Result
TarvoCoreReadBytes(const TarvoCoreData& data, const TarvoCore::Data::UnserialiserOptions& options);

[[nodiscard]] std::optional<TarvoCoreData> TarvoCoreWriteBytes(const TarvoCore::Data::TarvoDocumentReference& source,
                                                               const TarvoCore::Data::SerialiserOptions& options,
                                                               TarvoCoreError* error);
