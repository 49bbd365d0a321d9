#pragma once
// The canvas part of an on-screen frame: the content quads of the placed
// pages, the five render passes into the view's targets and the resolve
// into the canvas texture, all on the dispatcher's post-process list, and
// the completion that tells the client which texture the frame wrote.
//
//   bool encoded = View::drawCanvas(*view, *document, *interaction, content, hud, interactiveHud, dispatcher);
//   dispatcher.commit();   // the caller commits
//
// Passes, each only with its flag: "Draw Canvas Content" (content), "Draw
// Color HUD" and "Draw Monochrome HUD" (hud, slice 0), "Draw Interactive
// Color HUD" and "Draw Interactive Monochrome HUD" (interactive hud, slice
// 1; the descriptors name slice 0 again afterwards). Each opens with a job
// that labels the encoder and sets the viewport, so a pass with nothing
// more to draw still clears its target. The resolve follows whenever any
// flag is set; with no flag nothing is encoded and no completion installed.
// A frame with reuse (the live frame's) leaves out each pass and the resolve
// whose target provably holds what it would write already (KeptCanvas.hpp).
// A link that cannot be locked throws std::bad_weak_ptr before the
// completion is installed; a message controller gone by completion time
// makes the completion do nothing.

#include "TarvoCore/foundation/DeviceBackend.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/view/BezierOverlay.hpp"
#include "TarvoCore/graphics/view/CanvasResolve.hpp"
#include "TarvoCore/graphics/view/CreationOverlay.hpp"
#include "TarvoCore/graphics/view/GuideOverlay.hpp"
#include "TarvoCore/graphics/view/HandleOverlay.hpp"
#include "TarvoCore/graphics/view/HoverHighlight.hpp"
#include "TarvoCore/graphics/view/KeptCanvas.hpp"
#include "TarvoCore/graphics/view/PagePlacements.hpp"
#include "TarvoCore/graphics/view/PenOverlay.hpp"
#include "TarvoCore/graphics/view/SnappingLineOverlay.hpp"
#include "TarvoCore/graphics/view/StatusOverlay.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::View {

using Float4x4 = std::array<float, 16>;

// One quad of the content job: the page quad (untextured, the shader paints
// the checkerboard inside the clip box) or one tile of the page.
template <typename Backend>
struct ContentQuad {
    Float4x4 modelMatrix{};   // unit quad to canvas world space
    Float4x4 pageMatrix{};    // unit quad to page space
    Float4x4 textureMatrix{}; // unit quad to texture coordinates
    std::array<float, 2> clipMin{};
    std::array<float, 2> clipMax{};
    typename Backend::Texture texture{};
    float opacity = 1.0f;
    std::uint32_t textured = 0;
};

namespace Detail {

[[nodiscard]] inline Float4x4 toFloats(const Matrix4& m) noexcept {
    Float4x4 floats{};
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            floats[4 * r + c] = static_cast<float>(m(r, c));
        }
    }
    return floats;
}

// The unit quad onto the rectangle from (x0, y0) to (x1, y1).
[[nodiscard]] inline Matrix4 unitQuadOnto(double x0, double y0, double x1, double y1) noexcept {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = x1 - x0;
    m(1, 1) = y1 - y0;
    m(3, 0) = x0;
    m(3, 1) = y0;
    return m;
}

// The content quads of the placements, in their order: each page quad,
// grown by a √2-pixel step on every side, then the page's tiles.
template <typename Backend, typename TilesOf>
[[nodiscard]] std::vector<ContentQuad<Backend>> makeContentQuads(const std::vector<PagePlacement>& placements,
                                                                 const Vector2& documentSize,
                                                                 const Matrix4& inverseViewMatrix, TilesOf&& tilesOf) {
    const double w = documentSize[0];
    const double h = documentSize[1];
    const Vector3 step = Foundation::Math::Matrix::transformDirection(
        Vector3{{std::numbers::sqrt2, std::numbers::sqrt2, 0.0}}, inverseViewMatrix);
    // A side of length 0 takes no growth.
    const double growX = w != 0.0 ? step[0] : 0.0;
    const double growY = h != 0.0 ? step[1] : 0.0;
    std::vector<ContentQuad<Backend>> quads;
    for (const PagePlacement& placement : placements) {
        const std::array<float, 2> clipMin{static_cast<float>(placement.clipBox.min[0]),
                                           static_cast<float>(placement.clipBox.min[1])};
        const std::array<float, 2> clipMax{static_cast<float>(placement.clipBox.max[0]),
                                           static_cast<float>(placement.clipBox.max[1])};
        const Matrix4 page = unitQuadOnto(-growX, -growY, w + growX, h + growY);
        ContentQuad<Backend> pageQuad;
        pageQuad.pageMatrix = toFloats(page);
        pageQuad.modelMatrix = toFloats(Foundation::Math::Matrix::then(page, placement.transform));
        pageQuad.textureMatrix = toFloats(Matrix4::identity());
        pageQuad.clipMin = clipMin;
        pageQuad.clipMax = clipMax;
        pageQuad.opacity = placement.opacity;
        quads.push_back(std::move(pageQuad));
        const auto* tiles = tilesOf(placement.pagePath);
        if (tiles == nullptr || !(tiles->rasterScale > 0.0)) {
            continue;
        }
        const double s = tiles->rasterScale;
        for (const auto& tile : tiles->tiles) {
            if (!tile.texture) {
                continue;
            }
            const auto textureSize = tile.texture.size();
            const double tw = textureSize[0] > 0 ? double(textureSize[0]) : 1.0;
            const double th = textureSize[1] > 0 ? double(textureSize[1]) : 1.0;
            const Matrix4 area = unitQuadOnto(tile.origin[0] / s, tile.origin[1] / s,
                                              (double(tile.origin[0]) + tile.size[0]) / s,
                                              (double(tile.origin[1]) + tile.size[1]) / s);
            ContentQuad<Backend> quad;
            quad.pageMatrix = toFloats(area);
            quad.modelMatrix = toFloats(Foundation::Math::Matrix::then(area, placement.transform));
            quad.textureMatrix = toFloats(unitQuadOnto(tile.interior[0] / tw, tile.interior[1] / th,
                                                       (double(tile.interior[0]) + tile.size[0]) / tw,
                                                       (double(tile.interior[1]) + tile.size[1]) / th));
            quad.clipMin = clipMin;
            quad.clipMax = clipMax;
            quad.texture = tile.texture;
            quad.opacity = placement.opacity;
            quad.textured = 1;
            quads.push_back(std::move(quad));
        }
    }
    return quads;
}

[[nodiscard]] inline std::array<float, 4> toFloats(const Data::Color& color) noexcept {
    return {static_cast<float>(color.components[0]), static_cast<float>(color.components[1]),
            static_cast<float>(color.components[2]), static_cast<float>(color.components[3])};
}

// The first job of every pass: the label and the viewport.
template <typename Backend, typename DocumentController>
void startPass(const ViewController<Backend, DocumentController>& view, Renderer::RenderJobInserter<Backend>& inserter,
               std::string label) {
    const auto& v = view.viewport;
    inserter.add([label = std::move(label), viewport = std::array<double, 6>{v.origin[0], v.origin[1], v.size[0],
                                                                            v.size[1], v.near, v.far}](
                     const typename Backend::RenderCommandEncoder& encoder) {
        encoder.setLabel(label);
        encoder.setViewport({viewport[0], viewport[1], viewport[2], viewport[3], viewport[4], viewport[5]});
    });
}

// A pass into slice 1 of the descriptor, which names slice 0 again after.
template <typename Backend>
[[nodiscard]] Renderer::RenderJobInserter<Backend>
interactiveInserter(Foundation::GPU::Common::RenderPassDescriptor<Backend>& descriptor,
                    Renderer::RenderPass<Backend>& pass) {
    auto& attachment = descriptor.colorAttachments.at(0);
    const std::uint32_t saved = attachment.slice;
    attachment.slice = 1;
    Renderer::RenderJobInserter<Backend> inserter = pass.renderJobInserter(descriptor);
    attachment.slice = saved;
    return inserter;
}

} // namespace Detail

namespace Detail {

// The numbers the content fragments read besides each quad's own.
struct ContentValues {
    Float4x4 projection{};
    Float4x4 view{};
    float outsideFactor = 0.0f;
    std::array<float, 4> checker1{};
    std::array<float, 4> checker2{};
    std::array<float, 2> checkerSize{};
    std::uint64_t levelOfDetail = 0;
};

// Everything the content job draws: the pipeline, the frame's values and
// the quads.
template <typename Backend>
struct ContentDraw {
    typename Backend::RenderPipeline pipeline{};
    ContentValues values{};
    std::vector<ContentQuad<Backend>> quads{};
};

template <typename Backend, typename DocumentController, typename InteractionController>
[[nodiscard]] ContentDraw<Backend> makeContentDraw(const ViewController<Backend, DocumentController>& view,
                                                   const DocumentController& document,
                                                   const InteractionController& interaction) {
    const auto renderContext = view.context.tryLock();
    const auto solver = view.solverController.tryLock();
    if (!renderContext || !solver) {
        throw std::bad_weak_ptr();
    }
    const std::vector<PagePlacement> placements = makePlacements(view, document, interaction);
    ContentDraw<Backend> draw;
    draw.pipeline = renderContext->pipelines.canvasContent;
    draw.quads = makeContentQuads<Backend>(
        placements, Vector2{{document.document.size[0], document.document.size[1]}}, view.inverseViewMatrix,
        [&document](const Foundation::Locator::IndexPath& path) { return document.tilesForPageAt(path); });
    ContentValues& values = draw.values;
    values.projection = toFloats(view.projectionMatrix);
    values.view = toFloats(view.viewMatrix);
    // Inside the four view modes the page's outside is not dimmed.
    values.outsideFactor =
        interaction.interaction.index() < 4 ? 0.0f : static_cast<float>(solver->colorSolver(view.checker.outsideColor).components[3]);
    values.checker1 = toFloats(solver->colorSolver(view.checker.checkerColor1));
    values.checker2 = toFloats(solver->colorSolver(view.checker.checkerColor2));
    values.checkerSize = {static_cast<float>(view.checker.checkerSize[0]),
                          static_cast<float>(view.checker.checkerSize[1])};
    values.levelOfDetail = view.levelOfDetail;
    return draw;
}

// What the content target is drawn from when the job draws: the job, the
// viewport, the target and its clear, and the tile writes so far (a tile
// drawn again keeps its texture).
template <typename Backend, typename DocumentController>
[[nodiscard]] DrawInputs contentInputs(const ContentDraw<Backend>& draw,
                                       const ViewController<Backend, DocumentController>& view,
                                       const DocumentController& document) {
    DrawInputs inputs;
    const auto& v = view.viewport;
    inputs.add(std::array<double, 6>{v.origin[0], v.origin[1], v.size[0], v.size[1], v.near, v.far});
    const auto& attachment = view.contentPassDescriptor.colorAttachments.at(0);
    inputs.hold(attachment.texture);
    inputs.add(attachment.clearColor);
    inputs.add(static_cast<std::uint64_t>(attachment.loadAction));
    inputs.add(static_cast<std::uint64_t>(attachment.slice));
    inputs.add(document.tileCache.writes);
    inputs.add(document.liveTileCache.writes);
    inputs.hold(draw.pipeline);
    const ContentValues& values = draw.values;
    inputs.add(values.projection);
    inputs.add(values.view);
    inputs.add(values.outsideFactor);
    inputs.add(values.checker1);
    inputs.add(values.checker2);
    inputs.add(values.checkerSize);
    inputs.add(values.levelOfDetail);
    inputs.add(static_cast<std::uint64_t>(draw.quads.size()));
    for (const ContentQuad<Backend>& quad : draw.quads) {
        inputs.add(quad.modelMatrix);
        inputs.add(quad.pageMatrix);
        inputs.add(quad.textureMatrix);
        inputs.add(quad.clipMin);
        inputs.add(quad.clipMax);
        inputs.add(quad.opacity);
        inputs.add(quad.textured);
        inputs.hold(quad.texture);
    }
    return inputs;
}

template <typename Backend>
void encodeContent(ContentDraw<Backend>&& draw, Renderer::RenderJobInserter<Backend>& inserter) {
    inserter.add([pipeline = std::move(draw.pipeline), values = draw.values, quads = std::move(draw.quads)](
                     const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup("Draw Content");
        encoder.setRenderPipeline(pipeline);
        encoder.setMeshBytes(values.projection.data(), sizeof values.projection, 0);
        encoder.setMeshBytes(values.view.data(), sizeof values.view, 1);
        encoder.setFragmentBytes(&values.outsideFactor, sizeof values.outsideFactor, 2);
        encoder.setFragmentBytes(values.checker1.data(), sizeof values.checker1, 3);
        encoder.setFragmentBytes(values.checker2.data(), sizeof values.checker2, 4);
        encoder.setFragmentBytes(values.checkerSize.data(), sizeof values.checkerSize, 5);
        encoder.setFragmentBytes(&values.levelOfDetail, sizeof values.levelOfDetail, 8);
        for (const ContentQuad<Backend>& quad : quads) {
            encoder.setMeshBytes(quad.modelMatrix.data(), sizeof quad.modelMatrix, 2);
            encoder.setMeshBytes(quad.pageMatrix.data(), sizeof quad.pageMatrix, 3);
            encoder.setMeshBytes(quad.textureMatrix.data(), sizeof quad.textureMatrix, 4);
            encoder.setFragmentBytes(quad.clipMin.data(), sizeof quad.clipMin, 0);
            encoder.setFragmentBytes(quad.clipMax.data(), sizeof quad.clipMax, 1);
            if (quad.texture) {
                encoder.setFragmentTexture(quad.texture, 6);
            }
            encoder.setFragmentBytes(&quad.opacity, sizeof quad.opacity, 7);
            encoder.setFragmentBytes(&quad.textured, sizeof quad.textured, 9);
            encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        }
        encoder.popDebugGroup();
    });
}

// What the canvas texture is resolved from: the resolve's arguments and
// pipeline, the three targets and the canvas, and the count of target
// writes.
template <typename Backend, typename DocumentController>
[[nodiscard]] DrawInputs canvasInputs(const ViewController<Backend, DocumentController>& view) {
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    const ResolveArguments arguments =
        makeResolveArguments(renderContext->pixelFormats, view.proofingMatrix, view.colorProofing);
    DrawInputs inputs;
    inputs.add(view.keptCanvas.targetWrites);
    inputs.add(arguments.rgbToXyz);
    inputs.add(arguments.xyzToRgb);
    inputs.add(arguments.whitePoint);
    inputs.add(arguments.proofingMatrix);
    inputs.add(static_cast<std::uint64_t>(arguments.proofingFlag));
    inputs.hold(renderContext->pipelines.resolveCanvas);
    inputs.hold(view.contentPassDescriptor.colorAttachments.at(0).texture);
    inputs.hold(view.colorHudPassDescriptor.colorAttachments.at(0).texture);
    inputs.hold(view.monochromeHudPassDescriptor.colorAttachments.at(0).texture);
    inputs.hold(view.canvasTexture);
    return inputs;
}

// The HUD passes this call encoded, from job `first` of the pass on: a pass
// that holds nothing but its opening job only clears its slice. With reuse,
// a pass that would clear a slice that holds only its clear already is
// taken out again. Keeps the HUD flags; true when a pass stays.
template <typename Backend, typename DocumentController>
[[nodiscard]] bool settleHudPasses(ViewController<Backend, DocumentController>& view, Renderer::RenderPass<Backend>& pass,
                                   std::size_t first, bool reuse) {
    KeptCanvas& kept = view.keptCanvas;
    const std::array<const typename Backend::Texture*, 2> targets{
        &view.colorHudPassDescriptor.colorAttachments.at(0).texture,
        &view.monochromeHudPassDescriptor.colorAttachments.at(0).texture};
    for (std::size_t t = 0; t < 2; ++t) {
        if (kept.hudTargets[t].get() != targets[t]->object()) {
            kept.hudTargets[t] = targets[t]->shared();
            kept.hudClear[t] = {false, false};
        }
    }
    using Jobs = typename Renderer::RenderPass<Backend>::RenderJobs;
    bool drawn = false;
    for (std::size_t i = pass.jobs.size(); i > first; --i) {
        const auto* job = std::get_if<Jobs>(&pass.jobs[i - 1]);
        if (job == nullptr) {
            continue;
        }
        const auto& attachment = job->descriptor.colorAttachments.at(0);
        std::size_t t = 0;
        while (t < 2 && !(attachment.texture == *targets[t])) {
            ++t;
        }
        const std::uint32_t slice = attachment.slice;
        if (t == 2 || slice > 1) {
            drawn = true;
            continue;
        }
        const bool clearOnly = job->functions && job->functions->size() <= 1 && attachment.loadAction == 2;
        if (clearOnly && reuse && kept.hudClear[t][slice]) {
            pass.jobs.erase(pass.jobs.begin() + static_cast<std::ptrdiff_t>(i - 1));
            continue;
        }
        kept.hudClear[t][slice] = clearOnly;
        drawn = true;
    }
    return drawn;
}

} // namespace Detail

// The content job into pass 1: the content pipeline, the frame's values and
// one mesh dispatch per quad.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawContent(const ViewController<Backend, DocumentController>& view, const DocumentController& document,
                 const InteractionController& interaction, Renderer::RenderJobInserter<Backend>& inserter) {
    Detail::encodeContent(Detail::makeContentDraw(view, document, interaction), inserter);
}

// The canvas passes the flags ask for, the resolve and the completion; true
// when anything was encoded. With `reuse`, a pass or resolve that would
// write what its target holds already is left out (the rules in
// KeptCanvas.hpp); the completion is installed all the same. Every call
// keeps the view's records of what its targets hold.
template <typename Backend, typename DocumentController, typename InteractionController>
bool drawCanvas(ViewController<Backend, DocumentController>& view, const DocumentController& document,
                const InteractionController& interaction, bool redrawContent, bool redrawHud,
                bool redrawInteractiveHud, Renderer::Dispatcher<Backend>& dispatcher, bool reuse = false) {
    if (!redrawContent && !redrawHud && !redrawInteractiveHud) {
        return false;
    }
    KeptCanvas& kept = view.keptCanvas;
    // A call that throws leaves the records unknown.
    struct Forgetting {
        KeptCanvas& kept;
        bool done = false;
        ~Forgetting() {
            if (!done) {
                kept.forget();
            }
        }
    } forgetting{kept};
    Renderer::RenderPass<Backend>& pass = dispatcher.postprocess;
    // The hover masks are drawn ahead of every pass.
    if (redrawInteractiveHud) {
        prepareHoverHighlight(view, interaction, pass);
    }
    if (redrawContent) {
        Detail::ContentDraw<Backend> draw = Detail::makeContentDraw(view, document, interaction);
        DrawInputs inputs = Detail::contentInputs(draw, view, document);
        Detail::ErrorMarks errorMarks = Detail::makeErrorMarks(view, interaction);
        Detail::addErrorMarkInputs(view, errorMarks, inputs);
        if (!reuse || kept.content != inputs) {
            kept.content.reset();
            auto inserter = pass.renderJobInserter(view.contentPassDescriptor);
            Detail::startPass(view, inserter, "Draw Canvas Content");
            Detail::encodeContent(std::move(draw), inserter);
            Detail::encodeErrorMarks(view, std::move(errorMarks), inserter);
            kept.content = std::move(inputs);
            ++kept.targetWrites;
        }
    }
    const std::size_t firstHud = pass.jobs.size();
    if (redrawHud) {
        auto color = pass.renderJobInserter(view.colorHudPassDescriptor);
        Detail::startPass(view, color, "Draw Color HUD");
        drawGuides(view, interaction, color);
        // The edited paths.
        drawBezierOverlay(view, interaction, color);
        auto monochrome = pass.renderJobInserter(view.monochromeHudPassDescriptor);
        Detail::startPass(view, monochrome, "Draw Monochrome HUD");
        drawCreation(view, interaction, monochrome);
        drawMarquee(view, interaction, monochrome);
    }
    if (redrawInteractiveHud) {
        auto color = Detail::interactiveInserter(view.colorHudPassDescriptor, pass);
        Detail::startPass(view, color, "Draw Interactive Color HUD");
        // The path hover sprite and the pen's preview.
        drawBezierHover(view, interaction, color);
        drawPen(view, interaction, color);
        auto monochrome = Detail::interactiveInserter(view.monochromeHudPassDescriptor, pass);
        Detail::startPass(view, monochrome, "Draw Interactive Monochrome HUD");
        drawHoverHighlight(view, monochrome);
        drawSnappingLines(view, monochrome);
        drawHandles(view, interaction, monochrome);
    }
    if (Detail::settleHudPasses(view, pass, firstHud, reuse)) {
        ++kept.targetWrites;
    }
    DrawInputs canvas = Detail::canvasInputs(view);
    if (!reuse || kept.canvas != canvas) {
        kept.canvas.reset();
        resolveCanvas(view, pass);
        kept.canvas = std::move(canvas);
    }
    dispatcher.commandBuffer.addCompletedHandler([messages = view.messageController, texture = view.canvasTexture] {
        const auto bus = messages.tryLock();
        if (!bus) {
            return;
        }
        bus->canvasUpdated(Foundation::GPU::Common::DeviceBackend::Software,
                           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture.object())));
    });
    forgetting.done = true;
    return true;
}

} // namespace TarvoCore::Graphics::View
