// The shared TarvoCore library is assembled from the static units of each
// layer; this translation unit only gives the library a source of its own.
#include "TarvoCore/GeneratedVersion.hpp"

extern "C" const char* TarvoCoreVersionString() noexcept
{
    return TarvoCore::Build::kVersionString;
}
