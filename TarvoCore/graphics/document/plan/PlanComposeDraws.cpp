// The compose draws of a plan's passes and the textures behind sources.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/graphics/document/plan/PlanMaterial.hpp"
#include "TarvoCore/graphics/document/plan/SourceWindow.hpp"
#include "TarvoCore/gpu/common/BufferDescriptor.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace Math = Foundation::Math;
namespace Common = Foundation::GPU::Common;

// The argument order changes on the way: callers give the node size first, while the helper takes
// the texture size first. Swapping them would invert the fit.
ImageFit imageFitOf(Enum::ImageFit fit, Math::double2 nodeSize, Math::double2 textureSize) noexcept {
    return Nodes::Detail::imageFit(fit, textureSize, nodeSize);
}

namespace {

// Target pixels to texels of an image include's texture: the inverse of the
// node's placement in the target, the image fit, then the texture size.
template <typename Backend>
[[nodiscard]] Math::double4x4 imageTransformOf(Nodes::Node<Backend> const& node, Data::PageImageInclude const& include,
                                               double scale, int2 surfaceOrigin, Math::int2 textureSize) {
    // This matrix takes the node's unit square to target pixels, with the translation in row 3.
    // Sampling goes the other way, from pixel to texel, which is why its affine part is inverted
    // below.
    Math::double4x4 const local = node.localMatrixAt(scale, surfaceOrigin);
    // The 2D affine part as a 3 × 3 row-vector matrix: x axis, y axis, translation.
    Math::double3x3 affine = Math::double3x3::identity();
    affine(0, 0) = local(0, 0);
    affine(0, 1) = local(0, 1);
    affine(1, 0) = local(1, 0);
    affine(1, 1) = local(1, 1);
    affine(2, 0) = local(3, 0);
    affine(2, 1) = local(3, 1);
    // A node squashed to a line or a point has determinant 0 and no inverse. The identity then
    // stands in, so no division by zero spreads into the transform.
    double const determinant = Math::Matrix::determinant(affine);
    Math::double3x3 const inverse =
        determinant != 0.0 && std::isfinite(determinant) ? Math::Matrix::inverse3x3(affine) : Math::double3x3::identity();
    Math::double3 const axes = Math::Matrix::recoverScale(Math::Matrix::linearPart(local));
    ImageFit const fit = imageFitOf(include.imageFit, Math::double2{axes[0], axes[1]},
                                    Math::double2{static_cast<double>(textureSize[0]), static_cast<double>(textureSize[1])});
    // unit → texels: t = (u · s + o) · size
    Math::double3x3 texels = Math::double3x3::identity();
    // For a 200 x 100 texture with scale (1, 0.5) and offset (0, 0.25), the unit point (0.5, 0.5)
    // lands on texel (100, 50): 0.5 · 1 · 200, and (0.5 · 0.5 + 0.25) · 100.
    texels(0, 0) = fit.scale[0] * textureSize[0];
    texels(1, 1) = fit.scale[1] * textureSize[1];
    texels(2, 0) = fit.offset[0] * textureSize[0];
    texels(2, 1) = fit.offset[1] * textureSize[1];
    // With row vectors the left factor applies first: target pixel to unit square, then unit
    // square to texels. Reversing the product would give a different mapping.
    Math::double3x3 const combined = inverse * texels;
    Math::double4x4 result = Math::double4x4::identity();
    result(0, 0) = combined(0, 0);
    result(0, 1) = combined(0, 1);
    result(1, 0) = combined(1, 0);
    result(1, 1) = combined(1, 1);
    result(3, 0) = combined(2, 0);
    result(3, 1) = combined(2, 1);
    return result;
}

} // namespace

// Rasters and surfaces are found by index in the plan, the other two kinds through the node's
// attachment. A bad index, a missing attachment or another kind gives an empty texture, so callers
// test the texture and not the source.
template <typename Backend>
auto Encoder<Backend>::textureOf(Source<Backend> const& source) const -> Texture {
    switch (source.kind) {
    case SourceKind::Shape:
    case SourceKind::NodeRaster:
        return source.raster < plan.rasters.size() ? plan.rasters[source.raster].texture : Texture{};
    case SourceKind::NodeTexture:
    case SourceKind::AnalyticShape:
        return source.node && source.node->attachment ? source.node->attachment->colorTexture() : Texture{};
    case SourceKind::Surface:
        return source.surface < plan.surfaces.size() ? plan.surfaces[source.surface].texture : Texture{};
    default:
        return Texture{};
    }
}

// Translates one pass into the values a compose draw takes. The source's box, the transform and
// the opacity are set for each kind that uses them; the material part follows only for an analytic
// material whose source node has an attachment. Seed textures are not bound here but in
// encodePrePasses.
template <typename Backend>
Renderer::ComposeDraw<Backend> Encoder<Backend>::drawOf(Pass<Backend> const& pass, int2 surfaceOrigin) const {
    Renderer::ComposeDraw<Backend> draw;
    auto const kind = static_cast<std::uint32_t>(pass.kind);
    // Only kinds 1 to 3 are passed on as they are; other values fall back to 0.
    draw.kind = kind >= 1 && kind <= 3 ? kind : 0;
    draw.rect = Renderer::PixelRect{pass.rect.origin(), pass.rect.size()};
    draw.sourceTexture = textureOf(pass.source);
    draw.coverageTexture = textureOf(pass.coverage);

    // Where the source's texel (0, 0) lies in the target, and how large it is:
    // a raster is read at its read origin within the texture that holds it.
    SourceWindow const window = sourceWindowOf(plan, pass.source);
    int2 const offset = window.offset;
    int2 size = window.size;
    bool const rasterSource = (pass.source.kind == SourceKind::Shape || pass.source.kind == SourceKind::NodeRaster) &&
                              pass.source.raster < plan.rasters.size();
    // A raster keeps the size from its window. A surface is taken whole instead, and a remaining
    // source with a node uses the size of that node's raster.
    if (!rasterSource && pass.source.kind == SourceKind::Surface && pass.source.surface < plan.surfaces.size()) {
        size = plan.surfaces[pass.source.surface].size;
    } else if (!rasterSource && pass.source.node) {
        size = pass.source.node->rasterAt(plan.scale).size;
    }
    // The box ends are exclusive: offset (10, 20) and size 100 x 40 give 10, 20, 110, 60.
    int2 const end = addSaturated(offset, size);
    draw.shapeBox = {offset[0], offset[1], end[0], end[1]};

    if (pass.source.kind == SourceKind::NodeTexture && pass.source.node) {
        Node const& node = *pass.source.node;
        draw.transformed = 1;
        // A node texture that is not an image include, or has no texture yet, is still marked as
        // transformed but keeps the draw's default transform and filter.
        if (auto const* include = node.template contentAs<Data::PageImageInclude>(); include && node.attachment) {
            Texture const texture = node.attachment->colorTexture();
            if (texture) {
                auto const extent = texture.size();
                draw.transform =
                    imageTransformOf(node, *include, plan.scale, surfaceOrigin, Math::int2{extent[0], extent[1]});
                draw.imageFilter = static_cast<std::uint32_t>(include->imageFilter);
            }
        }
    }

    draw.alpha = pass.alpha;
    draw.colorMode = pass.color;
    draw.legacy = pass.legacy ? 1 : 0;
    // All four channels scale together because the source is premultiplied: at opacity 0.5, (1, 0,
    // 0, 1) becomes (0.5, 0, 0, 0.5). Kind 3 gets no tint and finds its opacity in paramsC.
    if (pass.opacity != 1.0f && draw.kind != 3) {
        // The layer's opacity tints every channel of the premultiplied source.
        float const tint[4] = {pass.opacity, pass.opacity, pass.opacity, pass.opacity};
        std::memcpy(draw.paramsA.data(), tint, sizeof tint);
        draw.flagB = 1;
    }
    draw.paramsC = {static_cast<double>(pass.opacity), static_cast<double>(pass.sharpness)};

    if (pass.kind == PassKind::AnalyticMaterial && pass.source.node && pass.source.node->attachment) {
        Node const& node = *pass.source.node;
        PlanMaterial<Backend> const material = planMaterialOf(node, plan.scale);
        draw.resources = material.resources;
        // Where the coverage lies in the target: a raster at its placement
        // inside the texture that holds it, a surface whole.
        if (draw.coverageTexture) {
            // boxC is the covered area in the target, boxB the shift from target pixel to texel.
            // With read origin (100, 50), offset (-20, -10), placement (4, 4) and a 30 x 20 area,
            // first is (80, 40), texel is (76, 36) and last is (110, 60). Pixel (80, 40) minus the
            // shift gives texel (4, 4), the placement.
            int2 texel = pass.coverage.offset;
            int2 first = texel;
            int2 size{};
            if (pass.coverage.raster < plan.rasters.size()) {
                Raster<Backend> const& raster = plan.rasters[pass.coverage.raster];
                first = addSaturated(raster.readOrigin, pass.coverage.offset);
                texel = subtractSaturated(first, raster.placement);
                size = raster.area.size();
            } else if (pass.coverage.kind == SourceKind::Surface && pass.coverage.surface < plan.surfaces.size()) {
                size = plan.surfaces[pass.coverage.surface].size;
            }
            int2 const last = addSaturated(first, size);
            draw.boxB = {texel[0], texel[1], texel[0], texel[1]};
            draw.boxC = {first[0], first[1], last[0], last[1]};
        }
        // The material is compiled in the pixels of the node's own raster.
        draw.pixelOrigin = subtractSaturated(surfaceOrigin, node.rasterAt(plan.scale).origin);
        draw.slot1Texture = textureOf(pass.content);
        // 0 without contents, 1 contents without a surface of their own, 2 from the content surface.
        std::int32_t const contentMode = !pass.materialFlags[1] ? 0 : pass.content.kind == SourceKind::None ? 1 : 2;
        draw.generalMode = contentMode;
        // The material's own canvas-reading flag, else the context's.
        bool const readsCanvas = material.readsCanvas || context.readsCanvas.load(std::memory_order_relaxed);
        // The legacy, opacity and sharpness conditions match those under which closeVectorGroup
        // lets a canvas-reading group go without its own surface. Contents without a surface, mode
        // 1, rule canvas reading out.
        if (readsCanvas && pass.alpha == 3 && pass.color == 0 && !pass.legacy && pass.opacity >= 1.0f &&
            pass.sharpness <= 0.0f && contentMode != 1) {
            draw.readsCanvas = 1;
        }
        if (pass.auxiliary.node) {
            draw.nodeRecords = pass.shapeData;
            draw.shapeKind = static_cast<std::int32_t>(pass.auxiliary.node->analyticShapeKind());
            draw.originB = pass.auxiliary.offset;
        }
        // Corners beyond materialCornerLimit are cut off. If the buffer cannot be made the count
        // is 0, so a draw does not announce corners it has no buffer for.
        if (pass.materialCorners && !pass.materialCorners->empty()) {
            std::size_t const count = std::min(pass.materialCorners->size(), materialCornerLimit);
            Common::BufferDescriptor descriptor;
            descriptor.label = "Material Corners";
            draw.corners = context.device.makeBuffer(
                std::as_bytes(std::span(pass.materialCorners->data(), count)), descriptor);
            draw.cornerCount = draw.corners ? static_cast<std::int32_t>(count) : 0;
        }
        if (!pass.values.empty()) {
            draw.ends = pass.materialEnds;
            draw.outlineData = pass.pathEnds;
            draw.outlineKind = static_cast<std::int32_t>(pass.materialMode);
            std::uint32_t const value[2] = {pass.materialMode, pass.materialFlags[0] ? 1u : 0u};
            std::memcpy(draw.outlineValue.data(), value, sizeof value);
            // Each shape node draws its outline seeds; the drawer's origin is
            // in the target's pixels, the nodes' rasters in the plan's.
            draw.outline = [context = &context, nodes = pass.values, targetOrigin = pass.targetOrigin,
                            scale = plan.scale](Renderer::RenderJobInserter<Backend> const& inserter, int2 origin,
                                                int2 size, Renderer::OutlineSeedOptions<Backend> const& seeds) {
                // An origin of (3, 13) in a target at (5, 5) becomes (8, 18) in the plan. The
                // drawer holds its own copy of the node list but only pointers to the nodes and
                // the context, so these must still exist when it is called.
                int2 const at = addSaturated(origin, targetOrigin);
                for (Node const* shape : nodes) {
                    if (shape) {
                        shape->encodeOutlineSeeds(*context, inserter, at, size, scale, seeds);
                    }
                }
            };
        }
    }
    return draw;
}

template <typename Backend>
void Encoder<Backend>::encodePrePasses(Index surface, Field const& field, Renderer::ComposeDraw<Backend>& draw,
                                       std::vector<Renderer::ComposeDraw<Backend>> const& draws,
                                       Surface<Backend> const& target) {
    // Seeds are bound before the field is encoded, because encodeMaterialField receives this draw
    // and would otherwise see it without them. They are bound even if the field is undeclared, in
    // which case nothing more happens here.
    bindSeeds(surface, field, draw);
    if (!field.declared || !allocator || !dispatcher) {
        return;
    }
    Renderer::MaterialFieldTextures<Backend> const textures = Renderer::resolveMaterialField(*allocator, field.handles);
    std::string const label = target.node ? target.node->name() : std::string();
    Renderer::encodeMaterialField(context, dispatcher->parentNodes, draw, field.layout, textures, &draws, label,
                                  target.origin);
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// These members are defined in this source file, so the default backend's versions must be
// instantiated here for other files to link.
template void Encoder<DefaultBackend>::encodePrePasses(Index, Field const&, Renderer::ComposeDraw<DefaultBackend>&,
                                                       std::vector<Renderer::ComposeDraw<DefaultBackend>> const&,
                                                       Surface<DefaultBackend> const&);
template DefaultBackend::Texture Encoder<DefaultBackend>::textureOf(Source<DefaultBackend> const&) const;
template Renderer::ComposeDraw<DefaultBackend> Encoder<DefaultBackend>::drawOf(Pass<DefaultBackend> const&,
                                                                               int2) const;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
