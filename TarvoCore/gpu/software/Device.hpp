#pragma once

// The device of the software backend: one per process, its address the
// device identity. It makes every resource and pipeline from the
// backend-neutral descriptors. Making never throws: a failure gives an empty
// handle (pipelines and functions also log why through Debug::Error).
//
// GPU families: the device answers yes for Apple3 to Apple8, Mac2, Common1
// to Common3 and Metal3, no for Apple1, Apple2 and Apple9 (programmable
// blending, which the compositing needs, is native here). The five texture
// limits are the largest of the family limits table over the supported
// families: 16384 (1D, 2D, cube) and 2048 (3D, array length).

#include "TarvoCore/gpu/common/BufferDescriptor.hpp"
#include "TarvoCore/gpu/common/CommandDescriptors.hpp"
#include "TarvoCore/gpu/common/PipelineDescriptors.hpp"
#include "TarvoCore/gpu/common/SamplerDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/Heap.hpp"
#include "TarvoCore/gpu/software/Pipeline.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Image::Container
{
    class StorageVariant;
} // namespace TarvoCore::Foundation::Image::Container

namespace TarvoCore::Foundation::GPU::Software
{
    struct Backend;
    class CommandQueue;

    enum class GPUFamily : std::uint32_t
    {
        Apple1 = 1001,
        Apple2 = 1002,
        Apple3 = 1003,
        Apple4 = 1004,
        Apple5 = 1005,
        Apple6 = 1006,
        Apple7 = 1007,
        Apple8 = 1008,
        Apple9 = 1009,
        Mac2 = 2002,
        Common1 = 3001,
        Common2 = 3002,
        Common3 = 3003,
        Metal3 = 5001,
    };

    /// The five texture limits, in the order maximum 1D width, 2D width and
    /// height, cube width and height, 3D extent, array length.
    struct TextureLimits
    {
        std::uint64_t maximumTexture1DWidth = 0;
        std::uint64_t maximumTexture2DSize = 0;
        std::uint64_t maximumTextureCubeSize = 0;
        std::uint64_t maximumTexture3DExtent = 0;
        std::uint64_t maximumTextureArrayLength = 0;

        [[nodiscard]] friend bool operator==(const TextureLimits&, const TextureLimits&) noexcept = default;
    };

    /// The limits of a family set by the family limits table: for each of its
    /// 13 rows the device supports, each limit raised to the row's.
    [[nodiscard]] TextureLimits limitsOfFamilies(std::span<const GPUFamily> families) noexcept;

    /// The families of the software device, in the report's order.
    [[nodiscard]] std::span<const GPUFamily> softwareFamilies() noexcept;

    namespace Detail
    {
        struct DeviceObject
        {
            std::string name;
            std::vector<GPUFamily> families;
            TextureLimits limits;
            std::atomic<bool> maximiseConcurrentCompilation{false};
        };
    } // namespace Detail

    class Device : public Wrapper<Detail::DeviceObject>
    {
    public:
        using Wrapper::Wrapper;

        /// A device with another family set, for tests of the family rules.
        /// It makes resources like the process-wide device. Never throws.
        [[nodiscard]] static Device withFamilies(std::span<const GPUFamily> families) noexcept;

        [[nodiscard]] bool supportsFamily(GPUFamily family) const noexcept;
        [[nodiscard]] bool supportsFamily(std::uint32_t family) const noexcept;
        [[nodiscard]] std::span<const GPUFamily> families() const noexcept;
        [[nodiscard]] TextureLimits limits() const noexcept;
        [[nodiscard]] std::string name() const;

        /// Three quarters of the physical memory, in bytes; 0 for the empty handle.
        [[nodiscard]] std::uint64_t recommendedMaxWorkingSetSize() const noexcept;

        [[nodiscard]] bool shouldMaximiseConcurrentCompilation() const noexcept;
        void setShouldMaximiseConcurrentCompilation(bool value) const noexcept;

        /// The alignment of rows of textures on buffers: 256 bytes for every format.
        [[nodiscard]] std::uint64_t minimumLinearTextureAlignment(const Common::PixelFormat& format) const noexcept;

        /// A zero-filled buffer; empty for size 0 or exhausted memory.
        [[nodiscard]] Buffer makeBuffer(std::uint64_t size, const Common::BufferDescriptor& descriptor) const noexcept;
        /// A buffer holding a copy of the bytes; empty for no bytes.
        [[nodiscard]] Buffer makeBuffer(std::span<const std::byte> bytes,
                                        const Common::BufferDescriptor& descriptor) const noexcept;

        [[nodiscard]] Sampler makeSampler(const Common::SamplerDescriptor& descriptor) const noexcept;

        /// A zero-filled texture (memoryless ones get no memory at all);
        /// empty when the format has no row, an extent is 0, the size passes
        /// the device's limits or the byte cap, or memory is exhausted.
        [[nodiscard]] Texture makeTexture(const Common::TextureDescriptor& descriptor) const noexcept;

        /// A texture as makeTexture(descriptor) makes, but its texels are
        /// unspecified rather than zero (a reused block is not cleared, a
        /// fresh one's pages are not touched): only for a texture every texel
        /// of which is written before any is read, or never read at all.
        [[nodiscard]] Texture makeTextureForOverwrite(const Common::TextureDescriptor& descriptor) const noexcept;

        /// A texture on a buffer's bytes from `offset`, rows `bytesPerRow`
        /// apart (a multiple of minimumLinearTextureAlignment); one level,
        /// one- or two-dimensional. Empty when the texture does not fit in
        /// the buffer or the conditions fail. Never throws.
        [[nodiscard]] Texture makeTexture(const Buffer& buffer, const Common::TextureDescriptor& descriptor,
                                          std::uint64_t offset, std::uint64_t bytesPerRow) const noexcept;

        /// A texture holding the image (see ImageUpload.hpp): three-dimensional
        /// when deeper than 1, else two-dimensional when taller than 1 or
        /// narrower than 2, else one-dimensional; one level, labelled from the
        /// descriptor. Empty when the image's (type, format, encoding) has no
        /// row in the format table, its pixels are not as wide as the row's
        /// texels, its fields do not describe its own pixels, or the texture
        /// cannot be made. Never throws.
        [[nodiscard]] Texture makeTexture(const Image::Container::StorageVariant& image,
                                          const Common::TextureStorageDescriptor& descriptor) const noexcept;
        /// A one-dimensional array (first image shorter than 2 and at least 2
        /// wide) or two-dimensional array texture with image i in slice i.
        /// Empty for an empty list, images whose properties differ from the
        /// first's, images deeper than 1, or on the single-image conditions.
        /// Never throws.
        [[nodiscard]] Texture makeTexture(std::span<const Image::Container::StorageVariant> images,
                                          const Common::TextureStorageDescriptor& descriptor) const noexcept;

        [[nodiscard]] Heap makeHeap(std::uint64_t size, const Common::BufferDescriptor& descriptor) const noexcept;
        /// A heap of `size` bytes that Heap::grow extends in place up to
        /// `reserve` bytes (in whole 2 MiB pages, at least the size); address
        /// space alone is reserved, no memory. Where
        /// no address space can be reserved, an ordinary heap (grow refuses).
        /// Empty on the conditions of makeHeap. Never throws.
        [[nodiscard]] Heap makeGrowableHeap(std::uint64_t size, std::uint64_t reserve,
                                            const Common::BufferDescriptor& descriptor) const noexcept;
        /// Bytes and alignment of a texture of the descriptor in a heap; both
        /// 0 when the descriptor makes no texture. Depends on the descriptor only.
        [[nodiscard]] SizeAndAlign heapTextureSizeAndAlign(const Common::TextureDescriptor& descriptor) const noexcept;

        [[nodiscard]] Library makeDefaultLibrary() const noexcept;

        [[nodiscard]] RenderPipeline makeRenderPipeline(
            const Common::RenderPipelineDescriptor<Backend>& descriptor) const noexcept;
        [[nodiscard]] RenderPipeline makeRenderPipeline(
            const Common::MeshRenderPipelineDescriptor<Backend>& descriptor) const noexcept;
        [[nodiscard]] ComputePipeline makeComputePipeline(
            const Common::ComputePipelineDescriptor<Backend>& descriptor) const noexcept;

        /// A queue; defined with the command objects. Never throws.
        [[nodiscard]] CommandQueue makeCommandQueue(const Common::CommandQueueDescriptor& descriptor) const noexcept;

    private:
        [[nodiscard]] Texture makeTextureOf(const Common::TextureDescriptor& descriptor, bool zeroed) const noexcept;
    };

    /// The process-wide device, made on first use. Never throws; when even
    /// that fails for want of memory, the handle is empty and
    /// "Failed to create default metal device." is logged as critical.
    [[nodiscard]] Device makeDevice() noexcept;
} // namespace TarvoCore::Foundation::GPU::Software

/// Devices key caches (the render context's, for one): by identity.
template <>
struct std::hash<TarvoCore::Foundation::GPU::Software::Device>
{
    [[nodiscard]] std::size_t operator()(const TarvoCore::Foundation::GPU::Software::Device& device) const noexcept
    {
        return std::hash<const void*>{}(device.object());
    }
};
