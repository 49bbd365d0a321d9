/*
 * Turns the properties of GPU devices into a plain text report and supplies the fixed properties
 * of the software device. Control runs from Backend::information, which makes the device, through
 * softwareDeviceProperties, which fills a plain struct from it, to deviceReport, which prints one
 * block per struct into a single stream. The text stage reads the struct alone and never a device,
 * so a report can be made from hand-filled properties too. The stream's boolean format is set once
 * in deviceReport, and the block writer relies on it.
 */
#include "TarvoCore/gpu/software/DeviceReport.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Pipeline.hpp"

#include <algorithm>
#include <sstream>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        struct FamilyName
        {
            std::uint32_t value;
            const char* name;
        };

        // The order here is the order of names in the report, whatever the order of the device's
        // own list. A family value without an entry is left out of the report, so a new GPUFamily
        // enumerator needs an entry here as well.
        constexpr FamilyName familyNames[] = {
            {1001, "Apple1"}, {1002, "Apple2"}, {1003, "Apple3"},  {1004, "Apple4"},  {1005, "Apple5"},
            {1006, "Apple6"}, {1007, "Apple7"}, {1008, "Apple8"},  {1009, "Apple9"},  {2002, "Mac2"},
            {3001, "Common1"}, {3002, "Common2"}, {3003, "Common3"}, {5001, "Metal3"},
        };

        [[nodiscard]] const char* locationWord(std::uint64_t location) noexcept
        {
            // The all-bits-set value has its own word, so it is not mixed up with other unlisted
            // numbers such as 3, which read "Unknown".
            switch (location)
            {
            case 0:
                return "Built-in";
            case 1:
                return "Slot";
            case 2:
                return "External";
            case ~std::uint64_t{0}:
                return "Unspecified";
            default:
                return "Unknown";
            }
        }

        // Expects boolalpha to be set on the stream already; without it the booleans would print
        // as 1 and 0. The order of the statements is the order of lines in the report.
        void writeBlock(std::ostream& out, const DeviceProperties& d)
        {
            std::string families;
            // Walking the name table rather than the device's list gives the fixed order and
            // prints a family listed twice only once. Families {5001, 1003} give "Apple3, Metal3,
            // ", whose last separator trimString removes.
            for (const FamilyName& family : familyNames)
                if (std::find(d.families.begin(), d.families.end(), family.value) != d.families.end())
                    families += std::string(family.name) + ", ";
            std::string counts;
            // Counts come out in ascending order without duplicates, and those outside 1 to 256
            // are dropped. {4, 1} gives "1, 4, ".
            for (std::uint32_t n = 1; n <= 256; ++n)
                if (std::find(d.textureSampleCounts.begin(), d.textureSampleCounts.end(), n) !=
                    d.textureSampleCounts.end())
                    counts += std::to_string(n) + ", ";
            // The stored tier is zero-based, so 1 prints as "Tier2"; values above 1 print as
            // "Unknown".
            const char* tier = d.argumentBuffersTier == 0 ? "Tier1" : d.argumentBuffersTier == 1 ? "Tier2" : "Unknown";

            out << d.name << '\n';
            out << "\tSupports GPU Family: " << Detail::trimString(families) << '\n';
            out << "\tRecommended Max Working Set Size: " << d.recommendedMaxWorkingSetSize << '\n';
            out << "\tHas Unified Memory: " << d.hasUnifiedMemory << '\n';
            out << "\tMax Transfer Rate: " << d.maxTransferRate << '\n';
            out << "\tHeadless: " << d.headless << '\n';
            out << "\tLow Power: " << d.lowPower << '\n';
            out << "\tRemovable: " << d.removable << '\n';
            out << "\tRegistry ID: " << d.registryID << '\n';
            out << "\tLocation: " << locationWord(d.location) << '\n';
            out << "\tLocation Number: " << d.locationNumber << '\n';
            out << "\tPeer Group ID: " << d.peerGroupID << '\n';
            out << "\tPeer Count: " << d.peerCount << '\n';
            out << "\tPeer Index: " << d.peerIndex << '\n';
            out << "\tArgument Buffers Support: " << tier << '\n';
            out << "\tMax Argument Buffer Sampler Count: " << d.maxArgumentBufferSamplerCount << '\n';
            out << "\tSupports Shader Barycentric Coordinates: " << d.supportsShaderBarycentricCoordinates << '\n';
            out << "\tProgrammable Sample Positions Supported: " << d.programmableSamplePositionsSupported << '\n';
            out << "\tSupports Raster Order Groups: " << d.rasterOrderGroupsSupported << '\n';
            out << "\tSupports Depth 24 Stencil 8 Pixel Format: " << d.depth24Stencil8PixelFormatSupported << '\n';
            out << "\tSupports Texture Sample Count: " << Detail::trimString(counts) << '\n';
            out << "\tSupports Texture Read/Write: " << d.readWriteTextureSupport << '\n';
            out << "\tMax Threadgroup Memory Length: " << d.maxThreadgroupMemoryLength << '\n';
            out << "\tMax Threads Per Threadgroup: " << d.maxThreadsPerThreadgroup[0] << ' '
                << d.maxThreadsPerThreadgroup[1] << ' ' << d.maxThreadsPerThreadgroup[2] << '\n';
            out << "\tSupports Dynamic Libraries: " << d.supportsDynamicLibraries << '\n';
            out << "\tSupports Function Pointers: " << d.supportsFunctionPointers << '\n';
            out << "\tSupports Ray Tracing: " << d.supportsRaytracing << '\n';
            out << "\tSupports 32-bit MSAA: " << d.supports32BitMSAA << '\n';
            out << "\tSupports Pull Model Interpolation: " << d.supportsPullModelInterpolation << '\n';
            out << "\tSupports 32-bit Float Filtering: " << d.supports32BitFloatFiltering << '\n';
            out << "\tSupports BC Texture Compression: " << d.supportsBCTextureCompression << '\n';
            out << "\tSupports Query Texture LOD: " << d.supportsQueryTextureLOD << '\n';
            out << "\tSupports Function Pointers From Render: " << d.supportsFunctionPointersFromRender << '\n';
            out << "\tSupports Ray Tracing From Render: " << d.supportsRaytracingFromRender << '\n';
            out << "\tSupports Primitive Motion Blur: " << d.supportsPrimitiveMotionBlur << '\n';
            out << "\tSupports Render Dynamic Libraries: " << d.supportsRenderDynamicLibraries << '\n';
        }
    } // namespace

    namespace Detail
    {
        std::string trimString(std::string text)
        {
            // The empty test comes before the cut, so a list with no entries reads "Unknown",
            // while a text of just ", " ends up empty.
            if (text.empty())
                return "Unknown";
            if (text.size() >= 2 && text.ends_with(", "))
                text.resize(text.size() - 2);
            return text;
        }
    } // namespace Detail

    DeviceProperties softwareDeviceProperties(const Device& device)
    {
        // Fields not assigned below keep the defaults of the struct, and these are reported as
        // well: location 0 prints "Built-in", and the ray tracing lines print "false".
        DeviceProperties d;
        d.name = device.name();
        for (const GPUFamily family : device.families())
            d.families.push_back(static_cast<std::uint32_t>(family));
        d.recommendedMaxWorkingSetSize = device.recommendedMaxWorkingSetSize();
        d.hasUnifiedMemory = true;
        d.headless = true;
        d.registryID = 1;
        d.argumentBuffersTier = 1;
        d.maxArgumentBufferSamplerCount = 16;
        d.rasterOrderGroupsSupported = true;
        d.depth24Stencil8PixelFormatSupported = true;
        d.textureSampleCounts = {1};
        d.readWriteTextureSupport = true;
        // The threadgroup limits come from shared constants instead of literals, so the report
        // follows them when they change.
        d.maxThreadgroupMemoryLength = maximumThreadgroupMemoryLength;
        d.maxThreadsPerThreadgroup = {maximumThreadsPerThreadgroup, maximumThreadsPerThreadgroup,
                                      maximumThreadsPerThreadgroup};
        d.supports32BitFloatFiltering = true;
        return d;
    }

    std::string deviceReport(std::span<const DeviceProperties> devices)
    {
        // One stream serves all devices, so the flag set next holds for each block. An empty span
        // gives an empty string.
        std::ostringstream out;
        out.setf(std::ios_base::boolalpha);
        for (const DeviceProperties& device : devices)
            writeBlock(out, device);
        return std::move(out).str();
    }

    std::string Backend::information()
    {
        const Device device = makeDevice();
        // An empty device handle gives an empty report instead of a block of default values.
        if (!device)
            return {};
        const DeviceProperties properties = softwareDeviceProperties(device);
        // The span only points at the local struct, which is enough because the returned string
        // owns its text.
        return deviceReport(std::span<const DeviceProperties>(&properties, 1));
    }
} // namespace TarvoCore::Foundation::GPU::Software
