/*
 * Hands out render-target textures by size: a lookup by packed size comes first, and only a miss
 * makes a texture and stores it.
 */
#include "TarvoCore/graphics/document/plan/RasterCache.hpp"

#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"

namespace TarvoCore::Graphics::Document::Plan {

namespace Common = Foundation::GPU::Common;

template <typename Backend>
auto RasterCache<Backend>::coverageFor(Renderer::Context<Backend> const& context, Foundation::Math::int2 size)
    -> Texture {
    // A size of 512 by 256 gives 0x20000000100.
    std::uint64_t const key = sizeKey(size);
    if (auto const found = coverage.find(key); found != coverage.end()) {
        return found->second;
    }
    // Reached only on a miss, so a size already held is returned at the limit without emptying
    // anything.
    if (coverage.size() >= coverageSizeLimit) {
        coverage.clear();
    }
    Texture texture{};
    // A zero or negative side skips the device call; the empty texture is still stored below.
    if (size[0] > 0 && size[1] > 0) {
        Common::TextureDescriptor descriptor;
        descriptor.label = "Path Coverage";
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = Detail::coverageFormat(context.pixelFormats);
        descriptor.size = {size[0], size[1], 1};
        descriptor.arrayLength = 1;
        descriptor.mipmapLevelCount = 1;
        descriptor.sampleCount = 1;
        descriptor.allowGPUOptimisedContents = true;
        // Memoryless contents last only within a render pass, so coverage must be drawn and
        // consumed in the same one.
        descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        descriptor.usage = {Common::TextureUsage::RenderTarget};
        texture = context.device.makeTexture(descriptor);
    }
    coverage.emplace(key, texture);
    return texture;
}

template class RasterCache<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
