#include "TarvoCore/gpu/software/Device.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using F = Software::GPUFamily;

    static_assert(std::is_same_v<TarvoCore::Foundation::GPU::DefaultBackend, Software::Backend>);

    TEST(DeviceTest, TheProcessHasOneDeviceWithTheSoftwareFamilies)
    {
        const Software::Device a = Software::Backend::makeDevice();
        const Software::Device b = Software::makeDevice();
        ASSERT_TRUE(a);
        EXPECT_EQ(a.object(), b.object());
        for (const F family : {F::Apple3, F::Apple4, F::Apple5, F::Apple6, F::Apple7, F::Apple8, F::Mac2, F::Common1,
                               F::Common2, F::Common3, F::Metal3})
            EXPECT_TRUE(a.supportsFamily(family)) << static_cast<int>(family);
        for (const F family : {F::Apple1, F::Apple2, F::Apple9})
            EXPECT_FALSE(a.supportsFamily(family)) << static_cast<int>(family);
        EXPECT_FALSE(a.supportsFamily(std::uint32_t{4242}));
        EXPECT_EQ(a.limits(), (Software::TextureLimits{16384, 16384, 16384, 2048, 2048}));
        EXPECT_GT(a.recommendedMaxWorkingSetSize(), 0u);
        EXPECT_EQ(std::hash<Software::Device>{}(a), std::hash<Software::Device>{}(b));
        EXPECT_NE(std::hash<Software::Device>{}(a), std::hash<Software::Device>{}(Software::Device::withFamilies({})));
    }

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
        const Software::Buffer buffer = device.makeBuffer(1000, {"Vertices", Common::ResourceOptions::SharedStorage});
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer.content().size(), 1000u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.content().data()) % 64, 0u);
        for (const std::byte b : buffer.content())
            ASSERT_EQ(b, std::byte{0});
        EXPECT_EQ(buffer.label(), "Vertices");
        buffer.modifiedAll();

        const std::byte bytes[] = {std::byte{1}, std::byte{2}, std::byte{3}};
        const Software::Buffer copy = device.makeBuffer(std::span<const std::byte>(bytes), {});
        ASSERT_EQ(copy.content().size(), 3u);
        EXPECT_EQ(std::memcmp(copy.content().data(), bytes, 3), 0);
        EXPECT_TRUE(copy.label().empty());

        EXPECT_FALSE(device.makeBuffer(0, {}));
        EXPECT_FALSE(device.makeBuffer(~std::uint64_t{0}, {}));
        EXPECT_TRUE(Software::Buffer().content().empty());
    }

    TEST(DeviceTest, HandlesShareCopyMoveAndSelfAssign)
    {
        Software::Buffer a = Software::makeDevice().makeBuffer(16, {});
        const auto* object = a.object();
        Software::Buffer b = a;
        EXPECT_EQ(a.shared().use_count(), 2);
        const Software::Buffer& same = b;
        b = same;
        EXPECT_EQ(b.object(), object);
        Software::Buffer c = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(c.object(), object);
        Software::Buffer& alias = c;
        c = std::move(alias);
        EXPECT_EQ(c.object(), object);
        b = Software::Buffer();
        EXPECT_EQ(c.shared().use_count(), 1);
    }
} // namespace
