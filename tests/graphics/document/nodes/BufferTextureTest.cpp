/*
 * Makes textures that lie in a linear buffer and checks the row pitch, the buffer length and the
 * label, then the descriptors for which no texture may be made. Both tests start from one small
 * valid descriptor, and the second spoils a single property of it per case. They need a GPU
 * device.
 */
#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"

#include <gtest/gtest.h>

namespace TarvoCore::Tests::Nodes {
namespace {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Utility = TarvoCore::Graphics::Utility;

[[nodiscard]] Common::TextureDescriptor rgba8(std::int32_t width, std::int32_t height) {
    Common::TextureDescriptor d;
    d.label = "Text";
    d.textureType = Common::TextureType::TwoDimensional;
    d.pixelFormat = {Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised};
    d.size = {width, height, 1};
    d.mipmapLevelCount = 1;
    d.resourceOptions = Common::ResourceOptions::ManagedStorage;
    d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
    return d;
}

// A row of 3 pixels takes 12 bytes and is padded to 256, so two rows need a buffer of 512.
TEST(BufferTextureTest, RowsAreAlignedInTheBuffer) {
    Backend::Device const device = Backend::makeDevice();
    std::optional<Backend::Texture> const texture = Utility::makeBufferTexture<Backend>(device, rgba8(3, 2));
    ASSERT_TRUE(texture && *texture);
    EXPECT_EQ(texture->view().rowPitch, 256u);
    EXPECT_EQ(texture->buffer().length(), 512u);
    EXPECT_EQ(texture->label(), "Text");
    EXPECT_EQ(Utility::Detail::linearRowBytes(3, rgba8(3, 1).pixelFormat, 256), 256u);
    // 65 pixels take 260 bytes, just past one step of 256, so the row grows to 512. A width whose
    // byte count overflows gives 0 rather than a small wrapped number.
    EXPECT_EQ(Utility::Detail::linearRowBytes(65, rgba8(3, 1).pixelFormat, 256), 512u);
    EXPECT_EQ(Utility::Detail::linearRowBytes(~0ull, rgba8(3, 1).pixelFormat, 256), 0u);
}

TEST(BufferTextureTest, RefusesWhatALinearTextureCannotBe) {
    Backend::Device const device = Backend::makeDevice();
    struct Case {
        const char* what;
        Common::TextureDescriptor descriptor;
    };
    Common::TextureDescriptor deep = rgba8(4, 4);
    deep.size[2] = 2;
    Common::TextureDescriptor levels = rgba8(4, 4);
    levels.mipmapLevelCount = 2;
    Common::TextureDescriptor cube = rgba8(4, 4);
    cube.textureType = Common::TextureType::Cube;
    Case const cases[] = {
        {"depth 2", deep},          {"2 levels", levels},          {"cube", cube},
        {"width 0", rgba8(0, 4)},   {"height -1", rgba8(4, -1)},   {"past the 2-D limit", rgba8(16385, 1)},
    };
    // A refusal is an empty optional, not an error to catch.
    for (Case const& c : cases) {
        EXPECT_FALSE(Utility::makeBufferTexture<Backend>(device, c.descriptor)) << c.what;
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
