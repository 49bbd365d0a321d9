#pragma once
// How a load reads.
//
//   Data::UnserialiserOptions options;                       // salt 0, no schema
//   options.schemaURI = Locator::URIFromEscapedString("bundle:///schema/tarvo.xsd");
//
// `maxDocumentBytes` caps the XML text a load accepts after decompression
// (a small compressed file may expand without bound), 512 MiB unless set;
// a longer text fails
// the load with "The document exceeds the size limit of N bytes.".
// `maxElementDepth` caps the nesting of elements (the reader's work grows
// with the depth of every node it keeps); deeper text fails the load with
// "The document nests elements deeper than N levels.".

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <cstdint>

namespace TarvoCore::Data {

struct UnserialiserOptions {
    Foundation::Hash::Key salt{};
    Foundation::Locator::URI schemaURI{};
    std::uint64_t maxDocumentBytes = std::uint64_t{512} << 20;
    std::uint32_t maxElementDepth = 1024;
};

} // namespace TarvoCore::Data
