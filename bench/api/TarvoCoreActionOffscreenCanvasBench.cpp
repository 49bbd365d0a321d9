// 1,000 image queries of one 64 x 64 layer, each waited for: through the
// client offscreen canvas (conversion to client images included) beside the
// core offscreen canvas it drives. Reported as the median and the 99th
// percentile of the single queries.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

constexpr int kQueries = 1000;

constexpr const char* kDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>64 64</size>
    <materialList><material id="A1"><name>Red</name><layerList><layer id="A2">
      <content xsi:type="Data.MaterialColorGenerator">
        <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
      </content></layer></layerList></material></materialList>
    <pageList><page id="C1"><name>Page</name><layerList>
      <layer id="C2"><content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
        <layerList><layer id="C3">
          <transform><scale><x>64</x><y>64</y><z>1</z></scale></transform>
          <content xsi:type="Data.PageSuperellipseShape"/>
        </layer></layerList></layer>
    </layerList></page></pageList>
  </document>
</tarvo>
)";

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> document()
{
    const std::string text = kDocument;
    const TarvoCoreData bytes(reinterpret_cast<const std::byte*>(text.data()),
                              reinterpret_cast<const std::byte*>(text.data() + text.size()));
    auto made = TarvoCoreActionDocument::init()->openDocumentFromData(bytes, nullptr);
    if (!made) {
        throw std::runtime_error("the benchmark document does not read");
    }
    return made;
}

// Runs the query once per iteration, timing each from posting to its answer.
template <typename Query>
void timeQueries(benchmark::State& state, Query query)
{
    std::vector<double> seconds;
    seconds.reserve(kQueries);
    for (auto _ : state) {
        auto answered = std::make_shared<std::promise<std::size_t>>();
        std::future<std::size_t> future = answered->get_future();
        const auto start = std::chrono::steady_clock::now();
        query([answered](std::size_t count) { answered->set_value(count); });
        const std::size_t count = future.get();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (count != 1) {
            state.SkipWithError("a query answered no image");
            break;
        }
    }
    if (seconds.empty()) {
        return;
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = 1e3 * seconds[seconds.size() / 2];
    state.counters["p99_ms"] = 1e3 * seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)];
}

void ImageQueriesAction(benchmark::State& state)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document());
    const TarvoCoreColorSpace sRGB = TarvoCoreToCGColorSpace(Colorimetry::Profile::sRGB());
    timeQueries(state, [&](auto done) {
        canvas->imageForPageLayersAt({IndexPath{0, 0}}, true, false, false, sRGB, 5, 0,
                                     [done](TarvoCoreArray<const TarvoCoreImageObject> images) { done(images.size()); });
    });
}
BENCHMARK(ImageQueriesAction)->Iterations(kQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

void ImageQueriesCore(benchmark::State& state)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document())->impl();
    Events::ImageForPageLayersOptions options;
    options.cropToDocument = true;
    options.colorProfile = Colorimetry::Profile::sRGB();
    options.colorType = TarvoCore::Enum::ColorType::UInt8;
    timeQueries(state, [&](auto done) {
        canvas->imageForPageLayersAt({IndexPath{0, 0}}, options,
                                     [done](const Colorimetry::Profile&, std::vector<Events::Image>&& images) {
                                         done(images.size());
                                     });
    });
}
BENCHMARK(ImageQueriesCore)->Iterations(kQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
