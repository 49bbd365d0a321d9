#pragma once
// What every fuzz program does before its first input, so that the same
// input runs the same code on every execution: log entries are written on
// the calling thread (no pool thread races the input for coverage) and carry
// a fixed time (a timestamp's digits would take different paths), and keys
// hash under a fixed seed (a random one changes every key of every run).

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <chrono>

namespace TarvoFuzz {

inline void prepare() noexcept
{
    namespace Debug = TarvoCore::Foundation::Debug;
    Debug::Detail::writeOnCallersThread();
    // 2000-01-01 00:00:00 UTC.
    Debug::Detail::fixClock(Debug::TimePoint(std::chrono::microseconds(946684800000000)));
    static_cast<void>(TarvoCore::Foundation::Hash::Detail::fixSeed(
        {0x54, 0x61, 0x72, 0x76, 0x6f, 0x20, 0x66, 0x75, 0x7a, 0x7a, 0x20, 0x73, 0x65, 0x65, 0x64, 0x21}));
}

} // namespace TarvoFuzz
