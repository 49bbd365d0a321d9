// What access by name costs over the typed accessors: 100,000 reads and
// writes of a page layer's name, hidden flag and transform member, by name
// and typed, run side by side (time per read and write pair).

#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kEdits = 100000;

void TypedName(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    // Both names exist before the timing starts. Alternating them by i & 1 means that each write
    // stores a text different from the one before it.
    const TarvoCoreString names[2] = {std::string("first layer"), std::string("second layer")};
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            layer->setName(names[i & 1]);
            benchmark::DoNotOptimize(layer->name());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(TypedName);

void ByNameName(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    // Already wrapped as values, so the loop does not pay for turning the text into a
    // TarvoCoreValue on each write.
    const TarvoCoreValue names[2] = {"first layer", "second layer"};
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            layer->setValueForKey(names[i & 1], "name");
            // The key is passed anew to both the write and the read, so whatever it costs to
            // resolve a name is paid twice per pair.
            benchmark::DoNotOptimize(layer->valueForKey("name"));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ByNameName);

void TypedHidden(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // False for even i and true for odd i, so the flag changes on every write, also from
            // one pass to the next because kEdits is even.
            layer->setHidden((i & 1) != 0);
            benchmark::DoNotOptimize(layer->isHidden());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(TypedHidden);

void ByNameHidden(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            // Unlike the names, the flag is handed over as a plain bool, so its conversion to the
            // parameter type happens inside the timed loop. The key is "hidden", although the
            // typed getter is isHidden.
            layer->setValueForKey((i & 1) != 0, "hidden");
            benchmark::DoNotOptimize(layer->valueForKey("hidden"));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ByNameHidden);

// The transform record: the read finds the cached member object, the
// write copies another layer's transform in.
void TypedTransform(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    const auto other = TarvoCoreDataPageLayer::init();
    // Gives the source transform an expression of its own, so that the copy carries more than a
    // newly made transform would.
    other->transform()->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(16));
    // Fetched once, so the loop times the write into the layer and the read back, not the lookup
    // on the other layer.
    const auto transform = other->transform();
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            layer->setTransform(transform);
            benchmark::DoNotOptimize(layer->transform());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(TypedTransform);

void ByNameTransform(benchmark::State& state) {
    const auto layer = TarvoCoreDataPageLayer::init();
    const auto other = TarvoCoreDataPageLayer::init();
    other->transform()->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(16));
    // Wraps the same kind of transform object once, ahead of the loop; the timed part is then only
    // access by key.
    const TarvoCoreValue transform = other->transform();
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            layer->setValueForKey(transform, "transform");
            benchmark::DoNotOptimize(layer->valueForKey("transform"));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(ByNameTransform);

} // namespace
