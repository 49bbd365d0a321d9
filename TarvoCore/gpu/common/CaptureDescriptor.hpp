#pragma once

// What to capture of the GPU work, and where to write the trace. Destination
// 1 asks for a trace document at the output location; any other value sends
// the trace to the developer tools (here: kept for reading alone).

#include "TarvoCore/foundation/URI.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace TarvoCore::Foundation::GPU::Common
{
    template <typename Backend>
    struct CaptureDescriptor
    {
        std::variant<typename Backend::Device, typename Backend::CommandQueue, typename Backend::CaptureScope>
            captureObject;
        std::uint32_t destination = 0;
        std::optional<Locator::URI> outputLocation;
    };
} // namespace TarvoCore::Foundation::GPU::Common
