// Snapping a point against indexes of 10,000 and 100,000 page layers: a
// square grid of 8 x 8 boxes 10 units apart, every tenth layer a path with
// three vertices, every 25th box turned (so it also has an aligned box) and
// every 50th layer a line guide, inside a canvas. Beside `snapAt`: a
// brute-force scan of the same index items that keeps the nearest line or
// point of the lowest priority, and a Boost.Geometry R-tree of every anchor
// and path point asked for the nearest one (a point search only, built once
// outside the timing). Last, `snapAt` with the nine anchors of a 40 x 30
// selection frame as moving points, and the making of the sorted arrays
// the queries read (once per index change, outside the query timing). Each
// figure is the time of one query, over 64 fixed query points in turn.
//
// Argument: the layer count.

#include "TarvoCore/graphics/interaction/SnappingController.hpp"

#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace TarvoTest;
using Graphics::Snapping::Point;
using Graphics::Snapping::SnappingItem;
using Graphics::Snapping::SnappingItems;
using Graphics::Snapping::SnappingPriority;
using Snapping = Graphics::Snapping::SnappingController<Backend, FakeDocumentController>;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using RPoint = bg::model::point<double, 2, bg::cs::cartesian>;

constexpr double spacing = 10.0;
constexpr double side = 8.0;

struct Index {
    Snapping snapping;
    std::size_t columns = 1;
    std::vector<Point> queries;
    bgi::rtree<RPoint, bgi::quadratic<16>> tree;

    explicit Index(std::size_t count) {
        columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        const double extent = spacing * static_cast<double>(columns);
        snapping.updateCanvas({{extent, extent}});
        for (std::size_t i = 0; i < count; ++i) {
            const IndexPath key{0, i};
            const double x = spacing * static_cast<double>(i % columns);
            const double y = spacing * static_cast<double>(i / columns);
            if (i % 50 == 49) {
                snapping.guideItems.emplace_hint(snapping.guideItems.end(), key,
                                                 SnappingItem{.point = {{x, y + 5.0}}, .direction = {{1.0, 0.0}}});
                continue;
            }
            const double angle = i % 25 == 0 ? 0.3 : 0.0;
            const Point u{{side * std::cos(angle), side * std::sin(angle)}};
            const Point v{{-side * std::sin(angle), side * std::cos(angle)}};
            const Point o{{x, y}};
            const std::array<Point, 4> corners{o, o + u, o + u + v, o + v};
            insertBox(snapping.boxItems, key, corners);
            if (angle != 0.0) {
                Point lo = o, hi = o;
                for (const Point& c : corners) {
                    lo = Foundation::Math::Vector::min(lo, c);
                    hi = Foundation::Math::Vector::max(hi, c);
                }
                insertBox(snapping.alignedBoxItems, key, {lo, Point{{hi[0], lo[1]}}, hi, Point{{lo[0], hi[1]}}});
            }
            if (i % 10 == 3) {
                for (const Point& vertex : {Point{{x + 1.0, y + 1.0}}, Point{{x + 7.0, y + 2.0}}, Point{{x + 4.0, y + 6.5}}}) {
                    snapping.pathPoints.emplace_hint(snapping.pathPoints.end(), key, vertex);
                }
            }
        }
        // Query points spread over the grid by a fixed linear congruential sequence.
        std::uint64_t state = 12345;
        for (int k = 0; k < 64; ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const double a = static_cast<double>(state >> 11) * 0x1p-53;
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const double b = static_cast<double>(state >> 11) * 0x1p-53;
            queries.push_back(Point{{a * extent, b * extent}});
        }
        std::vector<RPoint> points;
        const auto addAnchors = [&](const SnappingItems& items) {
            for (const auto& [key, item] : items) {
                for (const Point& anchor : item.anchors) {
                    points.emplace_back(anchor[0], anchor[1]);
                }
            }
        };
        addAnchors(snapping.guideItems);
        addAnchors(snapping.boxItems);
        addAnchors(snapping.alignedBoxItems);
        for (const auto& [key, vertex] : snapping.pathPoints) {
            points.emplace_back(vertex[0], vertex[1]);
        }
        tree = bgi::rtree<RPoint, bgi::quadratic<16>>(points);
    }

    static void insertBox(SnappingItems& items, const IndexPath& key, const std::array<Point, 4>& corners) {
        auto [edges, axes] = Graphics::Snapping::Detail::snappingBox(corners);
        for (auto* list : {&edges, &axes}) {
            for (SnappingItem& item : *list) {
                items.emplace_hint(items.end(), key, std::move(item));
            }
        }
    }
};

// The index of the argument; the previous one is released when it changes.
[[nodiscard]] Index& indexFor(const benchmark::State& state) {
    static std::unique_ptr<Index> index;
    static std::int64_t made = -1;
    if (made != state.range(0)) {
        index.reset();
        index = std::make_unique<Index>(static_cast<std::size_t>(state.range(0)));
        made = state.range(0);
    }
    return *index;
}

void finish(benchmark::State& state, std::size_t snapped) {
    state.counters["snapped"] = static_cast<double>(snapped);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The sorted arrays a query reads are made by the second query after the
// index changes (the first walks): made here, outside the timing.
void warm(Index& index) {
    for (int i = 0; i < 2; ++i) {
        static_cast<void>(index.snapping.query(index.queries.front(), {}, {}, {}));
    }
}

void BM_SnapAt(benchmark::State& state) {
    Index& index = indexFor(state);
    warm(index);
    std::size_t k = 0, snapped = 0;
    for (auto _ : state) {
        const Point& q = index.queries[k++ % index.queries.size()];
        const Point p = index.snapping.snapAt(q, {}, {}, {});
        snapped += p[0] != q[0] || p[1] != q[1] ? 1 : 0;
        benchmark::DoNotOptimize(p);
    }
    finish(state, snapped);
    // How crowded the searches are: lines through the winners, on average.
    std::size_t lines = 0;
    for (const Point& q : index.queries) {
        lines += index.snapping.query(q, {}, {}, {}).lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(index.queries.size());
}

// Every item's line (its foot when within the tolerance) and every anchor
// and path point within the tolerance, the lowest priority and then the
// nearest kept; by squared distances.
struct Scan {
    const Point& q;
    double toleranceSquared;
    SnappingPriority priority = SnappingPriority::None;
    double distance = std::numeric_limits<double>::infinity();
    Point best{};

    void offer(const Point& p, SnappingPriority at) {
        const double dx = p[0] - q[0], dy = p[1] - q[1];
        const double d = dx * dx + dy * dy;
        if (d <= toleranceSquared && (at < priority || (at == priority && d < distance))) {
            priority = at;
            distance = d;
            best = p;
        }
    }
    void item(const SnappingItem& item, SnappingPriority at) {
        const Point& d = item.direction;
        const double squared = d[0] * d[0] + d[1] * d[1];
        if (squared > 0.0) {
            const double t = ((q[0] - item.point[0]) * d[0] + (q[1] - item.point[1]) * d[1]) / squared;
            offer(Point{{item.point[0] + t * d[0], item.point[1] + t * d[1]}}, at);
        }
        for (const Point& anchor : item.anchors) {
            offer(anchor, at);
        }
    }
};

void BM_BruteForceScan(benchmark::State& state) {
    Index& index = indexFor(state);
    const Snapping& s = index.snapping;
    std::size_t k = 0, snapped = 0;
    for (auto _ : state) {
        const Point& q = index.queries[k++ % index.queries.size()];
        Scan scan{.q = q, .toleranceSquared = s.tolerance * s.tolerance};
        for (const SnappingItem& item : s.canvasEdges) {
            scan.item(item, SnappingPriority::CanvasEdge);
        }
        for (const SnappingItem& item : s.canvasAxes) {
            scan.item(item, SnappingPriority::CanvasCenter);
        }
        for (const auto& [key, item] : s.guideItems) {
            scan.item(item, SnappingPriority::Guide);
        }
        for (const SnappingItems* items : {&s.boxItems, &s.alignedBoxItems}) {
            for (const auto& [key, item] : *items) {
                scan.item(item, SnappingPriority::BoundingBox);
            }
        }
        for (const auto& [key, vertex] : s.pathPoints) {
            scan.offer(vertex, SnappingPriority::PathPoint);
        }
        snapped += scan.priority != SnappingPriority::None ? 1 : 0;
        benchmark::DoNotOptimize(scan.best);
    }
    finish(state, snapped);
}

void BM_RTreeNearest(benchmark::State& state) {
    Index& index = indexFor(state);
    std::size_t k = 0, snapped = 0;
    std::vector<RPoint> found;
    for (auto _ : state) {
        const Point& q = index.queries[k++ % index.queries.size()];
        found.clear();
        index.tree.query(bgi::nearest(RPoint{q[0], q[1]}, 1), std::back_inserter(found));
        snapped += !found.empty() && bg::distance(found.front(), RPoint{q[0], q[1]}) <= index.snapping.tolerance ? 1 : 0;
        benchmark::DoNotOptimize(found.data());
    }
    finish(state, snapped);
}

// The translation step's form: a zero query point and the frame's corners,
// edge midpoints and centre as moving points.
void BM_SnapAtSelectionFrame(benchmark::State& state) {
    Index& index = indexFor(state);
    warm(index);
    std::size_t k = 0, snapped = 0;
    for (auto _ : state) {
        const Point& q = index.queries[k++ % index.queries.size()];
        const double x = q[0], y = q[1], w = 40.0, h = 30.0;
        const std::array<Point, 9> anchors{Point{{x, y}},         Point{{x + w, y}},         Point{{x + w, y + h}},
                                           Point{{x, y + h}},     Point{{x + w / 2, y}},     Point{{x + w, y + h / 2}},
                                           Point{{x + w / 2, y + h}}, Point{{x, y + h / 2}}, Point{{x + w / 2, y + h / 2}}};
        const Point p = index.snapping.snapAt(Point{}, anchors, {}, {});
        snapped += p[0] != 0.0 || p[1] != 0.0 ? 1 : 0;
        benchmark::DoNotOptimize(p);
    }
    finish(state, snapped);
}

// Making the sorted arrays of the whole index once, as the first query
// after a change does.
void BM_SnappingLookupBuild(benchmark::State& state) {
    Index& index = indexFor(state);
    const Snapping& s = index.snapping;
    const Graphics::Snapping::Detail::LookupSources sources{&s.guideItems, &s.boxItems, &s.alignedBoxItems,
                                                            &s.pathPoints, &s.vertexAxisItems};
    for (auto _ : state) {
        const Graphics::Snapping::Detail::SnappingLookup lookup(sources, 0);
        benchmark::DoNotOptimize(lookup.entries().data());
    }
    finish(state, 0);
}

// Every figure of one index before the next index is made.
const bool registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> figures[] = {
        {"BM_SnapAt", BM_SnapAt},
        {"BM_BruteForceScan", BM_BruteForceScan},
        {"BM_RTreeNearest", BM_RTreeNearest},
        {"BM_SnapAtSelectionFrame", BM_SnapAtSelectionFrame},
        {"BM_SnappingLookupBuild", BM_SnappingLookupBuild},
    };
    for (const std::int64_t count : {10'000, 100'000}) {
        for (const auto& [name, figure] : figures) {
            benchmark::RegisterBenchmark(name, figure)->Arg(count)->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

} // namespace
