#pragma once
// The names of a canvas's queues and its log prefix: a label followed by the
// canvas key in brackets.
//
//   Action::Detail::makeCanvasThreadName("TarvoCore::Action::Canvas", Hash::Key{0x1F03});
//   // "TarvoCore::Action::Canvas[1F03]"; the key 0 gives "Canvas[]" for "Canvas"
//
// The key is written in upper-case hexadecimal without leading zeros (the
// key text). Fails only for exhausted memory.

#include "TarvoCore/foundation/HashKey.hpp"

#include <string>

namespace TarvoCore::Action::Detail {

[[nodiscard]] std::string makeCanvasThreadName(std::string label, Foundation::Hash::Key key);

} // namespace TarvoCore::Action::Detail
