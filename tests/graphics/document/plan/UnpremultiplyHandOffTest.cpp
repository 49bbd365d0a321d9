#include "TarvoCore/graphics/document/plan/UnpremultiplyHandOff.hpp"

#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"

#include "../../../image/UnfilledPoison.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace D = Document::Detail;
namespace GPU = TarvoCore::Foundation::GPU;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Backend = GPU::DefaultBackend;
using Vec2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;

struct Result {
    std::vector<Container::StorageVariant> images;
    // The straight float textures imageForSurfaces handed out, after the
    // command buffer completed.
    std::vector<Backend::Texture> textures;
    // Their texels as imageForSurfaces made them, before the commit (a
    // texture that the unpremultiply writes wholly is made without its
    // zero fill, and holds what its memory held).
    std::vector<std::vector<std::byte>> made;
};

// The texels of the texture's first level, row after row.
[[nodiscard]] std::vector<std::byte> texelBytes(Backend::Texture const& texture) {
    std::vector<std::byte> bytes;
    GPU::Software::TextureView const view = texture.view();
    if (!view) {
        return bytes;
    }
    std::size_t const row = std::size_t{view.width} * view.format->bytesPerTexel;
    for (std::uint32_t y = 0; y < view.height; ++y) {
        bytes.insert(bytes.end(), view.texel(0, y), view.texel(0, y) + row);
    }
    return bytes;
}

class UnpremultiplyHandOffTest : public ::testing::Test {
protected:
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    // Stands in for a drawn node; only its presence is read.
    alignas(std::max_align_t) std::byte nodeStandIn[64]{};

    [[nodiscard]] Document::Nodes::Node<Backend> const* node() const {
        return reinterpret_cast<Document::Nodes::Node<Backend> const*>(nodeStandIn);
    }

    // A premultiplied surface of the type whose texels have every kind of
    // alpha (zero, too small to divide by, negative, half, whole).
    [[nodiscard]] Backend::Texture surface(Channel::Type type, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t seed) const {
        GPU::Common::TextureDescriptor d;
        d.label = "Layer";
        d.textureType = GPU::Common::TextureType::TwoDimensional;
        d.pixelFormat = {type, Channel::Format::RGBA, Channel::Encoding::Normalised};
        d.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.usage = {GPU::Common::TextureUsage::ShaderRead};
        Backend::Texture texture = context->device.makeTexture(d);
        GPU::Software::TextureView const view = texture.view();
        EXPECT_TRUE(view);
        float const alphas[5] = {0.0f, 1e-9f, -0.25f, 0.5f, 1.0f};
        for (std::uint32_t y = 0; view && y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint32_t const i = seed + 7 * y + x;
                float const a = alphas[i % 5];
                view.write(x, y, {a * static_cast<float>(i % 11) / 11.0f, a * 0.3f, a * static_cast<float>(y) / 64.0f, a});
            }
        }
        return texture;
    }

    // imageForSurfaces, imageCompletion (float images in the working
    // profile) and the commit, as a query runs them.
    [[nodiscard]] Result readBack(std::vector<Document::LayerSurface<Backend>> const& surfaces,
                                  D::SurfaceReadBackOptions const& options, bool placed,
                                  D::ImageReadBackRequest const& request = {}) {
        auto const queue = context->device.makeCommandQueue({"Hand-off", 16});
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        D::ImagePlacements crops;
        std::vector<Backend::Texture> textures =
            D::imageForSurfaces(*context, surfaces, options, dispatcher, placed ? &crops : nullptr);
        Result result;
        result.textures = textures;
        for (Backend::Texture const& texture : textures) {
            result.made.push_back(texelBytes(texture));
        }
        auto delivered = std::make_shared<std::promise<std::vector<Container::StorageVariant>>>();
        auto future = delivered->get_future();
        D::imageCompletion(
            *context, std::move(textures), request,
            [delivered](Colorimetry::Profile const&, std::vector<Container::StorageVariant>&& images) {
                delivered->set_value(std::move(images));
            },
            dispatcher, std::move(crops));
        dispatcher.commit();
        result.images = future.get();
        return result;
    }
};

[[nodiscard]] bool allZero(Backend::Texture const& texture) {
    GPU::Software::TextureView const view = texture.view();
    for (std::uint32_t y = 0; y < view.height; ++y) {
        for (std::uint64_t b = 0; b < std::uint64_t{view.width} * view.format->bytesPerTexel; ++b) {
            if (view.texel(0, y)[b] != std::byte{0}) {
                return false;
            }
        }
    }
    return true;
}

// The CPU hand-off against the general path (the unpremultiply job and the
// copy of its float texture), bit for bit, over the read-back's shapes: a
// surface with a margin cropped off (placed and whole), one inside a larger
// crop, one reaching past it, whole surfaces, resampled crops, a surface the
// crop misses, one without a texture and one tall enough to convert in
// several bands; for each surface format, as float images in the working
// profile and as sRGB bytes (converted as the rows are read back).
TEST_F(UnpremultiplyHandOffTest, ImagesWrittenOnTheCPUMatchTheGeneralPathBitForBit) {
    struct Case {
        std::string name;
        D::SurfaceReadBackOptions options;
        bool placed;
        bool handedOff;  // whether every image's float texture stays as it was made
    };
    D::SurfaceReadBackOptions crop;
    crop.cropSize = Vec2{41, 17};
    D::SurfaceReadBackOptions resampled = crop;
    resampled.outputSize = Vec2{20, 9};
    D::SurfaceReadBackOptions scaled;
    scaled.scale = 0.5;
    std::vector<Case> const cases = {{"crop", crop, false, true},
                                     {"placed crop", crop, true, true},
                                     {"whole", {}, false, true},
                                     {"resampled crop", resampled, false, true},
                                     {"scaled", scaled, false, true}};
    for (Channel::Type const type : {Channel::Type::Half, Channel::Type::UInt16, Channel::Type::Float}) {
        std::vector<Document::LayerSurface<Backend>> const surfaces = {
            {node(), surface(type, 45, 17, 0), {-2, 0}, 1.0},   // the page's margin
            {node(), surface(type, 30, 9, 1), {5, 3}, 1.0},     // inside the crop
            {node(), surface(type, 40, 20, 2), {10, -4}, 1.0},  // past its corner
            {node(), surface(type, 8, 8, 3), {100, 0}, 1.0},    // missed by the crop
            {node(), Backend::Texture{}, {0, 0}, 1.0},
            {node(), surface(type, 24, 1500, 4), {0, 0}, 1.0}};
        D::ImageReadBackRequest bytes;
        bytes.profile = Colorimetry::Profile::sRGB();
        bytes.type = TarvoCore::Enum::ColorType::UInt8;
        bytes.blankSize = {3, 2, 1};
        for (auto const& [request, requestName] :
             {std::pair{D::ImageReadBackRequest{}, "floats"}, std::pair{bytes, "bytes"}})
        for (Case const& c : cases)
        // Images the hand-off wholly writes are made unfilled: under a
        // poison, a pixel left unwritten would differ from the general path.
        for (std::optional<std::uint8_t> const poison : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{0xFF}}) {
            Result fast;
            if (poison) {
                TarvoTest::UnfilledPoison const poisoned(*poison);
                fast = readBack(surfaces, c.options, c.placed, request);
            } else {
                fast = readBack(surfaces, c.options, c.placed, request);
            }
            Result general;
            {
                D::GeneralReadBackScope const scope;
                general = readBack(surfaces, c.options, c.placed, request);
            }
            std::string const what = c.name + ", " + requestName + ", type " + std::to_string(static_cast<int>(type)) +
                                     (poison ? ", poisoned" : "");
            ASSERT_EQ(fast.images.size(), surfaces.size()) << what;
            ASSERT_EQ(general.images.size(), surfaces.size()) << what;
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                Container::StorageVariant const& a = fast.images[i];
                Container::StorageVariant const& b = general.images[i];
                ASSERT_EQ(a.index(), b.index()) << what << ", image " << i;
                ASSERT_EQ(a.size(), b.size()) << what << ", image " << i;
                ASSERT_EQ(a.volumeSpan().size(), b.volumeSpan().size()) << what << ", image " << i;
                EXPECT_EQ(std::memcmp(a.volumeSpan().data(), b.volumeSpan().data(), a.volumeSpan().size()), 0)
                    << what << ", image " << i;
                if (fast.textures[i]) {
                    // The hand-off leaves its float texture as it was made.
                    EXPECT_EQ(texelBytes(fast.textures[i]) == fast.made[i], c.handedOff) << what << ", image " << i;
                    EXPECT_FALSE(allZero(general.textures[i])) << what << ", image " << i;
                }
            }
        }
    }
}

// A job goes one way: once encoded it cannot be taken, once taken it is
// not encoded, and a texture nobody offered has no job.
TEST_F(UnpremultiplyHandOffTest, AJobIsTakenOnceAndNeverAfterItWasEncoded) {
    std::vector<Document::LayerSurface<Backend>> const surfaces = {
        {node(), surface(Channel::Type::Half, 12, 6, 0), {0, 0}, 1.0},
        {node(), surface(Channel::Type::Half, 12, 6, 1), {0, 0}, 1.0}};
    auto const queue = context->device.makeCommandQueue({"Hand-off", 16});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    std::vector<Backend::Texture> const textures = D::imageForSurfaces(*context, surfaces, {}, dispatcher);
    ASSERT_EQ(textures.size(), 2u);
    std::vector<std::byte> const made = texelBytes(textures[0]);
    EXPECT_FALSE(D::takeUnpremultiply<Backend>(surfaces[0].texture));
    std::shared_ptr<D::UnpremultiplyJob<Backend>> const taken = D::takeUnpremultiply<Backend>(textures[0]);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(D::takeUnpremultiply<Backend>(textures[0]));
    EXPECT_FALSE(taken->claimForGPU());
    EXPECT_EQ(taken->targetSize(), (std::array<std::int32_t, 2>{12, 6}));
    auto const buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    EXPECT_FALSE(D::takeUnpremultiply<Backend>(textures[1]));
    EXPECT_EQ(texelBytes(textures[0]), made);
    EXPECT_FALSE(allZero(textures[1]));
    // The taken job writes what the kernel writes for a like surface.
    std::vector<std::array<float, 4>> rows(12 * 6);
    taken->writeRows(reinterpret_cast<std::byte*>(rows.data()), 12 * 16, 0, 6, 12);
    Document::LayerSurface<Backend> const alike{node(), surface(Channel::Type::Half, 12, 6, 0), {0, 0}, 1.0};
    Renderer::Dispatcher<Backend> again(queue.makeCommandBuffer());
    std::vector<Backend::Texture> const reference = D::imageForSurfaces(*context, {alike}, {}, again);
    auto const second = again.commandBuffer;
    again.commit();
    second.waitUntilCompleted();
    std::vector<std::array<float, 4>> expected(12 * 6);
    ASSERT_TRUE(reference[0].getBytes(expected.data(), 12 * 16, 0, {{0, 0, 0}, {12, 6, 1}}, 0, 0));
    EXPECT_EQ(std::memcmp(rows.data(), expected.data(), rows.size() * 16), 0);
}

} // namespace
