#pragma once
// What a save writes and how.
//
//   Data::SerialiserOptions options;          // plain XML, only non-default members
//   options.compressionMethod = 4;            // xz (the .tarvoxz form)
//   options.salt = Hash::Key{0xFF};           // every written key XORed with it
//
// Members out of range are not errors: a method outside 1 to 5 writes plain
// XML, a level outside 1 to 12 uses the method's default level.

#include "TarvoCore/foundation/HashKey.hpp"

namespace TarvoCore::Data {

struct SerialiserOptions {
    Foundation::Hash::Key salt{};
    int compressionMethod = 0;
    int compressionLevel = 11;
    bool saveAllNodes = false;
    bool saveAllKeys = false;
    bool indentXML = false;
    bool omitUnusedImages = false;
};

} // namespace TarvoCore::Data
