#pragma once
// The overlays of the "Draw Monochrome HUD" pass: the guides of a running
// creation ("Draw Creation Origin", "Draw Creation Guide Lines", "Draw
// Creation Guide Segments") and the selection tracker's running marquee
// ("Draw Marquee Fill", "Draw Marquee Border"), in that order. Colours are
// intensities (the target has one channel).
//
//   View::drawCreation(*view, *interaction, monochrome);
//   View::drawMarquee(*view, *interaction, monochrome);
//
// A creation gives three document points: the origin o (where it began,
// marked by the "creation-point" image at its natural size), the drag's
// start a and its current point b. With d = b - a, the guide lines run
// through b along (d.x, 0) and (0, d.y), the guide segments from a to
// a + (d.x, 0) and to a + (0, d.y); a zero drag still gives all five
// records. The marquee is the box its anchor and current point span,
// whichever way it was dragged.
//
// Failure contract: no creation under way and no marquee add no job; a
// render context link that cannot be locked throws std::bad_weak_ptr.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"
#include "TarvoCore/graphics/view/HandleOverlay.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

// The three points of a running creation: origin, drag start, current.
struct CreationPoints {
    Vector2 origin{};
    Vector2 start{};
    Vector2 current{};
};

// The creation of the current mode when it has one under way.
template <typename Backend, typename DocumentController, typename InteractionController>
[[nodiscard]] std::optional<CreationPoints> creationPoints(const InteractionController& interaction) {
    using Create = Interaction::Base::CreateInteraction<Backend, DocumentController>;
    const Create* mode = InteractionController::template get_as<Create>(&interaction.interaction);
    if (mode == nullptr || !mode->create) {
        return std::nullopt;
    }
    const auto& create = *mode->create;
    return CreationPoints{create.anchor, create.start, create.end};
}

// The image's natural size in document units about the point: scale and
// translation of the unit square.
template <typename Backend, typename DocumentController>
[[nodiscard]] Matrix4 naturalRectAbout(const ViewController<Backend, DocumentController>& view,
                                       const Renderer::AssetImage<Backend>& image, const Vector2& point) {
    Vector3 pixels{{0.0, 0.0, 0.0}};
    if (image.texture) {
        const auto size = image.texture.size();
        pixels = Vector3{{double(size[0]), double(size[1]), double(size[2])}};
    }
    const Vector3 direction = Foundation::Math::Matrix::transformDirection(pixels, view.inverseViewMatrix);
    Matrix4 rect = Matrix4::identity();
    for (std::size_t i = 0; i < 3; ++i) {
        rect(i, i) = direction[i] * view.hudScale / image.scale;
    }
    rect(3, 0) = point[0] - rect(0, 0) / 2.0;
    rect(3, 1) = point[1] - rect(1, 1) / 2.0;
    rect(3, 2) = -rect(2, 2) / 2.0;
    return rect;
}

[[nodiscard]] inline Shader::CanvasLine makeLine(const Vector2& point, const Vector2& direction, float intensity,
                                                 double width) noexcept {
    Shader::CanvasLine line;
    line.point = {static_cast<float>(point[0]), static_cast<float>(point[1])};
    line.direction = {static_cast<float>(direction[0]), static_cast<float>(direction[1])};
    line.transform = Shader::Float4x4::identity();
    line.color = {intensity, intensity, intensity, intensity};
    line.width = static_cast<float>(width);
    return line;
}

// The two guide lines and the two guide segments of a creation.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::pair<std::vector<Shader::CanvasLine>, std::vector<Shader::CanvasSegment>>
makeCreationGuides(const ViewController<Backend, DocumentController>& view, const CreationPoints& points) {
    const Vector2& a = points.start;
    const Vector2& b = points.current;
    const Vector2 d{{b[0] - a[0], b[1] - a[1]}};
    const float lineIntensity = static_cast<float>(view.creationLineIntensity);
    const double width = view.creationLineWidth.pixels();
    std::vector<Shader::CanvasLine> lines{makeLine(b, Vector2{{d[0], 0.0}}, lineIntensity, width),
                                          makeLine(b, Vector2{{0.0, d[1]}}, lineIntensity, width)};
    const float v = static_cast<float>(view.creationSegmentIntensity);
    const Shader::Float4 color{v, v, v, v};
    std::vector<Shader::CanvasSegment> segments{
        makeSegment(a, Vector2{{a[0] + d[0], a[1]}}, Matrix4::identity(), color, width),
        makeSegment(a, Vector2{{a[0], a[1] + d[1]}}, Matrix4::identity(), color, width)};
    return {std::move(lines), std::move(segments)};
}

// The unit square onto the box the two corners span.
[[nodiscard]] inline Matrix4 marqueeMatrix(const Vector2& anchor, const Vector2& point) noexcept {
    const double x = std::min(anchor[0], point[0]), y = std::min(anchor[1], point[1]);
    Matrix4 m = Matrix4::identity();
    m(0, 0) = std::max(anchor[0], point[0]) - x;
    m(1, 1) = std::max(anchor[1], point[1]) - y;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// A job of one mesh thread: the debug group, the pipeline, the mesh bytes
// 0, 1, ... and the fragment bytes, then (1, 1, 1) threads.
template <typename Backend, typename MeshBytes, typename FragmentBytes = std::array<std::byte, 0>>
void addSingleRecordJob(Renderer::RenderJobInserter<Backend>& inserter, std::string group,
                        typename Backend::RenderPipeline pipeline, MeshBytes meshBytes,
                        std::vector<typename Backend::Texture> fragmentTextures = {},
                        std::optional<FragmentBytes> fragmentBytes = std::nullopt) {
    inserter.add([group = std::move(group), pipeline = std::move(pipeline), meshBytes,
                  textures = std::move(fragmentTextures),
                  fragmentBytes](const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup(group);
        encoder.setRenderPipeline(pipeline);
        std::size_t index = 0;
        std::apply(
            [&](const auto&... bytes) { (encoder.setMeshBytes(&bytes, sizeof bytes, index++), ...); }, meshBytes);
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (textures[i]) {
                encoder.setFragmentTexture(textures[i], i);
            }
        }
        if (fragmentBytes) {
            encoder.setFragmentBytes(&*fragmentBytes, sizeof *fragmentBytes, 0);
        }
        encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        encoder.popDebugGroup();
    });
}

} // namespace Detail

// The creation origin, guide lines and guide segments of the current
// mode's running creation.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawCreation(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                  Renderer::RenderJobInserter<Backend>& inserter) {
    const std::optional<Detail::CreationPoints> points =
        Detail::creationPoints<Backend, DocumentController>(interaction);
    if (!points) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const auto& pipelines = renderContext->pipelines;
    const auto& image = renderContext->assets.images.creationPoint;
    const Detail::MatrixFloats viewMatrix = Detail::matrixFloats(view.viewMatrix);
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    Detail::addSingleRecordJob<Backend>(
        inserter, "Draw Creation Origin", pipelines.canvasCreationOrigin,
        std::tuple{projection, viewMatrix, Detail::matrixFloats(Detail::naturalRectAbout(view, image, points->origin))},
        {image.texture});
    auto [lines, segments] = Detail::makeCreationGuides(view, *points);
    const auto& device = renderContext->device;
    Detail::addRecordJob<Backend, 3>(inserter, "Draw Creation Guide Lines", pipelines.canvasCreationGuideLines,
                                     Detail::recordBuffer<Backend>(device, lines, "Creation Guide Lines"),
                                     lines.size(),
                                     {viewMatrix, projection, Detail::matrixFloats(view.inverseProjectionMatrix)});
    Detail::addRecordJob<Backend, 2>(inserter, "Draw Creation Guide Segments", pipelines.canvasCreationGuideSegments,
                                     Detail::recordBuffer<Backend>(device, segments, "Creation Guide Segments"),
                                     segments.size(), {viewMatrix, projection});
}

// The fill and the border of the selection tracker's running marquee.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawMarquee(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                 Renderer::RenderJobInserter<Backend>& inserter) {
    const auto* marquee = interaction.selectionTracker ? interaction.selectionTracker->visibleMarqueeRect() : nullptr;
    if (marquee == nullptr) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const Matrix4 box = Detail::marqueeMatrix(Vector2{{marquee->origin[0], marquee->origin[1]}},
                                              Vector2{{marquee->current[0], marquee->current[1]}});
    const Detail::MatrixFloats viewMatrix = Detail::matrixFloats(view.viewMatrix);
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    Detail::addSingleRecordJob<Backend>(inserter, "Draw Marquee Fill", renderContext->pipelines.canvasMarqueeFill,
                                        std::tuple{projection, viewMatrix, Detail::matrixFloats(box)}, {},
                                        std::optional<float>(static_cast<float>(view.marqueeFillOpacity)));
    const float v = static_cast<float>(view.marqueeBorderIntensity);
    Detail::addSingleRecordJob<Backend>(
        inserter, "Draw Marquee Border", renderContext->pipelines.canvasMarqueeBorder,
        std::tuple{Detail::makeUnitQuad(box, Shader::Float4{v, v, v, v}, view.marqueeBorderWidth.pixels()), viewMatrix,
                   projection});
}

} // namespace TarvoCore::Graphics::View
