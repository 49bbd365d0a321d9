#pragma once
// The hover highlight: the exact coverage of the layer under the pointer
// (a shape, the shapes of a group, includes by their boxes), drawn first in
// the "Draw Interactive Monochrome HUD" pass as one "Draw Hover Highlight
// Fill" per mask and per include and then "Draw Hover Highlight Box".
//
//   View::prepareHoverHighlight(*view, *interaction, dispatcher.postprocess);  // before the first pass
//   ...
//   View::drawHoverHighlight(*view, monochromeInteractive);
//
// The preparation follows the interaction controller's hover-highlight
// index path to a node and rasterises each visible shape below it into a
// mask of its own at the current zoom (the view's pixels per document
// unit), clipped to the visible part of the view; the node's visible part
// is never rasterised wider or taller than 4096 pixels (the scale is
// lowered instead). The masks are drawn into the pass given, ahead of the
// passes that sample them, and kept in `view.hoverHighlight` for as long as
// the signature (path, scale, visible box, and per shape its clipped box,
// raster hash and model matrix) stays the same, so that hovering the same
// layer rasterises it once.
//
// Failure contract: a path that is empty or no longer leads to a node, and
// a document controller that is gone, reset the highlight. A mask or
// coverage texture that cannot be made leaves that shape out; without the
// render context or the solver controller no mask is made, and the box and
// the includes are still drawn. Drawing without a render context throws
// std::bad_weak_ptr; an inactive highlight adds no job.

#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/view/CreationOverlay.hpp"
#include "TarvoCore/graphics/view/GuideOverlay.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace TarvoCore::Graphics::View {

// The most pixels a side of the highlighted node's visible part is
// rasterised at.
inline constexpr std::int32_t maximumHoverMaskSide = 4096;

namespace Detail {

// One step of the signature: the 64-bit hash combining of the value into
// the seed.
[[nodiscard]] std::uint64_t hoverSignatureStep(std::uint64_t seed, std::uint64_t value) noexcept;

// The signature of the hover masks, combined from 0 one value at a time.
struct HoverSignature {
    std::uint64_t value = 0;

    void add(std::uint64_t word) noexcept { value = hoverSignatureStep(value, word); }
    void add(std::int32_t number) noexcept { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(number))); }
    // By its bits after adding 0.0, so that -0 and +0 agree.
    void add(double number) noexcept { add(std::bit_cast<std::uint64_t>(number + 0.0)); }
    void add(const LevelBox& box) noexcept {
        add(box.min[0]);
        add(box.min[1]);
        add(box.max[0]);
        add(box.max[1]);
    }
};

// The raster box clipped to the level box, per axis from the larger minimum
// to the smaller maximum; an empty side has size 0.
[[nodiscard]] LevelBox clipRasterBox(const Document::Nodes::RasterRect& rect, const LevelBox& box) noexcept;

// The larger side of a clipped box.
[[nodiscard]] inline std::int64_t largerSide(const LevelBox& box) noexcept {
    return std::max(std::int64_t{box.max[0]} - box.min[0], std::int64_t{box.max[1]} - box.min[1]);
}

// The node the path leads to: the first index a page of the roots, each
// further one a child; null for an empty path or an index out of range.
template <typename Roots>
[[nodiscard]] auto hoverNodeAt(Roots& roots, const Foundation::Locator::IndexPath& path)
    -> std::remove_reference_t<decltype(roots[0])>* {
    using Node = std::remove_reference_t<decltype(roots[0])>;
    if (path.empty()) {
        return nullptr;
    }
    Roots* level = &roots;
    Node* node = nullptr;
    for (const auto index : path) {
        if (index >= level->size()) {
            return nullptr;
        }
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

// Appends the highlighted shapes and includes at and below the node, in
// order: hidden nodes, nodes of zero opacity, passed-over kinds (node flag
// bits 1 to 4) and nodes whose attachment failed or is still loading add
// nothing, with what lies below them; an include adds itself; a group its
// children's; a leaf itself when it has a raster shape kind, is a path or
// draws its raster on the CPU.
template <typename Node>
void collectHoverShapes(Node& node, std::vector<Node*>& shapes, std::vector<Node*>& includes) {
    namespace Nodes = Document::Nodes;
    if (!node.compositing.visible || Nodes::negligibleOpacity(node.compositing.opacity) ||
        (node.flags & Nodes::skippedFlags) != 0 ||
        (node.attachment && (node.attachment->error() || node.attachment->pending()))) {
        return;
    }
    const std::size_t kind = node.kind();
    if (kind == Nodes::kindIndex<Data::PageImageInclude> || kind == Nodes::kindIndex<Data::PageTarvoInclude>) {
        includes.push_back(&node);
        return;
    }
    if (!node.children.empty()) {
        for (Node& child : node.children) {
            collectHoverShapes(child, shapes, includes);
        }
        return;
    }
    if (node.rasterShapeKind() != Nodes::RasterShapeKind::None || kind == Nodes::kindIndex<Data::PagePathShape> ||
        node.drawsRasterOnCPU()) {
        shapes.push_back(&node);
    }
}

// The mask of a shape over the clipped box, or none when it cannot be made:
// a private render target (a linear-buffer texture for text, which is
// drawn on the CPU), and for a path its coverage target beside it.
template <typename Backend, typename Node>
[[nodiscard]] std::optional<HoverHighlightRaster<Backend>>
makeHoverRaster(const Renderer::Context<Backend>& context, const Node& shape, const LevelBox& clipped) {
    namespace Common = Foundation::GPU::Common;
    using Renderer::PixelFormatSlot;
    HoverHighlightRaster<Backend> raster;
    raster.origin = {clipped.min[0], clipped.min[1]};
    raster.size = {clipped.max[0] - clipped.min[0], clipped.max[1] - clipped.min[1]};
    Common::TextureDescriptor descriptor;
    descriptor.label = "Hover Highlight Mask";
    descriptor.textureType = Common::TextureType::TwoDimensional;
    descriptor.pixelFormat = context.pixelFormats.format(PixelFormatSlot::ResolvedCoverage);
    descriptor.size = {raster.size[0], raster.size[1], 1};
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    if (shape.drawsRasterOnCPU()) {
        descriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
        descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
        std::optional<typename Backend::Texture> texture = Utility::makeBufferTexture<Backend>(context.device, descriptor);
        if (!texture || !*texture) {
            return std::nullopt;
        }
        raster.mask = std::move(*texture);
    } else {
        descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
        descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead,
                            Common::TextureUsage::ShaderWrite};
        raster.mask = context.device.makeTexture(descriptor);
        if (!raster.mask) {
            return std::nullopt;
        }
    }
    if (shape.kind() == Document::Nodes::kindIndex<Data::PagePathShape>) {
        descriptor.label = "Hover Highlight Coverage";
        descriptor.pixelFormat = context.pixelFormats.format(PixelFormatSlot::CoverageMask);
        descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
        descriptor.usage = {Common::TextureUsage::RenderTarget};
        raster.coverage = context.device.makeTexture(descriptor);
        if (!raster.coverage) {
            return std::nullopt;
        }
    }
    return raster;
}

// The unit square onto a mask's rectangle in document space.
template <typename Backend>
[[nodiscard]] Matrix4 hoverRasterMatrix(const HoverHighlightRaster<Backend>& raster, double scale) noexcept {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = raster.size[0] / scale;
    m(1, 1) = raster.size[1] / scale;
    m(3, 0) = raster.origin[0] / scale;
    m(3, 1) = raster.origin[1] / scale;
    return m;
}

} // namespace Detail

// Refreshes `view.hoverHighlight` from the interaction controller's
// hover-highlight path; the mask drawing of a rebuild goes into `pass`.
template <typename Backend, typename DocumentController, typename InteractionController>
void prepareHoverHighlight(ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                           Renderer::RenderPass<Backend>& pass) {
    using Node = Document::Nodes::Node<Backend>;
    HoverHighlight<Backend>& highlight = view.hoverHighlight;
    const auto document = view.documentController.tryLock();
    Node* node = document && interaction.hoverHighlightPath
                     ? Detail::hoverNodeAt(document->pageTree.roots, *interaction.hoverHighlightPath)
                     : nullptr;
    if (node == nullptr) {
        highlight.reset();
        return;
    }
    std::vector<Node*> shapes;
    std::vector<Node*> includes;
    Detail::collectHoverShapes(*node, shapes, includes);

    // Pixels per document unit, lowered so that the visible part of the
    // node fits in the largest mask side.
    namespace Matrix = Foundation::Math::Matrix;
    double scale = Matrix::recoverScale(Matrix::linearPart(view.viewMatrix))[0];
    const bool rasterises = std::isfinite(scale) && scale > 0.0;
    if (!rasterises) {
        scale = 1.0;
    }
    Detail::LevelBox box = Detail::visibleLevelBox(view, scale);
    const std::int64_t side = Detail::largerSide(Detail::clipRasterBox(node->rasterAt(scale), box));
    if (side > maximumHoverMaskSide) {
        scale = scale * maximumHoverMaskSide / static_cast<double>(side);
        box = Detail::visibleLevelBox(view, scale);
        // The cells at the ends of the visible part round outwards, so the
        // lowered scale can still leave it a pixel over: end the level box
        // the largest side past the node's clipped start.
        const Detail::LevelBox lowered = Detail::clipRasterBox(node->rasterAt(scale), box);
        for (std::size_t axis = 0; axis < 2; ++axis) {
            if (std::int64_t{lowered.max[axis]} - lowered.min[axis] > maximumHoverMaskSide) {
                box.max[axis] = lowered.min[axis] + maximumHoverMaskSide;
            }
        }
    }

    Detail::HoverSignature signature;
    for (const auto index : *interaction.hoverHighlightPath) {
        signature.add(static_cast<std::uint64_t>(index));
    }
    signature.add(scale);
    signature.add(box);
    std::vector<Detail::LevelBox> clipped;
    clipped.reserve(shapes.size());
    for (const Node* shape : shapes) {
        clipped.push_back(Detail::clipRasterBox(shape->rasterAt(scale), box));
        signature.add(clipped.back());
        signature.add(shape->rasterHash());
        for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t c = 0; c < 4; ++c) {
                signature.add(shape->modelMatrix(r, c));
            }
        }
    }

    highlight.active = true;
    highlight.boxMatrix = node->children.empty() ? node->modelMatrix : node->rasterMatrix;
    highlight.includeMatrices.clear();
    for (const Node* include : includes) {
        highlight.includeMatrices.push_back(include->modelMatrix);
    }
    if (signature.value == highlight.signature && std::bit_cast<std::uint64_t>(scale) ==
                                                      std::bit_cast<std::uint64_t>(highlight.scale)) {
        return;
    }
    highlight.signature = signature.value;
    highlight.scale = scale;
    highlight.rasters.clear();
    const auto renderContext = view.context.tryLock();
    const auto solver = view.solverController.tryLock();
    if (!renderContext || !solver || !rasterises) {
        return;
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Detail::LevelBox& area = clipped[i];
        if (area.max[0] <= area.min[0] || area.max[1] <= area.min[1]) {
            continue;
        }
        std::optional<HoverHighlightRaster<Backend>> raster = Detail::makeHoverRaster(*renderContext, *shapes[i], area);
        if (!raster) {
            continue;
        }
        Document::Nodes::RasterTarget<Backend> target;
        target.texture = raster->mask;
        target.coverageTexture = raster->coverage;
        target.origin = Foundation::Math::int2{raster->origin[0], raster->origin[1]};
        target.scale = scale;
        shapes[i]->drawRaster(*renderContext, *solver, pass, target);
        highlight.rasters.push_back(std::move(*raster));
    }
}

// One fill per mask, one per include, then the highlighted node's box.
template <typename Backend, typename DocumentController>
void drawHoverHighlight(const ViewController<Backend, DocumentController>& view,
                        Renderer::RenderJobInserter<Backend>& inserter) {
    const HoverHighlight<Backend>& highlight = view.hoverHighlight;
    if (!highlight.active) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const auto& pattern = renderContext->assets.images.commandHover;
    const float s = static_cast<float>(pattern.scale / view.hudScale);
    const Detail::MatrixFloats viewMatrix = Detail::matrixFloats(view.viewMatrix);
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    const auto fill = [&](const Matrix4& transform, const typename Backend::Texture* mask) {
        Shader::HoverFillArguments arguments;
        arguments.transform = Detail::shaderMatrix(transform);
        arguments.patternScale = {s, s};
        arguments.intensity = static_cast<float>(view.hoverFillIntensity);
        arguments.hasMask = mask != nullptr ? 1.0f : 0.0f;
        Detail::addSingleRecordJob<Backend>(inserter, "Draw Hover Highlight Fill", renderContext->pipelines.canvasHoverFill,
                                            std::tuple{arguments, viewMatrix, projection},
                                            {pattern.texture, mask != nullptr ? *mask : pattern.texture});
    };
    for (const HoverHighlightRaster<Backend>& raster : highlight.rasters) {
        fill(Detail::hoverRasterMatrix(raster, highlight.scale), &raster.mask);
    }
    for (const Matrix4& include : highlight.includeMatrices) {
        fill(include, nullptr);
    }
    const float v = static_cast<float>(view.gradientTrackIntensity);
    Detail::addSingleRecordJob<Backend>(
        inserter, "Draw Hover Highlight Box", renderContext->pipelines.canvasMarqueeBorder,
        std::tuple{Detail::makeUnitQuad(highlight.boxMatrix, Shader::Float4{v, v, v, v}, view.hoverBoxWidth.pixels()),
                   viewMatrix, projection});
}

} // namespace TarvoCore::Graphics::View
