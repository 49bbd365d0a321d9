#pragma once

// The GPU backend the library runs on. Graphics code names this alias, so
// another backend can take its place without touching them.

#include "TarvoCore/gpu/software/Backend.hpp"

namespace TarvoCore::Foundation::GPU
{
    using DefaultBackend = Software::Backend;
} // namespace TarvoCore::Foundation::GPU
