#pragma once
// The pen's preview, the last overlay of the "Draw Interactive Color HUD"
// pass: the segment the next click would add as a curve ("Draw Pen Path"),
// the handles being dragged ("Draw Pen Control Segments") and the sprites
// on its anchors and controls ("Draw Pen Bezier Sprites"), all read from
// the pen state machine every time the pass is drawn.
//
//   View::drawPen(*view, *interaction, interactiveColorHud);   // after the hover sprite
//
// The pending points make one subpath: a move to the first, then by their
// count a line (2), a quadratic (3), a cubic (4) or one cubic per further
// three points (1 + 3k); any other count draws no curve. The buffers are
// made afresh each time (the paths already drawn keep theirs in the path
// overlay's cache). Vertex nodes come before control nodes, so a control
// lying on its anchor is drawn over it.
//
// Failure contract: outside the pen mode or between pen interactions
// nothing is added; an empty list adds no buffer and no job; a render
// context or solver link that cannot be locked throws std::bad_weak_ptr.

#include "TarvoCore/graphics/interaction/PenInteraction.hpp"
#include "TarvoCore/graphics/view/BezierOverlay.hpp"

#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

// The subpath of the pending points, or none for a count that fits no
// segment pattern (or no points).
[[nodiscard]] std::optional<Data::GeometrySubpath> penPreviewSubpath(std::span<const Data::GeometryPoint> points);

// One sprite per node, in order, sized from the path-node image.
template <typename Backend>
[[nodiscard]] std::vector<Shader::BezierSprite>
makePenNodeSprites(const std::vector<Interaction::Support::PenNode>& nodes, const Renderer::AssetImage<Backend>& image,
                   double hudScale, const Shader::Float4& tint1, const Shader::Float4& tint2) {
    const Shader::Float2 size = bezierSpriteSize(image, hudScale);
    std::vector<Shader::BezierSprite> sprites;
    sprites.reserve(nodes.size());
    for (const auto& [index, position] : nodes) {
        sprites.push_back(makeBezierSprite(tint1, tint2, position, BezierPoint{}, size, 0.0,
                                           static_cast<std::uint32_t>(index)));
    }
    return sprites;
}

// The pen's nodes: the vertex nodes, then the control nodes.
template <typename Machine>
[[nodiscard]] std::vector<Interaction::Support::PenNode> penNodes(const Machine& machine) {
    std::vector<Interaction::Support::PenNode> nodes = machine.currentVertexNodes();
    const std::vector<Interaction::Support::PenNode> controls = machine.currentControlNodes();
    nodes.insert(nodes.end(), controls.begin(), controls.end());
    return nodes;
}

} // namespace Detail

template <typename Backend, typename DocumentController, typename InteractionController>
void drawPen(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
             Renderer::RenderJobInserter<Backend>& inserter) {
    using Pen = Interaction::Final::PenInteraction<Backend, DocumentController>;
    const Pen* pen = InteractionController::template get_as<Pen>(&interaction.interaction);
    if (pen == nullptr || !pen->machine) {
        return;
    }
    const auto& machine = *pen->machine;
    const std::optional<Data::GeometrySubpath> subpath = Detail::penPreviewSubpath(machine.currentSegment());
    const std::vector<Data::GeometryPoint> controls = machine.currentControlSegments();
    const std::vector<Interaction::Support::PenNode> nodes = Detail::penNodes(machine);
    if (!subpath && controls.size() < 2 && nodes.empty()) {
        return;
    }
    const auto renderContext = Detail::lockedContext(view);
    const auto solver = Detail::lockedSolver(view);
    const auto& device = renderContext->device;
    const auto solved = [&](const Data::Color& color) { return Detail::shaderColor(solver->colorSolver(color)); };

    if (subpath) {
        Detail::BezierPathArguments<Backend> path;
        path.color = solved(view.penCurveSegmentColor);
        std::tie(path.halfWidth, path.outerHalfWidth) = Detail::bezierHalfWidths(view.penCurveSegmentWidth.pixels());
        const auto points = Detail::copiedStorage<Backend, Data::GeometryPoint>(device, subpath->vertices,
                                                                                "Pen Bezier Vertices");
        const auto segments = Detail::copiedStorage<Backend, Data::GeometrySegment>(device, subpath->segments,
                                                                                    "Pen Bezier Segments");
        const auto commands = Detail::copiedStorage<Backend, char>(device, subpath->commands, "Pen Bezier Commands");
        path.subpaths.push_back({points.buffer, segments.buffer, commands.buffer,
                                 static_cast<std::uint32_t>(points.elementCount()),
                                 static_cast<std::uint32_t>(std::min(segments.elementCount(), commands.elementCount()))});
        std::vector<Detail::BezierPathArguments<Backend>> paths;
        paths.push_back(std::move(path));
        Detail::addBezierPathJob(view, inserter, *renderContext, "Draw Pen Path", std::move(paths));
    }

    if (controls.size() >= 2) {
        const Shader::Float4 color = solved(view.penControlSegmentColor);
        std::vector<Shader::CanvasSegment> segments;
        for (std::size_t i = 0; i + 1 < controls.size(); i += 2) {
            segments.push_back(Detail::makeSegment(controls[i], controls[i + 1], Matrix4::identity(), color,
                                                   view.penControlSegmentWidth.pixels()));
        }
        Detail::addRecordJob<Backend, 2>(
            inserter, "Draw Pen Control Segments", renderContext->pipelines.canvasBezierControlSegments,
            Detail::recordBuffer<Backend>(device, segments, "Pen Bezier Control Segments"), segments.size(),
            {Detail::matrixFloats(view.viewMatrix), Detail::matrixFloats(view.projectionMatrix)});
    }

    if (!nodes.empty()) {
        const auto& image = renderContext->assets.images.pathNode;
        const std::vector<Shader::BezierSprite> sprites = Detail::makePenNodeSprites(
            nodes, image, view.hudScale, solved(view.penNodeColor1), solved(view.penNodeColor2));
        std::vector<Detail::BezierSpriteArguments<Backend>> batches;
        Detail::addBezierSpriteBatch<Backend>(device, sprites, image.texture, "Pen Bezier Nodes", batches);
        Detail::addBezierSpriteJob(view, inserter, *renderContext, "Draw Pen Bezier Sprites", std::move(batches));
    }
}

} // namespace TarvoCore::Graphics::View
