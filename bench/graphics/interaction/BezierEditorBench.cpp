// The Bézier editor's point hit test on editors of 10,000 and 100,000
// points in 100 paths, beside a brute-force scan of every point and a
// Boost.Geometry R-tree of the points (queried with the radius box, its
// candidates then ranked alike); and the editor's two synchronisations with
// the document for 1,000 paths of 100 points, beside copying those paths.
//
// Each hit-test figure is the time of one query, cycling over 256 fixed
// points (half beside a vertex, half anywhere); the three searches are
// checked to agree on every query before timing. The R-tree is made once,
// outside the timing. Each sync figure is one whole pass over the 1,000
// paths; before each write every item is marked changed as a drag leaves it
// (its caches dropped), inside the timing.
//
// Arguments of the hit tests: the point count.

#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace TarvoTest;
namespace Support = Graphics::Interaction::Support;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;
using Support::BezierEditorItem;
using Data::GeometryPoint;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using RBox = bg::model::box<RPoint>;
using Entry = std::pair<RPoint, std::uint32_t>;

constexpr std::size_t pathCount = 100;
constexpr double cell = 1000.0;
constexpr Support::BezierEditorInterceptOptions pointsOnly{.vertex = true, .control = true, .endpoint = true};

// A path of `count` line vertices on a serpentine raster filling its cell.
Data::GeometryPath rasterPath(std::size_t count, double x0, double y0, double size = cell) {
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double step = size / static_cast<double>(side);
    std::vector<GeometryPoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / side;
        const std::size_t column = row % 2 == 0 ? i % side : side - 1 - i % side;
        points.push_back({x0 + step * (static_cast<double>(column) + 0.5), y0 + step * (static_cast<double>(row) + 0.5)});
    }
    Data::GeometrySubpath subpath;
    subpath.beginElement('M', std::span<const GeometryPoint>(points.data(), 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        subpath.appendElement('L', std::span<const GeometryPoint>(&points[i], 1));
    }
    return Data::GeometryPath(subpath);
}

// The rank of a point candidate (as the editor ranks them), 0 for none.
int rankOf(Data::GeometryVertexAttribute a, const GeometryPoint& p, const GeometryPoint& q, double r) {
    if (!a.isVisible()) {
        return 0;
    }
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    return dx * dx + dy * dy <= r * r ? Support::Detail::interceptRank(a) : 0;
}

// An editor of 100 paths on a 10 x 10 grid of cells, the R-tree of its
// points (numbered in key, subpath and point order) and the query points.
struct Points {
    Editor editor;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> numbering; // item, point
    bgi::rtree<Entry, bgi::quadratic<16>> tree;
    std::vector<GeometryPoint> queries;

    explicit Points(std::size_t total) {
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < pathCount; ++i) {
            BezierEditorItem item;
            item.path = rasterPath(total / pathCount, cell * static_cast<double>(i % 10), cell * static_cast<double>(i / 10));
            const auto& vertices = item.path.subpaths[0].vertices;
            for (std::size_t j = 0; j < vertices.size(); ++j) {
                entries.emplace_back(RPoint{vertices[j][0], vertices[j][1]}, static_cast<std::uint32_t>(numbering.size()));
                numbering.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
            }
            editor.setItem(IndexPath{0, i}, std::move(item));
        }
        tree = bgi::rtree<Entry, bgi::quadratic<16>>(entries);
        std::mt19937_64 random(95);
        std::uniform_real_distribution<double> anywhere(0.0, 10.0 * cell);
        std::uniform_int_distribution<std::size_t> anyPoint(0, numbering.size() - 1);
        for (std::size_t k = 0; k < 256; ++k) {
            if (k % 2 == 0) {
                const auto [item, point] = numbering[anyPoint(random)];
                const GeometryPoint& v = editor.items[item].path.subpaths[0].vertices[point];
                queries.push_back({v[0] + 3.0, v[1] - 4.0});
            } else {
                queries.push_back({anywhere(random), anywhere(random)});
            }
        }
    }

    // The best candidate's number by a scan of every point.
    [[nodiscard]] std::optional<std::uint32_t> scan(const GeometryPoint& q) const {
        const double r = editor.pointRadius;
        std::optional<std::uint32_t> best;
        int bestRank = 0;
        std::uint32_t number = 0;
        for (const BezierEditorItem& item : editor.items) {
            for (const Data::GeometrySubpath& subpath : item.path.subpaths) {
                for (std::size_t j = 0; j < subpath.vertices.size(); ++j, ++number) {
                    const int rank = rankOf(subpath.attributes[j], subpath.vertices[j], q, r);
                    if (rank > bestRank) {
                        best = number;
                        bestRank = rank;
                    }
                }
            }
        }
        return best;
    }

    // The same through the R-tree: the candidates in the radius box, ranked,
    // the first in order among equals.
    [[nodiscard]] std::optional<std::uint32_t> query(const GeometryPoint& q, std::vector<Entry>& found) const {
        const double r = editor.pointRadius;
        found.clear();
        tree.query(bgi::intersects(RBox{RPoint{q[0] - r, q[1] - r}, RPoint{q[0] + r, q[1] + r}}),
                   std::back_inserter(found));
        std::optional<std::uint32_t> best;
        int bestRank = 0;
        for (const Entry& entry : found) {
            const auto [item, point] = numbering[entry.second];
            const Data::GeometrySubpath& subpath = editor.items[item].path.subpaths[0];
            const int rank = rankOf(subpath.attributes[point], subpath.vertices[point], q, r);
            if (rank > bestRank || (rank == bestRank && rank > 0 && entry.second < *best)) {
                best = entry.second;
                bestRank = rank;
            }
        }
        return best;
    }

    // The editor's answer as a point number.
    [[nodiscard]] std::optional<std::uint32_t> ours(const GeometryPoint& q) {
        const auto hit = editor.interceptAt(q, pointsOnly);
        if (!hit) {
            return std::nullopt;
        }
        const Support::BezierEditorVertexLocator locator = std::visit(
            [](const auto& i) -> Support::BezierEditorVertexLocator {
                if constexpr (requires { i.locator.vertex; }) {
                    return i.locator;
                } else {
                    return {};
                }
            },
            *hit);
        const std::size_t item = locator.path.back();
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < item; ++i) {
            number += static_cast<std::uint32_t>(editor.items[i].path.subpaths[0].vertices.size());
        }
        return number + static_cast<std::uint32_t>(locator.vertex.vertex.value());
    }

    void check() {
        std::vector<Entry> found;
        for (const GeometryPoint& q : queries) {
            const std::optional<std::uint32_t> a = ours(q);
            if (a != scan(q) || a != query(q, found)) {
                throw std::logic_error("the searches disagree");
            }
        }
    }
};

[[nodiscard]] Points& pointsFor(const benchmark::State& state) {
    static std::unique_ptr<Points> points;
    static std::int64_t made = -1;
    if (made != state.range(0)) {
        points.reset();
        points = std::make_unique<Points>(static_cast<std::size_t>(state.range(0)));
        points->check();
        made = state.range(0);
    }
    return *points;
}

void BM_BezierEditorInterceptAt(benchmark::State& state) {
    Points& points = pointsFor(state);
    std::size_t k = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += points.editor.interceptAt(points.queries[k++ % points.queries.size()], pointsOnly).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BezierEditorInterceptAt)->Arg(10'000)->Arg(100'000);

void BM_BezierEditorInterceptAtBruteForce(benchmark::State& state) {
    Points& points = pointsFor(state);
    std::size_t k = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += points.scan(points.queries[k++ % points.queries.size()]).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BezierEditorInterceptAtBruteForce)->Arg(10'000)->Arg(100'000);

void BM_BezierEditorInterceptAtRTree(benchmark::State& state) {
    Points& points = pointsFor(state);
    std::vector<Entry> found;
    std::size_t k = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += points.query(points.queries[k++ % points.queries.size()], found).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BezierEditorInterceptAtRTree)->Arg(10'000)->Arg(100'000);

// Every kind at once, as a click asks: a point that hits no point falls
// through to the segment and the inside searches.
void BM_BezierEditorInterceptAtEveryKind(benchmark::State& state) {
    Points& points = pointsFor(state);
    constexpr Support::BezierEditorInterceptOptions everything{
        .vertex = true, .control = true, .endpoint = true, .segment = true, .path = true};
    std::size_t k = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += points.editor.interceptAt(points.queries[k++ % points.queries.size()], everything).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BezierEditorInterceptAtEveryKind)->Arg(10'000)->Arg(100'000);

// 1,000 path layers of 100 points on one page, and an editor holding them.
struct Paths {
    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    Editor editor;

    Paths() {
        std::vector<Data::PageLayer> layers;
        for (std::size_t i = 0; i < 1000; ++i) {
            Data::PageLayer layer = makeLayer<Data::PagePathShape>("P");
            std::get<Data::PagePathShape>(layer.content).path =
                rasterPath(100, 10.0 * static_cast<double>(i % 40), 10.0 * static_cast<double>(i / 40), 10.0);
            layers.push_back(std::move(layer));
        }
        controller->document = makeDocument({std::move(layers)});
        controller->rebuildNodes();
        editor.setDocumentController(controller);
        for (std::size_t i = 0; i < 1000; ++i) {
            BezierEditorItem item;
            Support::Detail::syncItem(controller->pageTree.roots[0].children[i], false, item);
            editor.setItem(IndexPath{0, i}, std::move(item));
        }
    }
};

void BM_BezierEditorSyncFromDocument(benchmark::State& state) {
    Paths paths;
    for (auto _ : state) {
        paths.editor.syncFromDocument();
    }
    benchmark::DoNotOptimize(paths.editor.items.data());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_BezierEditorSyncFromDocument)->Unit(benchmark::kMicrosecond);

void BM_BezierEditorSyncIntoDocument(benchmark::State& state) {
    Paths paths;
    for (auto _ : state) {
        for (BezierEditorItem& item : paths.editor.items) {
            item.recordChange(Support::BezierEditorScope::Geometry);
        }
        paths.editor.syncIntoDocument();
    }
    benchmark::DoNotOptimize(paths.controller->deltaTransformCalls);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_BezierEditorSyncIntoDocument)->Unit(benchmark::kMicrosecond);

// The peer: a copy of each of the 1,000 paths.
void BM_BezierEditorSyncCopyPaths(benchmark::State& state) {
    Paths paths;
    std::vector<Data::GeometryPath> copies(1000);
    const auto& layers = paths.controller->document.pageList[0]->layerList;
    for (auto _ : state) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            copies[i] = std::get<Data::PagePathShape>(layers[i]->content).path;
        }
        benchmark::DoNotOptimize(copies.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_BezierEditorSyncCopyPaths)->Unit(benchmark::kMicrosecond);

} // namespace
