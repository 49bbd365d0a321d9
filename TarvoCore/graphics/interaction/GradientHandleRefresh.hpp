#pragma once
// Rebuilding the gradient handles (InteractionController::refreshGradientHandles):
// while the edit tool is the mode and the gradient inspector (2) is active,
// one host per picked gradient layer and vector group of the selection
// that uses its material; the vertex selection is then pruned to the
// vertices shown and a change announced on the bus. The frame calls it
// after the queued updates, and every gradient drag step after its write.
//
//   interaction->refreshGradientHandles();
//
// Include this header where the refresh is called: it needs the real node
// tree of the document controller (raster boxes, content frames).
// Missing settings, document, view or solver controllers leave everything
// as it was; layers, materials and nodes that do not match are passed over.

#include "TarvoCore/graphics/document/nodes/ContentFrame.hpp"
#include "TarvoCore/graphics/document/nodes/LayerTransformValues.hpp"
#include "TarvoCore/graphics/interaction/GradientHandleEdits.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace TarvoCore::Graphics::Interaction::Support {

// What the refresh reads of the view.
struct GradientViewState {
    Foundation::Math::double4x4 documentToView = Foundation::Math::double4x4::identity();
    std::uint32_t activeInspector = 0;
    double hudScale = 1.0;
};

} // namespace TarvoCore::Graphics::Interaction::Support

namespace TarvoCore::Graphics::View {
// Defined with the view controller (GradientViewState.cpp), which sits above
// this layer, and instantiated there for the canvas's own controllers.
template <typename Backend, typename DocumentController>
[[nodiscard]] Interaction::Support::GradientViewState
gradientViewState(const ViewController<Backend, DocumentController>& view) noexcept;
} // namespace TarvoCore::Graphics::View

namespace TarvoCore::Graphics::Interaction {

namespace Detail {

// The integer box of the raster at scale s: the union over the shape
// children, or the node's own box without such a child.
template <typename Node>
[[nodiscard]] Document::Nodes::RasterRect gradientRasterOf(const Node& node, double scale) {
    std::optional<Document::Nodes::RasterRect> shapes;
    for (const Node& child : node.children) {
        if (child.compositing.contentForm != 1 || child.compositing.outputForm != 1) {
            continue;
        }
        const Document::Nodes::RasterRect r = child.rasterAt(scale);
        if (!shapes) {
            shapes = r;
            continue;
        }
        const std::int64_t x0 = std::min<std::int64_t>(shapes->origin[0], r.origin[0]);
        const std::int64_t y0 = std::min<std::int64_t>(shapes->origin[1], r.origin[1]);
        const std::int64_t x1 = std::max<std::int64_t>(std::int64_t{shapes->origin[0]} + shapes->size[0],
                                                       std::int64_t{r.origin[0]} + r.size[0]);
        const std::int64_t y1 = std::max<std::int64_t>(std::int64_t{shapes->origin[1]} + shapes->size[1],
                                                       std::int64_t{r.origin[1]} + r.size[1]);
        using Document::Nodes::Detail::saturatingInt32;
        shapes = Document::Nodes::RasterRect{{saturatingInt32(x0), saturatingInt32(y0)},
                                             {saturatingInt32(x1 - x0), saturatingInt32(y1 - y0)}};
    }
    return shapes ? *shapes : node.rasterAt(scale);
}

// The matrix mapping the unit square onto the box (x0, y0)-(x1, y1).
[[nodiscard]] inline Foundation::Math::double4x4 unitOnto(double x0, double y0, double x1, double y1) noexcept {
    Foundation::Math::double4x4 m = Foundation::Math::double4x4::identity();
    m(0, 0) = x1 - x0;
    m(1, 1) = y1 - y0;
    m(3, 0) = x0;
    m(3, 1) = y0;
    return m;
}

// The raster scale of the handles' frames: the resolution scale halved
// while the view is zoomed out below it, never under 1/64.
[[nodiscard]] inline double gradientRasterScale(double resolution, double zoom) noexcept {
    int n = 0;
    if (resolution / zoom > 1.0) {
        // An infinite ratio starts at the largest power of two a double holds.
        const double top = std::min(std::floor(std::log2(resolution / zoom)), 1023.0);
        for (int k = static_cast<int>(top); k >= 1; --k) {
            if (resolution / std::ldexp(1.0, k) >= 0.015625) {
                n = k;
                break;
            }
        }
    }
    return resolution / std::ldexp(1.0, n);
}

[[nodiscard]] inline bool isFinite(const Foundation::Math::double4x4& m) noexcept {
    return std::all_of(std::begin(m.elements), std::end(m.elements), [](double x) { return std::isfinite(x); });
}

} // namespace Detail

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::refreshGradientHandles() {
    namespace Math = Foundation::Math;
    using Math::double2;
    using Math::double4x4;
    using Topology = Enum::GeometryTopology;
    const auto messages = messageController.tryLock();
    const auto settings = settingsController.tryLock();
    const auto controller = documentController.tryLock();
    const auto view = viewController.tryLock();
    const auto solvers = solverController.tryLock();
    if (!settings || !controller || !view || !solvers) {
        return;
    }
    const Support::GradientViewState viewState = View::gradientViewState(*view);
    const bool editing = interactionMode() == InteractionMode::EditTool && viewState.activeInspector == 2;
    Support::GradientHandles& handles = gradientHandles;
    handles.hosts.clear();
    if (editing && !handles.materialLayerKeys.empty()) {
        const double4x4& toView = viewState.documentToView;
        const double zoom = std::max(1e-9, std::hypot(toView(0, 0), toView(0, 1), toView(0, 2)));
        const double s = Detail::gradientRasterScale(controller->resolutionScale, zoom);
        const Settings::HudMetric& handleSize = settings->selectionHandleSize;
        handles.vertexRadius = handleSize.length * handleSize.factor * 0.5 / zoom;
        handles.ringTolerance = viewState.hudScale * 3.0 / zoom;
        Action::ExpressionSolver& solver = solvers->expressionSolver;
        Data::Document& document = controller->document;
        const Foundation::Locator::IndexPathList holders = Support::Detail::makeHolderPaths(*controller, selectionTracker->state.selectedPaths);
        for (const IndexPath& holder : holders) {
            const Data::PageLayer* pageLayer = document.pageLayerAt(holder);
            const auto* group = pageLayer != nullptr ? std::get_if<Data::PageVectorGroup>(&pageLayer->content) : nullptr;
            if (group == nullptr || group->materialKey == Key{}) {
                continue;
            }
            const auto* node = controller->pageTree.nodeAt(holder);
            if (node == nullptr) {
                continue;
            }
            for (const Key key : handles.materialLayerKeys) {
                const IndexPath path = controller->keyIndex.materialPathOf(document, key);
                if (path.size() != 2 || path[0] >= document.materialList.size()) {
                    continue;
                }
                const Data::Material* material = document.materialList[path[0]].get();
                if (material == nullptr || material->key != group->materialKey) {
                    continue;
                }
                const Data::MaterialLayer* layer = document.materialLayerAt(path);
                const auto* gradient =
                    layer != nullptr ? std::get_if<Data::MaterialGradientGenerator>(&layer->content) : nullptr;
                if (gradient == nullptr || layer->hidden) {
                    continue;
                }
                Support::GradientHost host;
                host.layerPath = holder;
                host.materialLayerPath = path;
                host.materialLayerKey = layer->key;
                host.topology = static_cast<std::uint32_t>(gradient->topology);
                host.interpolation = static_cast<std::uint32_t>(gradient->interpolation);

                // The frame of the unit square on the canvas.
                double4x4 frame;
                if (gradient->topology != Topology::Contour && layer->transformWithLayer) {
                    const std::optional<double4x4> content = Document::Attachments::contentFrameOf(*node, 1.0, Math::int2{});
                    if (!content) {
                        continue;
                    }
                    frame = *content;
                } else {
                    const Document::Nodes::RasterRect raster = Detail::gradientRasterOf(*node, s);
                    if (raster.size[0] <= 0 || raster.size[1] <= 0 || !(s > 0.0)) {
                        continue;
                    }
                    const double x0 = raster.origin[0];
                    const double y0 = raster.origin[1];
                    const double w = raster.size[0];
                    const double h = raster.size[1];
                    if (gradient->topology == Topology::Contour) {
                        const double r = std::min(w, h) / 2.0 / s;
                        const double cy = (y0 + h / 2.0) / s;
                        const double right = (x0 + w) / s;
                        frame = Detail::unitOnto(right - 2.0 * r, cy - r, right, cy + r);
                    } else {
                        frame = Detail::unitOnto(x0 / s, y0 / s, (x0 + w) / s, (y0 + h) / s);
                    }
                }
                const double4x4 local = Math::Matrix::composeCenterTransform(
                    Document::Nodes::Detail::evaluateTransform(solver, layer->transform));
                const double4x4 own =
                    Math::Matrix::composeCenterTransform(Document::Nodes::Detail::inRadians(solver(gradient->transform)));
                // Row vectors: the gradient's own transform first, then the
                // layer's, then the frame.
                host.gradientToCanvas = own * local * frame;
                host.canvasToGradient = Support::Detail::affineInverseOf(host.gradientToCanvas);
                host.gradientTransform = own;
                const double4x4 parentToCanvas = Support::Detail::affineInverseOf(own) * host.gradientToCanvas;
                if (Detail::isFinite(parentToCanvas)) {
                    host.canvasToParent = Support::Detail::affineInverseOf(parentToCanvas);
                }
                for (const auto& vertex : gradient->vertexList) {
                    if (!vertex) {
                        continue;
                    }
                    Support::GradientHostVertex placed;
                    placed.key = vertex->key;
                    const Math::double3 position = solver(vertex->position);
                    placed.value = double2{position[0], position[1]};
                    placed.unit = Support::Detail::placeVertex(host.topology, placed.value);
                    const std::optional<double> ring = Support::Detail::ringRadiusOf(
                        host.topology, host.interpolation, solver(vertex->radius), solver(vertex->exponent));
                    placed.hasRing = ring.has_value();
                    placed.ringRadius = ring.value_or(0.0);
                    host.vertices.push_back(placed);
                }
                Support::Detail::placePieces(host);
                handles.hosts.push_back(std::move(host));
            }
        }
        // Keep only the selected vertices that are shown.
        std::erase_if(handles.selectedVertexKeys, [&](Key key) {
            return std::none_of(handles.hosts.begin(), handles.hosts.end(), [&](const Support::GradientHost& host) {
                return std::any_of(host.vertices.begin(), host.vertices.end(),
                                   [&](const Support::GradientHostVertex& v) { return v.key == key; });
            });
        });
    }
    if (handles.selectedVertexKeys != announcedVertexKeys) {
        announcedVertexKeys = handles.selectedVertexKeys;
        if (messages) {
            messages->gradientSelectionChanged(announcedVertexKeys);
        }
    }
}

} // namespace TarvoCore::Graphics::Interaction
