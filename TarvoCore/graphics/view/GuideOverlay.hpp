#pragma once
// The guides overlay of the "Draw Color HUD" pass: the grids job, the guide
// jobs (the document's line, rectangle and grid guides, the guides of
// included documents and the split view's divider) and the export-area
// jobs, in that order.
//
//   View::drawGuides(*view, *interaction, colorHud);   // after the pass's first job
//
//   Detail::GuideArguments guides = Detail::makeGuideArguments(*view, *document, *solver, selected);
//   View::drawGuideArguments(*view, colorHud, std::move(guides), "Guide");
//
// Guides and grids show only in the working modes (mode index 4 and on)
// with `showGuides`, included guides also need `showIncludedGuides`; the
// divider shows in the split-pages view whenever at least two pages are
// shown; export areas need `showSlices`, an export area and no requested
// hover highlight. Widths are HUD widths drawn as points × HUD scale;
// colours are solved through the solver's colour solver, guide colours
// with alpha times the guide's visible opacity. A grid costs one grid
// record whatever its size; only a grid clipped by an include's planes is
// cut into segments here, at most 4096 lines a grid.
//
// Failure contract: a document or solver link that cannot be locked throws
// std::bad_weak_ptr (as does a render context link when there is something
// to draw); an overlay with nothing to draw adds no buffer and no job.
// Degenerate matrices and planes give no records, never an error.

#include "TarvoCore/graphics/document/nodes/IncludedGuide.hpp"
#include "TarvoCore/graphics/renderer/BufferStorage.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/shader/CanvasRecords.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::View {

namespace Detail {

// The guides of one label, each vector a buffer and a job of its own.
struct GuideArguments {
    std::vector<Shader::CanvasLine> lines{};
    std::vector<Shader::CanvasSegment> segments{};
    std::vector<Shader::CanvasQuad> quads{};

    [[nodiscard]] bool empty() const noexcept { return lines.empty() && segments.empty() && quads.empty(); }
};

using LevelBox = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<std::int32_t, 2>>;
using GuidePlanes = std::span<const Document::GuideHalfPlane>;

// The most grid lines a clipped grid is cut into.
inline constexpr std::size_t maximumClippedGridLines = 4096;

// A matrix as 16 floats, row after row (the layout the kernels read).
using MatrixFloats = std::array<float, 16>;

[[nodiscard]] inline MatrixFloats matrixFloats(const Matrix4& m) noexcept {
    MatrixFloats floats{};
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            floats[4 * r + c] = static_cast<float>(m(r, c));
        }
    }
    return floats;
}

// |a| < 4ε·|a| + ε.
[[nodiscard]] inline bool isNegligible(double a) noexcept {
    constexpr double epsilon = 2.220446049250313e-16;
    return std::abs(a) < 4.0 * epsilon * std::abs(a) + epsilon;
}

[[nodiscard]] inline Shader::Float4x4 shaderMatrix(const Matrix4& m) noexcept {
    Shader::Float4x4 out;
    for (std::size_t r = 0; r < 4; ++r) {
        out.columns[r] = {static_cast<float>(m(r, 0)), static_cast<float>(m(r, 1)), static_cast<float>(m(r, 2)),
                          static_cast<float>(m(r, 3))};
    }
    return out;
}

// A solved colour as floats, alpha times the factor.
[[nodiscard]] inline Shader::Float4 shaderColor(const Data::Color& color, double alphaFactor = 1.0) noexcept {
    return {static_cast<float>(color.components[0]), static_cast<float>(color.components[1]),
            static_cast<float>(color.components[2]), static_cast<float>(color.components[3] * alphaFactor)};
}

[[nodiscard]] inline Shader::CanvasSegment makeSegment(const Vector2& start, const Vector2& end,
                                                       const Matrix4& transform, const Shader::Float4& color,
                                                       double width) noexcept {
    Shader::CanvasSegment segment;
    segment.start = {static_cast<float>(start[0]), static_cast<float>(start[1])};
    segment.end = {static_cast<float>(end[0]), static_cast<float>(end[1])};
    segment.transform = shaderMatrix(transform);
    segment.color = color;
    segment.width = static_cast<float>(width);
    return segment;
}

// The unit square's outline under the transform.
[[nodiscard]] inline Shader::CanvasQuad makeUnitQuad(const Matrix4& transform, const Shader::Float4& color,
                                                     double width) noexcept {
    Shader::CanvasQuad quad;
    quad.corners[0] = {0.0f, 0.0f};
    quad.corners[1] = {1.0f, 0.0f};
    quad.corners[2] = {1.0f, 1.0f};
    quad.corners[3] = {0.0f, 1.0f};
    quad.transform = shaderMatrix(transform);
    quad.color = color;
    quad.width = static_cast<float>(width);
    return quad;
}

// The line through the point along the direction, its parameter range
// narrowed to what lies inside every plane, starting from (-∞, +∞); none
// when that range is empty.
struct ParameterRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
};

[[nodiscard]] std::optional<ParameterRange> clipLineToPlanes(const Vector2& point, const Vector2& direction,
                                                             GuidePlanes planes) noexcept;

// Appends the visible parts of the four edges of the box (the unit square
// under the matrix) as segments, identity transform.
void addClippedQuad(const Matrix4& box, GuidePlanes planes, float width, const Shader::Float4& color,
                    GuideArguments& arguments);

// One included guide (never selected): a line cut to its planes, a
// rectangle clipped, a grid's lines inside its planes and its box.
template <typename Backend, typename DocumentController>
void addIncludedGuide(const ViewController<Backend, DocumentController>& view, const Document::IncludedGuide& guide,
                      GuideArguments& arguments);

// The raster cells at the scale that cover the visible view, with a cell of
// margin; coordinates beyond 32 bits are clamped (NaN gives 0).
template <typename Backend, typename DocumentController>
[[nodiscard]] LevelBox visibleLevelBox(const ViewController<Backend, DocumentController>& view, double scale);

// The per-node step of a document guide layer.
template <typename Backend, typename DocumentController, typename Node>
void addGuideNode(const ViewController<Backend, DocumentController>& view, Solver::SolverController& solver,
                  const Node& node, float opacity, bool selected, GuideArguments& arguments);

// The document's guides: the selected ones first, then the others, each
// list walked from its last visible node to its first; then, with
// `showIncludedGuides`, the included guides.
template <typename Backend, typename DocumentController>
[[nodiscard]] GuideArguments makeGuideArguments(const ViewController<Backend, DocumentController>& view,
                                                DocumentController& document, Solver::SolverController& solver,
                                                const Foundation::Locator::IndexPathList& selected);

// One grid record per visible grid guide layer and, with
// `showIncludedGuides`, per included grid without planes.
template <typename Backend, typename DocumentController>
[[nodiscard]] std::vector<Shader::CanvasGrid> makeGridRecords(const ViewController<Backend, DocumentController>& view,
                                                              DocumentController& document,
                                                              Solver::SolverController& solver);

// The split view's divider over the document of that size.
template <typename Backend, typename DocumentController>
void addDivider(const ViewController<Backend, DocumentController>& view, Solver::SolverController& solver,
                const Vector2& documentSize, GuideArguments& arguments);

// The outlines and slice lines of the view's export areas.
template <typename Backend, typename DocumentController>
[[nodiscard]] GuideArguments makeExportAreaArguments(const ViewController<Backend, DocumentController>& view,
                                                     Solver::SolverController& solver);

// The records in a new managed buffer of that label, marked modified; no
// buffer for no records.
template <typename Backend, typename Record>
[[nodiscard]] typename Backend::Buffer recordBuffer(const typename Backend::Device& device,
                                                    const std::vector<Record>& records, const std::string& label) {
    if (records.empty()) {
        return {};
    }
    Renderer::BufferStorage<Backend, Record> storage(device, records.size(),
                                                     Foundation::GPU::Common::ResourceOptions::ManagedStorage, label);
    const auto elements = storage.elements();
    if (elements.size() < records.size()) {
        throw std::bad_alloc();
    }
    std::copy(records.begin(), records.end(), elements.begin());
    storage.buffer.modifiedAll();
    return storage.buffer;
}

// A mesh job over a record buffer: the debug group, the pipeline, the
// records at mesh buffer 0, the matrices at mesh bytes 1, 2, ..., one mesh
// thread per record.
template <typename Backend, std::size_t N>
void addRecordJob(Renderer::RenderJobInserter<Backend>& inserter, std::string group,
                  typename Backend::RenderPipeline pipeline, typename Backend::Buffer buffer, std::uint64_t count,
                  const std::array<MatrixFloats, N>& matrices) {
    inserter.add([group = std::move(group), pipeline = std::move(pipeline), buffer = std::move(buffer), count,
                  matrices](const typename Backend::RenderCommandEncoder& encoder) {
        encoder.pushDebugGroup(group);
        encoder.setRenderPipeline(pipeline);
        encoder.setMeshBuffer(buffer, 0, 0);
        for (std::size_t i = 0; i < N; ++i) {
            encoder.setMeshBytes(matrices[i].data(), sizeof matrices[i], i + 1);
        }
        encoder.drawMeshThreads({static_cast<std::uint32_t>(count), 1, 1}, {1, 1, 1}, {1, 1, 1});
        encoder.popDebugGroup();
    });
}

} // namespace Detail

// The three vectors as buffers labelled label + " Lines", " Segments" and
// " Quads" and their jobs "Draw " + label + " Lines" and so on; nothing for
// an empty vector.
template <typename Backend, typename DocumentController>
void drawGuideArguments(const ViewController<Backend, DocumentController>& view,
                        Renderer::RenderJobInserter<Backend>& inserter, Detail::GuideArguments&& arguments,
                        const std::string& label);

// The "Draw Grids" job over the records; nothing for none.
template <typename Backend, typename DocumentController>
void drawGrids(const ViewController<Backend, DocumentController>& view, Renderer::RenderJobInserter<Backend>& inserter,
               std::vector<Shader::CanvasGrid>&& grids);

// The grids, the guides and the export areas into the colour HUD pass.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawGuides(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                Renderer::RenderJobInserter<Backend>& inserter);

} // namespace TarvoCore::Graphics::View

#include "TarvoCore/graphics/view/GuideOverlayDefinitions.hpp"
