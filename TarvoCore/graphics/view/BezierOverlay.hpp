#pragma once
// The path overlay of the edit tool and the pen: the edited paths' curves,
// the control segments of their curve segments and the sprites on their
// nodes, joins and open ends in the "Draw Color HUD" pass (jobs "Draw
// Bezier Paths", "Draw Bezier Control Segments", "Draw Bezier Sprites"),
// and the hover sprite on the segment under the pointer in the "Draw
// Interactive Color HUD" pass ("Draw Bezier Hover").
//
//   View::drawBezierOverlay(*view, *interaction, colorHud);        // pass 2, after the guides
//   View::drawBezierHover(*view, *interaction, interactiveColorHud); // pass 4, first
//
// The paths are the selection tracker's visible Bézier paths in document
// space. Their subpaths' points, segments and letters live in GPU buffers
// that the view keeps between frames by geometry key (BezierPathBuffers.hpp):
// a frame uploads only the subpaths it has not seen, and drops the entries
// it did not use; leaving the edit tool and the pen empties the cache at the
// next HUD frame. Every other buffer lives for one job. A sprite shows its
// image at pixel size × ⌊HUD scale⌋ ÷ ⌊image scale⌋ (32-bit integers), in
// view pixels about its place.
//
// Failure contract: a render context or solver link that cannot be locked
// throws std::bad_weak_ptr; a subpath without points, segments, letters or
// attribute bytes makes no buffers (its path keeps fewer subpaths); broken
// segment ranges are left out; nothing to draw adds no buffer and no job.

#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/renderer/Assets.hpp"
#include "TarvoCore/graphics/view/BezierSpriteClassifier.hpp"
#include "TarvoCore/graphics/view/GuideOverlay.hpp"
#include "TarvoCore/graphics/view/HandleOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

using BezierPathList = std::span<const std::reference_wrapper<const Data::GeometryPath>>;

// One subpath's buffers as the path job binds them.
template <typename Backend>
struct BezierSubpathBuffers {
    typename Backend::Buffer points{};
    typename Backend::Buffer segments{};
    typename Backend::Buffer commands{};
    std::uint32_t pointCount = 0;
    std::uint32_t segmentCount = 0;
};

// One drawn path: its subpaths, its transform (document space: the
// identity), its colour, half its width and that plus half a pixel's
// diagonal (pixels).
template <typename Backend>
struct BezierPathArguments {
    std::vector<BezierSubpathBuffers<Backend>> subpaths{};
    MatrixFloats transform = matrixFloats(Matrix4::identity());
    Shader::Float4 color{};
    float halfWidth = 0.0f;
    float outerHalfWidth = 0.0f;
};

// One sprite batch: its records and the image array they index.
template <typename Backend>
struct BezierSpriteArguments {
    typename Backend::Buffer buffer{};
    std::uint64_t count = 0;
    typename Backend::Texture texture{};
};

// The half widths of a curve of w pixels: w / 2 and w / 2 + √2 / 2.
[[nodiscard]] inline std::pair<float, float> bezierHalfWidths(double w) noexcept {
    return {static_cast<float>(w / 2.0), static_cast<float>(w / 2.0 + 0.7071067811865475)};
}

// The letters of the curve segments, which carry control points.
[[nodiscard]] inline bool isBezierCurveLetter(char letter) noexcept {
    return letter == 'Q' || letter == 'T' || letter == 'U' || letter == 'C' || letter == 'S' || letter == 'R';
}

// The points of segment k, or none when its range lies outside the points
// or it has no letter.
[[nodiscard]] BezierPoints bezierSegmentPoints(const Data::GeometrySubpath& subpath, std::size_t k) noexcept;

// Nodes, joins and ends of the paths as the sprites show them (node order
// within a subpath: by attribute, so that selected anchors lie on top).
[[nodiscard]] BezierSpriteClassifier classifyBezierPaths(BezierPathList paths, bool continuities, bool endpoints);

// The control segments of the curve segments, as (from, to) pairs: vertex
// to first control, vertex to last control, for the visible controls.
[[nodiscard]] std::vector<std::pair<BezierPoint, BezierPoint>> bezierControlSegmentPoints(BezierPathList paths);

// The sprite size of an image at the HUD scale: pixels × ⌊H⌋ ÷ ⌊S⌋.
template <typename Backend>
[[nodiscard]] Shader::Float2 bezierSpriteSize(const Renderer::AssetImage<Backend>& image, double hudScale) noexcept {
    if (!image.texture) {
        return {};
    }
    const auto truncated = [](double v) -> std::int64_t {
        if (!(std::abs(v) < 2147483648.0)) {
            return 0;
        }
        return static_cast<std::int64_t>(v);
    };
    const std::int64_t h = truncated(hudScale), s = truncated(image.scale);
    if (s == 0) {
        return {};
    }
    const auto size = image.texture.size();
    return {static_cast<float>(std::int64_t{size[0]} * h / s), static_cast<float>(std::int64_t{size[1]} * h / s)};
}

[[nodiscard]] inline Shader::BezierSprite makeBezierSprite(const Shader::Float4& color1, const Shader::Float4& color2,
                                                           const BezierPoint& position, const BezierPoint& offset,
                                                           const Shader::Float2& size, double angle,
                                                           std::uint32_t textureIndex) noexcept {
    Shader::BezierSprite sprite;
    sprite.color1 = color1;
    sprite.color2 = color2;
    sprite.position = {static_cast<float>(position[0]), static_cast<float>(position[1])};
    sprite.offset = {static_cast<float>(offset[0]), static_cast<float>(offset[1])};
    sprite.size = size;
    sprite.angle = static_cast<float>(angle);
    sprite.textureIndex = textureIndex;
    return sprite;
}

// The three sprite lists of the classifier's records.
struct BezierSpriteRecords {
    std::vector<Shader::BezierSprite> nodes{};
    std::vector<Shader::BezierSprite> continuities{};
    std::vector<Shader::BezierSprite> endpoints{};
};

struct BezierSpriteStyle {
    Shader::Float4 node1{}, node2{};
    Shader::Float4 continuity1{}, continuity2{};
    Shader::Float4 endpoint1{}, endpoint2{};
    Shader::Float2 nodeSize{}, continuitySize{}, endpointSize{};
};

// Nodes one each; joins a pointer (turned against the join's direction and
// pushed out along it by half the image's larger side) then the marker of
// the join's kind; ends one each, turned to their direction.
[[nodiscard]] BezierSpriteRecords makeBezierSpriteRecords(const BezierSpriteClassifier& classifier,
                                                          const BezierSpriteStyle& style);

template <typename Backend, typename DocumentController>
[[nodiscard]] auto lockedSolver(const ViewController<Backend, DocumentController>& view) {
    auto solver = view.solverController.tryLock();
    if (!solver) {
        throw std::bad_weak_ptr();
    }
    return solver;
}

// The records in a new managed buffer, marked modified; none for none.
template <typename Backend, typename Element>
[[nodiscard]] Renderer::BufferStorage<Backend, Element> copiedStorage(const typename Backend::Device& device,
                                                                      std::span<const Element> elements,
                                                                      std::string label) {
    if (elements.empty()) {
        return {};
    }
    Renderer::BufferStorage<Backend, Element> storage(device, elements.size(),
                                                      Foundation::GPU::Common::ResourceOptions::ManagedStorage,
                                                      std::move(label));
    const auto out = storage.elements();
    if (out.size() < elements.size()) {
        throw std::bad_alloc();
    }
    std::copy(elements.begin(), elements.end(), out.begin());
    storage.buffer.modifiedAll();
    return storage;
}

// Path curves: the view's cache made to hold exactly this frame's subpaths,
// and one argument record per path.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<BezierPathArguments<Backend>>
makeBezierPathArguments(ViewController<Backend, DocumentController>& view, BezierPathList paths,
                        const typename Backend::Device& device, const Shader::Float4& color) {
    const std::uint64_t frame = ++view.pathBufferFrame;
    const auto [half, outer] = bezierHalfWidths(view.pathCurveSegmentWidth.pixels());
    std::vector<BezierPathArguments<Backend>> arguments;
    arguments.reserve(paths.size());
    for (const Data::GeometryPath& path : paths) {
        BezierPathArguments<Backend>& drawn = arguments.emplace_back();
        drawn.color = color;
        drawn.halfWidth = half;
        drawn.outerHalfWidth = outer;
        for (const Data::GeometrySubpath& subpath : path.subpaths) {
            if (!subpath.complete()) {
                continue;
            }
            const std::uint64_t key = subpathGeometryKey(subpath);
            auto [entry, inserted] = view.pathBufferCache.try_emplace(key);
            BezierPathBufferEntry<Backend>& buffers = entry->second;
            if (inserted) {
                buffers.points = copiedStorage<Backend, Data::GeometryPoint>(device, subpath.vertices, "HUD Bezier Vertices");
                buffers.segments =
                    copiedStorage<Backend, Data::GeometrySegment>(device, subpath.segments, "HUD Bezier Segments");
                buffers.commands = copiedStorage<Backend, char>(device, subpath.commands, "HUD Bezier Commands");
            }
            buffers.frame = frame;
            const auto clamp32 = [](std::uint64_t n) {
                return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
            };
            drawn.subpaths.push_back({buffers.points.buffer, buffers.segments.buffer, buffers.commands.buffer,
                                      clamp32(buffers.points.elementCount()),
                                      clamp32(std::min(buffers.segments.elementCount(),
                                                       buffers.commands.elementCount()))});
        }
    }
    std::erase_if(view.pathBufferCache, [frame](const auto& entry) { return entry.second.frame != frame; });
    return arguments;
}

// The path jobs' encoding: per path its debug group, the "Canvas Bezier
// Path" pipeline and its bytes, then one mesh draw per subpath.
template <typename Backend>
void encodeBezierPaths(const typename Backend::RenderCommandEncoder& encoder, const std::string& group,
                       const typename Backend::RenderPipeline& pipeline, const MatrixFloats& viewMatrix,
                       const MatrixFloats& projection, const std::vector<BezierPathArguments<Backend>>& paths) {
    for (const BezierPathArguments<Backend>& path : paths) {
        encoder.pushDebugGroup(group);
        encoder.setRenderPipeline(pipeline);
        encoder.setObjectBytes(path.transform.data(), sizeof path.transform, 5);
        encoder.setObjectBytes(viewMatrix.data(), sizeof viewMatrix, 6);
        encoder.setMeshBytes(projection.data(), sizeof projection, 0);
        encoder.setMeshBytes(&path.outerHalfWidth, sizeof path.outerHalfWidth, 1);
        encoder.setFragmentBytes(&path.color, sizeof path.color, 0);
        encoder.setFragmentBytes(&path.halfWidth, sizeof path.halfWidth, 1);
        for (const BezierSubpathBuffers<Backend>& subpath : path.subpaths) {
            encoder.setObjectBuffer(subpath.points, 0, 0);
            encoder.setObjectBuffer(subpath.segments, 0, 1);
            encoder.setObjectBuffer(subpath.commands, 0, 2);
            const std::array<std::uint32_t, 2> points{0, subpath.pointCount};
            const std::array<std::uint32_t, 2> segments{0, subpath.segmentCount};
            encoder.setObjectBytes(points.data(), sizeof points, 3);
            encoder.setObjectBytes(segments.data(), sizeof segments, 4);
            encoder.drawMeshThreads({subpath.segmentCount, 1, 1}, {8, 1, 1}, {16, 1, 1});
        }
        encoder.popDebugGroup();
    }
}

template <typename Backend, typename DocumentController>
void addBezierPathJob(const ViewController<Backend, DocumentController>& view,
                      Renderer::RenderJobInserter<Backend>& inserter, const Renderer::Context<Backend>& renderContext,
                      std::string group, std::vector<BezierPathArguments<Backend>>&& paths) {
    inserter.add([group = std::move(group), pipeline = renderContext.pipelines.canvasBezierPath,
                  viewMatrix = matrixFloats(view.viewMatrix), projection = matrixFloats(view.projectionMatrix),
                  paths = std::move(paths)](const typename Backend::RenderCommandEncoder& encoder) {
        encodeBezierPaths<Backend>(encoder, group, pipeline, viewMatrix, projection, paths);
    });
}

// One job of the "Canvas Bezier Sprites" pipeline in one debug group: per
// batch its records at mesh buffer 0, the model (identity), view and
// projection at mesh bytes 1 to 3, its image array at fragment texture 0,
// one mesh thread per sprite.
template <typename Backend, typename DocumentController>
void addBezierSpriteJob(const ViewController<Backend, DocumentController>& view,
                        Renderer::RenderJobInserter<Backend>& inserter, const Renderer::Context<Backend>& renderContext,
                        std::string group, std::vector<BezierSpriteArguments<Backend>>&& batches) {
    if (batches.empty()) {
        return;
    }
    inserter.add([group = std::move(group), pipeline = renderContext.pipelines.canvasBezierSprites,
                  matrices = std::array<MatrixFloats, 3>{matrixFloats(Matrix4::identity()), matrixFloats(view.viewMatrix),
                                                         matrixFloats(view.projectionMatrix)},
                  batches = std::move(batches)](const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup(group);
        encoder.setRenderPipeline(pipeline);
        for (const BezierSpriteArguments<Backend>& batch : batches) {
            encoder.setMeshBuffer(batch.buffer, 0, 0);
            for (std::size_t i = 0; i < matrices.size(); ++i) {
                encoder.setMeshBytes(matrices[i].data(), sizeof matrices[i], i + 1);
            }
            if (batch.texture) {
                encoder.setFragmentTexture(batch.texture, 0);
            }
            encoder.drawMeshThreads({static_cast<std::uint32_t>(batch.count), 1, 1}, {1, 1, 1}, {1, 1, 1});
        }
        encoder.popDebugGroup();
    });
}

// A sprite batch of the records with that label; none for none.
template <typename Backend>
void addBezierSpriteBatch(const typename Backend::Device& device, const std::vector<Shader::BezierSprite>& sprites,
                          const typename Backend::Texture& texture, const std::string& label,
                          std::vector<BezierSpriteArguments<Backend>>& batches) {
    if (sprites.empty()) {
        return;
    }
    batches.push_back({recordBuffer<Backend>(device, sprites, label), sprites.size(), texture});
}

[[nodiscard]] inline bool drawsBezierPaths(Interaction::InteractionMode mode) noexcept {
    return mode == Interaction::InteractionMode::EditTool || mode == Interaction::InteractionMode::Pen;
}

} // namespace Detail

template <typename Backend, typename DocumentController>
void drawBezierPaths(ViewController<Backend, DocumentController>& view, Detail::BezierPathList paths,
                     Renderer::RenderJobInserter<Backend>& inserter);

// The curves, control segments and sprites of the visible Bézier paths
// (pass 2); outside the edit tool and the pen, only the cache is emptied.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawBezierOverlay(ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                       Renderer::RenderJobInserter<Backend>& inserter) {
    if (!Detail::drawsBezierPaths(interaction.interactionMode())) {
        view.pathBufferCache.clear();
        return;
    }
    std::vector<std::reference_wrapper<const Data::GeometryPath>> paths;
    if (interaction.selectionTracker) {
        paths = interaction.selectionTracker->visibleBezierPaths();
    }
    drawBezierPaths(view, paths, inserter);
}

// The three jobs of those paths.
template <typename Backend, typename DocumentController>
void drawBezierPaths(ViewController<Backend, DocumentController>& view, Detail::BezierPathList paths,
                     Renderer::RenderJobInserter<Backend>& inserter) {
    const auto renderContext = Detail::lockedContext(view);
    const auto solver = Detail::lockedSolver(view);
    const auto& device = renderContext->device;
    const auto solved = [&](const Data::Color& color) { return Detail::shaderColor(solver->colorSolver(color)); };

    // Curves.
    std::vector<Detail::BezierPathArguments<Backend>> curves =
        Detail::makeBezierPathArguments(view, paths, device, solved(view.pathCurveSegmentColor));
    if (!curves.empty()) {
        Detail::addBezierPathJob(view, inserter, *renderContext, "Draw Bezier Paths", std::move(curves));
    }

    // Control segments.
    const auto controls = Detail::bezierControlSegmentPoints(paths);
    if (!controls.empty()) {
        const Shader::Float4 color = solved(view.pathControlSegmentColor);
        const double width = view.pathControlSegmentWidth.pixels();
        std::vector<Shader::CanvasSegment> segments;
        segments.reserve(controls.size());
        for (const auto& [from, to] : controls) {
            segments.push_back(Detail::makeSegment(from, to, Matrix4::identity(), color, width));
        }
        Detail::addRecordJob<Backend, 2>(
            inserter, "Draw Bezier Control Segments", renderContext->pipelines.canvasBezierControlSegments,
            Detail::recordBuffer<Backend>(device, segments, "Bezier Control Segments"), segments.size(),
            {Detail::matrixFloats(view.viewMatrix), Detail::matrixFloats(view.projectionMatrix)});
    }

    // Sprites.
    const Detail::BezierSpriteClassifier classifier =
        Detail::classifyBezierPaths(paths, view.showPathContinuity, view.showPathEndpoints);
    const auto& images = renderContext->assets.images;
    Detail::BezierSpriteStyle style;
    style.node1 = solved(view.pathNodeColor1);
    style.node2 = solved(view.pathNodeColor2);
    style.continuity1 = solved(view.pathContinuityColor1);
    style.continuity2 = solved(view.pathContinuityColor2);
    style.endpoint1 = solved(view.pathEndpointColor1);
    style.endpoint2 = solved(view.pathEndpointColor2);
    style.nodeSize = Detail::bezierSpriteSize(images.pathNode, view.hudScale);
    style.continuitySize = Detail::bezierSpriteSize(images.pathContinuity, view.hudScale);
    style.endpointSize = Detail::bezierSpriteSize(images.pathEndpoint, view.hudScale);
    const Detail::BezierSpriteRecords records = Detail::makeBezierSpriteRecords(classifier, style);
    std::vector<Detail::BezierSpriteArguments<Backend>> batches;
    Detail::addBezierSpriteBatch<Backend>(device, records.nodes, images.pathNode.texture, "Bezier Nodes", batches);
    Detail::addBezierSpriteBatch<Backend>(device, records.continuities, images.pathContinuity.texture,
                                          "Bezier Continuities", batches);
    Detail::addBezierSpriteBatch<Backend>(device, records.endpoints, images.pathEndpoint.texture, "Bezier Endpoints",
                                          batches);
    Detail::addBezierSpriteJob(view, inserter, *renderContext, "Draw Bezier Sprites", std::move(batches));
}

// The hover sprite on the segment under the pointer (pass 4): nothing while
// a hover highlight is requested or without a hover sprite.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawBezierHover(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                     Renderer::RenderJobInserter<Backend>& inserter) {
    if (interaction.isHoverHighlightOn || !interaction.selectionTracker) {
        return;
    }
    const Interaction::Support::HoverSprite* hover = interaction.selectionTracker->visibleHoverSprite();
    if (hover == nullptr) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const auto solver = Detail::lockedSolver(view);
    const auto& image = renderContext->assets.images.pathHover;
    const std::vector<Shader::BezierSprite> sprite{Detail::makeBezierSprite(
        Detail::shaderColor(solver->colorSolver(view.pathHoverColor1)),
        Detail::shaderColor(solver->colorSolver(view.pathHoverColor2)), hover->position, Detail::BezierPoint{},
        Detail::bezierSpriteSize(image, view.hudScale), std::atan2(-hover->direction[1], -hover->direction[0]), 0)};
    std::vector<Detail::BezierSpriteArguments<Backend>> batches;
    Detail::addBezierSpriteBatch<Backend>(renderContext->device, sprite, image.texture, "Bezier Hover", batches);
    Detail::addBezierSpriteJob(view, inserter, *renderContext, "Draw Bezier Hover", std::move(batches));
}

} // namespace TarvoCore::Graphics::View
