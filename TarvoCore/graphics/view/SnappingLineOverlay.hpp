#pragma once
// The snapping lines of the "Draw Interactive Monochrome HUD" pass: one
// line across the view per line of the snapping controller's indicator
// result ("Draw Snapping Lines"), after the hover highlight and before the
// snapping anchors. Colours are intensities.
//
//   View::drawSnappingLines(*view, monochromeInteractive);
//
// Failure contract: no result or a result without lines adds no job; a
// snapping or render context link that cannot be locked throws
// std::bad_weak_ptr. The indicator lock is held only while the result is
// copied.

#include "TarvoCore/graphics/view/CreationOverlay.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<Shader::CanvasLine> makeSnappingLines(const ViewController<Backend, DocumentController>& view,
                                                                const Snapping::SnappingResult& result) {
    std::vector<Shader::CanvasLine> lines;
    const float v = static_cast<float>(view.snappingLineIntensity);
    for (const Snapping::SnappingLine& line : result.lines) {
        lines.push_back(makeLine(Vector2{{line.point[0], line.point[1]}},
                                 Vector2{{line.direction[0], line.direction[1]}}, v, view.snappingLineWidth.pixels()));
    }
    return lines;
}

} // namespace Detail

template <typename Backend, typename DocumentController>
void drawSnappingLines(const ViewController<Backend, DocumentController>& view,
                       Renderer::RenderJobInserter<Backend>& inserter) {
    const std::optional<Snapping::SnappingResult> result = Detail::snappingIndicator(view).result;
    if (!result || result->lines.empty()) {
        return;
    }
    const std::vector<Shader::CanvasLine> lines = Detail::makeSnappingLines(view, *result);
    const auto renderContext = Detail::lockedContext(view);
    Detail::addRecordJob<Backend, 3>(inserter, "Draw Snapping Lines", renderContext->pipelines.canvasSnappingLines,
                                     Detail::recordBuffer<Backend>(renderContext->device, lines, "Snapping Lines"),
                                     lines.size(),
                                     {Detail::matrixFloats(view.viewMatrix), Detail::matrixFloats(view.projectionMatrix),
                                      Detail::matrixFloats(view.inverseProjectionMatrix)});
}

} // namespace TarvoCore::Graphics::View
