#pragma once

// A texture of the software backend: slices of mipmap levels in CPU memory
// (its own, a buffer's or a heap's), and the views kernels read and write.
//
// Layout: slice after slice (a cube's six faces are slices, face-major per
// array element); inside a slice, level after level, each level starting at
// a multiple of 64 bytes; inside a level, planes of rows of texels. Rows are
// packed (row pitch = width x texel bytes) except for textures made on a
// buffer, whose row pitch the caller gives.
//
// Memoryless textures (resource option 3) have a description but no memory:
// they live only in tile scratch of render passes, and views of them are
// empty.

#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/gpu/software/Label.hpp"
#include "TarvoCore/gpu/software/Texel.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Image::Container
{
    class StorageVariant;
} // namespace TarvoCore::Foundation::Image::Container

namespace TarvoCore::Foundation::GPU::Software
{
    /// One level of one slice, as kernels address it. A default view is
    /// empty (no data).
    struct TextureView
    {
        std::byte* data = nullptr;
        const FormatRow* format = nullptr;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 0;
        std::uint64_t rowPitch = 0;
        std::uint64_t planePitch = 0;

        [[nodiscard]] explicit operator bool() const noexcept { return data != nullptr; }

        /// The texel at (x, y, z); no range check.
        [[nodiscard]] std::byte* texel(std::uint32_t x, std::uint32_t y, std::uint32_t z = 0) const noexcept
        {
            return data + z * planePitch + y * rowPitch + std::uint64_t{x} * format->bytesPerTexel;
        }
        [[nodiscard]] Float4 read(std::uint32_t x, std::uint32_t y, std::uint32_t z = 0) const noexcept
        {
            return readFloat(*format, texel(x, y, z));
        }
        /// The first channel of the texel at (x, y, z): read(x, y, z).r.
        [[nodiscard]] float readFirst(std::uint32_t x, std::uint32_t y, std::uint32_t z = 0) const noexcept
        {
            return Software::readFirst(*format, texel(x, y, z));
        }
        void write(std::uint32_t x, std::uint32_t y, const Float4& value) const noexcept
        {
            writeFloat(*format, texel(x, y, 0), value);
        }
        void write(std::uint32_t x, std::uint32_t y, std::uint32_t z, const Float4& value) const noexcept
        {
            writeFloat(*format, texel(x, y, z), value);
        }
    };

    /// A region of a level: origin and size in texels.
    struct TextureRegion
    {
        std::array<std::uint32_t, 3> origin{};
        std::array<std::uint32_t, 3> size{};
    };

    namespace Detail
    {
        struct LevelLayout
        {
            std::uint32_t width = 0;
            std::uint32_t height = 0;
            std::uint32_t depth = 0;
            std::uint64_t rowPitch = 0;
            std::uint64_t planePitch = 0;
            std::uint64_t offset = 0; ///< from the start of the slice
            std::uint64_t bytes = 0;
        };

        /// Where a texture's levels and slices lie; computed from its
        /// description alone.
        struct TextureLayout
        {
            TextureDescription description; ///< with defaults applied (see makeLayout)
            const FormatRow* format = nullptr;
            std::uint32_t sliceCount = 0;
            std::vector<LevelLayout> levels;
            std::uint64_t sliceBytes = 0;
            std::uint64_t totalBytes = 0;
        };

        /// The layout of a description, or an empty layout (no format) when
        /// the description cannot make a texture: invalid format, a zero
        /// extent, more levels than the extent allows, more than one sample,
        /// sizes whose bytes overflow or exceed maximumTextureBytes. A
        /// rowPitch above 0 replaces the packed pitch of level 0 (textures on
        /// buffers, which have one level). Fails only for exhausted memory.
        [[nodiscard]] TextureLayout makeLayout(const TextureDescription& description, std::uint64_t rowPitch = 0);

        /// The largest texture the device makes, in bytes (16 GiB).
        inline constexpr std::uint64_t maximumTextureBytes = std::uint64_t{16} << 30;

        struct TextureObject
        {
            TextureLayout layout;
            std::byte* data = nullptr;             ///< null for memoryless textures
            std::shared_ptr<const void> storage;   ///< keeps the memory alive (own, buffer or heap)
            std::shared_ptr<BufferObject> buffer;  ///< the buffer the texture was made on
            bool shared = false;
            Label label;

            [[nodiscard]] TextureView view(std::uint32_t slice, std::uint32_t level) const noexcept;
        };
    } // namespace Detail

    class Texture : public Wrapper<Detail::TextureObject>
    {
    public:
        using Wrapper::Wrapper;

        /// Width, height and depth of level 0; zeros for the empty handle.
        [[nodiscard]] std::array<std::int32_t, 3> size() const noexcept;
        /// The buffer the texture was made on; empty for ordinary textures.
        [[nodiscard]] Buffer buffer() const noexcept;
        [[nodiscard]] std::string label() const;
        void setLabel(std::string text) const;

        [[nodiscard]] FormatCode pixelFormat() const noexcept;
        [[nodiscard]] TextureKind textureType() const noexcept;
        /// Array length (cube faces not counted) and mipmap levels; 0 for the empty handle.
        [[nodiscard]] std::uint64_t arrayLength() const noexcept;
        [[nodiscard]] std::uint64_t mipmapLevelCount() const noexcept;
        [[nodiscard]] std::uint32_t resourceOptions() const noexcept;
        [[nodiscard]] bool memoryless() const noexcept;

        /// The view of one slice (cube faces count as slices) and level; empty
        /// when out of range, for memoryless textures and the empty handle.
        [[nodiscard]] TextureView view(std::uint32_t slice = 0, std::uint32_t level = 0) const noexcept;

        /// Copies texels from the processor into a region of one level and
        /// slice. Rows of the source are bytesPerRow apart (0: packed; one-
        /// dimensional kinds ignore it), planes bytesPerImage apart (0:
        /// packed). Returns false, copying nothing, when the region, level or
        /// slice is out of range or the texture has no memory.
        bool replaceRegion(const TextureRegion& region, std::uint32_t level, std::uint32_t slice, const void* bytes,
                           std::uint64_t bytesPerRow, std::uint64_t bytesPerImage) const noexcept;

        /// Copies a region of one level and slice to the processor, laid out
        /// as replaceRegion reads it. Returns false, copying nothing, on the
        /// same conditions.
        bool getBytes(void* bytes, std::uint64_t bytesPerRow, std::uint64_t bytesPerImage, const TextureRegion& region,
                      std::uint32_t level, std::uint32_t slice) const noexcept;

        /// A new image of the texture's format and size holding level 0 of
        /// slice 0 (see ImageUpload.hpp); the default storage (kind 0, every
        /// field zero) for the empty handle. The caller makes sure no
        /// committed, unfinished command buffer may still write the texture;
        /// with the read-back check on, one that may is logged. Throws
        /// Debug::Exception when the format has no image storage (no row in
        /// the format table) or the size passes the storage byte cap, and
        /// std::bad_alloc when memory runs out.
        [[nodiscard]] Image::Container::StorageVariant makeImageStorage() const;
    };
} // namespace TarvoCore::Foundation::GPU::Software
