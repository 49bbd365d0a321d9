#pragma once
// What the image fuzz programs do once, before their first input, beside
// TarvoFuzz::prepare: parallel image loops run on the calling thread alone,
// so that no pool thread is started in each execution and every input takes
// the same path (the results are the same for any thread count). The
// library's own limits (pixels, storage, the decode memory budget) stay as
// users have them.

#include "TarvoCore/image/ParallelRunner.hpp"

namespace TarvoFuzz {

inline int prepareImages() noexcept
{
    TarvoCore::Foundation::Concurrency::Detail::setHardwareThreadLimit(1);
    return 0;
}

} // namespace TarvoFuzz
