// The vertex drag of the edit tool on an editor of 100 paths of 1,000 line
// vertices (100,000 points), every tenth vertex selected (10,000): 100 drag
// steps as the edit tool drives them (transition, translate, moving box)
// beside the same 100 translations handed straight to the editor's
// transformIf with the selected-vertex predicate, the least a step must do.
// Each figure is the time of 100 steps; the pointer swings by one unit.

#include "TarvoCore/graphics/interaction/BezierDrags.hpp"
#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

using namespace TarvoTest;
namespace Support = Graphics::Interaction::Support;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;
using VertexDrag = Support::BezierInteractionVertex<Backend, FakeDocumentController>;
using Data::GeometryPoint;

constexpr std::size_t pathCount = 100;
constexpr std::size_t pointsPerPath = 1000;
constexpr int steps = 100;

// 100 polylines, one per row, every tenth vertex selected.
Editor makeEditor() {
    Editor editor;
    for (std::size_t p = 0; p < pathCount; ++p) {
        Data::GeometrySubpath subpath;
        std::vector<GeometryPoint> points;
        for (std::size_t i = 0; i < pointsPerPath; ++i) {
            points.push_back({static_cast<double>(i), 10.0 * static_cast<double>(p) + static_cast<double>(i % 2)});
        }
        static_cast<void>(subpath.beginElement('M', Data::GeometryPoints(points.data(), 1)));
        for (std::size_t i = 1; i < pointsPerPath; ++i) {
            static_cast<void>(subpath.appendElement('L', Data::GeometryPoints(&points[i], 1)));
        }
        for (std::size_t i = 0; i < pointsPerPath; i += 10) {
            subpath.attributes[i].flags |= Data::GeometryVertexAttribute::selected;
        }
        Support::BezierEditorItem item;
        item.path.subpaths.push_back(std::move(subpath));
        editor.setItem({0, p}, std::move(item));
    }
    return editor;
}

void BM_VertexDragSteps(benchmark::State& state) {
    Editor editor = makeEditor();
    VertexDrag drag(editor, {{0, 0}, {0, Data::GeometryVertexIndex{0}}});
    if (drag.selectionKind != 2) {
        state.SkipWithError("the drag does not move the selected vertices alone");
        return;
    }
    drag.begin({0.0, 0.0}, {});
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            const GeometryPoint pointer{(i % 2 == 0) ? 1.0 : 0.0, 0.0};
            benchmark::DoNotOptimize(drag.stationaryPoints().size());
            benchmark::DoNotOptimize(drag.transition(pointer, {}));
            benchmark::DoNotOptimize(drag.translate(pointer, {}));
            benchmark::DoNotOptimize(drag.movingBoundingBox());
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_VertexDragSteps)->Unit(benchmark::kMillisecond);

// The peer: the hundred translations through transformIf alone.
void BM_TransformIfPeer(benchmark::State& state) {
    Editor editor = makeEditor();
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            const double dx = (i % 2 == 0) ? 1.0 : -1.0;
            editor.transformIf(&Support::Detail::isSelectedVertex,
                               Foundation::Math::Matrix::translation(Foundation::Math::Vector::vec<double, 3>{dx, 0.0, 0.0}));
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_TransformIfPeer)->Unit(benchmark::kMillisecond);

} // namespace
