#pragma once

// The enumerations of texture and resource descriptions. Each is 32-bit and
// its value 0 is the default; the backend converts every value outside the
// listed ones to the stated default, never to an error.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Common
{
    /// The kind of a texture. Values outside 0 to 9 convert to TwoDimensional.
    enum class TextureType : std::uint32_t
    {
        OneDimensional = 0,
        OneDimensionalArray = 1,
        TwoDimensional = 2,
        TwoDimensionalArray = 3,
        TwoDimensionalMultisample = 4,
        TwoDimensionalMultisampleArray = 5,
        ThreeDimensional = 6,
        Cube = 7,
        CubeArray = 8,
        TextureBuffer = 9,
    };

    /// One storage or hazard-tracking choice (not a bit set). Values outside
    /// 0 to 6 convert to Default.
    enum class ResourceOptions : std::uint32_t
    {
        Default = 0,
        ManagedStorage = 1,
        PrivateStorage = 2,
        MemorylessStorage = 3,
        SharedStorage = 4,
        TrackedHazards = 5,
        UntrackedHazards = 6,
    };

    /// One way a texture is used; a list of them forms the usage. Values
    /// outside 1 to 4 add nothing.
    enum class TextureUsage : std::uint32_t
    {
        Unknown = 0,
        ShaderRead = 1,
        ShaderWrite = 2,
        RenderTarget = 3,
        PixelFormatView = 4,
    };
} // namespace TarvoCore::Foundation::GPU::Common
