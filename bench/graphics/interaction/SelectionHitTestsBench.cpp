// The page layers under a point and the layers a 10% box touches, on pages
// of 10,000 and 100,000 rectangles (flat, and in 100 groups), through the
// selection's searches (`findInterceptingPageLayers`, `findTouchedPageLayers`,
// both through the page layer index), beside a brute-force loop of the same
// test over every layer, and beside a Boost.Geometry R-tree of the layers'
// raster boxes queried first and its candidates then tested; also the walk
// over every node the indexed searches answer like, and the making of the
// index. Each figure is the time of one query; the R-tree and the index are
// made once, outside the timing.
//
// Arguments: the layer count, then 0 for a flat page or 1 for 100 groups.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"
#include "LayerGridPage.hpp"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore;
using Backend = Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Node = Controller::Node;
using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;
namespace Detail = Graphics::Interaction::Support::Detail;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using RBox = bg::model::box<RPoint>;
using Entry = std::pair<RBox, std::size_t>;

constexpr double tolerance = 3.0;
constexpr double guideTolerance = 9.0;

// The grid page with an R-tree of its layers' raster boxes.
struct Page : TarvoBench::LayerGridPage {
    bgi::rtree<Entry, bgi::quadratic<16>> tree;

    Page(std::size_t count, bool grouped) : LayerGridPage(count, grouped) {
        std::vector<Entry> entries;
        entries.reserve(layers.size());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Foundation::Math::double4x4& r = layers[i].first->rasterMatrix;
            entries.emplace_back(RBox{RPoint{r(3, 0), r(3, 1)}, RPoint{r(3, 0) + r(0, 0), r(3, 1) + r(1, 1)}}, i);
        }
        tree = bgi::rtree<Entry, bgi::quadratic<16>>(entries);
    }
};

// The page of the arguments; the previous one is released when they change.
[[nodiscard]] Page& pageFor(const benchmark::State& state) {
    static std::unique_ptr<Page> page;
    static std::pair<std::int64_t, std::int64_t> made{-1, -1};
    const std::pair<std::int64_t, std::int64_t> wanted{state.range(0), state.range(1)};
    if (made != wanted) {
        page.reset();
        page = std::make_unique<Page>(static_cast<std::size_t>(wanted.first), wanted.second != 0);
        made = wanted;
    }
    return *page;
}

void finish(benchmark::State& state, std::size_t found) {
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The page layer index is made by the second search after the tree changes
// (the first walks): made here, outside the timing.
void warm(const Page& page) {
    for (int i = 0; i < 2; ++i) {
        static_cast<void>(Detail::findInterceptingPageLayers(page.controller, page.point(), guideTolerance, tolerance));
    }
}

void BM_PointSearch(benchmark::State& state) {
    Page& page = pageFor(state);
    warm(page);
    std::size_t found = 0;
    for (auto _ : state) {
        found = Detail::findInterceptingPageLayers(page.controller, page.point(), guideTolerance, tolerance).size();
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_PointBruteForce(benchmark::State& state) {
    Page& page = pageFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [node, parent] : page.layers) {
            found += Detail::isInsidePageNode(*node, parent, page.point(), tolerance) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_PointRTree(benchmark::State& state) {
    Page& page = pageFor(state);
    std::size_t found = 0;
    std::vector<Entry> candidates;
    for (auto _ : state) {
        const Detail::HitPoint p = page.point();
        candidates.clear();
        page.tree.query(bgi::intersects(RPoint{p[0], p[1]}), std::back_inserter(candidates));
        found = 0;
        for (const Entry& entry : candidates) {
            const auto& [node, parent] = page.layers[entry.second];
            found += Detail::isInsidePageNode(*node, parent, p, tolerance) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

// Making the page layer index the searches read, as the first search after
// a change of the tree does.
void BM_IndexBuild(benchmark::State& state) {
    Page& page = pageFor(state);
    for (auto _ : state) {
        const Detail::PageLayerIndex<Node> index(page.controller.pageTree.roots);
        benchmark::DoNotOptimize(index.entries().data());
    }
    finish(state, 0);
}

// The walk over every node that the indexed searches answer like.
void BM_PointWalk(benchmark::State& state) {
    Page& page = pageFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = Detail::findInterceptingPageLayersByWalk(page.controller, page.point(), guideTolerance, tolerance).size();
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_BoxSearch(benchmark::State& state) {
    Page& page = pageFor(state);
    warm(page);
    std::size_t found = 0;
    for (auto _ : state) {
        found = Detail::findTouchedPageLayers(page.controller, page.box()).size();
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_BoxBruteForce(benchmark::State& state) {
    Page& page = pageFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [node, parent] : page.layers) {
            found += Detail::isTouchingPageNode(*node, parent, page.box()) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_BoxRTree(benchmark::State& state) {
    Page& page = pageFor(state);
    std::size_t found = 0;
    std::vector<Entry> candidates;
    for (auto _ : state) {
        const Detail::HitBox b = page.box();
        candidates.clear();
        page.tree.query(bgi::intersects(RBox{RPoint{b.min[0], b.min[1]}, RPoint{b.max[0], b.max[1]}}),
                        std::back_inserter(candidates));
        found = 0;
        for (const Entry& entry : candidates) {
            const auto& [node, parent] = page.layers[entry.second];
            found += Detail::isTouchingPageNode(*node, parent, b) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

// Every figure of one page before the next page is made.
const bool registered = [] {
    const std::pair<std::int64_t, std::int64_t> pages[] = {{10'000, 0}, {100'000, 0}, {10'000, 1}, {100'000, 1}};
    const std::pair<const char*, void (*)(benchmark::State&)> figures[] = {
        {"BM_PointSearch", BM_PointSearch}, {"BM_PointBruteForce", BM_PointBruteForce},
        {"BM_PointRTree", BM_PointRTree},   {"BM_BoxSearch", BM_BoxSearch},
        {"BM_BoxBruteForce", BM_BoxBruteForce}, {"BM_BoxRTree", BM_BoxRTree},
        {"BM_PointWalk", BM_PointWalk},     {"BM_IndexBuild", BM_IndexBuild},
    };
    for (const auto& [count, grouped] : pages) {
        for (const auto& [name, figure] : figures) {
            benchmark::RegisterBenchmark(name, figure)->Args({count, grouped})->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

} // namespace
