// The edit tool's split of the segment under a point over 100 path layers
// of 1,000 line segments each, through a real document controller and
// interaction controller on the default device, beside a brute-force scan
// of every segment of the edited paths for the nearest one (the least any
// split must find out).
//
// Ours is the whole edit: the hit test, the split at the nearest point, the
// tidy, the write-back of the split path into its layer and the reshape of
// the selection frame. The peer measures the distance to every segment.
// Both run on the same 256 fixed points, each beside the middle of a random
// segment, cycled; before timing, the segment the edit finds is checked to
// be the scan's nearest for every point. After each split the edited item
// gets its 1,000 segments back, outside the timing, so every split sees the
// same paths. Reported: the median time of each ("ours_us", "peer_us"),
// their ratio ("ratio", ours over the peer's) and the load average.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "graphics/interaction/PathSelectionStandIn.hpp"

#include "WiredCanvas.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Interactions = Graphics::Interaction::InteractionController<Backend>;
using Snapping = Graphics::Snapping::SnappingController<Backend, Controller>;
using EditTool = Graphics::Interaction::Final::EditToolInteraction<Backend>;
using StandIn = TarvoTest::PathSelectionStandIn<Backend, Controller>;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using Data::GeometryPoint;

constexpr std::size_t pathCount = 100;
constexpr std::size_t segmentCount = 1000;
// Segments 62.5 long: a point beside the middle of one lies farther than
// the search radius (16) from every other segment.
constexpr double cell = 2000.0;

// 1,000 line segments on a serpentine raster filling the cell at (x0, y0).
[[nodiscard]] Data::GeometryPath rasterPath(double x0, double y0) {
    const std::size_t count = segmentCount + 1;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double step = cell / static_cast<double>(side);
    Data::GeometrySubpath subpath;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / side;
        const std::size_t column = row % 2 == 0 ? i % side : side - 1 - i % side;
        const GeometryPoint at[1] = {
            {x0 + step * (static_cast<double>(column) + 0.5), y0 + step * (static_cast<double>(row) + 0.5)}};
        if (i == 0) {
            (void)subpath.beginElement('M', at);
        } else {
            (void)subpath.appendElement('L', at);
        }
    }
    return Data::GeometryPath(subpath);
}

// A page of the 100 paths on a 10 x 10 grid of cells, all selected in the
// edit tool with the stand-in for the Bézier strategy, wired as a canvas
// wires its controllers.
struct SplitCanvas : TarvoBench::WiredCanvas<Backend> {
    std::vector<Data::GeometryPath> originals;
    std::vector<GeometryPoint> queries;

    SplitCanvas() : TarvoBench::WiredCanvas<Backend>(true) {

        Data::Document document;
        document.size = {10.0 * cell, 10.0 * cell};
        Data::Page& page = document.pageList.append();
        IndexPathList paths;
        for (std::size_t i = 0; i < pathCount; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            Data::PagePathShape shape;
            shape.path = rasterPath(cell * static_cast<double>(i % 10), cell * static_cast<double>(i / 10));
            layer.content = std::move(shape);
            paths.push_back(IndexPath{0, i});
        }
        controller->setDocument(std::move(document));
        controller->showPages(IndexPathList{{0}});
        interactions->setInteractionMode(Graphics::Interaction::InteractionMode::EditTool);
        interactions->selectionTracker = std::shared_ptr<Support::SelectionTracker<Backend, Controller>>(
            interactions->selectionTracker->template moveAs<StandIn>());
        mode().setSelectionTracker(interactions->selectionTracker);
        interactions->selectionTracker->select(paths);
        Support::BezierEditor<Backend>& editor = *interactions->bezierEditor;
        if (editor.items.size() != pathCount) {
            throw std::logic_error("the paths are not edited");
        }
        for (const Support::BezierEditorItem& item : editor.items) {
            originals.push_back(item.path);
        }

        // Beside the middle of a random segment, a tenth of the search
        // radius off it.
        std::mt19937_64 random(96);
        std::uniform_int_distribution<std::size_t> anyPath(0, pathCount - 1);
        std::uniform_int_distribution<std::size_t> anySegment(1, segmentCount);
        std::uniform_real_distribution<double> middle(0.4, 0.6);
        for (std::size_t k = 0; k < 256; ++k) {
            const Data::GeometrySubpath& subpath = editor.items[anyPath(random)].path.subpaths[0];
            const auto span = subpath.segmentSpanAt(Data::GeometrySegmentIndex{anySegment(random)});
            const double t = middle(random);
            const double offset = (k % 2 == 0 ? 0.1 : -0.1) * editor.segmentRadius;
            queries.push_back({span[0][0] + t * (span[1][0] - span[0][0]) + offset,
                               span[0][1] + t * (span[1][1] - span[0][1]) + offset});
        }
    }

    [[nodiscard]] EditTool& mode() { return *Interactions::get_as<EditTool>(&interactions->interaction); }

    // The segment nearest to the point by a scan of every segment.
    [[nodiscard]] std::optional<Support::BezierEditorSegmentLocator> scan(const GeometryPoint& point) const {
        const Support::BezierEditor<Backend>& editor = *interactions->bezierEditor;
        std::optional<Support::BezierEditorSegmentLocator> best;
        double bestDistance = 0.0;
        for (std::size_t i = 0; i < editor.items.size(); ++i) {
            const auto& subpaths = editor.items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                for (std::size_t k = 0; k < subpaths[s].segmentCount(); ++k) {
                    const auto span = subpaths[s].segmentSpanAt(Data::GeometrySegmentIndex{k});
                    if (span.size() < 2) {
                        continue;
                    }
                    const double d =
                        Graphics::Utility::bezierSpanDistance(span, point,
                                                              TarvoCore::Foundation::Math::Bezier::hitTestConvergence)
                            .squaredDistance;
                    if (!best || d < bestDistance) {
                        best = Support::BezierEditorSegmentLocator{editor.itemPaths[i], s, Data::GeometrySegmentIndex{k}};
                        bestDistance = d;
                    }
                }
            }
        }
        return best;
    }

    // The edited item's path as it was before the split.
    void restore(const IndexPath& path) {
        Support::BezierEditorItem* item = interactions->bezierEditor->itemAt(path);
        if (item == nullptr) {
            throw std::logic_error("the split lost its path");
        }
        item->path = originals[path.back()];
        item->recordChange(Support::BezierEditorScope::All);
        (void)item->bounds();
        (void)item->hullBox();
    }

    void check() {
        for (const GeometryPoint& q : queries) {
            const auto found = Support::Detail::nearestSegmentAt(*interactions->bezierEditor, q);
            if (!found || found != scan(q)) {
                throw std::logic_error("the split's segment is not the nearest");
            }
        }
    }
};

void putLoad(benchmark::State& state) {
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1) {
        state.counters["load"] = load[0];
    }
}

void BM_NearestSegmentSplit(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SplitCanvas canvas;
    canvas.check();
    EditTool& mode = canvas.mode();
    std::vector<double> ours;
    std::vector<double> peer;
    std::size_t next = 0;
    for (auto _ : state) {
        const GeometryPoint q = canvas.queries[next++ % canvas.queries.size()];
        const auto target = Support::Detail::nearestSegmentAt(*canvas.interactions->bezierEditor, q);
        const Clock::time_point start = Clock::now();
        mode.editNearestSegmentSplit(Enum::GeometrySegmentSplitAction{0}, Vector3{{q[0], q[1], 0.0}});
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(canvas.scan(q));
        const Clock::time_point end = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        peer.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
        if (target) {
            canvas.restore(target->path);
        }
    }
    const auto median = [](std::vector<double>& values) {
        if (values.empty()) {
            return 0.0;
        }
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    const double oursMedian = median(ours);
    const double peerMedian = median(peer);
    state.counters["ours_us"] = oursMedian;
    state.counters["peer_us"] = peerMedian;
    state.counters["ratio"] = peerMedian > 0 ? oursMedian / peerMedian : 0.0;
    putLoad(state);
}
BENCHMARK(BM_NearestSegmentSplit)->Unit(benchmark::kMicrosecond);

} // namespace
