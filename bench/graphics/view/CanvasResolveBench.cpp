// The canvas resolve over a 1024 x 1024 canvas (one megapixel): the compute
// dispatch, timed until the GPU has finished it, beside a plain loop that
// composes the same three images (content proofed by a 3 x 3 matrix, two
// colour HUD slices source-over, two monochrome slices inverting) on the
// processor into a fourth.
//
//   bin/tarvo_view_bench --benchmark_filter='Resolve'

#include "TarvoCore/graphics/view/CanvasResolve.hpp"

#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

constexpr double kSide = 1024.0;

void BM_CanvasResolve(benchmark::State& state) {
    const Backend::Device device = Backend::makeDevice();
    const auto context = Renderer::sharedContext<Backend>(device, {});
    View::ViewController<Backend> view;
    view.context = context;
    // The same mode is passed to proofingMatrix below; keep the two equal, and equal to the mode
    // in the plain loop, or the two benchmarks no longer do the same work.
    view.colorProofing = 9;
    view.proofingMatrix = View::Detail::proofingMatrix(9, context->pixelFormats.profile);
    const View::Vector2 size{{kSide, kSide}};
    const auto& formats = context->pixelFormats;
    using Renderer::PixelFormatSlot;
    view.contentPassDescriptor = View::Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 1, formats.format(PixelFormatSlot::CanvasContent), {0.2, 0.4, 0.6, 1.0});
    // The colour is premultiplied, as the plain loop's source-over expects: red 0.25 at alpha 0.5
    // stands for a half-transparent 0.5.
    view.colorHudPassDescriptor = View::Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 2, formats.format(PixelFormatSlot::CanvasGuides), {0.25, 0.0, 0.0, 0.5});
    view.monochromeHudPassDescriptor = View::Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 2, formats.format(PixelFormatSlot::CanvasMarks), {0.5, 0.0, 0.0, 0.0});
    view.canvasTexture =
        View::Detail::makeCanvasTexture<Backend>(device, size, 1, formats.format(PixelFormatSlot::ColorLayer));
    const Backend::CommandQueue queue = device.makeCommandQueue({"Resolve Bench", 16});
    {
        // The targets cleared once.
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Clear", false, 0}));
        (void)dispatcher.postprocess.renderJobInserter(view.contentPassDescriptor);
        (void)dispatcher.postprocess.renderJobInserter(view.colorHudPassDescriptor);
        (void)dispatcher.postprocess.renderJobInserter(view.monochromeHudPassDescriptor);
        // Takes its own handle on the command buffer before the commit, to wait on it afterwards.
        // Waiting here keeps the clears out of the timed loop.
        const Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
    }
    for (auto _ : state) {
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Resolve", false, 0}));
        // The targets are not cleared or drawn again between iterations, so each one resolves the
        // same contents.
        View::resolveCanvas(view, dispatcher.postprocess);
        const Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
    }
    // Each iteration counts as 1024 × 1024 / 1e6 = 1.048576 megapixels, and kIsRate divides the
    // total by the elapsed time.
    state.counters["megapixels/s"] =
        benchmark::Counter(kSide * kSide / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasResolve)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same composition over float images in memory.
void BM_CanvasResolvePlainLoop(benchmark::State& state) {
    using Pixel = std::array<float, 4>;
    const std::size_t n = static_cast<std::size_t>(kSide * kSide);
    // These images repeat the clear colours of the GPU benchmark's targets, slice for slice;
    // change both together.
    const std::vector<Pixel> content(n, Pixel{0.2f, 0.4f, 0.6f, 1.0f});
    const std::vector<Pixel> color0(n, Pixel{0.25f, 0.0f, 0.0f, 0.5f});
    const std::vector<Pixel> color1(n, Pixel{0.25f, 0.0f, 0.0f, 0.5f});
    const std::vector<float> mono0(n, 0.5f);
    const std::vector<float> mono1(n, 0.5f);
    std::vector<Pixel> canvas(n);
    const View::PackedMatrix3 m = View::Detail::packMatrix(View::Detail::proofingMatrix(9, {}));
    // Source-over for premultiplied pixels: the top is added as it stands and only the pixel below
    // is scaled, by one minus the top's alpha.
    const auto over = [](const Pixel& top, const Pixel& below) {
        const float k = 1.0f - top[3];
        return Pixel{top[0] + below[0] * k, top[1] + below[1] * k, top[2] + below[2] * k, top[3] + below[3] * k};
    };
    for (auto _ : state) {
        for (std::size_t p = 0; p < n; ++p) {
            const Pixel& c = content[p];
            Pixel out{};
            for (std::size_t j = 0; j < 3; ++j) {
                // The packed matrix keeps each column in four floats, so the columns start at 0, 4
                // and 8. Red, for example, is c[0] * m[0] + c[1] * m[4] + c[2] * m[8].
                out[j] = c[0] * m[j] + c[1] * m[4 + j] + c[2] * m[8 + j];
            }
            out[3] = c[3];
            // Slice 0 goes on first and slice 1 over it. A red of x becomes 0.25 + 0.5x, then
            // 0.375 + 0.25x.
            out = over(color1[p], over(color0[p], out));
            // Taking the larger mark means that overlapping slices invert once instead of
            // cancelling out.
            const float i = std::max(mono0[p], mono1[p]);
            for (std::size_t j = 0; j < 3; ++j) {
                // Blends between the colour and its inverse: i = 0 leaves it alone, i = 1 gives 1
                // - out, and the 0.5 used here gives 0.5 for any colour.
                out[j] = out[j] + i - 2.0f * i * out[j];
            }
            // A mark also shows where the canvas is transparent, so alpha is raised to at least i.
            out[3] = std::max(out[3], i);
            canvas[p] = out;
        }
        // Together these make the writes to the canvas count as observed; otherwise the compiler
        // could drop the loop.
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.counters["megapixels/s"] =
        benchmark::Counter(kSide * kSide / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasResolvePlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
