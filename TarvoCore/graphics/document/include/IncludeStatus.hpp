#pragma once
// The outcome of showing an included document, shared by the instance pool,
// the document controller's include queries and the client's include
// information. The numbers are part of the client interface.

#include <cstdint>

namespace TarvoCore::Graphics::Document {

enum class IncludeStatus : std::uint32_t {
    ok = 0,
    unset = 1,       // no path
    missing = 2,     // nothing at the path
    unreadable = 3,  // the file could not be read
    invalid = 4,     // the bytes are not a document
    badPage = 5,     // the document has no such page
    cycle = 6,       // the document includes itself
    tooDeep = 7,     // nested more than five levels below the root
};

} // namespace TarvoCore::Graphics::Document
