#pragma once

// What a compute kernel sees: one call per threadgroup, with the group's
// position and size, the bindings snapshotted when the dispatch was encoded,
// and scratch threadgroup memory. The kernel runs all the group's threads as
// inner loops, contiguous in x; a barrier is simply the sequence between two
// loops. Every group writes only its own outputs, so results do not depend on
// how many workers run the groups.
//
//   void fill(const Software::ThreadgroupCall& call)
//   {
//       const auto& value = call.bytes<float>(0);
//       const Software::TextureView target = call.textureView(1);
//       call.forEachRow([&](std::uint32_t y, std::uint32_t z, std::uint32_t x0, std::uint32_t count) {
//           for (std::uint32_t x = x0; x < x0 + count; ++x)   // vectorises
//               target.write(x, y, {value, 0, 0, 1});
//       });
//   }
//
// Reading an index nothing is bound to throws KernelFault; so does anything
// the kernel throws itself: the command buffer then ends with status 5.

#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    struct UInt3
    {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t z = 0;

        [[nodiscard]] std::uint64_t product() const noexcept
        {
            return std::uint64_t{x} * std::uint64_t{y} * std::uint64_t{z};
        }
        [[nodiscard]] friend constexpr bool operator==(const UInt3&, const UInt3&) noexcept = default;
    };

    /// A fault of a kernel: an unbound index, a binding too small, a bad grid.
    class KernelFault : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Binding slots of the compute argument tables.
    inline constexpr std::size_t bufferBindingCount = 31;
    inline constexpr std::size_t textureBindingCount = 31;
    inline constexpr std::size_t samplerBindingCount = 16;
    inline constexpr std::size_t threadgroupMemoryBindingCount = 31;

    namespace Detail
    {
        /// One buffer slot: a buffer at an offset, or bytes copied when set.
        struct BufferBinding
        {
            std::shared_ptr<BufferObject> buffer;
            std::uint64_t offset = 0;
            std::shared_ptr<const std::vector<std::byte>> bytes;

            [[nodiscard]] bool bound() const noexcept { return buffer || bytes; }
        };

        /// The argument tables of a compute encoder at one dispatch.
        struct ComputeBindings
        {
            std::array<BufferBinding, bufferBindingCount> buffers;
            std::array<std::shared_ptr<TextureObject>, textureBindingCount> textures;
            std::array<std::shared_ptr<SamplerObject>, samplerBindingCount> samplers;
            std::array<std::uint32_t, threadgroupMemoryBindingCount> threadgroupMemoryLengths{};
        };
    } // namespace Detail

    class ThreadgroupCall
    {
    public:
        ThreadgroupCall(const Detail::FunctionObject& function, const Detail::ComputeBindings& bindings,
                        std::span<std::byte> threadgroupMemory) noexcept
            : functionObject(function), bindings(bindings), scratch(threadgroupMemory)
        {
        }

        UInt3 groupPosition;         ///< of this group in the grid of groups
        UInt3 groupSize;             ///< threads of this group (smaller at the grid's far edges)
        UInt3 threadsPerThreadgroup; ///< the dispatch's group size
        UInt3 threadsPerGrid;        ///< the dispatch's grid of threads
        UInt3 threadgroupsPerGrid;

        /// The grid position of the group's first thread.
        [[nodiscard]] UInt3 origin() const noexcept
        {
            return {groupPosition.x * threadsPerThreadgroup.x, groupPosition.y * threadsPerThreadgroup.y,
                    groupPosition.z * threadsPerThreadgroup.z};
        }

        /// The function being run: its name, constants and specialisation state.
        [[nodiscard]] const Detail::FunctionObject& function() const noexcept { return functionObject; }

        /// The bytes bound at a buffer index: a buffer from its offset, or the
        /// bytes set inline. Throws KernelFault when nothing is bound.
        [[nodiscard]] std::span<std::byte> buffer(std::size_t index) const;

        /// The bound bytes as an array of T, at least `count` long. Throws
        /// KernelFault when unbound or too short.
        template <typename T>
        [[nodiscard]] T* bufferAs(std::size_t index, std::size_t count = 1) const
        {
            const std::span<std::byte> bytes = buffer(index);
            if (bytes.size() / sizeof(T) < count)
                throw KernelFault(tooShort(index, count * sizeof(T), bytes.size()));
            return reinterpret_cast<T*>(bytes.data());
        }

        /// One argument record at an index. Throws KernelFault when unbound or too short.
        template <typename T>
        [[nodiscard]] const T& bytes(std::size_t index) const
        {
            return *bufferAs<const T>(index);
        }

        /// Whether something is bound at an index; never throws.
        [[nodiscard]] bool hasBuffer(std::size_t index) const noexcept
        {
            return index < bindings.buffers.size() && bindings.buffers[index].bound();
        }
        [[nodiscard]] bool hasTexture(std::size_t index) const noexcept
        {
            return index < bindings.textures.size() && bindings.textures[index] != nullptr;
        }
        [[nodiscard]] bool hasSampler(std::size_t index) const noexcept
        {
            return index < bindings.samplers.size() && bindings.samplers[index] != nullptr;
        }

        /// The texture bound at an index. Throws KernelFault when unbound.
        [[nodiscard]] Texture texture(std::size_t index) const;
        /// The texture bound at an index without taking a reference (the
        /// bindings hold it while the call runs); null when unbound. For
        /// kernels that only read it: a handle's copy is an atomic count
        /// that every worker contends on. Never throws.
        [[nodiscard]] const Detail::TextureObject* boundTexture(std::size_t index) const noexcept
        {
            return index < bindings.textures.size() ? bindings.textures[index].get() : nullptr;
        }
        /// One level of one slice of the texture at an index. Throws
        /// KernelFault when unbound or when the texture has no such view.
        [[nodiscard]] TextureView textureView(std::size_t index, std::uint32_t slice = 0, std::uint32_t level = 0) const;
        /// The sampler at an index. Throws KernelFault when unbound.
        [[nodiscard]] const SamplerSettings& sampler(std::size_t index) const;
        /// The group's scratch memory at an index, zero-filled. Throws
        /// KernelFault when no length was set there.
        [[nodiscard]] std::span<std::byte> threadgroupMemory(std::size_t index) const;

        /// Calls f(y, z, x0, count) for each row of the group's threads, in
        /// grid coordinates: the threads x0 .. x0 + count - 1 of row (y, z).
        template <typename F>
        void forEachRow(F&& f) const
        {
            const UInt3 start = origin();
            for (std::uint32_t z = 0; z < groupSize.z; ++z)
                for (std::uint32_t y = 0; y < groupSize.y; ++y)
                    f(start.y + y, start.z + z, start.x, groupSize.x);
        }

        /// Calls f(position in grid, position in group) for every thread of
        /// the group, x fastest: the adapter for per-thread code.
        template <typename F>
        void forEachThread(F&& f) const
        {
            const UInt3 start = origin();
            for (std::uint32_t z = 0; z < groupSize.z; ++z)
                for (std::uint32_t y = 0; y < groupSize.y; ++y)
                    for (std::uint32_t x = 0; x < groupSize.x; ++x)
                        f(UInt3{start.x + x, start.y + y, start.z + z}, UInt3{x, y, z});
        }

    private:
        [[nodiscard]] static std::string tooShort(std::size_t index, std::size_t needed, std::size_t bound);

        const Detail::FunctionObject& functionObject;
        const Detail::ComputeBindings& bindings;
        std::span<std::byte> scratch;
    };
} // namespace TarvoCore::Foundation::GPU::Software
