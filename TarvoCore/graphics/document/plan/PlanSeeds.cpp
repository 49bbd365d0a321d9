// The seed jobs of a plan's material fields: one job of the surface's field
// batch per distance field a material draw needs (its boundary, its outline,
// the ends of its open outlines and the ends that close up), made from one
// template of the draw.
//
// What the batch's kernels read of a job (the jobs' kernel values):
// - kernel values: the input offset (job pixel j reads input texel
//   j + offset), the input's placement and size in its texture (reads stay
//   inside that window; size 0: anywhere), then the material's inverse pixel
//   matrix (16 bytes);
// - kernel flag: the kind in bits 4 and 5, bit 6 for boundary seeds (set
//   on boundary jobs: seeds on the edges between inside and outside texels,
//   so that both sides measure their distance to the outline); in the low four bits the
//   end mode (0 no path ends, 1 or 2 path ends carried as closing lines) for
//   boundary and outline jobs, the close-end flag for the end-seed job and 2
//   for the close-end job;
// - kernel scalar: the material's close-end distance (end and close-end
//   jobs), as float bits;
// - closing lines: path ends moved into the job's pixels; the end points
//   themselves (degenerate lines) for the end-seed job; the segments between
//   ends that close up for the close-end job.
// Boundary jobs seed from the input's coverage boundary, the others only
// from their lines and from the outline seeds their drawer draws.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/graphics/document/plan/SourceWindow.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace {

// Kinds of seed jobs.
constexpr std::int32_t boundaryKind = 0;
constexpr std::int32_t outlineKind = 1;
constexpr std::int32_t endsKind = 2;
constexpr std::int32_t closeEndsKind = 3;
constexpr std::size_t endLimit = 256;
constexpr std::uint8_t boundarySeeds = 0x40;

[[nodiscard]] std::uint8_t kernelFlagOf(std::int32_t kind, std::uint32_t value) noexcept {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(kind) << 4) | (value & 0xFu));
}

// Half the smallest power of two not below the range, at least 1.
[[nodiscard]] std::int32_t firstJump(Renderer::MaterialFieldLayout const& layout) noexcept {
    std::int32_t const larger = std::max(layout.size[0], layout.size[1]);
    std::int32_t const range = layout.range > 0 && layout.range < larger ? layout.range : larger;
    if (range <= 1) {
        return 1;
    }
    std::uint64_t const power = std::bit_ceil(static_cast<std::uint64_t>(range));
    return static_cast<std::int32_t>(std::clamp<std::uint64_t>(power / 2, 1, INT32_MAX));
}

[[nodiscard]] Shader::ClosingLine lineOf(float x0, float y0, float x1, float y1, int2 origin) noexcept {
    float const ox = static_cast<float>(origin[0]);
    float const oy = static_cast<float>(origin[1]);
    return Shader::ClosingLine{{x0 - ox, y0 - oy}, {x1 - ox, y1 - oy}};
}

} // namespace

template <typename Backend>
std::uint64_t Encoder<Backend>::inputSlotOf(Source<Backend> const& source) const noexcept {
    std::uint64_t const atlasCount = atlases.size();
    std::uint64_t const rasterCount = plan.rasters.size();
    if (source.kind == SourceKind::Shape && source.raster < rasterCount) {
        Index const atlas = source.raster < rasterAtlas.size() ? rasterAtlas[source.raster] : none;
        return atlas != none ? atlas : atlasCount + source.raster;
    }
    if (source.kind == SourceKind::Surface && source.surface < plan.surfaces.size()) {
        return atlasCount + rasterCount + source.surface;
    }
    return none;
}

template <typename Backend>
void Encoder<Backend>::appendSeedJobs(Index surface, Pass<Backend> const& pass,
                                      Renderer::ComposeDraw<Backend> const& draw, Field& field) {
    using Job = typename Renderer::MaterialFieldBatch<Backend>::Job;
    Renderer::MaterialFieldLayout const& layout = field.layout;
    Renderer::MaterialFieldBatch<Backend>& batch = batches[surface];

    Job base;
    base.kind = boundaryKind;
    base.origin = layout.origin;
    base.size = layout.size;
    base.source = inputSlotOf(pass.coverage);
    SourceWindow const window = sourceWindowOf(plan, pass.coverage);
    std::array<std::int32_t, 6> const window32 = {
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{layout.origin[0]} - window.offset[0],
                                                           INT32_MIN, INT32_MAX)),
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{layout.origin[1]} - window.offset[1],
                                                           INT32_MIN, INT32_MAX)),
        window.placement[0], window.placement[1], window.size[0], window.size[1]};
    std::memcpy(base.kernelValues.data(), window32.data(), sizeof window32);
    if (draw.resources) {
        static_assert(sizeof(Shader::Float2x2) == 16);
        std::memcpy(base.kernelValues.data() + sizeof window32, &draw.resources->inversePixelMatrix, 16);
    }
    base.range = firstJump(layout);
    base.seedDrawer = draw.outline;

    // The open outlines' ends (last point, first point) in the job's pixels.
    std::vector<Shader::ClosingLine> pathEnds;
    if (pass.pathEnds) {
        pathEnds.reserve(pass.pathEnds->size());
        for (PathEnd const& end : *pass.pathEnds) {
            pathEnds.push_back(lineOf(end[0], end[1], end[2], end[3], layout.origin));
        }
    }
    auto append = [&](Job job) -> Index {
        batch.jobs.push_back(std::move(job));
        return batch.jobs.size() - 1;
    };

    if (layout.seedField) {
        Job job = base;
        bool const withEnds = pass.materialFlags[0] && static_cast<bool>(draw.outline);
        std::uint32_t const endMode = withEnds ? 2u : 1u;
        job.kernelFlag = kernelFlagOf(boundaryKind, endMode) | boundarySeeds;
        if (withEnds) {
            job.closingLines = pathEnds;
            // The open subpaths themselves lie on the boundary too.
            job.drawsSeeds = true;
            job.seedMode = 0;
        } else {
            job.seedDrawer = nullptr;
        }
        field.boundaryJob = append(std::move(job));
    }
    if (!layout.outlineField || !draw.outline) {
        return;
    }
    Job outline = base;
    outline.kind = outlineKind;
    bool const outlineEnds = pass.materialMode == 2;
    outline.kernelFlag = kernelFlagOf(outlineKind, outlineEnds ? 1u : 0u);
    if (outlineEnds) {
        outline.closingLines = pathEnds;
    }
    outline.drawsSeeds = true;
    outline.seedMode = 1;

    float const closeDistance = draw.resources ? draw.resources->capExtent : 0.0f;
    std::span<Shader::MaterialEnd const> ends;
    if (draw.ends) {
        ends = std::span<Shader::MaterialEnd const>(draw.ends->data(), std::min(draw.ends->size(), endLimit));
    }
    if (layout.hasEnds && !ends.empty()) {
        Job job = base;
        job.kind = endsKind;
        job.seedDrawer = nullptr;
        job.kernelScalar = std::bit_cast<std::uint32_t>(closeDistance);
        job.kernelFlag = kernelFlagOf(endsKind, layout.closeEnds ? 1u : 0u);
        for (Shader::MaterialEnd const& end : ends) {
            job.closingLines.push_back(lineOf(end.point.x, end.point.y, end.point.x, end.point.y, layout.origin));
        }
        field.endsJob = append(std::move(job));
        if (layout.closeEnds) {
            Job close = base;
            close.kind = closeEndsKind;
            close.seedDrawer = nullptr;
            close.kernelScalar = std::bit_cast<std::uint32_t>(closeDistance);
            close.kernelFlag = kernelFlagOf(closeEndsKind, 2u);
            float const limit = 3.0f * closeDistance;
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                float const dx = ends[i].point.x - ends[i + 1].point.x;
                float const dy = ends[i].point.y - ends[i + 1].point.y;
                if (dx * dx + dy * dy < limit * limit) {
                    close.closingLines.push_back(lineOf(ends[i].point.x, ends[i].point.y, ends[i + 1].point.x,
                                                        ends[i + 1].point.y, layout.origin));
                }
            }
            field.closeEndsJob = append(std::move(close));
        }
    }
    field.outlineJob = append(std::move(outline));
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
template std::uint64_t Encoder<DefaultBackend>::inputSlotOf(Source<DefaultBackend> const&) const noexcept;
template void Encoder<DefaultBackend>::appendSeedJobs(Index, Pass<DefaultBackend> const&,
                                                      Renderer::ComposeDraw<DefaultBackend> const&, Field&);

} // namespace TarvoCore::Graphics::Document::Plan::Detail
