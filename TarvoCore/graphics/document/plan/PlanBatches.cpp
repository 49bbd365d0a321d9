// The field batch of a surface and the binding of its pages to the material
// draws: input textures, seed masks kept in the mask store, the batch's
// encoding, and each draw's seed textures before its material field.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/gpu/common/TextureDescriptor.hpp"

#include <array>
#include <cstring>
#include <utility>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace Common = Foundation::GPU::Common;

namespace {

// Model rasters whose seed masks may be kept (the mask is 6 texels larger).
constexpr std::int32_t seedMaskLimit = 16378;

// The seed area is the model raster plus two texels on each side, and the border adds one more. A
// 100 x 40 model has a 104 x 44 seed area and a 106 x 46 texture.
[[nodiscard]] Common::TextureDescriptor seedMaskDescriptor(std::string label, int2 modelSize,
                                                           Renderer::PixelFormats const& formats) {
    // A writable target of the seed area plus one texel on each side, of seed points.
    Common::TextureDescriptor descriptor = textureDescriptor(std::move(label), SurfaceKind::Color,
                                                             int2{modelSize[0] + 6, modelSize[1] + 6}, formats, true);
    descriptor.pixelFormat = Common::PixelFormat{Foundation::Image::Channel::Type::Float,
                                                 Foundation::Image::Channel::Format::RGBA,
                                                 Foundation::Image::Channel::Encoding::Normalised};
    return descriptor;
}

// The end mode of a boundary or outline job (the low bits of its kernel flag).
[[nodiscard]] std::uint32_t endModeOf(std::uint8_t kernelFlag) noexcept { return kernelFlag & 0xFu; }

} // namespace

// One index selects the batch, the fields and the plan's surface, so the three lists must stay
// parallel; within a surface, pass i likewise belongs to field i. Input textures and seed masks
// are attached to the jobs first, because encode at the end works from the jobs as they then
// stand.
template <typename Backend>
void Encoder<Backend>::encodeBatch(Index surface) {
    if (surface >= batches.size() || surface >= fields.size() || batches[surface].jobs.empty()) {
        return;
    }
    Renderer::MaterialFieldBatch<Backend>& batch = batches[surface];
    Surface<Backend> const& target = plan.surfaces[surface];
    std::vector<Field> const& surfaceFields = fields[surface];
    for (std::size_t i = 0; i < target.passes.size() && i < surfaceFields.size(); ++i) {
        Pass<Backend> const& pass = target.passes[i];
        Field const& field = surfaceFields[i];
        std::array<Index, 4> const jobs{field.boundaryJob, field.outlineJob, field.endsJob, field.closeEndsJob};
        if (pass.kind != PassKind::AnalyticMaterial) {
            continue;
        }
        Texture const input = textureOf(pass.coverage);
        for (Index job : jobs) {
            // An index beyond the job list stands for a job that the field does not have, and is
            // passed over.
            if (job < batch.jobs.size()) {
                batch.jobs[job].sourceTexture = input;
            }
        }

        // Seed masks of a single shape node kept by the mask store.
        bool const boundary = pass.materialFlags[0];
        bool const outline = pass.materialMode == 1;
        // Masks are stored under a single node's key, with that node's hash and matrix, so a pass
        // that combines several shapes cannot use them. The node's key must also be among the kept
        // keys, and the pass must want boundary or outline seeds.
        if (!masks || pass.values.size() != 1 || !pass.values.front() || (!boundary && !outline) ||
            !masks->keptKeys.contains(pass.values.front()->key())) {
            continue;
        }
        Node const& node = *pass.values.front();
        Nodes::RasterRect const model = node.modelRasterAt(plan.scale);
        if (model.size[0] < 1 || model.size[1] < 1 || model.size[0] > seedMaskLimit ||
            model.size[1] > seedMaskLimit) {
            continue;
        }
        int2 const seedOrigin{model.origin[0] - 2, model.origin[1] - 2};
        int2 const seedSize{model.size[0] + 4, model.size[1] + 4};
        std::uint64_t const hash = node.rasterHash();
        Foundation::Math::double4x4 const matrix = node.localMatrixAt(plan.scale, model.origin);
        struct Seeds {
            bool asked;
            MaskStoreKind kind;
            Index job;
            char const* suffix;
        };
        for (Seeds const& seeds : {Seeds{boundary, MaskStoreKind::BoundarySeeds, field.boundaryJob, " Boundary Seeds"},
                                   Seeds{outline, MaskStoreKind::OutlineSeeds, field.outlineJob, " Outline Seeds"}}) {
            if (!seeds.asked || seeds.job >= batch.jobs.size()) {
                continue;
            }
            bool found = true;
            Texture texture{};
            // On a miss a new texture goes into the store at once, before any seeds are drawn into
            // it. The found flag records the difference and reaches the job as cacheValid. If no
            // texture can be made, the job simply goes on without a cache.
            if (auto stored = masks->find(node.key(), plan.scale, seeds.kind, hash, matrix, seedOrigin, seedSize)) {
                texture = std::move(*stored);
            } else {
                found = false;
                texture = context.device.makeTexture(seedMaskDescriptor(node.name() + seeds.suffix, model.size, context.pixelFormats));
                if (!texture) {
                    continue;
                }
                masks->store(node.key(), plan.scale, seeds.kind,
                             typename MaskStore<Backend>::Entry{hash, matrix, seedOrigin, seedSize, texture});
            }
            auto& job = batch.jobs[seeds.job];
            std::uint32_t const endMode = endModeOf(job.kernelFlag);
            // Only a job with a seed drawer and end mode 0 or 2 is given the mask. A kernel flag
            // of 0x12 has end mode 2 and qualifies; 0x11 has end mode 1 and does not.
            if (!job.seedDrawer || (endMode != 0 && endMode != 2)) {
                continue;
            }
            job.cached = true;
            job.cacheTexture = std::move(texture);
            // The job works in the target's pixels, the seed area in the plan's. A seed origin of
            // (8, 18) in a target at (5, 5) becomes (3, 13); cachePosition then steps over the
            // one-texel border.
            job.cacheOrigin = subtractSaturated(seedOrigin, pass.targetOrigin);
            job.cacheSize = seedSize;
            job.cachePosition = int2{1, 1};
            job.cacheValid = found;
            ++(found ? plan.masksReused : plan.masksMade);
        }
    }
    // Without a dispatcher the jobs are left prepared but nothing is encoded.
    if (!dispatcher) {
        return;
    }
    batch.encode(context, dispatcher->parentNodes, target.node ? target.node->name() : std::string());
}

// Gives the draw the page texture and read offset of each seed job of its field. A job without a
// page leaves its slot and offsets as they were, so a draw may arrive with some of them already
// set.
template <typename Backend>
void Encoder<Backend>::bindSeeds(Index surface, Field const& field, Renderer::ComposeDraw<Backend>& draw) const {
    if (surface >= batches.size()) {
        return;
    }
    Renderer::MaterialFieldBatch<Backend> const& batch = batches[surface];
    // The page's field texture and where the draw's pixel p reads it: p - offset.
    auto page = [&](Index job, int2& offset) -> Texture {
        if (job >= batch.jobs.size() || batch.jobs[job].page >= batch.pages.size()) {
            return Texture{};
        }
        auto const& j = batch.jobs[job];
        // A job at (30, 40) in the target that sits at (4, 8) on its page gives the offset (26,
        // 32). Pixel (30, 40) of the draw then reads texel (4, 8).
        offset = subtractSaturated(j.origin, j.position);
        return batch.pages[j.page].fieldsTexture;
    };
    int2 offset{};
    std::array<std::int32_t, 4> seedOffsets{};
    // paramsB carries four integers as raw bits, hence the copies instead of conversions. Loading
    // the current values first preserves the pair whose job has no page.
    std::memcpy(seedOffsets.data(), draw.paramsB.data(), sizeof seedOffsets);
    if (Texture const texture = page(field.boundaryJob, offset)) {
        draw.slotTextures[0] = texture;
        seedOffsets[0] = offset[0];
        seedOffsets[1] = offset[1];
        draw.flagB = 1;
    }
    if (Texture const texture = page(field.outlineJob, offset)) {
        draw.slotTextures[1] = texture;
        seedOffsets[2] = offset[0];
        seedOffsets[3] = offset[1];
    }
    std::memcpy(draw.paramsB.data(), seedOffsets.data(), sizeof seedOffsets);
    if (Texture const texture = page(field.endsJob, offset)) {
        draw.slotTextures[2] = texture;
        draw.endSeedOffsets[0] = offset[0];
        draw.endSeedOffsets[1] = offset[1];
    }
    if (Texture const texture = page(field.closeEndsJob, offset)) {
        draw.slot22Texture = texture;
        draw.endSeedOffsets[2] = offset[0];
        draw.endSeedOffsets[3] = offset[1];
    }
    // End and close-end seeds are used as a pair only.
    bool const closeMissing = field.closeEndsJob != none && !draw.slot22Texture;
    // Both are cleared if a named close-end job has no texture, or if close-end seeds came without
    // end seeds. End seeds stay bound alone when the field names no close-end job.
    if (closeMissing || (draw.slot22Texture && !draw.slotTextures[2])) {
        draw.slotTextures[2] = Texture{};
        draw.slot22Texture = Texture{};
        draw.endSeedOffsets = {};
    }
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// The definitions are in this source file, so other files can link against them only through these
// explicit instantiations.
template void Encoder<DefaultBackend>::encodeBatch(Index);
template void Encoder<DefaultBackend>::bindSeeds(Index, Field const&, Renderer::ComposeDraw<DefaultBackend>&) const;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
