#pragma once
// The error marks of the "Draw Canvas Content" pass: every visible layer in
// one of the document controller's three status lists (error, placeholder,
// unimplemented) gets a fill of its status image over its box ("Draw Error
// Fill") and a border of the list's colour ("Draw Error Border"), after
// the content. The lists are walked in that order, so a layer in two lists
// gets two marks, the error mark first. Nothing is marked in the four view
// modes.
//
//   View::drawErrors(*view, *interaction, content);
//
//   Detail::ErrorMarks marks = Detail::makeErrorMarks(*view, *interaction);
//   Detail::addErrorMarkInputs(*view, marks, inputs);   // what the pass reads
//   Detail::encodeErrorMarks(*view, std::move(marks), content);
//
// Failure contract: a document, solver or render context link that cannot
// be locked throws std::bad_weak_ptr; no marked layer adds no buffer and no
// job.

#include "TarvoCore/graphics/view/GuideOverlay.hpp"
#include "TarvoCore/graphics/view/KeptCanvas.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

// The marks of one frame: a fill and a border per marked layer, in order.
struct ErrorMarks {
    std::vector<Shader::ErrorFill> fills{};
    std::vector<Shader::CanvasQuad> borders{};

    [[nodiscard]] bool empty() const noexcept { return fills.empty() && borders.empty(); }
};

// The bytes of the records as words of the inputs (the records' padding is
// zero).
template <typename Record>
void addRecordInputs(DrawInputs& inputs, const std::vector<Record>& records) {
    static_assert(sizeof(Record) % sizeof(std::uint64_t) == 0);
    inputs.add(static_cast<std::uint64_t>(records.size()));
    for (const Record& record : records) {
        std::array<std::uint64_t, sizeof(Record) / sizeof(std::uint64_t)> words{};
        std::memcpy(words.data(), &record, sizeof record);
        inputs.add(words);
    }
}

template <typename Backend, typename DocumentController, typename InteractionController>
[[nodiscard]] ErrorMarks makeErrorMarks(const ViewController<Backend, DocumentController>& view,
                                        const InteractionController& interaction) {
    ErrorMarks marks;
    // The view modes mark nothing.
    if (interaction.interaction.index() <= 3) {
        return marks;
    }
    const auto document = view.documentController.tryLock();
    const auto solver = view.solverController.tryLock();
    const auto renderContext = view.context.tryLock();
    if (!document || !solver || !renderContext) {
        throw std::bad_weak_ptr();
    }
    const double hudScale = view.hudScale;
    const float s = static_cast<float>(renderContext->assets.images.layerStatus.scale / hudScale);
    const std::array<std::pair<const Foundation::Locator::IndexPathList*, const Data::Color*>, 3> lists{{
        {&document->errorPageLayerPaths, &view.errorColor},
        {&document->pendingPageLayerPaths, &view.placeholderColor},
        {&document->unimplementedPageLayerPaths, &view.unimplementedColor},
    }};
    for (std::size_t status = 0; status < lists.size(); ++status) {
        const auto& [paths, color] = lists[status];
        if (paths->empty()) {
            continue;
        }
        const Shader::Float4 border = shaderColor(solver->colorSolver(*color));
        for (const auto& entry : document->pageTree.getVisible(*paths)) {
            if (entry.node == nullptr) {
                continue;
            }
            const Matrix4& box = guideMatrix(*entry.node);
            Shader::ErrorFill fill;
            fill.transform = shaderMatrix(box);
            fill.imageScale = {s, s};
            fill.status = static_cast<std::uint8_t>(status);
            marks.fills.push_back(fill);
            marks.borders.push_back(makeUnitQuad(box, border, view.errorBorderWidth.pixels()));
        }
    }
    return marks;
}

// What the marks' jobs read besides the content's: the records, the
// matrices, the status images and the two pipelines.
template <typename Backend, typename DocumentController>
void addErrorMarkInputs(const ViewController<Backend, DocumentController>& view, const ErrorMarks& marks,
                        DrawInputs& inputs) {
    addRecordInputs(inputs, marks.fills);
    addRecordInputs(inputs, marks.borders);
    if (marks.empty()) {
        return;
    }
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    inputs.add(matrixFloats(view.viewMatrix));
    inputs.add(matrixFloats(view.projectionMatrix));
    inputs.hold(renderContext->assets.images.layerStatus.texture);
    inputs.hold(renderContext->pipelines.canvasErrorFill);
    inputs.hold(renderContext->pipelines.canvasErrorBorder);
}

// "Draw Error Fill" over the "Status Fill" buffer, then "Draw Error Border"
// over the "Status Border" buffer.
template <typename Backend, typename DocumentController>
void encodeErrorMarks(const ViewController<Backend, DocumentController>& view, ErrorMarks&& marks,
                      Renderer::RenderJobInserter<Backend>& inserter) {
    ErrorMarks records = std::move(marks);
    marks = {};
    if (records.empty()) {
        return;
    }
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    const auto& device = renderContext->device;
    const MatrixFloats viewMatrix = matrixFloats(view.viewMatrix);
    const MatrixFloats projection = matrixFloats(view.projectionMatrix);
    inserter.add([pipeline = renderContext->pipelines.canvasErrorFill,
                  buffer = recordBuffer<Backend>(device, records.fills, "Status Fill"),
                  count = static_cast<std::uint32_t>(records.fills.size()),
                  images = renderContext->assets.images.layerStatus.texture, viewMatrix,
                  projection](const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup("Draw Error Fill");
        encoder.setRenderPipeline(pipeline);
        encoder.setMeshBuffer(buffer, 0, 0);
        encoder.setMeshBytes(viewMatrix.data(), sizeof viewMatrix, 1);
        encoder.setMeshBytes(projection.data(), sizeof projection, 2);
        if (images) {
            encoder.setFragmentTexture(images, 0);
        }
        encoder.drawMeshThreads({count, 1, 1}, {1, 1, 1}, {1, 1, 1});
        encoder.popDebugGroup();
    });
    addRecordJob<Backend, 2>(inserter, "Draw Error Border", renderContext->pipelines.canvasErrorBorder,
                             recordBuffer<Backend>(device, records.borders, "Status Border"), records.borders.size(),
                             {viewMatrix, projection});
}

} // namespace Detail

// The error marks into the content pass, after the content.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawErrors(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                Renderer::RenderJobInserter<Backend>& inserter) {
    Detail::encodeErrorMarks(view, Detail::makeErrorMarks(view, interaction), inserter);
}

} // namespace TarvoCore::Graphics::View
