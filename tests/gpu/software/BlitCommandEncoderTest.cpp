/*
 * Records texture copies and mipmap generation on command buffers, commits them, and compares the
 * resulting texels with values worked out by hand or by a plain memcpy loop. Textures are filled
 * and read directly through their views, before the commit and after the wait, so only the blit
 * itself goes through the queue. Bad copies are not reported by the encoder call: they show up as
 * the buffer's error status once it has finished. The last test also changes the worker count,
 * which is set outside the objects it uses, and sets it again at its end.
 */
#include "TarvoCore/gpu/software/BlitCommandEncoder.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    // More than one slice selects the array type; a single slice gives a plain two-dimensional
    // texture. The tests rely on new textures being zero-filled.
    [[nodiscard]] Software::Texture make(Common::PixelFormat format, std::int32_t width, std::int32_t height,
                                         std::uint64_t levels = 1, std::uint64_t slices = 1)
    {
        return Software::makeDevice().makeTexture(TarvoCore::Tests::GPU::describeTexture(
            slices > 1 ? Common::TextureType::TwoDimensionalArray : Common::TextureType::TwoDimensional,
            {width, height, 1}, format, levels, slices, "Blit"));
    }

    constexpr Common::PixelFormat r8{Type::UInt8, Format::R, Encoding::Normalised};
    constexpr Common::PixelFormat rgba16f{Type::Half, Format::RGBA, Encoding::Normalised};

    // The status is read only after the wait, since the work may still be running when commit
    // returns. The buffer's error text is added to a failed check.
    void run(const Software::CommandBuffer& buffer, Software::CommandBufferStatus expected)
    {
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(buffer.status(), expected) << buffer.error();
    }

    // Reads only the first byte of the texel, which is the whole value for r8 but just a part of
    // it for wider formats.
    [[nodiscard]] std::uint8_t byteAt(const Software::Texture& texture, std::uint32_t x, std::uint32_t y,
                                      std::uint32_t slice = 0, std::uint32_t level = 0)
    {
        return static_cast<std::uint8_t>(*texture.view(slice, level).texel(x, y));
    }

    TEST(BlitCommandEncoderTest, CopiesRegionsBetweenSlicesAndLevels)
    {
        // With a base of 8 x 8, level 1 is 4 x 4, hence the loops up to 4 below.
        const Software::Texture source = make(r8, 8, 8, 2, 2);
        const Software::Texture destination = make(r8, 8, 8, 2, 3);
        // Each value spells its own position, row then column: 32 is the texel at x = 2, y = 3. A
        // misplaced texel can thus be recognised by its value.
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x)
                *source.view(1, 1).texel(x, y) = static_cast<std::byte>(10 * y + x);
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Blit", 4});
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
        blit.setLabel("Copy");
        EXPECT_EQ(blit.label(), "Copy");
        // Takes 2 x 3 texels at (1, 1) of slice 1, level 1, and puts them at (5, 4) of slice 2,
        // level 0. Slice comes before level in both argument pairs.
        blit.copyTexture(source, {1, 1, 0}, {2, 3, 1}, 1, 1, destination, {5, 4, 0}, 2, 0);
        blit.synchronizeResource(destination);
        blit.synchronizeTexture(destination, 2, 0);
        blit.endEncoding();
        run(buffer, Software::CommandBufferStatus::Completed);
        // The first texel copied, (1, 1), holds 11. The last, (2, 3), holds 32 and lands at (5 +
        // 1, 4 + 2) = (6, 6).
        EXPECT_EQ(byteAt(destination, 5, 4, 2), 11);
        EXPECT_EQ(byteAt(destination, 6, 6, 2), 32);
        // The neighbour left of the region and the same position in slice 1 must keep their
        // initial zero.
        EXPECT_EQ(byteAt(destination, 4, 4, 2), 0);
        EXPECT_EQ(byteAt(destination, 5, 4, 1), 0);

        // Whole textures, and a copy that reaches outside faults.
        const Software::Texture copy = make(r8, 8, 8, 2, 2);
        const Software::CommandBuffer whole = queue.makeCommandBuffer();
        const Software::BlitCommandEncoder second = whole.makeBlitCommandEncoder();
        second.copyFromTexture(source, copy);
        second.endEncoding();
        run(whole, Software::CommandBufferStatus::Completed);
        // The last texel of the last level and slice, 10 * 3 + 3 = 33: it is right only if the
        // copy went through the smaller levels and further slices too.
        EXPECT_EQ(byteAt(copy, 3, 3, 1, 1), 33);

        const Software::CommandBuffer outside = queue.makeCommandBuffer();
        const Software::BlitCommandEncoder third = outside.makeBlitCommandEncoder();
        // Level 1 of the source is 4 texels wide, so a width of 5 overruns it, although the 8 wide
        // destination has room. The bounds must be taken from the level, not from the base size.
        third.copyTexture(source, {0, 0, 0}, {5, 1, 1}, 0, 1, destination, {0, 0, 0}, 0, 0);
        third.endEncoding();
        run(outside, Software::CommandBufferStatus::Error);
        EXPECT_NE(outside.error().find("A texture copy reaches outside its texture."), std::string::npos);

        const Software::CommandBuffer mismatch = queue.makeCommandBuffer();
        const Software::BlitCommandEncoder fourth = mismatch.makeBlitCommandEncoder();
        // Size, levels and slices agree here, so the format is the only reason left for the copy
        // to fail.
        fourth.copyFromTexture(source, make(rgba16f, 8, 8, 2, 2));
        fourth.endEncoding();
        run(mismatch, Software::CommandBufferStatus::Error);
    }

    TEST(BlitCommandEncoderTest, MipmapsAreBoxFilteredInTheFormat)
    {
        // The rows are 10, 21, 200 and 30, 40, 255. The third column lies outside the only 2 x 2
        // box, and its large values would visibly raise the result if they were mixed in.
        const Software::Texture bytes = make(r8, 3, 2, 2);
        const std::uint8_t level0[] = {10, 21, 200, 30, 40, 255};
        for (int i = 0; i < 6; ++i)
            *bytes.view().texel(i % 3, i / 3) = static_cast<std::byte>(level0[i]);
        const Software::Texture halves = make(rgba16f, 2, 2, 2);
        halves.view().write(0, 0, {1.0f, 0.0f, 0.5f, 1.0f});
        halves.view().write(1, 0, {0.0f, 0.0f, 0.5f, 1.0f});
        halves.view().write(0, 1, {0.0f, 1.0f, 0.5f, 1.0f});
        halves.view().write(1, 1, {0.0f, 0.0f, 0.25f, 0.0f});
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Blit", 4});
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
        blit.generateMipmaps(bytes);
        blit.generateMipmaps(halves);
        blit.endEncoding();
        run(buffer, Software::CommandBufferStatus::Completed);
        // Level 1 of 3 x 2 is 1 x 1: the 2 x 2 box at the origin, rounded half up.
        EXPECT_EQ(byteAt(bytes, 0, 0, 0, 1), (10 + 21 + 30 + 40 + 2) / 4);
        // Each channel is the mean of four texels; the third is (0.5 + 0.5 + 0.5 + 0.25) / 4 =
        // 0.4375. All four means are exact in half precision, so they can be compared without a
        // tolerance.
        EXPECT_EQ(halves.view(0, 1).read(0, 0), (Software::Float4{0.25f, 0.25f, 0.4375f, 0.75f}));
    }
    // Copies the texels as one contiguous range from the first one, which is right only while rows
    // follow each other without padding.
    [[nodiscard]] std::vector<std::byte> bytesOf(const Software::Texture& texture)
    {
        const Software::TextureView view = texture.view();
        const std::size_t count = std::size_t{view.width} * view.height * view.format->bytesPerTexel;
        return {view.texel(0, 0), view.texel(0, 0) + count};
    }

    /// Copies of several MiB go by bands on the workers; every worker count
    /// gives the bytes the row-by-row copy gives, and copies within one
    /// texture whose rows overlap keep the row-by-row order.
    TEST(BlitCommandEncoderTest, LargeCopiesByBandsMatchTheRowByRowCopy)
    {
        // At 8 bytes a texel, the 1090 x 690 region copied below is 6,016,800 bytes.
        constexpr std::int32_t width = 1100;
        constexpr std::int32_t height = 700;
        const Software::Texture source = make(rgba16f, width, height);
        {
            const Software::TextureView view = source.view();
            // Position and byte index all enter the value, so a copy that is off by one texel, row
            // or byte gives different bytes.
            for (std::uint32_t y = 0; y < view.height; ++y)
                for (std::uint32_t x = 0; x < view.width; ++x)
                    for (std::uint32_t b = 0; b < 8; ++b)
                        view.texel(x, y)[b] = static_cast<std::byte>((x * 7 + y * 13 + b * 31) & 0xff);
        }
        const std::vector<std::byte> from = bytesOf(source);
        // The reference: the region (3, 5) 1090 x 690 at (7, 2), row by row.
        std::vector<std::byte> expected(from.size(), std::byte{0});
        // The factor 8 is the bytes per texel of rgba16f. Everything outside the region stays
        // zero, as in a new destination, so stray writes are caught as well.
        for (std::size_t y = 0; y < 690; ++y)
            std::memcpy(&expected[((y + 2) * width + 7) * 8], &from[((y + 5) * width + 3) * 8], 1090 * 8);
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Blit", 4});
        // The counts cover a single worker, an uneven split of the 690 rows into four and more
        // bands being no concern of the check: the bytes must not depend on the count.
        for (const std::size_t workers : {1u, 3u, 16u})
        {
            Software::setWorkerCount(workers);
            const Software::Texture destination = make(rgba16f, width, height);
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
            blit.copyTexture(source, {3, 5, 0}, {1090, 690, 1}, 0, 0, destination, {7, 2, 0}, 0, 0);
            blit.endEncoding();
            run(buffer, Software::CommandBufferStatus::Completed);
            EXPECT_TRUE(bytesOf(destination) == expected) << workers << " workers";

            // Rows shifted down by one within the texture: copied in row
            // order, every row becomes the first.
            const Software::Texture shifted = make(rgba16f, width, height);
            std::memcpy(shifted.view().texel(0, 0), from.data(), from.size());
            const Software::CommandBuffer within = queue.makeCommandBuffer();
            const Software::BlitCommandEncoder again = within.makeBlitCommandEncoder();
            // Row 0 is written to row 1 before row 1 is read for row 2, and so on down, so row 0
            // spreads to the end. Bands running side by side, or a copy through a temporary, would
            // leave other rows in place. The height of 699 keeps the last target row inside the
            // texture.
            again.copyTexture(shifted, {0, 0, 0}, {width, height - 1, 1}, 0, 0, shifted, {0, 1, 0}, 0, 0);
            again.endEncoding();
            run(within, Software::CommandBufferStatus::Completed);
            const std::vector<std::byte> rows = bytesOf(shifted);
            bool same = true;
            for (std::size_t y = 0; y < height; ++y)
                same = same && std::memcmp(&rows[y * width * 8], from.data(), width * 8) == 0;
            EXPECT_TRUE(same) << workers << " workers";
        }
        // The count outlives this test's objects, so without this call the 16 of the last round
        // would stay in force for later tests. The checks in the loop do not return on failure, so
        // this line is still reached.
        Software::setWorkerCount(0);
    }
} // namespace
