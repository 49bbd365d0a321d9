#pragma once
// The handle sprites of the "Draw Interactive Monochrome HUD" pass: the
// snapping anchors, the selection frame's handles and the gradient
// handles with their tracks and rings, in the jobs "Draw Snapping
// Anchors", "Draw Selection", "Draw Gradient Tracks", "Draw Gradient Rings"
// and "Draw Gradient Handles". A sprite is a textured quad of the "Canvas
// Selection" pipeline that shows its HUD image at its natural size in view
// pixels (image pixels × HUD scale ÷ image scale) centred on what it marks,
// whatever the zoom. Colours here are intensities (the target has one
// channel).
//
//   View::drawHandles(*view, *interaction, monochromeInteractive);
//
//   auto sprite = Detail::makeSelectionArguments<Backend>(zone, image, image.scale, 1.0, hudScale, 4.0, 0.0);
//
// Failure contract: a zero opacity (`handleOpacity` of the selection
// geometry, `snappingAnchorOpacity`) skips its whole overlay; nothing to
// draw adds no buffer and no job. A snapping or render context link that
// cannot be locked throws std::bad_weak_ptr. A degenerate zone gives a zero
// texture scale on that axis, nothing else.

#include "TarvoCore/graphics/interaction/GradientHandles.hpp"
#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"
#include "TarvoCore/graphics/interaction/SnappingController.hpp"
#include "TarvoCore/graphics/renderer/Assets.hpp"
#include "TarvoCore/graphics/view/GuideOverlay.hpp"

#include <algorithm>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

// One sprite, alive while the frame is encoded and inside its job.
template <typename Backend>
struct SelectionArguments {
    MatrixFloats modelMatrix{};   // the unit quad to view pixels
    MatrixFloats textureMatrix{}; // the unit quad to the image's texture coordinates
    typename Backend::Texture texture{};
    float opacity = 1.0f;
};

// |a| ≤ 8.881784197001252e-16·|a| + 2.220446049250313e-16.
[[nodiscard]] inline bool isZeroOpacity(double a) noexcept {
    return std::abs(a) <= 8.881784197001252e-16 * std::abs(a) + 2.220446049250313e-16;
}

// The lengths of the first three axes (rows) of the matrix.
[[nodiscard]] inline std::array<double, 3> axisLengths(const Matrix4& m) noexcept {
    return {std::hypot(m(0, 0), m(0, 1), m(0, 2)), std::hypot(m(1, 0), m(1, 1), m(1, 2)),
            std::hypot(m(2, 0), m(2, 1), m(2, 2))};
}

// The zone (unit quad to view pixels) grown by `outset` pixels on every
// side, with the texture matrix that shows the image at its natural size
// at the quad's centre, turned counter-clockwise by `angle`.
template <typename Backend>
[[nodiscard]] SelectionArguments<Backend> makeSelectionArguments(const Matrix4& zone,
                                                                 const Renderer::AssetImage<Backend>& image,
                                                                 double imageScale, double opacity, double hudScale,
                                                                 double outset, double angle) {
    namespace Matrix = Foundation::Math::Matrix;
    Matrix4 m = zone;
    if (!isZeroOpacity(outset)) {
        const std::array<double, 3> s = axisLengths(zone);
        const auto grow = [outset](double length) {
            return isZeroOpacity(length) ? 1.0 : 1.0 + 2.0 * outset / std::abs(length);
        };
        const double fx = grow(s[0]), fy = grow(s[1]);
        Matrix4 g = Matrix4::identity();
        g(0, 0) = fx;
        g(1, 1) = fy;
        g(3, 0) = (1.0 - fx) / 2.0;
        g(3, 1) = (1.0 - fy) / 2.0;
        m = Matrix::then(g, zone);
    }
    const std::array<double, 3> quad = axisLengths(m);
    std::array<double, 3> spriteSize{0.0, 0.0, 0.0};
    if (image.texture) {
        const auto size = image.texture.size();
        for (std::size_t i = 0; i < 3; ++i) {
            spriteSize[i] = static_cast<double>(size[i]) * hudScale / imageScale;
        }
    }
    Matrix4 fit = Matrix4::identity();
    for (std::size_t i = 0; i < 3; ++i) {
        // An image of no size shows nowhere.
        const double r = spriteSize[i] > 0.0 && std::isfinite(spriteSize[i]) ? quad[i] / spriteSize[i] : 0.0;
        fit(i, i) = r;
        fit(3, i) = (1.0 - r) / 2.0;
    }
    // About (0, 0, -1) in this library's convention: x turns towards +y.
    const Matrix4 turn = Matrix::rotate(Vector3{{0.5, 0.5, 0.5}}, Vector3{{0.0, 0.0, -1.0}}, angle);
    SelectionArguments<Backend> sprite;
    sprite.modelMatrix = matrixFloats(m);
    sprite.textureMatrix = matrixFloats(Matrix::then(fit, turn));
    sprite.texture = image.texture;
    sprite.opacity = static_cast<float>(opacity);
    return sprite;
}

// The sprite of the image centred on a document point.
template <typename Backend, typename DocumentController>
[[nodiscard]] SelectionArguments<Backend> makeCentredSprite(const ViewController<Backend, DocumentController>& view,
                                                            const Vector2& point,
                                                            const Renderer::AssetImage<Backend>& image,
                                                            double opacity) {
    namespace Matrix = Foundation::Math::Matrix;
    Vector3 pixels{{0.0, 0.0, 0.0}};
    if (image.texture) {
        const auto size = image.texture.size();
        pixels = Vector3{{double(size[0]), double(size[1]), double(size[2])}};
    }
    const Vector3 direction = Matrix::transformDirection(pixels, view.inverseViewMatrix);
    Vector3 size{};
    for (std::size_t i = 0; i < 3; ++i) {
        size[i] = direction[i] * view.hudScale / image.scale;
    }
    Matrix4 rect = Matrix4::identity();
    rect(0, 0) = size[0];
    rect(1, 1) = size[1];
    rect(2, 2) = size[2];
    rect(3, 0) = point[0] - size[0] / 2.0;
    rect(3, 1) = point[1] - size[1] / 2.0;
    rect(3, 2) = -size[2] / 2.0;
    return makeSelectionArguments(Matrix::then(rect, view.viewMatrix), image, image.scale, opacity, view.hudScale,
                                  0.0, 0.0);
}

// All sprites of one job: the pipeline, the quad strip at vertex buffer 0
// and the projection at vertex bytes 1, then per sprite its matrices
// (vertex bytes 2, 3), image (fragment texture 0) and opacity (fragment
// bytes 1) and one strip.
template <typename Backend>
void encodeSelectionArguments(const typename Backend::RenderCommandEncoder& encoder,
                              const typename Backend::RenderPipeline& pipeline,
                              const typename Backend::Buffer& quadVertices, std::uint64_t quadVertexCount,
                              const MatrixFloats& projection, const std::vector<SelectionArguments<Backend>>& sprites) {
    encoder.setRenderPipeline(pipeline);
    encoder.setVertexBuffer(quadVertices, 0, 0);
    encoder.setVertexBytes(projection.data(), sizeof projection, 1);
    for (const SelectionArguments<Backend>& sprite : sprites) {
        encoder.setVertexBytes(sprite.modelMatrix.data(), sizeof sprite.modelMatrix, 2);
        encoder.setVertexBytes(sprite.textureMatrix.data(), sizeof sprite.textureMatrix, 3);
        encoder.setFragmentTexture(sprite.texture, 0);
        encoder.setFragmentBytes(&sprite.opacity, sizeof sprite.opacity, 1);
        encoder.drawPrimitives(Foundation::GPU::Software::PrimitiveType::TriangleStrip, 0, quadVertexCount);
    }
}

// A job of the label that encodes the sprites.
template <typename Backend, typename DocumentController>
void addSpriteJob(const ViewController<Backend, DocumentController>& view, Renderer::RenderJobInserter<Backend>& inserter,
                  const Renderer::Context<Backend>& renderContext, std::string label,
                  std::vector<SelectionArguments<Backend>>&& sprites) {
    inserter.add([label = std::move(label), pipeline = renderContext.pipelines.canvasSelection,
                  quad = view.canvasQuadVertices.buffer, count = view.canvasQuadVertices.elementCount(),
                  projection = matrixFloats(view.projectionMatrix),
                  sprites = std::move(sprites)](const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup(label);
        encodeSelectionArguments<Backend>(encoder, pipeline, quad, count, projection, sprites);
        encoder.popDebugGroup();
    });
}

// The image, outset and angle of a selection handle's sprite; none for
// the frame and other values.
template <typename Backend>
struct HandleSprite {
    const Renderer::AssetImage<Backend>* image = nullptr;
    double outset = 0.0;
    double angle = 0.0;
};

template <typename Backend>
[[nodiscard]] std::optional<HandleSprite<Backend>> handleSprite(const Renderer::AssetImages<Backend>& images,
                                                                Interaction::Support::SelectionHandle handle) noexcept {
    constexpr double quarter = std::numbers::pi / 2.0;
    const auto n = static_cast<std::uint32_t>(handle);
    if (n >= 2 && n <= 5) {
        return HandleSprite<Backend>{&images.boundingBoxResizeSide, 0.0, (n - 2) * quarter};
    }
    if (n >= 6 && n <= 9) {
        return HandleSprite<Backend>{&images.boundingBoxResizeCorner, 4.0, (n - 6) * quarter};
    }
    if (n >= 10 && n <= 17) {
        // Pairs turned a quarter, then pairs not.
        const bool turned = ((n - 10) / 2) % 2 == 0;
        return HandleSprite<Backend>{&images.boundingBoxShear, 0.0, turned ? quarter : 0.0};
    }
    if (n >= 18 && n <= 21) {
        return HandleSprite<Backend>{&images.boundingBoxRotate, 0.0, (n - 18) * quarter};
    }
    return std::nullopt;
}

// The sprites of the shown handle zones, in the map's order.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<SelectionArguments<Backend>>
makeHandleSprites(const ViewController<Backend, DocumentController>& view, const Renderer::AssetImages<Backend>& images,
                  const Interaction::Support::SelectionGeometry& geometry) {
    std::vector<SelectionArguments<Backend>> sprites;
    const double opacity = geometry.handleOpacity;
    if (isZeroOpacity(opacity)) {
        return sprites;
    }
    for (const auto& [handle, zone] : geometry.handleZones) {
        if (!zone.isVisible) {
            continue;
        }
        const std::optional<HandleSprite<Backend>> sprite = handleSprite(images, handle);
        if (!sprite) {
            continue;
        }
        sprites.push_back(makeSelectionArguments(Foundation::Math::Matrix::then(zone.matrix, view.viewMatrix),
                                                 *sprite->image, sprite->image->scale, opacity, view.hudScale,
                                                 sprite->outset, sprite->angle));
    }
    return sprites;
}

// The tracks of the hosts, in order: segments in document space at the
// track intensity times the opacity.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<Shader::CanvasSegment>
makeGradientTracks(const ViewController<Backend, DocumentController>& view,
                   const std::vector<Interaction::Support::GradientHost>& hosts, double opacity) {
    std::vector<Shader::CanvasSegment> tracks;
    const float v = static_cast<float>(view.gradientTrackIntensity * opacity);
    for (const auto& host : hosts) {
        for (const auto& track : host.tracks) {
            tracks.push_back(makeSegment(Vector2{{track.from[0], track.from[1]}}, Vector2{{track.to[0], track.to[1]}},
                                         Matrix4::identity(), Shader::Float4{v, v, v, v},
                                         view.gradientLineWidth.pixels()));
        }
    }
    return tracks;
}

// The rings of the hosts, each host's own circles first, then its vertices'
// rings, in the host's unit space under its map to the canvas.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<Shader::CanvasRing>
makeGradientRings(const ViewController<Backend, DocumentController>& view,
                  const std::vector<Interaction::Support::GradientHost>& hosts, double opacity) {
    std::vector<Shader::CanvasRing> rings;
    const float v = static_cast<float>(view.gradientRingIntensity * opacity);
    const auto ring = [&](const auto& centre, double radius, const Shader::Float4x4& transform) {
        Shader::CanvasRing record;
        record.center = {static_cast<float>(centre[0]), static_cast<float>(centre[1])};
        record.radius = static_cast<float>(radius);
        record.width = static_cast<float>(view.gradientLineWidth.pixels());
        record.transform = transform;
        record.color = {v, v, v, v};
        rings.push_back(record);
    };
    for (const auto& host : hosts) {
        const Shader::Float4x4 transform = shaderMatrix(host.gradientToCanvas);
        for (const auto& circle : host.rings) {
            ring(circle.centre, circle.radius, transform);
        }
        for (const auto& vertex : host.vertices) {
            if (vertex.hasRing) {
                ring(vertex.unit, vertex.ringRadius, transform);
            }
        }
    }
    return rings;
}

// The handle sprites of the hosts: per host its origin and end handles,
// then its unselected vertices, then its selected ones, so that selected
// handles lie over the others.
template <typename Backend, typename DocumentController, typename InteractionController>
[[nodiscard]] std::vector<SelectionArguments<Backend>>
makeGradientSpriteArguments(const Renderer::Assets<Backend>& assets,
                            const ViewController<Backend, DocumentController>& view,
                            const InteractionController& interaction,
                            const std::vector<Interaction::Support::GradientHost>& hosts, double opacity) {
    std::vector<SelectionArguments<Backend>> sprites;
    const auto& images = assets.images;
    const auto& selected = interaction.gradientHandles.selectedVertexKeys;
    const auto isSelected = [&](const auto& key) {
        return std::find(selected.begin(), selected.end(), key) != selected.end();
    };
    const auto at = [](const auto& p) { return Vector2{{p[0], p[1]}}; };
    for (const auto& host : hosts) {
        for (const auto* handle : {&host.origin, &host.end}) {
            if (*handle) {
                sprites.push_back(makeCentredSprite(view, at(**handle), images.gradientEnd, opacity));
            }
        }
        for (const bool chosen : {false, true}) {
            for (const auto& vertex : host.vertices) {
                if (isSelected(vertex.key) == chosen) {
                    sprites.push_back(makeCentredSprite(
                        view, at(vertex.canvas), chosen ? images.gradientPointSelected : images.gradientPoint, opacity));
                }
            }
        }
    }
    return sprites;
}

template <typename Backend, typename DocumentController>
[[nodiscard]] std::shared_ptr<Renderer::Context<Backend>>
lockedContext(const ViewController<Backend, DocumentController>& view) {
    auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    return renderContext;
}

// What the snapping controller shows, copied under its indicator lock (held
// only for the copy): the held result and the hover anchor.
struct SnappingIndicator {
    std::optional<Snapping::SnappingResult> result;
    std::optional<Vector2> hover;
};

template <typename Backend, typename DocumentController>
[[nodiscard]] SnappingIndicator snappingIndicator(const ViewController<Backend, DocumentController>& view) {
    const auto snapping = view.snappingController.tryLock();
    if (!snapping) {
        throw std::bad_weak_ptr();
    }
    SnappingIndicator indicator;
    const std::scoped_lock lock(snapping->indicatorMutex);
    indicator.result = snapping->indicatorResult;
    if (snapping->hoverAnchor) {
        indicator.hover = Vector2{{(*snapping->hoverAnchor)[0], (*snapping->hoverAnchor)[1]}};
    }
    return indicator;
}

} // namespace Detail

// "Draw Snapping Anchors": the held result's anchors, else the hover
// anchor, each under a "snap" sprite.
template <typename Backend, typename DocumentController>
void drawSnappingAnchors(const ViewController<Backend, DocumentController>& view,
                         Renderer::RenderJobInserter<Backend>& inserter) {
    const auto [result, hover] = Detail::snappingIndicator(view);
    std::vector<Vector2> anchors;
    if (result) {
        for (const auto& anchor : result->anchors) {
            anchors.push_back(Vector2{{anchor[0], anchor[1]}});
        }
    } else if (hover) {
        anchors.push_back(*hover);
    }
    if (anchors.empty() || Detail::isZeroOpacity(view.snappingAnchorOpacity)) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    std::vector<Detail::SelectionArguments<Backend>> sprites;
    for (const Vector2& anchor : anchors) {
        sprites.push_back(
            Detail::makeCentredSprite(view, anchor, renderContext->assets.images.snap, view.snappingAnchorOpacity));
    }
    Detail::addSpriteJob(view, inserter, *renderContext, "Draw Snapping Anchors", std::move(sprites));
}

// "Draw Selection": the sprites of the selection frame's shown handles.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawSelection(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                   Renderer::RenderJobInserter<Backend>& inserter) {
    const Interaction::Support::SelectionGeometry* zones =
        interaction.selectionTracker ? interaction.selectionTracker->visibleHandleZones() : nullptr;
    if (zones == nullptr || Detail::isZeroOpacity(zones->handleOpacity)) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    std::vector<Detail::SelectionArguments<Backend>> sprites =
        Detail::makeHandleSprites(view, renderContext->assets.images, *zones);
    if (sprites.empty()) {
        return;
    }
    Detail::addSpriteJob(view, inserter, *renderContext, "Draw Selection", std::move(sprites));
}

// "Draw Gradient Tracks", "Draw Gradient Rings" and "Draw Gradient
// Handles": nothing while a hover highlight is requested, without hosts or
// at a zero handle opacity.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawGradientHandles(const ViewController<Backend, DocumentController>& view,
                         const InteractionController& interaction, Renderer::RenderJobInserter<Backend>& inserter) {
    const auto& hosts = interaction.gradientHandles.hosts;
    if (interaction.isHoverHighlightOn || hosts.empty() || !interaction.selectionTracker) {
        return;
    }
    const double opacity = interaction.selectionTracker->state.geometry.handleOpacity;
    if (Detail::isZeroOpacity(opacity)) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const auto& device = renderContext->device;
    const Detail::MatrixFloats viewMatrix = Detail::matrixFloats(view.viewMatrix);
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    const std::vector<Shader::CanvasSegment> tracks = Detail::makeGradientTracks(view, hosts, opacity);
    if (!tracks.empty()) {
        Detail::addRecordJob<Backend, 2>(inserter, "Draw Gradient Tracks",
                                         renderContext->pipelines.canvasCreationGuideSegments,
                                         Detail::recordBuffer<Backend>(device, tracks, "Gradient Tracks"),
                                         tracks.size(), {viewMatrix, projection});
    }
    const std::vector<Shader::CanvasRing> rings = Detail::makeGradientRings(view, hosts, opacity);
    if (!rings.empty()) {
        Detail::addRecordJob<Backend, 2>(inserter, "Draw Gradient Rings", renderContext->pipelines.canvasGradientRings,
                                         Detail::recordBuffer<Backend>(device, rings, "Gradient Rings"), rings.size(),
                                         {viewMatrix, projection});
    }
    std::vector<Detail::SelectionArguments<Backend>> sprites =
        Detail::makeGradientSpriteArguments(renderContext->assets, view, interaction, hosts, opacity);
    if (!sprites.empty()) {
        Detail::addSpriteJob(view, inserter, *renderContext, "Draw Gradient Handles", std::move(sprites));
    }
}

// The handle overlays of the interactive monochrome pass, in their order.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawHandles(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                 Renderer::RenderJobInserter<Backend>& inserter) {
    drawSnappingAnchors(view, inserter);
    drawSelection(view, interaction, inserter);
    drawGradientHandles(view, interaction, inserter);
}

} // namespace TarvoCore::Graphics::View
