/*
 * Turns a document's guide nodes, included guides, spread divider and export areas into shader
 * records and queues the jobs that draw them. drawGuides is the entry: it locks the document and
 * the solver, decides by interaction mode what is shown, and lets the builders in Detail fill a
 * GuideArguments with lines, segments and quads, while grids go into a list of their own. The
 * builders queue nothing; drawGuideArguments and drawGrids upload the records and add one job for
 * each list that is not empty. Grid lines and grid boxes are built apart but share gridLineFactor,
 * so that a grid too dense to show its lines fades into a plain box. visibleLevelBox stands
 * outside this path and computes which integer cells the viewport covers at a scale.
 */
#pragma once
// The templates of GuideOverlay.hpp. Sections: included guides; the level
// box; document guides and grids; divider and export areas; the jobs.

#include "TarvoCore/graphics/view/GuideOverlay.hpp"

#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <array>

namespace TarvoCore::Graphics::View {

namespace Detail {

// ---- Included guides -------------------------------------------------------

// The grid line factor (1 - ix)(1 - iy) of a grid box under the matrix,
// lines of the width in pixels.
template <typename Backend, typename DocumentController>
[[nodiscard]] double gridLineFactor(const ViewController<Backend, DocumentController>& view, const Matrix4& grid,
                                    double width) noexcept {
    // The grid's own matrix applies first, then the view's, so rows 0 and 1 of the product are the
    // axes of one cell in view pixels.
    const Matrix4 onScreen = Foundation::Math::Matrix::then(grid, view.viewMatrix);
    const auto coverage = [width](double length) {
        // The share of a cell that its lines cover, taken as twice the width over the cell's
        // length and capped at 1. A length of practically zero uses the reciprocal 1 instead of
        // dividing by it.
        const double reciprocal = length < 2.220446049250313e-16 + 4.0 * 2.220446049250313e-16 * length ? 1.0 : 1.0 / length;
        return std::min(1.0, 2.0 * width * reciprocal);
    };
    const double ix = coverage(std::hypot(onScreen(0, 0), onScreen(0, 1)));
    const double iy = coverage(std::hypot(onScreen(1, 0), onScreen(1, 1)));
    return (1.0 - ix) * (1.0 - iy);
}

// The segment of the line through the point along the direction that lies
// inside the planes, when they bound it on both sides.
inline void addBoundedLine(const Vector2& point, const Vector2& direction, GuidePlanes planes,
                           const Shader::Float4& color, double width, GuideArguments& arguments) {
    // The range counts in multiples of the direction, which need not have unit length. The end
    // points below therefore multiply the same direction by low and high.
    const std::optional<ParameterRange> range = clipLineToPlanes(point, direction, planes);
    // An infinite end means that the planes leave the line open on that side. Such a line is
    // dropped, since a segment needs two finite ends.
    if (!range || !std::isfinite(range->low) || !std::isfinite(range->high)) {
        return;
    }
    const Vector2 start{{point[0] + range->low * direction[0], point[1] + range->low * direction[1]}};
    const Vector2 end{{point[0] + range->high * direction[0], point[1] + range->high * direction[1]}};
    // Both ends are already in document coordinates, hence the identity.
    arguments.segments.push_back(makeSegment(start, end, Matrix4::identity(), color, width));
}

// The grid lines inside the planes: the corners of the region the planes
// bound, in grid units, shrunk to whole lines.
inline void addClippedGridLines(const Matrix4& m, GuidePlanes planes, const Shader::Float4& color, double width,
                                GuideArguments& arguments) {
    using Foundation::Math::Matrix::transformPoint;
    // Corners are found by crossing the boundary lines of each pair of planes and keeping the
    // crossings that no plane excludes. A corner shared by three planes is stored more than once,
    // which does not matter because only the extremes are used.
    std::vector<Vector2> corners;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const auto& qi = planes[i].point;
        const auto& ni = planes[i].normal;
        // The normal turned by a quarter, so it runs along the boundary line of plane i.
        const Vector2 along{{-ni[1], ni[0]}};
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            const auto& qj = planes[j].point;
            const auto& nj = planes[j].normal;
            const double denominator = nj[0] * along[0] + nj[1] * along[1];
            // Parallel boundaries have no single crossing, and dividing by this value would give a
            // useless one.
            if (isNegligible(denominator)) {
                continue;
            }
            // Solves (qi + u · along − qj) · nj = 0 for u. With qi = (2, 0), ni = (1, 0), qj = (0,
            // 3) and nj = (0, 1), along is (0, 1), the denominator is 1 and u is 3, so the
            // crossing is (2, 3).
            const double u = -(nj[0] * (qi[0] - qj[0]) + nj[1] * (qi[1] - qj[1])) / denominator;
            const Vector2 x{{qi[0] + u * along[0], qi[1] + u * along[1]}};
            bool inside = std::isfinite(x[0]) && std::isfinite(x[1]);
            for (std::size_t k = 0; k < planes.size() && inside; ++k) {
                const auto& qk = planes[k].point;
                const auto& nk = planes[k].normal;
                // Normals point into the kept side. The small negative bound matters because the
                // crossing lies on planes i and j themselves, where rounding could otherwise put
                // it just outside.
                inside = (x[0] - qk[0]) * nk[0] + (x[1] - qk[1]) * nk[1] >= -1e-9;
            }
            if (inside) {
                corners.push_back(x);
            }
        }
    }
    // No corner means that the planes exclude everything or bound a region without corners, such
    // as a strip between two parallel lines.
    if (corners.empty()) {
        return;
    }
    // In grid units the lines sit at whole numbers, so the corners go back through the inverse
    // before their extremes are taken.
    const Matrix4 inverse = Foundation::Math::Matrix::affineInverse(m);
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const Vector2& corner : corners) {
        const Vector2 g = transformPoint(corner, inverse);
        minX = std::min(minX, g[0]);
        minY = std::min(minY, g[1]);
        maxX = std::max(maxX, g[0]);
        maxY = std::max(maxY, g[1]);
    }
    const double loX = std::ceil(minX), loY = std::ceil(minY), hiX = std::floor(maxX), hiY = std::floor(maxY);
    // Not a number, or more lines than allowed: no lines.
    if (!(loX <= hiX && loY <= hiY) ||
        !((hiX - loX) + (hiY - loY) + 2.0 <= static_cast<double>(maximumClippedGridLines))) {
        return;
    }
    // The rows of the matrix are the directions of the grid's axes in document space.
    const Vector2 xAxis{{m(0, 0), m(0, 1)}};
    const Vector2 yAxis{{m(1, 0), m(1, 1)}};
    // A line of constant x starts at (x, 0) and runs along the y axis; the second loop swaps the
    // roles. The extent is only a bounding box, so a line may still miss the region, and
    // addBoundedLine then adds nothing.
    for (double x = loX; x <= hiX; x += 1.0) {
        addBoundedLine(transformPoint(Vector2{{x, 0.0}}, m), yAxis, planes, color, width, arguments);
    }
    for (double y = loY; y <= hiY; y += 1.0) {
        addBoundedLine(transformPoint(Vector2{{0.0, y}}, m), xAxis, planes, color, width, arguments);
    }
}

// Adds the records of one included guide by its kind: 0 is a line, 1 a box and 2 a grid; other
// kinds add nothing. Without half planes a line stays endless and a box whole, while with them the
// shape is cut here, before it reaches the shader. For a grid without half planes only the fading
// box is added, because makeGridRecords supplies its lines.
template <typename Backend, typename DocumentController>
void addIncludedGuide(const ViewController<Backend, DocumentController>& view, const Document::IncludedGuide& guide,
                      GuideArguments& arguments) {
    const Matrix4& m = guide.matrix;
    const GuidePlanes planes(guide.halfPlanes);
    const Shader::Float4 color = shaderColor(guide.color);
    const double w = view.guideLineWidth.pixels();
    switch (guide.kind) {
    case 0: {
        if (planes.empty()) {
            Shader::CanvasLine line;
            line.point = {0.5f, 0.5f};
            line.direction = {1.0f, 0.0f};
            line.transform = shaderMatrix(m);
            line.color = color;
            line.width = static_cast<float>(w);
            arguments.lines.push_back(line);
            return;
        }
        // The same line as in the record above, through the centre of the unit box along its x
        // axis, but already mapped to document space because the planes are tested there.
        const Vector2 point = Foundation::Math::Matrix::transformPoint(Vector2{{0.5, 0.5}}, m);
        addBoundedLine(point, Vector2{{m(0, 0), m(0, 1)}}, planes, color, w, arguments);
        return;
    }
    case 1:
        if (planes.empty()) {
            arguments.quads.push_back(makeUnitQuad(m, color, w));
        } else {
            addClippedQuad(m, planes, static_cast<float>(w), color, arguments);
        }
        return;
    case 2: {
        const double gridWidth = view.gridLineWidth.pixels();
        const double f = gridLineFactor(view, m, gridWidth);
        if (!planes.empty() && !isNegligible(f)) {
            addClippedGridLines(m, planes, shaderColor(guide.color, f), gridWidth, arguments);
        }
        const double boxFactor = 1.0 - f;
        // Tests the final alpha, so a transparent guide is skipped as well as a grid whose cells
        // are so large that its box has faded out.
        if (isNegligible(guide.color.components[3] * boxFactor)) {
            return;
        }
        const Shader::Float4 boxColor = shaderColor(guide.color, boxFactor);
        if (planes.empty()) {
            arguments.quads.push_back(makeUnitQuad(m, boxColor, gridWidth));
        } else {
            addClippedQuad(m, planes, static_cast<float>(gridWidth), boxColor, arguments);
        }
        return;
    }
    default:
        return;
    }
}

// ---- The level box ---------------------------------------------------------

[[nodiscard]] inline std::int32_t levelCoordinate(double value) noexcept {
    // Clamping would leave a NaN as it is, and converting one to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Both 32-bit limits are exact as doubles, so a clamped value always fits the cast. For
    // example, 3e9 becomes 2147483647.
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The integer box that covers the viewport at the given scale, with a margin of one unit on each
// side. Document extents of 10.2 to 20.6 at scale 2 become 20.4 to 41.2 and then 19 to 43. The
// scale is expected to be positive, since a negative one would swap the two ends.
template <typename Backend, typename DocumentController>
LevelBox visibleLevelBox(const ViewController<Backend, DocumentController>& view, double scale) {
    const auto& v = view.viewport;
    // All four corners are needed: under a rotated view, two opposite ones would not give the
    // extremes.
    const std::array<Vector2, 4> corners{v.origin, Vector2{{v.origin[0] + v.size[0], v.origin[1]}},
                                         Vector2{{v.origin[0], v.origin[1] + v.size[1]}},
                                         Vector2{{v.origin[0] + v.size[0], v.origin[1] + v.size[1]}}};
    double minX = 1.7976931348623157e308, minY = minX, maxX = -minX, maxY = -minX;
    for (const Vector2& corner : corners) {
        const Vector2 p = Foundation::Math::Matrix::transformPoint(corner, view.inverseViewMatrix);
        minX = std::min(minX, p[0]);
        minY = std::min(minY, p[1]);
        maxX = std::max(maxX, p[0]);
        maxY = std::max(maxY, p[1]);
    }
    LevelBox box;
    box.min = {levelCoordinate(std::floor(minX * scale) - 1.0), levelCoordinate(std::floor(minY * scale) - 1.0)};
    box.max = {levelCoordinate(std::ceil(maxX * scale) + 1.0), levelCoordinate(std::ceil(maxY * scale) + 1.0)};
    return box;
}

// ---- Document guides and grids ---------------------------------------------

// The box matrix of a guide node: its model matrix, or its raster matrix
// when it has children.
template <typename Node>
[[nodiscard]] const Matrix4& guideMatrix(const Node& node) noexcept {
    // The result refers into the node and is valid only as long as the node is.
    return node.children.empty() ? node.modelMatrix : node.rasterMatrix;
}

// Adds the records of one guide node by its content type; a node with other content adds nothing.
// The opacity is the one found for the node in the page tree and scales the solved colour.
template <typename Backend, typename DocumentController, typename Node>
void addGuideNode(const ViewController<Backend, DocumentController>& view, Solver::SolverController& solver,
                  const Node& node, float opacity, bool selected, GuideArguments& arguments) {
    const Matrix4& m = guideMatrix(node);
    const auto colorOf = [&](const auto& color) { return shaderColor(solver.colorSolver(color), opacity); };
    if (const auto* line = node.template contentAs<Data::PageLineGuide>()) {
        const Shader::Float4 color = colorOf(line->color);
        Shader::CanvasLine record;
        record.point = {0.5f, 0.5f};
        record.direction = {1.0f, 0.0f};
        record.transform = shaderMatrix(m);
        record.color = color;
        // Selection changes the width of a line, not its colour.
        record.width = static_cast<float>(selected ? view.selectedGuideLineWidth.pixels() : view.guideLineWidth.pixels());
        arguments.lines.push_back(record);
        // A segment whose two ends coincide marks the origin of a selected line at the centre of
        // its box, in a width of its own.
        if (selected) {
            arguments.segments.push_back(makeSegment(Vector2{{0.5, 0.5}}, Vector2{{0.5, 0.5}}, m, color,
                                                     view.guideOriginWidth.pixels()));
        }
    } else if (const auto* rectangle = node.template contentAs<Data::PageRectangleGuide>()) {
        arguments.quads.push_back(makeUnitQuad(m, colorOf(rectangle->color), view.guideLineWidth.pixels()));
    } else if (const auto* grid = node.template contentAs<Data::PageGridGuide>()) {
        const Data::Color solved = solver.colorSolver(grid->color);
        // A selected grid shows its box at full strength at every zoom, so the fading below is
        // skipped.
        if (selected) {
            arguments.quads.push_back(makeUnitQuad(m, shaderColor(solved, opacity), view.selectedGridLineWidth.pixels()));
            return;
        }
        const double w = view.gridLineWidth.pixels();
        // The box takes what the lines leave over. With a solved alpha of 1, an opacity of 0.5 and
        // a line factor of 0.81, alpha is 1 · 0.5 · 0.19 = 0.095.
        const double alpha = solved.components[3] * opacity * (1.0 - gridLineFactor(view, m, w));
        if (isNegligible(alpha)) {
            return;
        }
        // Opacity and fading are both in alpha already, so they go into w alone and the colour is
        // converted without a factor.
        Shader::Float4 color = shaderColor(solved);
        color.w = static_cast<float>(alpha);
        arguments.quads.push_back(makeUnitQuad(m, color, w));
    }
}

// Collects the records of the active guide nodes, selected ones first, followed by those of the
// included guides if the view shows them. The grid lines of nodes are not among them;
// makeGridRecords builds those.
template <typename Backend, typename DocumentController>
GuideArguments makeGuideArguments(const ViewController<Backend, DocumentController>& view,
                                  DocumentController& document, Solver::SolverController& solver,
                                  const Foundation::Locator::IndexPathList& selected) {
    GuideArguments arguments;
    const Foundation::Locator::IndexPathList active = document.activeGuidePageLayerPaths();
    // The active guides that are also selected, in the order of the active list. Selected paths
    // that are not active guides are ignored here.
    Foundation::Locator::IndexPathList chosen;
    for (const auto& path : active) {
        if (std::find(selected.begin(), selected.end(), path) != selected.end()) {
            chosen.push_back(path);
        }
    }
    const Foundation::Locator::IndexPathList others = active.removeMatching(chosen);
    for (const bool isSelected : {true, false}) {
        const auto visible = document.pageTree.getVisible(isSelected ? chosen : others);
        // Both groups are walked from the last visible entry to the first, as in makeGridRecords,
        // so grids and guides keep the same relative order.
        for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry) {
            if (entry->node != nullptr) {
                addGuideNode(view, solver, *entry->node, entry->opacity, isSelected, arguments);
            }
        }
    }
    if (view.showIncludedGuides) {
        for (const Document::IncludedGuide& guide : document.includedGuides()) {
            addIncludedGuide(view, guide, arguments);
        }
    }
    return arguments;
}

// Builds the line records of unclipped grids. They carry the full colour without gridLineFactor,
// which here weakens only grid boxes and clipped lines.
template <typename Backend, typename DocumentController>
std::vector<Shader::CanvasGrid> makeGridRecords(const ViewController<Backend, DocumentController>& view,
                                                DocumentController& document, Solver::SolverController& solver) {
    std::vector<Shader::CanvasGrid> grids;
    const float width = static_cast<float>(view.gridLineWidth.pixels());
    const auto visible = document.pageTree.getVisible(document.activeGuidePageLayerPaths());
    for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry) {
        // Visible entries may have no node, and active guides may be lines or rectangles; both are
        // passed over.
        const auto* grid = entry->node != nullptr ? entry->node->template contentAs<Data::PageGridGuide>() : nullptr;
        if (grid == nullptr) {
            continue;
        }
        Shader::CanvasGrid record;
        record.transform = shaderMatrix(guideMatrix(*entry->node));
        record.color = shaderColor(solver.colorSolver(grid->color), entry->opacity);
        record.width = width;
        grids.push_back(record);
    }
    if (view.showIncludedGuides) {
        for (const Document::IncludedGuide& guide : document.includedGuides()) {
            // A grid with half planes gets its lines as cut segments from addClippedGridLines. A
            // record here would draw them a second time and beyond the planes.
            if (guide.kind != 2 || !guide.halfPlanes.empty()) {
                continue;
            }
            Shader::CanvasGrid record;
            record.transform = shaderMatrix(guide.matrix);
            record.color = shaderColor(guide.color);
            record.width = width;
            grids.push_back(record);
        }
    }
    return grids;
}

// ---- Divider and export areas ----------------------------------------------

template <typename Backend, typename DocumentController>
void addDivider(const ViewController<Backend, DocumentController>& view, Solver::SolverController& solver,
                const Vector2& documentSize, GuideArguments& arguments) {
    // The position is a fraction of the document's size: 0.25 in a document 800 wide puts a
    // vertical divider at x = 200. The other coordinate is the middle of the document and only
    // anchors the line, which runs on in its direction.
    const double p = view.dividerPosition;
    const double w = documentSize[0], h = documentSize[1];
    Shader::CanvasLine line;
    // Every orientation other than Horizontal gives a vertical line.
    if (view.dividerOrientation != DividerOrientation::Horizontal) {
        line.point = {static_cast<float>(p * w), static_cast<float>(h / 2.0)};
        line.direction = {0.0f, 1.0f};
    } else {
        line.point = {static_cast<float>(w / 2.0), static_cast<float>(p * h)};
        line.direction = {1.0f, 0.0f};
    }
    line.transform = Shader::Float4x4::identity();
    line.color = shaderColor(solver.colorSolver(view.dividerColor));
    line.width = static_cast<float>(view.dividerLineWidth.pixels());
    arguments.lines.push_back(line);
}

// Builds one outline for each export area and one segment for each of its slices. Without areas it
// returns before any colour is solved.
template <typename Backend, typename DocumentController>
GuideArguments makeExportAreaArguments(const ViewController<Backend, DocumentController>& view,
                                       Solver::SolverController& solver) {
    GuideArguments arguments;
    if (view.exportAreas.empty()) {
        return arguments;
    }
    const Shader::Float4 color = shaderColor(solver.colorSolver(view.sliceColor));
    const double width = view.sliceLineWidth.pixels();
    for (const ExportArea& area : view.exportAreas) {
        const double x0 = area.box.min[0], y0 = area.box.min[1], x1 = area.box.max[0], y1 = area.box.max[1];
        // Written as negations so that NaN bounds are rejected together with empty and inverted
        // boxes. The slices of such an area are skipped too.
        if (!(x0 < x1) || !(y0 < y1)) {
            continue;
        }
        // Maps the unit square onto the area, with the size on the diagonal and the offset in row
        // 3. For the box (10, 20) to (110, 70) the scales are 100 and 50, and the corner (1, 1)
        // lands on (110, 70).
        Matrix4 onto = Matrix4::identity();
        onto(0, 0) = x1 - x0;
        onto(1, 1) = y1 - y0;
        onto(3, 0) = x0;
        onto(3, 1) = y0;
        arguments.quads.push_back(makeUnitQuad(onto, color, width));
        // Slice positions are document coordinates, not offsets from the area, and are used as
        // given without a check against its box. Each slice spans the full height or width of the
        // area.
        for (const std::int32_t x : area.verticalSlices) {
            arguments.segments.push_back(
                makeSegment(Vector2{{double(x), y0}}, Vector2{{double(x), y1}}, Matrix4::identity(), color, width));
        }
        for (const std::int32_t y : area.horizontalSlices) {
            arguments.segments.push_back(
                makeSegment(Vector2{{x0, double(y)}}, Vector2{{x1, double(y)}}, Matrix4::identity(), color, width));
        }
    }
    return arguments;
}

} // namespace Detail

// ---- The jobs --------------------------------------------------------------

template <typename Backend, typename DocumentController>
void drawGuideArguments(const ViewController<Backend, DocumentController>& view,
                        Renderer::RenderJobInserter<Backend>& inserter, Detail::GuideArguments&& arguments,
                        const std::string& label) {
    // The records are taken over and the caller's object is reset first, so it is empty afterwards
    // even when the function returns early or throws.
    Detail::GuideArguments guides = std::move(arguments);
    arguments = {};
    // Comes before the lock, so an expired render context is an error only when there is something
    // to draw.
    if (guides.empty()) {
        return;
    }
    // This owner must stay alive to the end of the function, because the device and the pipelines
    // below are references into the context.
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    const auto& device = renderContext->device;
    const auto& pipelines = renderContext->pipelines;
    const Detail::MatrixFloats viewMatrix = Detail::matrixFloats(view.viewMatrix);
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    const Detail::MatrixFloats inverseProjection = Detail::matrixFloats(view.inverseProjectionMatrix);
    // Lines, segments and quads are queued in this order, each with its own pipeline and buffer.
    // Only the lines get the inverse projection as a third matrix; the number in the template
    // argument matches the matrices in the list.
    if (!guides.lines.empty()) {
        Detail::addRecordJob<Backend, 3>(inserter, "Draw " + label + " Lines", pipelines.canvasGuideLines,
                                         Detail::recordBuffer<Backend>(device, guides.lines, label + " Lines"),
                                         guides.lines.size(), {viewMatrix, projection, inverseProjection});
    }
    if (!guides.segments.empty()) {
        Detail::addRecordJob<Backend, 2>(inserter, "Draw " + label + " Segments", pipelines.canvasGuideSegments,
                                         Detail::recordBuffer<Backend>(device, guides.segments, label + " Segments"),
                                         guides.segments.size(), {viewMatrix, projection});
    }
    if (!guides.quads.empty()) {
        Detail::addRecordJob<Backend, 2>(inserter, "Draw " + label + " Quads", pipelines.canvasGuideQuads,
                                         Detail::recordBuffer<Backend>(device, guides.quads, label + " Quads"),
                                         guides.quads.size(), {viewMatrix, projection});
    }
}

// Queues a single job for all grids. It takes over the caller's list and treats an empty list and
// an expired context as drawGuideArguments does.
template <typename Backend, typename DocumentController>
void drawGrids(const ViewController<Backend, DocumentController>& view, Renderer::RenderJobInserter<Backend>& inserter,
               std::vector<Shader::CanvasGrid>&& grids) {
    std::vector<Shader::CanvasGrid> records = std::move(grids);
    grids.clear();
    if (records.empty()) {
        return;
    }
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    Detail::addRecordJob<Backend, 2>(inserter, "Draw Grids", renderContext->pipelines.canvasGridGuides,
                                     Detail::recordBuffer<Backend>(renderContext->device, records, "Grids"),
                                     records.size(),
                                     {Detail::matrixFloats(view.viewMatrix), Detail::matrixFloats(view.projectionMatrix)});
}

// Queues the whole guide overlay of a frame: grids, then guides or the divider, then export areas.
// The document and the solver must both still exist, even if nothing turns out to be shown;
// otherwise std::bad_weak_ptr is thrown.
template <typename Backend, typename DocumentController, typename InteractionController>
void drawGuides(const ViewController<Backend, DocumentController>& view, const InteractionController& interaction,
                Renderer::RenderJobInserter<Backend>& inserter) {
    const auto document = view.documentController.tryLock();
    const auto solver = view.solverController.tryLock();
    if (!document || !solver) {
        throw std::bad_weak_ptr();
    }
    // The mode is the position of the current alternative, so reordering the alternatives of the
    // interaction changes what is shown here.
    const std::size_t mode = interaction.interaction.index();
    const bool guidesShown = mode >= 4 && view.showGuides;
    Detail::GuideArguments guides;
    if (guidesShown) {
        // Grid lines are queued before the other guides, so their job comes first.
        drawGrids(view, inserter, Detail::makeGridRecords(view, *document, *solver));
        guides = Detail::makeGuideArguments(view, *document, *solver, interaction.selectionTracker->state.selectedPaths);
    }
    // The divider needs mode 1 and at least two shown pages. Guides need mode 4 or higher, so the
    // two never share a set of records, and the divider does not depend on showGuides.
    if (mode == 1 && document->shownPagePaths.size() >= 2) {
        Detail::addDivider(view, *solver,
                           Vector2{{document->document.size[0], document->document.size[1]}}, guides);
    }
    // In the other cases the set is empty and this call adds no job.
    drawGuideArguments(view, inserter, std::move(guides), "Guide");
    // Export areas do not depend on the mode, only on their own switch, and they are held back
    // while the hover highlight is on. They are drawn separately to get their own label and to
    // come after the guides.
    if (!view.exportAreas.empty() && view.showSlices && !interaction.isHoverHighlightOn) {
        drawGuideArguments(view, inserter, Detail::makeExportAreaArguments(view, *solver), "Export Area");
    }
}

} // namespace TarvoCore::Graphics::View
