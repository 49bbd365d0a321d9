// What the groups and shapes strategies find at a point and in a 10% box
// (`findIndexPaths`), on pages of 10,000 and 100,000 rectangles (flat, and
// in 100 groups), beside a brute-force loop running the same exact leaf
// tests (`isInsideLeafNode`, `isTouchingLeafNode`) over every leaf and
// keeping the same answer (the first hit at a point, every hit in a box).
// Each figure is the time of one search; the groups strategy's page layer
// index is made before the timing.
//
// Arguments: the layer count, then 0 for a flat page or 1 for 100 groups.

#include "TarvoCore/graphics/interaction/SelectionTrackerGroups.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerShapes.hpp"

#include "LayerGridPage.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using namespace TarvoBench;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Groups = Support::SelectionTrackerGroups<Backend>;
using Shapes = Support::SelectionTrackerShapes<Backend>;

constexpr double tolerance = 3.0;

struct Fixture {
    LayerGridPage page;
    std::shared_ptr<Controller> controller{&page.controller, [](Controller*) {}};
    Groups groups;
    Shapes shapes;

    Fixture(std::size_t count, bool grouped) : page(count, grouped) {
        groups.documentController = controller;
        shapes.documentController = controller;
        // The index is made by the second search after the tree changes.
        for (int i = 0; i < 2; ++i) {
            static_cast<void>(groups.findIndexPaths(page.point()));
        }
    }
};

[[nodiscard]] Fixture& fixtureFor(const benchmark::State& state) {
    static std::unique_ptr<Fixture> fixture;
    static std::pair<std::int64_t, std::int64_t> made{-1, -1};
    const std::pair<std::int64_t, std::int64_t> wanted{state.range(0), state.range(1)};
    if (made != wanted) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(static_cast<std::size_t>(wanted.first), wanted.second != 0);
        made = wanted;
    }
    return *fixture;
}

void finish(benchmark::State& state, std::size_t found) {
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

template <typename Tracker>
void pointSearch(benchmark::State& state, Tracker Fixture::*tracker) {
    Fixture& fixture = fixtureFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = (fixture.*tracker).findIndexPaths(fixture.page.point()).size();
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

template <typename Tracker>
void boxSearch(benchmark::State& state, Tracker Fixture::*tracker) {
    Fixture& fixture = fixtureFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = (fixture.*tracker).findIndexPaths(fixture.page.box()).size();
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

void BM_GroupsPoint(benchmark::State& state) { pointSearch(state, &Fixture::groups); }
void BM_ShapesPoint(benchmark::State& state) { pointSearch(state, &Fixture::shapes); }
void BM_GroupsBox(benchmark::State& state) { boxSearch(state, &Fixture::groups); }
void BM_ShapesBox(benchmark::State& state) { boxSearch(state, &Fixture::shapes); }

// Every leaf tested at the point; the answer is whether one is hit.
void BM_LeafPointBruteForce(benchmark::State& state) {
    Fixture& fixture = fixtureFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        std::size_t hits = 0;
        const HitDetail::HitPoint p = fixture.page.point();
        for (const auto& [node, parent] : fixture.page.layers) {
            hits += node->children.empty() &&
                            HitDetail::isInsideLeafNode(*node, HitDetail::hitShapeOf(parent), p, tolerance)
                        ? 1
                        : 0;
        }
        found = hits > 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

// Every leaf the box touches.
void BM_LeafBoxBruteForce(benchmark::State& state) {
    Fixture& fixture = fixtureFor(state);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        const HitDetail::HitBox b = fixture.page.box();
        for (const auto& [node, parent] : fixture.page.layers) {
            found += node->children.empty() && HitDetail::isTouchingLeafNode(*node, HitDetail::hitShapeOf(parent), b)
                         ? 1
                         : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    finish(state, found);
}

const bool registered = [] {
    const std::pair<std::int64_t, std::int64_t> pages[] = {{10'000, 0}, {100'000, 0}, {10'000, 1}, {100'000, 1}};
    const std::pair<const char*, void (*)(benchmark::State&)> figures[] = {
        {"BM_GroupsPoint", BM_GroupsPoint}, {"BM_ShapesPoint", BM_ShapesPoint},
        {"BM_LeafPointBruteForce", BM_LeafPointBruteForce}, {"BM_GroupsBox", BM_GroupsBox},
        {"BM_ShapesBox", BM_ShapesBox},     {"BM_LeafBoxBruteForce", BM_LeafBoxBruteForce},
    };
    for (const auto& [count, grouped] : pages) {
        for (const auto& [name, figure] : figures) {
            benchmark::RegisterBenchmark(name, figure)->Args({count, grouped})->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

} // namespace
