#pragma once

// How to make a buffer.

#include "TarvoCore/gpu/common/TextureEnumerations.hpp"

#include <string>

namespace TarvoCore::Foundation::GPU::Common
{
    struct BufferDescriptor
    {
        std::string label;
        ResourceOptions resourceOptions = ResourceOptions::Default;
    };
} // namespace TarvoCore::Foundation::GPU::Common
