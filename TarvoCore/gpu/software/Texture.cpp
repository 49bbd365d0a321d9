/*
 * Plans how texels lie in memory, then turns slice, level and region requests into addresses
 * inside that plan. makeLayout checks a description and computes pitches, offsets and totals;
 * TextureObject::view reads those numbers to build a TextureView, and replaceRegion and getBytes
 * copy rows through such a view. The Texture getters read the shared object behind the handle and
 * fall back to a fixed value when the handle is empty. No texel memory is allocated here: whoever
 * fills a TextureObject supplies data that covers totalBytes, or null.
 */
#include "TarvoCore/gpu/software/Texture.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        namespace
        {
            /// a * b, or false on overflow.
            [[nodiscard]] bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& result) noexcept
            {
                return !__builtin_mul_overflow(a, b, &result);
            }

            [[nodiscard]] std::uint64_t alignUp(std::uint64_t value) noexcept
            {
                // The mask works only for a power of two. With an alignment of 64, 100 becomes 163
                // and is cut to 128, while 128 stays 128.
                return (value + allocationAlignment - 1) & ~std::uint64_t{allocationAlignment - 1};
            }
        } // namespace

        TextureLayout makeLayout(const TextureDescription& description, std::uint64_t rowPitch)
        {
            // Its format stays null until the last check has passed, which is what marks a failed
            // layout.
            TextureLayout layout;
            const FormatRow* format = formatRow(description.format);
            if (format == nullptr)
                return layout;

            TextureDescription d = description;
            if (d.mipmapLevelCount == 0)
                d.mipmapLevelCount = 1;
            if (d.sampleCount == 0)
                d.sampleCount = 1;
            // Kinds that are not arrays ignore the requested length, so it cannot multiply their
            // slices.
            if (d.arrayLength == 0 || !isArray(d.kind))
                d.arrayLength = 1;
            if (isOneDimensional(d.kind))
                d.height = 1;
            if (d.kind != TextureKind::ThreeDimensional)
                d.depth = 1;
            // Cube faces are square, so the given height is ignored. This comes before the checks
            // below because they must see the final extents.
            if (isCube(d.kind))
                d.height = d.width;
            if (d.width == 0 || d.height == 0 || d.depth == 0 || d.sampleCount != 1)
                return layout;
            // A full chain halves the longest side down to 1: for 256 x 64, bit_width(256) is 9,
            // so nine levels pass and a tenth is refused. The limit never exceeds 32, which keeps
            // the shifts in the loop below the width of a 32-bit extent.
            const std::uint32_t largest = std::max({d.width, d.height, d.depth});
            const std::uint64_t levelLimit = static_cast<std::uint64_t>(std::bit_width(largest));
            if (d.mipmapLevelCount > levelLimit)
                return layout;
            if (d.kind == TextureKind::TextureBuffer && d.mipmapLevelCount != 1)
                return layout;
            // A caller's pitch describes a single level, and one shorter than the packed row would
            // make rows overlap.
            if (rowPitch != 0 && (d.mipmapLevelCount != 1 || rowPitch < std::uint64_t{d.width} * format->bytesPerTexel))
                return layout;

            std::uint64_t sliceCount = d.arrayLength;
            if (isCube(d.kind) && !multiply(sliceCount, 6, sliceCount))
                return layout;
            // The count is narrowed to 32 bits when it is stored below.
            if (sliceCount > std::numeric_limits<std::uint32_t>::max())
                return layout;

            layout.levels.reserve(static_cast<std::size_t>(d.mipmapLevelCount));
            std::uint64_t offset = 0;
            // For 4 x 4 texels of 4 bytes and three levels, with 64-byte alignment, level 0 takes
            // bytes 0 to 63, level 1 (16 bytes) starts at 64, level 2 (4 bytes) at 128, and the
            // slice ends at 192.
            for (std::uint64_t level = 0; level < d.mipmapLevelCount; ++level)
            {
                LevelLayout entry;
                // A shorter side runs out first: 8 x 2 at level 2 shifts to 2 x 0, which is raised
                // to 2 x 1.
                entry.width = std::max<std::uint32_t>(d.width >> level, 1);
                entry.height = std::max<std::uint32_t>(d.height >> level, 1);
                entry.depth = std::max<std::uint32_t>(d.depth >> level, 1);
                entry.rowPitch = level == 0 && rowPitch != 0 ? rowPitch : std::uint64_t{entry.width} * format->bytesPerTexel;
                // From here on levels may be partly filled, so a failure returns a fresh layout
                // instead of this one.
                if (!multiply(entry.rowPitch, entry.height, entry.planePitch) ||
                    !multiply(entry.planePitch, entry.depth, entry.bytes))
                    return {};
                entry.offset = offset;
                offset = alignUp(offset + entry.bytes);
                if (offset > maximumTextureBytes)
                    return {};
                layout.levels.push_back(entry);
            }
            // The offset was rounded up after the last level too, so it doubles as the stride that
            // keeps every slice aligned relative to the first.
            std::uint64_t total = 0;
            if (!multiply(offset, sliceCount, total) || total > maximumTextureBytes)
                return {};
            layout.description = d;
            layout.format = format;
            layout.sliceCount = static_cast<std::uint32_t>(sliceCount);
            layout.sliceBytes = offset;
            layout.totalBytes = total;
            return layout;
        }

        TextureView TextureObject::view(std::uint32_t slice, std::uint32_t level) const noexcept
        {
            if (data == nullptr || slice >= layout.sliceCount || level >= layout.levels.size())
                return {};
            const LevelLayout& entry = layout.levels[level];
            TextureView result;
            // With 192-byte slices and level 1 at offset 64, slice 1 level 1 starts at byte 256.
            // The view keeps a bare pointer and no reference, so it must not outlive the storage.
            result.data = data + slice * layout.sliceBytes + entry.offset;
            result.format = layout.format;
            result.width = entry.width;
            result.height = entry.height;
            result.depth = entry.depth;
            result.rowPitch = entry.rowPitch;
            result.planePitch = entry.planePitch;
            return result;
        }
    } // namespace Detail

    std::array<std::int32_t, 3> Texture::size() const noexcept
    {
        if (!held)
            return {0, 0, 0};
        const TextureDescription& d = held->layout.description;
        return {static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height),
                static_cast<std::int32_t>(d.depth)};
    }

    Buffer Texture::buffer() const noexcept
    {
        return held ? Buffer(held->buffer) : Buffer();
    }

    std::string Texture::label() const
    {
        return held ? held->label.get() : std::string();
    }

    // Can be const because only the shared object changes; all copies of the handle see the new
    // label. The empty handle drops the text.
    void Texture::setLabel(std::string text) const
    {
        if (held)
            held->label.set(std::move(text));
    }

    FormatCode Texture::pixelFormat() const noexcept
    {
        return held ? held->layout.description.format : FormatCode::Invalid;
    }

    // The empty handle reports TwoDimensional, so the kind alone does not reveal it.
    TextureKind Texture::textureType() const noexcept
    {
        return held ? held->layout.description.kind : TextureKind::TwoDimensional;
    }

    std::uint64_t Texture::arrayLength() const noexcept
    {
        return held ? held->layout.description.arrayLength : 0;
    }

    std::uint64_t Texture::mipmapLevelCount() const noexcept
    {
        return held ? held->layout.levels.size() : 0;
    }

    std::uint32_t Texture::resourceOptions() const noexcept
    {
        return held ? held->layout.description.resourceOptions : 0;
    }

    // False for the empty handle, although its views are empty as well.
    bool Texture::memoryless() const noexcept
    {
        return held && held->data == nullptr;
    }

    TextureView Texture::view(std::uint32_t slice, std::uint32_t level) const noexcept
    {
        return held ? held->view(slice, level) : TextureView();
    }

    namespace
    {
        /// The view and its per-row byte count when the region lies inside
        /// it; an empty view otherwise.
        [[nodiscard]] TextureView regionView(const Texture& texture, const TextureRegion& region, std::uint32_t level,
                                             std::uint32_t slice) noexcept
        {
            const TextureView view = texture.view(slice, level);
            if (!view)
                return {};
            const std::uint64_t extent[3] = {view.width, view.height, view.depth};
            // Summing in 64 bits makes origin 4294967295 with size 1 give 4294967296, which is
            // refused, instead of wrapping to 0.
            for (int axis = 0; axis < 3; ++axis)
                if (std::uint64_t{region.origin[axis]} + region.size[axis] > extent[axis])
                    return {};
            return view;
        }

        // Needs a region already accepted by regionView, since texel checks no range.
        template <bool upload>
        void copyRegion(const TextureView& view, const TextureRegion& region, std::byte* bytes,
                        std::uint64_t bytesPerRow, std::uint64_t bytesPerImage, bool oneDimensional) noexcept
        {
            const std::uint64_t rowBytes = std::uint64_t{region.size[0]} * view.format->bytesPerTexel;
            const std::uint64_t sourceRow = oneDimensional || bytesPerRow == 0 ? rowBytes : bytesPerRow;
            // A 3 x 2 region of 4-byte texels with bytesPerRow 16 copies 12 bytes per row, puts
            // row 1 at byte 16 and the next plane at 32.
            const std::uint64_t sourcePlane = bytesPerImage == 0 ? sourceRow * region.size[1] : bytesPerImage;
            for (std::uint32_t z = 0; z < region.size[2]; ++z)
                for (std::uint32_t y = 0; y < region.size[1]; ++y)
                {
                    std::byte* texels = view.texel(region.origin[0], region.origin[1] + y, region.origin[2] + z);
                    std::byte* outside = bytes + z * sourcePlane + y * sourceRow;
                    if constexpr (upload)
                        std::memcpy(texels, outside, static_cast<std::size_t>(rowBytes));
                    else
                        std::memcpy(outside, texels, static_cast<std::size_t>(rowBytes));
                }
        }
    } // namespace

    // A region with size 0 on any axis can pass the range check, copies nothing and still returns
    // true, so unused axes need size 1.
    bool Texture::replaceRegion(const TextureRegion& region, std::uint32_t level, std::uint32_t slice,
                                const void* bytes, std::uint64_t bytesPerRow, std::uint64_t bytesPerImage) const noexcept
    {
        const TextureView view = regionView(*this, region, level, slice);
        if (!view || bytes == nullptr)
            return false;
        // The cast only fits the pointer type shared by both directions; an upload never writes
        // through it.
        copyRegion<true>(view, region, static_cast<std::byte*>(const_cast<void*>(bytes)), bytesPerRow, bytesPerImage,
                         isOneDimensional(textureType()));
        return true;
    }

    bool Texture::getBytes(void* bytes, std::uint64_t bytesPerRow, std::uint64_t bytesPerImage,
                           const TextureRegion& region, std::uint32_t level, std::uint32_t slice) const noexcept
    {
        const TextureView view = regionView(*this, region, level, slice);
        if (!view || bytes == nullptr)
            return false;
        copyRegion<false>(view, region, static_cast<std::byte*>(bytes), bytesPerRow, bytesPerImage,
                          isOneDimensional(textureType()));
        return true;
    }
} // namespace TarvoCore::Foundation::GPU::Software
