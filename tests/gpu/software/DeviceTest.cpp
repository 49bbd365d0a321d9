/*
 * Exercises the software device and the buffers, textures and handles obtained from it. Devices
 * are compared by object identity, and limits by the families they are built with. The memory
 * tests write to blocks, release them and ask again, since a reused block must look as clear as a
 * new one. The last test follows the shared ownership count through copies, moves and
 * self-assignment.
 */
#include "TarvoCore/gpu/software/Device.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using F = Software::GPUFamily;

    // Checked at compile time: a build whose default backend is another type stops here instead of
    // running these tests against the wrong one.
    static_assert(std::is_same_v<TarvoCore::Foundation::GPU::DefaultBackend, Software::Backend>);

    TEST(DeviceTest, TheProcessHasOneDeviceWithTheSoftwareFamilies)
    {
        const Software::Device a = Software::Backend::makeDevice();
        const Software::Device b = Software::makeDevice();
        ASSERT_TRUE(a);
        // Both ways of making a device must return handles to one shared object, not two equal
        // ones. The equal hashes below follow from the same identity.
        EXPECT_EQ(a.object(), b.object());
        for (const F family : {F::Apple3, F::Apple4, F::Apple5, F::Apple6, F::Apple7, F::Apple8, F::Mac2, F::Common1,
                               F::Common2, F::Common3, F::Metal3})
            EXPECT_TRUE(a.supportsFamily(family)) << static_cast<int>(family);
        for (const F family : {F::Apple1, F::Apple2, F::Apple9})
            EXPECT_FALSE(a.supportsFamily(family)) << static_cast<int>(family);
        // A raw number that names no family is answered with false rather than an error.
        EXPECT_FALSE(a.supportsFamily(std::uint32_t{4242}));
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(a.limits(), (Software::TextureLimits{16384, 16384, 16384, 2048, 2048}));
        EXPECT_GT(a.recommendedMaxWorkingSetSize(), 0u);
        EXPECT_EQ(std::hash<Software::Device>{}(a), std::hash<Software::Device>{}(b));
        EXPECT_NE(std::hash<Software::Device>{}(a), std::hash<Software::Device>{}(Software::Device::withFamilies({})));
    }

    // Each limit is the maximum over the rows of the device's families. Apple1 alone gives 8192
    // for the first three limits. With no family, or with Apple9, which adds no row, nothing
    // raises them above zero.
    TEST(DeviceTest, LimitsAreTheLargestOfTheSupportedRows)
    {
        struct Case
        {
            std::vector<F> families;
            Software::TextureLimits limits;
        };
        const Case cases[] = {
            {{F::Apple2, F::Mac2}, {16384, 16384, 16384, 2048, 2048}},
            {{F::Apple1}, {8192, 8192, 8192, 2048, 2048}},
            {{}, {0, 0, 0, 0, 0}},
            {{F::Apple9}, {0, 0, 0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            const Software::Device device = Software::Device::withFamilies(c.families);
            EXPECT_EQ(device.limits(), c.limits) << c.families.size();
        }
    }

    TEST(DeviceTest, BuffersAreZeroFilledAlignedAndLabelled)
    {
        const Software::Device device = Software::makeDevice();
        // 1000 is not a multiple of 64, so this shows that the visible size stays as requested
        // while the start address is still 64-byte aligned.
        const Software::Buffer buffer = device.makeBuffer(1000, {"Vertices", Common::ResourceOptions::SharedStorage});
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer.content().size(), 1000u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.content().data()) % 64, 0u);
        for (const std::byte b : buffer.content())
            ASSERT_EQ(b, std::byte{0});
        EXPECT_EQ(buffer.label(), "Vertices");
        buffer.modifiedAll();

        const std::byte bytes[] = {std::byte{1}, std::byte{2}, std::byte{3}};
        // Passing a span instead of a size makes a buffer of that length that already holds the
        // bytes.
        const Software::Buffer copy = device.makeBuffer(std::span<const std::byte>(bytes), {});
        ASSERT_EQ(copy.content().size(), 3u);
        EXPECT_EQ(std::memcmp(copy.content().data(), bytes, 3), 0);
        EXPECT_TRUE(copy.label().empty());

        // Unusable sizes give an empty handle. The second is the largest 64-bit value: rounding it
        // up to a multiple of 64 would wrap to 0, so it must be refused and not mistaken for a
        // tiny request.
        EXPECT_FALSE(device.makeBuffer(0, {}));
        EXPECT_FALSE(device.makeBuffer(~std::uint64_t{0}, {}));
        EXPECT_TRUE(Software::Buffer().content().empty());
    }

    // Large blocks given back are kept and handed out again: whatever the
    // last owner wrote must not show through, whether the next block is the
    // same size, a near size of the same class or a smaller one.
    TEST(DeviceTest, LargeBlocksMadeAgainAfterUseAreZeroFilled)
    {
        const Software::Device device = Software::makeDevice();
        struct Case
        {
            std::uint64_t first;
            std::uint64_t second;
        };
        constexpr std::uint64_t KiB = 1024;
        // In the second and third pairs the later size is slightly larger, by 97 and 57 bytes.
        // Clearing only as many bytes as the earlier owner used would miss that tail if it were
        // dirty.
        for (const Case c : {Case{1024 * KiB, 1024 * KiB}, Case{1024 * KiB - 100, 1024 * KiB - 3},
                             Case{4096 * KiB + 7, 4096 * KiB + 64}, Case{300 * KiB, 300 * KiB}, Case{100 * KiB, 100 * KiB}})
        {
            // Kept only to tell in the failure message whether the same block came back. Its
            // buffer is gone by then, so the pointer may be compared but not read through.
            const std::byte* firstData = nullptr;
            {
                // The inner scope matters: the buffer must be destroyed before the next request,
                // or its block could not be handed out again.
                const Software::Buffer used = device.makeBuffer(c.first, {});
                ASSERT_TRUE(used);
                // A non-zero pattern over the whole block makes any byte that was not cleared
                // visible.
                std::memset(used.content().data(), 0xA5, used.content().size());
                firstData = used.content().data();
            }
            const Software::Buffer again = device.makeBuffer(c.second, {});
            ASSERT_TRUE(again);
            ASSERT_EQ(again.content().size(), c.second);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.content().data()) % 64, 0u);
            const std::span<const std::byte> bytes = again.content();
            const auto dirty = std::find_if(bytes.begin(), bytes.end(), [](std::byte b) { return b != std::byte{0}; });
            EXPECT_EQ(dirty, bytes.end()) << c.first << " then " << c.second << ": byte "
                                          << (dirty - bytes.begin()) << (again.content().data() == firstData ? " (same block)" : "");

            // A texture over a kept block starts clear too.
            {
                // The buffer named again is still alive here and keeps its block, so this one
                // needs different memory, which is dirtied and released in turn.
                const Software::Buffer scratch = device.makeBuffer(c.first, {});
                ASSERT_TRUE(scratch);
                std::memset(scratch.content().data(), 0x5A, scratch.content().size());
            }
            // A row of 512 RGBA8 texels takes 2048 bytes, so the height makes the texture about as
            // large as the released block: 300 KiB gives 150 rows, and 1 MiB less 100 bytes rounds
            // down to 511.
            const std::uint32_t height = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, c.first / (512 * 4)));
            Common::TextureDescriptor descriptor;
            descriptor.textureType = Common::TextureType::TwoDimensional;
            descriptor.pixelFormat = {TarvoCore::Foundation::Image::Channel::Type::UInt8, TarvoCore::Foundation::Image::Channel::Format::RGBA,
                                      TarvoCore::Foundation::Image::Channel::Encoding::Normalised};
            descriptor.size = {512, static_cast<std::int32_t>(height), 1};
            const Software::Texture texture = device.makeTexture(descriptor);
            ASSERT_TRUE(texture);
            const Software::TextureView view = texture.view(0, 0);
            ASSERT_TRUE(view);
            bool clear = true;
            // Here x counts bytes, not texels. The row start is fetched anew for each y, so
            // padding between rows would not be mistaken for texels. Both loops stop at the first
            // non-zero byte.
            for (std::uint32_t y = 0; y < height && clear; ++y)
                for (std::uint32_t x = 0; x < 512 * 4 && clear; ++x)
                    clear = view.texel(0, y)[x] == std::byte{0};
            EXPECT_TRUE(clear) << c.first;
        }
    }

    TEST(DeviceTest, HandlesShareCopyMoveAndSelfAssign)
    {
        Software::Buffer a = Software::makeDevice().makeBuffer(16, {});
        const auto* object = a.object();
        Software::Buffer b = a;
        // Exactly a and b own the buffer. The temporary device it came from is already destroyed
        // and adds nothing to the count.
        EXPECT_EQ(a.shared().use_count(), 2);
        const Software::Buffer& same = b;
        // Copying a handle onto itself must not release the object first and then read it back.
        b = same;
        EXPECT_EQ(b.object(), object);
        // A move passes ownership on and leaves the source empty, so the count stays at two, now
        // held by b and c.
        Software::Buffer c = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(c.object(), object);
        Software::Buffer& alias = c;
        // Self-move must keep the object as well; clearing the source after the transfer would
        // empty c.
        c = std::move(alias);
        EXPECT_EQ(c.object(), object);
        // Assigning an empty handle drops b's share, which leaves c as the only owner.
        b = Software::Buffer();
        EXPECT_EQ(c.shared().use_count(), 1);
    }
} // namespace
