// Speed of the build's back end: encoding prepared images through the
// encode pool, one at a time beside the default limit in the same run, and
// a sprite-sheet build against a stub canvas (so preparation, packing,
// composing and writing count, not rendering).

#include "TarvoCore/action/BuildExecutor.hpp"
#include "TarvoCore/action/EncodeJob.hpp"

#include "action/BuildFixture.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;

constexpr int kImages = 1000;

// Times kImages PNG encodes through a pool with the given limit. All jobs point at one task and
// all prepared images refer to one painted 64 by 64 source, so painting stays outside the timed
// loop.
void encodeImages(benchmark::State& state, std::size_t limit) {
    TarvoTest::TemporaryFolder folder;
    Data::BuildTask task;
    task.formatOptions = Data::BuildFormatPNG{};
    std::vector<BuildJob> jobs(kImages);
    for (int i = 0; i < kImages; ++i) {
        jobs[i].task = &task;
        jobs[i].folder = folder.path();
        jobs[i].outputURI = makeOutputURI(folder / ("i" + std::to_string(i) + ".png"));
        jobs[i].profile = Foundation::Colorimetry::Profile::sRGB();
    }
    auto rendered = std::make_shared<RenderedImages>();
    rendered->profile = Foundation::Colorimetry::Profile::sRGB();
    rendered->images.push_back(TarvoTest::paint({.rect = {8, 8, 56, 40}}, 64, 64, {0, 0}, 1.0));
    const std::shared_ptr<const RenderedImages> source = rendered;
    for (auto _ : state) {
        auto run = Foundation::Concurrency::Async([&] {
            BuildControl control;
            BuildTracker tracker(control, kImages);
            // Sized in advance: each job writes to its own element by reference, and growing the
            // vector would move them.
            std::vector<BuildResult> results(kImages);
            EncodePool pool(limit);
            for (int i = 0; i < kImages; ++i) {
                PreparedImage image(source, 0);
                image.profile = source->profile;
                // `i` is captured by value because the loop moves on before the job may run; the
                // closure is mutable so that the image can be moved out of it.
                pool.submit([&, i, image = std::move(image)]() mutable {
                    runEncodeJob(jobs[i], results[i], tracker, std::move(image));
                });
            }
            // The closures refer to the tracker and results of this scope, so they must finish
            // before it ends and before the last result is read.
            pool.wait();
            return results.back().writtenURLs.size();
        });
        benchmark::DoNotOptimize(run.get());
    }
    state.SetItemsProcessed(state.iterations() * kImages);
    state.counters["limit"] = static_cast<double>(limit);
}

void BM_EncodePoolOneAtATime(benchmark::State& state) { encodeImages(state, 1); }
// Real time, because the encoding may run on threads whose CPU time the benchmark thread does not
// show.
BENCHMARK(BM_EncodePoolOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePoolDefaultLimit(benchmark::State& state) {
    // hardware_concurrency() may return 0, which is passed on as it is.
    encodeImages(state, encodePoolLimit(std::thread::hardware_concurrency()));
}
BENCHMARK(BM_EncodePoolDefaultLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpriteSheetBuild(benchmark::State& state) {
    TarvoTest::BuildFixture f;
    f.document.size = {2048.0, 2048.0};
    auto& sheet = f.addSheetTask("icons");
    sheet.listing = Enum::BuildExportSpriteSheetListing::JSON;
    sheet.sizing = Enum::BuildExportSpriteSheetSizing::BestFit;
    f.control.progress = {};
    for (int i = 0; i < 500; ++i) {
        // Sixty 32-unit squares to a row, 34 units apart: layer 61 lands at (34, 34), and the last
        // column ends at 59 * 34 + 32 = 2038, inside the 2048 document.
        const double x = (i % 60) * 34.0;
        const double y = (i / 60) * 34.0;
        f.addLayer("icon " + std::to_string(i), {.rect = {x, y, x + 32, y + 32}});
    }
    auto impl = f.executor();
    for (auto _ : state) {
        auto run = Foundation::Concurrency::Async(
            [&] { return Build::runDocumentBuild(*impl, f.document, f.documentURI(), f.control); });
        const BuildResult result = run.get();
        // One file for the sheet and one for the JSON listing; any other count reports an error.
        if (result.writtenURLs.size() != 2) {
            state.SkipWithError("the sheet and its listing were not written");
        }
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_SpriteSheetBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
