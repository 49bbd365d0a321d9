/*
 * Draws text nodes into 16-bit grey textures and compares the texels afterwards. The fixture
 * builds a node from a single text layer, fills a texture with a marker value, runs the text
 * drawing on it and samples the result. The marker is what tells a texel that was cleared or
 * painted from one that was left alone. The tests draw to a whole texture, to a slot of a larger
 * one, without a string and with padding that leaves no room.
 */
#include "TarvoCore/graphics/document/nodes/TextDrawing.hpp"

#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"
#include "text/TestFonts.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;
using Raster = N::RasterTarget<Backend>;

class TextDrawingTest : public NodeFixture {
protected:
    // A deque keeps references to its elements valid when it grows at the end, so the layer behind
    // an earlier node stays in place when a test builds a second one.
    std::deque<Data::PageLayer> layers;

    void SetUp() override { TarvoTest::TestFonts::pin(); }

    [[nodiscard]] Node textNode(const char* text, double width, double height) {
        Data::PageTextShape shape;
        shape.mediaType = Enum::MediaType::UTF8;
        shape.text = Data::CDATA(text);
        Data::PageLayer layer = makeLayer(std::move(shape));
        layer.transform.scale.x = Data::makeExpression(width);
        layer.transform.scale.y = Data::makeExpression(height);
        return build(layers.emplace_back(std::move(layer)));
    }

    // A linear 16-bit grey texture (the node's scalar format) filled with `fill`.
    [[nodiscard]] Backend::Texture greyTexture(std::int32_t width, std::int32_t height, std::uint16_t fill) const {
        Common::TextureDescriptor d;
        d.textureType = Common::TextureType::TwoDimensional;
        d.pixelFormat = {Channel::Type::UInt16, Channel::Format::R, Channel::Encoding::Normalised};
        d.size = {width, height, 1};
        d.mipmapLevelCount = 1;
        d.resourceOptions = Common::ResourceOptions::ManagedStorage;
        d.usage = {Common::TextureUsage::ShaderRead};
        std::optional<Backend::Texture> t = Graphics::Utility::makeBufferTexture<Backend>(context->device, d);
        EXPECT_TRUE(t.has_value());
        auto const view = t->view();
        for (std::int32_t y = 0; y < height; ++y) {
            // Rows start rowPitch bytes apart, which can be more than the texels of a row take up,
            // so the row's address comes from the pitch and not from the width.
            auto* row = reinterpret_cast<std::uint16_t*>(view.data + static_cast<std::size_t>(y) * view.rowPitch);
            // The fill counts 16-bit values, not bytes: 2 bytes per texel give one value per
            // texel, so a row of 80 texels gets 80 values.
            std::fill(row, row + static_cast<std::size_t>(width) * view.format->bytesPerTexel / 2, fill);
        }
        return *t;
    }

    [[nodiscard]] static std::uint16_t at(Backend::Texture const& t, std::int32_t x, std::int32_t y) {
        auto const view = t.view();
        std::uint16_t v = 0;
        std::memcpy(&v, view.texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), 2);
        return v;
    }

    void draw(Node& node, Raster const& target) {
        auto const& content = std::get<kindIndexContent>(node.content);
        N::Detail::drawTextRaster(content, node, target);
    }

    static constexpr std::size_t kindIndexContent = N::kindIndex<Data::PageTextShape>;
};

TEST_F(TextDrawingTest, TextPaintsItsRegionOnlyAndClearsIt) {
    Node node = textNode("Hello", 80.0, 30.0);
    ASSERT_TRUE(std::get<kindIndexContent>(node.content).attributedString);

    // The whole texture: cleared, then glyphs in the top-left part.
    Backend::Texture const whole = greyTexture(80, 30, 1234);
    draw(node, Raster{.texture = whole});
    std::uint64_t sum = 0;
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 80; ++x) {
            sum += at(whole, x, y);
        }
    }
    // The limit equals twenty fully covered texels. The sum alone would not show a missing clear,
    // since 2400 texels of 1234 add up to 2961600 and pass as well; the corner texel below settles
    // that.
    EXPECT_GT(sum, 65535u * 20u);
    EXPECT_EQ(at(whole, 79, 29), 0u);

    // A slot of a larger texture: the same pixels, moved; the rest kept.
    Backend::Texture const atlas = greyTexture(100, 50, 1234);
    draw(node, Raster{.texture = atlas, .textureOrigin = {10, 15}, .size = {80, 30}});
    for (std::int32_t y = 0; y < 50; ++y) {
        for (std::int32_t x = 0; x < 100; ++x) {
            // The slot's far edges are exclusive: columns 10 to 89 and rows 15 to 44. Texel (10,
            // 15) must equal texel (0, 0) of the whole drawing.
            bool const inSlot = x >= 10 && x < 90 && y >= 15 && y < 45;
            ASSERT_EQ(at(atlas, x, y), inSlot ? at(whole, x - 10, y - 15) : 1234u) << x << ", " << y;
        }
    }
}

TEST_F(TextDrawingTest, MissingStringsDrawNothingAndWidePaddingOnlyClears) {
    Node node = textNode("Hello", 80.0, 30.0);
    // No string: untouched.
    Node empty = textNode("", 80.0, 30.0);
    // Removing the string by hand gives the node the missing-string state whatever the build made
    // of the empty text.
    std::get<kindIndexContent>(empty.content).attributedString.reset();
    Backend::Texture const grey = greyTexture(8, 8, 77);
    draw(empty, Raster{.texture = grey});
    EXPECT_EQ(at(grey, 3, 3), 77u);
    // Padding wider than the box: cleared, nothing drawn.
    auto& content = std::get<kindIndexContent>(node.content);
    // 50 + 40 = 90 units of padding against a width of 80 leave -10 for the text. The texture
    // still holds 77 from the draw before, so the zeros below can only come from the clear.
    content.padding = {50.0, 0.0, 40.0, 0.0};
    draw(node, Raster{.texture = grey});
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(at(grey, x, y), 0u);
        }
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
