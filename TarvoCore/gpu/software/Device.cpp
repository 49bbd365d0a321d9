/*
 * Creates the software device and, through it, buffers, textures, samplers, heaps and libraries. A
 * device object holds a family list and the texture limits derived from it once at creation;
 * texture creation later measures each layout against those limits. Resource creation follows one
 * path: check the handle, convert the descriptor, obtain or borrow memory, fill a shared object
 * and wrap it in a handle. Failure is reported by an empty handle and not by an exception, so
 * callers must test what they receive. The default device is one object for the whole process,
 * while withFamilies builds a separate one on each call.
 */
#include "TarvoCore/gpu/software/Device.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        // One row of the table that limitsOfFamilies merges: what a single family contributes.
        struct FamilyLimits
        {
            GPUFamily family;
            TextureLimits limits;
        };

        // The values are positional, so they must follow the member order of TextureLimits. The
        // two sets differ only in their first three numbers, 8192 against 16384.
        constexpr TextureLimits olderApple{8192, 8192, 8192, 2048, 2048};
        constexpr TextureLimits current{16384, 16384, 16384, 2048, 2048};

        // The 13 rows, consulted in this order.
        constexpr FamilyLimits familyLimits[] = {
            {GPUFamily::Apple1, olderApple}, {GPUFamily::Apple2, olderApple}, {GPUFamily::Apple3, current},
            {GPUFamily::Apple4, current},    {GPUFamily::Apple5, current},    {GPUFamily::Apple6, current},
            {GPUFamily::Apple7, current},    {GPUFamily::Apple8, current},    {GPUFamily::Mac2, current},
            {GPUFamily::Common1, current},   {GPUFamily::Common2, current},   {GPUFamily::Common3, current},
            {GPUFamily::Metal3, current},
        };

        // What the default device reports. Apple1 and Apple2 have rows in the limits table but are
        // left out here, so they matter only to a device made by withFamilies.
        constexpr GPUFamily supportedFamilies[] = {
            GPUFamily::Apple3,  GPUFamily::Apple4,  GPUFamily::Apple5,  GPUFamily::Apple6, GPUFamily::Apple7,
            GPUFamily::Apple8,  GPUFamily::Mac2,    GPUFamily::Common1, GPUFamily::Common2, GPUFamily::Common3,
            GPUFamily::Metal3,
        };

        constexpr const char* deviceName = "Tarvo Software GPU";

        // Copies the families, so the caller's span need not outlive the call. It may throw when
        // memory runs out; both callers catch that.
        [[nodiscard]] std::shared_ptr<Detail::DeviceObject> makeDeviceObject(std::span<const GPUFamily> families)
        {
            auto object = std::make_shared<Detail::DeviceObject>();
            object->name = deviceName;
            object->families.assign(families.begin(), families.end());
            object->limits = limitsOfFamilies(families);
            return object;
        }

        /// True when the layout's extents lie within the device's limits.
        [[nodiscard]] bool withinLimits(const TextureLimits& limits, const Detail::TextureLayout& layout) noexcept
        {
            // The description is taken from the layout, so this has to run after makeLayout.
            const TextureDescription& d = layout.description;
            // The array length is tested before the kinds are told apart, so it applies to
            // non-array kinds too.
            if (d.arrayLength > limits.maximumTextureArrayLength)
                return false;
            // The comparison is inclusive: with a limit of 2048, a depth of 2048 passes and 2049
            // fails.
            if (d.kind == TextureKind::ThreeDimensional)
                return std::max({d.width, d.height, d.depth}) <= limits.maximumTexture3DExtent;
            if (isCube(d.kind))
                return d.width <= limits.maximumTextureCubeSize;
            // Height is not looked at for the one-dimensional kinds; the remaining kinds,
            // multisampled ones included, fall through to the 2D limit.
            if (isOneDimensional(d.kind))
                return d.width <= limits.maximumTexture1DWidth;
            return std::max(d.width, d.height) <= limits.maximumTexture2DSize;
        }

        // Compares the whole masked field, because the memoryless value 48 shares its bits with
        // managed (16) and private (32).
        [[nodiscard]] bool isMemoryless(std::uint32_t options) noexcept
        {
            return (options & ResourceOption::storageMask) == ResourceOption::storageMemoryless;
        }

        /// A heap over `memory` with the descriptor's options and label; empty
        /// when there is no memory or the heap object cannot be made.
        [[nodiscard]] Heap heapOver(std::shared_ptr<Detail::Allocation> memory,
                                    const Common::BufferDescriptor& descriptor) noexcept
        {
            // The null test lets makeHeap and makeGrowableHeap pass an allocation result straight
            // in, without checking it themselves.
            if (!memory)
                return Heap();
            try
            {
                auto object = std::make_shared<Detail::HeapObject>();
                object->memory = std::move(memory);
                object->resourceOptions = toResourceOptions(descriptor.resourceOptions);
                object->label.set(descriptor.label);
                return Heap(std::move(object));
            }
            catch (...)
            {
                return Heap();
            }
        }
    } // namespace

    // Takes the largest value of each limit over the rows whose family is listed, so the order and
    // repetition of families do not affect the result. Given Apple2 and Apple3, the first limit
    // compares 8192 with 16384 and keeps at least 16384. An empty list, or one with no matching
    // row, leaves the default TextureLimits.
    TextureLimits limitsOfFamilies(std::span<const GPUFamily> families) noexcept
    {
        TextureLimits limits;
        for (const FamilyLimits& row : familyLimits)
        {
            if (std::find(families.begin(), families.end(), row.family) == families.end())
                continue;
            limits.maximumTexture1DWidth = std::max(limits.maximumTexture1DWidth, row.limits.maximumTexture1DWidth);
            limits.maximumTexture2DSize = std::max(limits.maximumTexture2DSize, row.limits.maximumTexture2DSize);
            limits.maximumTextureCubeSize = std::max(limits.maximumTextureCubeSize, row.limits.maximumTextureCubeSize);
            limits.maximumTexture3DExtent = std::max(limits.maximumTexture3DExtent, row.limits.maximumTexture3DExtent);
            limits.maximumTextureArrayLength =
                std::max(limits.maximumTextureArrayLength, row.limits.maximumTextureArrayLength);
        }
        return limits;
    }

    // The span views a constant table with static lifetime, so it stays valid for the whole
    // program.
    std::span<const GPUFamily> softwareFamilies() noexcept
    {
        return supportedFamilies;
    }

    Device makeDevice() noexcept
    {
        // A function-local static is initialised once, even when several threads arrive together.
        // A failed first attempt is kept as well: later calls return the same empty device and do
        // not try again.
        static const std::shared_ptr<Detail::DeviceObject> device = []() noexcept
        {
            try
            {
                return makeDeviceObject(supportedFamilies);
            }
            catch (...)
            {
                // Logging may itself throw, and an exception leaving this noexcept lambda would
                // end the program, so a second handler swallows it.
                try
                {
                    Debug::Error(TARVO_DEBUG_CRITICAL, "Failed to create default metal device.");
                }
                catch (...)
                {
                }
                return std::shared_ptr<Detail::DeviceObject>();
            }
        }();
        return Device(device);
    }

    // Builds a fresh object with its own limits and compilation flag, under the same name as the
    // default device. Unlike makeDevice, a failure here is not logged.
    Device Device::withFamilies(std::span<const GPUFamily> families) noexcept
    {
        try
        {
            return Device(makeDeviceObject(families));
        }
        catch (...)
        {
            return Device();
        }
    }

    bool Device::supportsFamily(GPUFamily family) const noexcept
    {
        return held && std::find(held->families.begin(), held->families.end(), family) != held->families.end();
    }

    // The number is not validated; one that matches no listed family is simply not found and gives
    // false.
    bool Device::supportsFamily(std::uint32_t family) const noexcept
    {
        return supportsFamily(static_cast<GPUFamily>(family));
    }

    // The span points into the device object's own list, so it must not be used after the last
    // handle to that object is gone.
    std::span<const GPUFamily> Device::families() const noexcept
    {
        return held ? std::span<const GPUFamily>(held->families) : std::span<const GPUFamily>();
    }

    TextureLimits Device::limits() const noexcept
    {
        return held ? held->limits : TextureLimits{};
    }

    std::string Device::name() const
    {
        return held ? held->name : std::string();
    }

    std::uint64_t Device::recommendedMaxWorkingSetSize() const noexcept
    {
        if (!held)
            return 0;
        // sysconf returns -1 when a value is unavailable, which the test below turns into 0.
        // Without it, the cast to an unsigned type would report an absurdly large size.
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // Three quarters of physical memory. Both factors are widened before multiplying, and
        // dividing first keeps the intermediate value small: 4194304 pages of 4096 bytes make 16
        // GiB, a quarter is 4 GiB, and the result is 12 GiB.
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4 * 3;
    }

    bool Device::shouldMaximiseConcurrentCompilation() const noexcept
    {
        return held && held->maximiseConcurrentCompilation.load();
    }

    // Const because the flag lives in the shared device object and not in the handle, so a change
    // shows through other handles to the same device. The flag is atomic, so it may be set while
    // another thread reads it.
    void Device::setShouldMaximiseConcurrentCompilation(bool value) const noexcept
    {
        if (held)
            held->maximiseConcurrentCompilation.store(value);
    }

    // The same for every format, and also answered on an empty handle. It must never be 0, because
    // makeTexture over a buffer uses it as a divisor.
    std::uint64_t Device::minimumLinearTextureAlignment(const Common::PixelFormat&) const noexcept
    {
        return 256;
    }

    // An empty device, a failed allocation and an exception all end in the same empty buffer, so
    // the caller cannot tell them apart.
    Buffer Device::makeBuffer(std::uint64_t size, const Common::BufferDescriptor& descriptor) const noexcept
    {
        if (!held)
            return Buffer();
        try
        {
            auto memory = Detail::Allocation::make(size);
            if (!memory)
                return Buffer();
            auto object = std::make_shared<Detail::BufferObject>();
            object->memory = std::move(memory);
            object->resourceOptions = toResourceOptions(descriptor.resourceOptions);
            object->label.set(descriptor.label);
            return Buffer(std::move(object));
        }
        catch (...)
        {
            return Buffer();
        }
    }

    // The bytes are copied before the call returns, so the source may be released afterwards. The
    // copy is skipped when the buffer could not be made.
    Buffer Device::makeBuffer(std::span<const std::byte> bytes, const Common::BufferDescriptor& descriptor) const noexcept
    {
        Buffer buffer = makeBuffer(bytes.size(), descriptor);
        if (buffer)
            std::memcpy(buffer.content().data(), bytes.data(), bytes.size());
        return buffer;
    }

    // The settings are converted once here; later changes to the descriptor do not reach the
    // sampler.
    Sampler Device::makeSampler(const Common::SamplerDescriptor& descriptor) const noexcept
    {
        if (!held)
            return Sampler();
        try
        {
            auto object = std::make_shared<Detail::SamplerObject>();
            object->settings = toSamplerSettings(descriptor);
            return Sampler(std::move(object));
        }
        catch (...)
        {
            return Sampler();
        }
    }

    Texture Device::makeTexture(const Common::TextureDescriptor& descriptor) const noexcept
    {
        return makeTextureOf(descriptor, true);
    }

    // For callers that will write the whole texture before reading it: the contents start out
    // unspecified, which spares the cost of clearing them.
    Texture Device::makeTextureForOverwrite(const Common::TextureDescriptor& descriptor) const noexcept
    {
        return makeTextureOf(descriptor, false);
    }

    // The common path of makeTexture and makeTextureForOverwrite, which differ only in how the
    // memory is allocated.
    Texture Device::makeTextureOf(const Common::TextureDescriptor& descriptor, bool zeroed) const noexcept
    {
        if (!held)
            return Texture();
        try
        {
            Detail::TextureLayout layout = Detail::makeLayout(toTextureDescription(descriptor));
            // A null format marks a layout that could not be formed. Both tests come before the
            // allocation, so an oversized request is turned down without claiming memory.
            if (layout.format == nullptr || !withinLimits(held->limits, layout))
                return Texture();
            auto object = std::make_shared<Detail::TextureObject>();
            // A memoryless texture still gets its layout and label but no storage, so code using
            // the texture has to allow for absent data.
            if (!isMemoryless(layout.description.resourceOptions))
            {
                auto memory = zeroed ? Detail::Allocation::make(layout.totalBytes)
                                     : Detail::Allocation::makeForOverwrite(layout.totalBytes);
                if (!memory)
                    return Texture();
                // The pointer is read before the allocation is moved into storage, since memory is
                // null afterwards.
                object->data = memory->data();
                object->storage = std::move(memory);
            }
            // Moved only now because the storage mode and the byte count were still needed from it
            // above.
            object->layout = std::move(layout);
            object->shared = descriptor.shared;
            object->label.set(descriptor.label);
            return Texture(std::move(object));
        }
        catch (...)
        {
            return Texture();
        }
    }

    // Makes a texture that views the buffer's memory from offset onwards. Nothing is copied, so a
    // write through one is visible through the other.
    Texture Device::makeTexture(const Buffer& buffer, const Common::TextureDescriptor& descriptor, std::uint64_t offset,
                                std::uint64_t bytesPerRow) const noexcept
    {
        if (!held || !buffer)
            return Texture();
        try
        {
            const TextureDescription description = toTextureDescription(descriptor);
            const std::uint64_t alignment = minimumLinearTextureAlignment(descriptor.pixelFormat);
            // Only a single 2D image or a one-dimensional kind can be laid over a buffer; 2D
            // arrays, cubes, 3D and multisampled kinds are refused.
            const bool planar = description.kind == TextureKind::TwoDimensional || isOneDimensional(description.kind);
            // Offset and row stride must both be multiples of the alignment, so 512 is accepted
            // and 300 is not. A stride of 0 would pass the remainder test, hence its own check.
            // Memoryless textures are refused because the buffer does supply memory.
            if (!planar || bytesPerRow == 0 || bytesPerRow % alignment != 0 || offset % alignment != 0 ||
                isMemoryless(description.resourceOptions))
                return Texture();
            Detail::TextureLayout layout = Detail::makeLayout(description, bytesPerRow);
            const std::span<std::byte> bytes = buffer.content();
            // The offset is compared with the size first, so the subtraction that follows cannot
            // wrap around. For a buffer of 65536 bytes and an offset of 256, 65280 bytes remain,
            // and a layout needing 65536 is refused.
            if (layout.format == nullptr || !withinLimits(held->limits, layout) || offset > bytes.size() ||
                layout.totalBytes > bytes.size() - offset)
                return Texture();
            auto object = std::make_shared<Detail::TextureObject>();
            object->layout = std::move(layout);
            object->data = bytes.data() + offset;
            // Holding the buffer object as storage keeps the viewed memory alive even after the
            // caller drops its own buffer handle.
            object->storage = buffer.shared();
            object->buffer = buffer.shared();
            object->shared = descriptor.shared;
            object->label.set(descriptor.label);
            return Texture(std::move(object));
        }
        catch (...)
        {
            return Texture();
        }
    }

    // The heap's memory is allocated here in full; textures placed in it later can be sized with
    // heapTextureSizeAndAlign.
    Heap Device::makeHeap(std::uint64_t size, const Common::BufferDescriptor& descriptor) const noexcept
    {
        if (!held)
            return Heap();
        return heapOver(Detail::Allocation::make(size), descriptor);
    }

    // Differs from makeHeap only in the allocation, which receives a reserve besides the starting
    // size.
    Heap Device::makeGrowableHeap(std::uint64_t size, std::uint64_t reserve,
                                  const Common::BufferDescriptor& descriptor) const noexcept
    {
        if (!held)
            return Heap();
        return heapOver(Detail::Allocation::makeGrowable(size, reserve), descriptor);
    }

    // Needs no live device and does not consult its limits, so a size returned here does not
    // promise that makeTexture would accept the descriptor. A format that yields no layout gives a
    // default result.
    SizeAndAlign Device::heapTextureSizeAndAlign(const Common::TextureDescriptor& descriptor) const noexcept
    {
        try
        {
            const Detail::TextureLayout layout = Detail::makeLayout(toTextureDescription(descriptor));
            if (layout.format == nullptr)
                return {};
            // Rounds up to a multiple of the alignment, so consecutive textures can be placed end
            // to end. If the alignment were 256, 1000 bytes would become (1000 + 255) / 256 = 4
            // units, or 1024 bytes, while 1024 would stay 1024.
            const std::uint64_t size =
                (layout.totalBytes + heapTextureAlignment - 1) / heapTextureAlignment * heapTextureAlignment;
            return {size, heapTextureAlignment};
        }
        catch (...)
        {
            return {};
        }
    }

    // Each call makes a new library object; unlike the default device, it is not shared between
    // callers.
    Library Device::makeDefaultLibrary() const noexcept
    {
        if (!held)
            return Library();
        try
        {
            return Library(std::make_shared<Detail::LibraryObject>());
        }
        catch (...)
        {
            return Library();
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
