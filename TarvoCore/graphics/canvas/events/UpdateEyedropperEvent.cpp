// The update visitor's eyedropper: in the eyedropper mode, the texel of the
// first shown page's drawn tiles under a view point, read back on a command
// queue of its own, in the render context's working profile, and the
// material of the vector group under the point.
//
// Sections: the texel; the event; instances.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/EyedropperMaterial.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

namespace Common = Foundation::GPU::Common;
namespace Software = Foundation::GPU::Software;
using Vector2 = Foundation::Math::Vector::vec<double, 2>;
using Color = Foundation::Math::Vector::vec<double, 4>;

// ---- The texel ----------------------------------------------------------------------------

// The whole number below the value, when it is one of 32 bits.
[[nodiscard]] std::optional<std::int32_t> texelOf(double value) noexcept {
    const double t = std::floor(value);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(t);
}

// The texture type of a texture kind (the kinds name the same types).
[[nodiscard]] Common::TextureType textureTypeOf(Software::TextureKind kind) noexcept {
    for (std::uint32_t value = 0; value <= static_cast<std::uint32_t>(Common::TextureType::CubeArray); ++value) {
        const auto type = static_cast<Common::TextureType>(value);
        if (Software::toTextureKind(type) == kind) {
            return type;
        }
    }
    return Common::TextureType::TwoDimensional;
}

// The first texel of an image as four doubles, red to alpha.
[[nodiscard]] Color firstTexel(Foundation::Image::Container::StorageVariant&& image) {
    namespace Channel = Foundation::Image::Channel;
    namespace Processing = Foundation::Image::Processing;
    const Foundation::Image::Container::StorageVariant rgba = Processing::ChannelFormatTransform(
        Processing::Detail::ChannelTypeTransform(std::move(image), Channel::Type::Double), Channel::Format::RGBA);
    Color color{0.0, 0.0, 0.0, 0.0};
    std::visit(
        [&color](const auto& storage) {
            using Storage = std::decay_t<decltype(storage)>;
            if constexpr (Storage::channels == 4 && std::is_same_v<typename Storage::value_type, double>) {
                if (storage.width() >= 1 && storage.height() >= 1 && storage.depth() >= 1) {
                    const auto& texel = storage.data[storage.indexOf(0, 0)];
                    color = Color{texel[0], texel[1], texel[2], texel[3]};
                }
            }
        },
        rgba.base());
    return color;
}

// The drawn colour of the page at the document point: its tile texel copied
// into a texture of its own on a queue of its own and read back as it is
// stored; (0, 0, 0, 0) for a path that names no page node, off the page's
// box, without a tile there, or when the copy cannot be made or fails.
template <typename Backend, typename DocumentController>
[[nodiscard]] Color tileColorAt(const Renderer::Context<Backend>& context, const DocumentController& document,
                                const Foundation::Locator::IndexPath& pagePath, const Vector2& point) {
    const Color none{0.0, 0.0, 0.0, 0.0};
    if (pagePath.empty() || pagePath[0] >= document.pageTree.roots.size()) {
        return none;
    }
    // The page's box, edges included: the document's rectangle, where every
    // page lies (a page node's raster box is its content's, which may end
    // inside the page or reach past it).
    const double width = document.document.size[0];
    const double height = document.document.size[1];
    const bool inside = 0.0 <= point[0] && point[0] <= width && 0.0 <= point[1] && point[1] <= height;
    if (!inside) {
        return none;
    }
    const auto* tiles = document.tilesForPageAt(pagePath);
    if (tiles == nullptr || tiles->tiles.empty()) {
        return none;
    }
    const std::optional<std::int32_t> tx = texelOf(tiles->rasterScale * point[0]);
    const std::optional<std::int32_t> ty = texelOf(tiles->rasterScale * point[1]);
    if (!tx || !ty) {
        return none;
    }
    const auto covers = [](std::int32_t t, std::int32_t origin, std::int32_t size) {
        return std::int64_t{origin} <= t && std::int64_t{t} < std::int64_t{origin} + size;
    };
    const auto found = std::find_if(tiles->tiles.begin(), tiles->tiles.end(), [&](const auto& tile) {
        return covers(*tx, tile.origin[0], tile.size[0]) && covers(*ty, tile.origin[1], tile.size[1]);
    });
    if (found == tiles->tiles.end() || !found->texture) {
        return none;
    }
    const std::int64_t sx = std::int64_t{*tx} - found->origin[0] + found->interior[0];
    const std::int64_t sy = std::int64_t{*ty} - found->origin[1] + found->interior[1];
    const auto atlasSize = found->texture.size();
    if (sx < 0 || sy < 0 || sx >= atlasSize[0] || sy >= atlasSize[1]) {
        return none;
    }

    Common::TextureDescriptor descriptor;
    descriptor.textureType = textureTypeOf(found->texture.textureType());
    descriptor.pixelFormat = Software::toEnum(found->texture.pixelFormat());
    descriptor.size = {1, 1, 1};
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    descriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
    descriptor.usage = {Common::TextureUsage::ShaderRead};
    const typename Backend::Texture texel = context.device.makeTexture(descriptor);
    if (!texel) {
        return none;
    }
    const typename Backend::CommandQueue queue = context.device.makeCommandQueue({std::string(), 16});
    const typename Backend::CommandBuffer buffer = queue.makeCommandBuffer({std::string(), true, 0});
    const typename Backend::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
    blit.copyTexture(found->texture, {static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy), 0}, {1, 1, 1}, 0,
                     0, texel, {0, 0, 0}, 0, 0);
    blit.synchronizeTexture(texel, 0, 0);
    blit.endEncoding();
    buffer.commit();
    buffer.waitUntilCompleted();
    if (buffer.status() != Software::CommandBufferStatus::Completed) {
        return none;
    }
    return firstTexel(texel.makeImageStorage());
}

} // namespace

// ---- The event -----------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(EyedropperEvent& event) {
    using Mode = Interaction::Final::EyedropperInteraction<Backend, DocumentController>;
    const auto answer = [&event](const EyedropperResponse& response) {
        if (event.completion) {
            event.completion(response);
        }
    };
    auto* mode = InteractionController::template get_as<Mode>(&interactionController->interaction);
    if (mode == nullptr) {
        InteractionController::log(&interactionController->interaction, "eyedropper");
        answer(EyedropperResponse{});
        return;
    }
    const auto document = mode->documentController.lock();
    const auto context = mode->context.lock();
    EyedropperResponse response;
    response.profile = context->pixelFormats.profile;
    response.color = Color{0.0, 0.0, 0.0, 0.0};
    if (document->shownPagePaths.empty()) {
        answer(response);
        return;
    }
    const Foundation::Locator::IndexPath pagePath = document->shownPagePaths.front();
    const Vector2 point =
        View::viewToDocumentPoint(*mode->viewController.lock(), Vector2{event.location[0], event.location[1]});
    response.color = tileColorAt(*context, *document, pagePath, point);
    response.materialKey = Interaction::Final::Detail::interceptingMaterialKey(*document, pagePath, point);
    answer(response);
}

// ---- Instances -------------------------------------------------------------------------------

template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::operator()(EyedropperEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
