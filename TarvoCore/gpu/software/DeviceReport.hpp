#pragma once

// The device report: one block of 36 lines per device, each line ending in
// "\n", nothing between blocks. Booleans read "true" or "false", numbers are
// decimal. Backend::information() is the report of the software device,
// whose values are fixed and documented in softwareDeviceProperties().

#include "TarvoCore/gpu/software/Device.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    struct DeviceProperties
    {
        std::string name;
        std::vector<std::uint32_t> families; ///< family values, any order; reported in the report's order
        std::uint64_t recommendedMaxWorkingSetSize = 0;
        bool hasUnifiedMemory = false;
        std::uint64_t maxTransferRate = 0;
        bool headless = false;
        bool lowPower = false;
        bool removable = false;
        std::uint64_t registryID = 0;
        std::uint64_t location = 0; ///< 0 built-in, 1 slot, 2 external, all bits set unspecified
        std::uint64_t locationNumber = 0;
        std::uint64_t peerGroupID = 0;
        std::uint32_t peerCount = 0;
        std::uint32_t peerIndex = 0;
        std::uint64_t argumentBuffersTier = 0; ///< 0 tier 1, 1 tier 2
        std::uint64_t maxArgumentBufferSamplerCount = 0;
        bool supportsShaderBarycentricCoordinates = false;
        bool programmableSamplePositionsSupported = false;
        bool rasterOrderGroupsSupported = false;
        bool depth24Stencil8PixelFormatSupported = false;
        std::vector<std::uint32_t> textureSampleCounts; ///< counts 1 to 256 that are supported
        bool readWriteTextureSupport = false;
        std::uint64_t maxThreadgroupMemoryLength = 0;
        std::array<std::uint64_t, 3> maxThreadsPerThreadgroup{};
        bool supportsDynamicLibraries = false;
        bool supportsFunctionPointers = false;
        bool supportsRaytracing = false;
        bool supports32BitMSAA = false;
        bool supportsPullModelInterpolation = false;
        bool supports32BitFloatFiltering = false;
        bool supportsBCTextureCompression = false;
        bool supportsQueryTextureLOD = false;
        bool supportsFunctionPointersFromRender = false;
        bool supportsRaytracingFromRender = false;
        bool supportsPrimitiveMotionBlur = false;
        bool supportsRenderDynamicLibraries = false;
    };

    /// The software device's values: its name and families; three quarters
    /// of the physical memory as the recommended working set; unified memory,
    /// headless; registry ID 1, built-in, no peers; argument buffers tier 2
    /// with 16 samplers; raster order groups (programmable blending keeps
    /// primitive order); the packed 24-bit depth format; sample count 1 only;
    /// read-write textures; 32768 bytes of threadgroup memory and 1024 threads
    /// per threadgroup in each direction; 32-bit float filtering; nothing
    /// else. Fails only for exhausted memory.
    [[nodiscard]] DeviceProperties softwareDeviceProperties(const Device& device);

    /// The report of the devices, in order. Fails only for exhausted memory.
    [[nodiscard]] std::string deviceReport(std::span<const DeviceProperties> devices);

    namespace Detail
    {
        /// An empty text becomes "Unknown"; a text of at least two characters
        /// ending in ", " loses them; anything else is left alone.
        [[nodiscard]] std::string trimString(std::string text);
    } // namespace Detail
} // namespace TarvoCore::Foundation::GPU::Software
