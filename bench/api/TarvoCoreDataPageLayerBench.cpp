// A page of 10,000 layers in 100 groups, edited through the client objects
// beside the same edits on the model, in one run: renaming every layer,
// moving every layer's translation, switching 1,000 contents between a
// rectangle and a star (time per edit; the ratio of each pair is the
// interface's cost), and reading the whole tree through the interface with
// new wrappers and again with the cached ones, beside a walk of the model.

#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;

constexpr int kGroups = 100;
constexpr int kChildren = 100;
// Counts only the children, 100 x 100 = 10,000. The group layers are walked by the benchmarks but
// are neither edited nor included in the item counts.
constexpr int kLayers = kGroups * kChildren;
// Keep this a multiple of kChildren and no larger than kLayers. The switch benchmarks visit
// kSwitches / kChildren whole groups, here 1000 / 100 = 10, yet report kSwitches items; 1050 would
// still visit 10 groups and overstate the rate.
constexpr int kSwitches = 1000;

// Builds a new page on every call, so no benchmark sees the edits of another. Every child starts
// as a rectangle, which the switch benchmarks rely on for their first pass.
[[nodiscard]] std::shared_ptr<Data::Page> makePage()
{
    auto page = std::make_shared<Data::Page>();
    for (int g = 0; g < kGroups; ++g) {
        Data::PageLayer& group = page->layerList.append();
        for (int c = 0; c < kChildren; ++c) {
            group.layerList.append().content = Data::PageRectangleShape{};
        }
    }
    return page;
}

// The names, made once, so that both sides pay only for storing them.
[[nodiscard]] const std::vector<std::string>& names()
{
    // A function-local static is initialised once, on the first call, and later calls return the
    // same list. It holds exactly kLayers names, so a page with more children than that would make
    // the rename loops index past its end.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> made;
        made.reserve(kLayers);
        for (int i = 0; i < kLayers; ++i) {
            made.push_back("Layer " + std::to_string(i));
        }
        return made;
    }();
    return list;
}

void RenameModel(benchmark::State& state) {
    const auto page = makePage();
    for (auto _ : state) {
        int i = 0;
        for (auto& group : page->layerList) {
            for (auto& layer : group->layerList) {
                // The index runs on across the groups: child 0 of the second group gets
                // names()[100], and the last child of the page gets names()[9999].
                layer->name = names()[i++];
            }
        }
        // Makes the compiler assume that memory is read here, so the stores of a pass cannot be
        // dropped because the next pass overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(RenameModel);

void RenameInterface(benchmark::State& state) {
    const auto page = TarvoCoreDataPage::initWithImpl(makePage());
    for (auto _ : state) {
        int i = 0;
        for (const auto& group : page->layers()) {
            for (const auto& layer : group->layers()) {
                layer->setName(names()[i++]);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(RenameInterface);

void TranslateModel(benchmark::State& state) {
    const auto page = makePage();
    double offset = 0;
    for (auto _ : state) {
        // A new number for each pass, so that a pass does not merely store the value that is
        // already there.
        offset += 1;
        // Made once per pass, outside the layer loops; the 10,000 counted edits are then
        // assignments, with the cost of making the expression spread over them.
        const Data::ExpressionVariant x = Data::makeExpression(offset);
        for (auto& group : page->layerList) {
            for (auto& layer : group->layerList) {
                layer->transform.translate.x = x;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(TranslateModel);

void TranslateInterface(benchmark::State& state) {
    const auto page = TarvoCoreDataPage::initWithImpl(makePage());
    double offset = 0;
    for (auto _ : state) {
        offset += 1;
        const auto x = TarvoCoreDataExpressionVariant::expressionWithValue(offset);
        for (const auto& group : page->layers()) {
            for (const auto& layer : group->layers()) {
                // Both steps down to the translation are taken again for each layer, so their cost
                // is part of the edit, as it is for a client that holds only the layer.
                layer->transform()->translate()->setX(x);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(TranslateInterface);

void SwitchContentModel(benchmark::State& state) {
    const auto page = makePage();
    // Starts with the star because makePage fills the page with rectangles. Flipped after each
    // pass, it makes every assignment change the alternative held by the content, never replace a
    // shape with one of the same type.
    bool star = true;
    for (auto _ : state) {
        for (int g = 0; g < kSwitches / kChildren; ++g) {
            for (auto& layer : page->layerList[g]->layerList) {
                if (star) {
                    layer->content = Data::PageStarShape{};
                } else {
                    layer->content = Data::PageRectangleShape{};
                }
            }
        }
        star = !star;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSwitches);
}
BENCHMARK(SwitchContentModel);

void SwitchContentInterface(benchmark::State& state) {
    const auto page = TarvoCoreDataPage::initWithImpl(makePage());
    bool star = true;
    for (auto _ : state) {
        // Fetched once per pass, then indexed by group. Only the first ten entries are used, the
        // same groups that the model version edits.
        const auto groups = page->layers();
        for (int g = 0; g < kSwitches / kChildren; ++g) {
            for (const auto& layer : groups[g]->layers()) {
                if (star) {
                    // A new shape object is made for each edit inside the timed loop, so the
                    // result covers making the object as well as setting it.
                    layer->content()->setObject(TarvoCoreDataPageStarShape::init());
                } else {
                    layer->content()->setObject(TarvoCoreDataPageRectangleShape::init());
                }
            }
        }
        star = !star;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSwitches);
}
BENCHMARK(SwitchContentInterface);

void ReadTreeModel(benchmark::State& state) {
    const auto page = makePage();
    for (auto _ : state) {
        std::size_t sum = 0;
        for (const auto& group : page->layerList) {
            for (const auto& layer : group->layerList) {
                // The name's length and the content's index make the sum depend on both fields of
                // each layer; DoNotOptimize then keeps the walk from being removed.
                sum += layer->name.size() + layer->content.index();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(ReadTreeModel);

// Reads every layer's name and content object.
[[nodiscard]] std::size_t readTree(TarvoCoreDataPage& page)
{
    std::size_t sum = 0;
    for (const auto& group : page.layers()) {
        for (const auto& layer : group->layers()) {
            // Asking for the content object is the point of this line, since that is the wrapper
            // to be made or found; the 1 or 0 only ties the result to the sum.
            sum += layer->name()->size() + (layer->content()->object() ? 1 : 0);
        }
    }
    return sum;
}

void ReadTreeInterfaceNewWrappers(benchmark::State& state) {
    const auto element = makePage();
    for (auto _ : state) {
        // The model page is shared by all iterations, but this wrapper ends with the loop body, so
        // releasing it falls inside the timed part too.
        const auto page = TarvoCoreDataPage::initWithImpl(element);  // an empty cache: every wrapper made
        benchmark::DoNotOptimize(readTree(*page));
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(ReadTreeInterfaceNewWrappers);

void ReadTreeInterfaceCached(benchmark::State& state) {
    // Held for the whole benchmark, because the cached wrappers are reached through this one
    // object; making it inside the loop would turn this into the benchmark above.
    const auto page = TarvoCoreDataPage::initWithImpl(makePage());
    benchmark::DoNotOptimize(readTree(*page));  // the first read makes the wrappers
    for (auto _ : state) {
        benchmark::DoNotOptimize(readTree(*page));
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(ReadTreeInterfaceCached);

} // namespace
