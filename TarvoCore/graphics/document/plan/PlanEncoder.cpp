/*
 * Builds descriptors for plan textures and arranges rasters on shared atlas textures. Packing only
 * does arithmetic on sizes: it appends to `atlases` and writes placements into the plan, while the
 * textures themselves are requested later, in `declare`. That method calls the packing once for
 * paths and once for shapes, and the results accumulate in the same list.
 */
#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace Common = Foundation::GPU::Common;

namespace {

// The widest atlas and the tallest shelf stack.
constexpr std::int32_t atlasLimit = 16384;
constexpr std::int32_t atlasWidth = 4096;

} // namespace

Common::TextureDescriptor textureDescriptor(std::string label, SurfaceKind kind, int2 size,
                                            Renderer::PixelFormats const& formats, bool writable) {
    Common::TextureDescriptor descriptor;
    descriptor.label = std::move(label);
    descriptor.textureType = Common::TextureType::TwoDimensional;
    descriptor.pixelFormat = formatOf(formats, kind);
    descriptor.size = {size[0], size[1], 1};
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
    descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead};
    if (writable) {
        descriptor.usage.push_back(Common::TextureUsage::ShaderWrite);
    }
    return descriptor;
}

// The context, plan and options are held by reference, so they must outlive the encoder; the three
// pointers may be null.
template <typename Backend>
Encoder<Backend>::Encoder(Renderer::Context<Backend>& context, RenderPlan<Backend>& plan,
                          RenderPlanOptions const& options, MaskStore<Backend>* masks,
                          Renderer::TransientAllocator<Backend>* allocator, Renderer::Dispatcher<Backend>* dispatcher)
    : context(context), plan(plan), options(options), masks(masks), allocator(allocator), dispatcher(dispatcher) {}

template <typename Backend>
void Encoder<Backend>::packAtlases(std::vector<Index> rasters, bool shapes) {
    auto sizeOf = [&](Index r) { return plan.rasters[r].area.size(); };
    // With heights falling, the first raster of a shelf sets its height and later ones fit below
    // it. The sort is stable, so equal heights keep the caller's order and the layout is
    // repeatable.
    std::ranges::stable_sort(rasters, [&](Index a, Index b) { return sizeOf(a)[1] > sizeOf(b)[1]; });
    std::int32_t width = atlasWidth;
    for (Index r : rasters) {
        width = std::max(width, sizeOf(r)[0]);
    }
    width = std::min(width, atlasLimit);

    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t shelf = 0;
    Atlas<Backend> current;
    // Finishes the atlas being filled and resets the cursor. An atlas without rasters is dropped,
    // so an empty list appends nothing.
    auto close = [&] {
        if (!current.rasters.empty()) {
            current.size = int2{width, static_cast<std::int32_t>(y + shelf)};
            current.shapes = shapes;
            atlases.push_back(std::move(current));
        }
        current = Atlas<Backend>{};
        x = 0;
        y = 0;
        shelf = 0;
    };
    for (Index r : rasters) {
        int2 const size = sizeOf(r);
        if (size[0] > width || size[1] > atlasLimit) {
            continue;
        }
        // Starts a new shelf. At width 4096, rasters of 3000x50, 2000x40 and 1000x30 land at (0,
        // 0), (0, 50) and (2000, 50), giving an atlas of 4096x90.
        if (x + size[0] > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // Because heights fall, this can only happen at the start of a shelf, so the raster opens
        // the next atlas at (0, 0).
        if (y + size[1] > atlasLimit) {
            close();
        }
        plan.rasters[r].placement = int2{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        current.rasters.push_back(r);
        x += size[0];
        shelf = std::max<std::int64_t>(shelf, size[1]);
    }
    close();
}

// Instantiates the members defined here; those defined in other source files need their own
// instantiation there.
template class Encoder<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
