// Throughput of the region loops on a 4096 x 4096 RGBA Float image (256 MiB),
// beside a plain memcpy of the same bytes. Each loop reads every pixel of one
// image and writes the scaled value into another, so it moves the bytes that
// the memcpy moves. Bytes per second are reported as the image's byte count.
//
//   build-*/bin/tarvo_image_bench --benchmark_filter=Region

#include "TarvoCore/image/IterateRegion.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Utility = TarvoCore::Foundation::Image::Utility;
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    using Image = Container::Storage<float, 4>;

    // At 16 bytes per pixel this makes 268,435,456 bytes for each of the two images.
    constexpr int side = 4096;

    // Holds the pair that all the region benchmarks share. The kernels use source for reading and
    // target for writing, and both must keep the same dimensions.
    struct Images
    {
        Image source;
        Image target;

        Images()
        {
            source = std::get<Image>(Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                            Channel::Encoding::Literal, {side, side, 1}));
            // The copy gives target the dimensions of source; its contents are replaced below.
            target = source;
            // Red repeats every 256 pixels, so pixel 257 holds 1.0; the other channels are
            // constant.
            for (std::uint64_t i = 0; i < source.countPerVolume; ++i)
                source.data[i] = {float(i & 255), 1.0f, 2.0f, 0.5f};
            // Every target byte has been written before any timed loop, so the cost of first
            // touching the memory stays out of the results.
            std::memset(static_cast<void*>(target.data.data()), 1, target.bytesPerVolume);
        }
    };

    // Built once, on the first call, and kept until the program ends, so the references held by
    // the kernels stay valid. The benchmarks leave source unchanged and overwrite target, so their
    // order does not affect the data.
    Images& images()
    {
        static Images shared;
        return shared;
    }

    // Counts the image's bytes once per iteration, although a loop both reads and writes that
    // many. Ten iterations already give 2,684,354,560, more than a signed 32-bit value holds,
    // hence the 64-bit casts.
    void finish(benchmark::State& state, const Image& image)
    {
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                static_cast<std::int64_t>(image.bytesPerVolume));
    }

    void BM_RegionMemcpy(benchmark::State& state)
    {
        auto& [source, target] = images();
        for (auto _ : state)
        {
            std::memcpy(target.data.data(), source.data.data(), source.bytesPerVolume);
            // Makes the compiler treat the written memory as observed, so it cannot drop copies
            // whose result is never read.
            benchmark::ClobberMemory();
        }
        finish(state, source);
    }

    // One call per pixel position, as the per-pixel kernels are written.
    auto pixelKernel(const Image& source, Image& target)
    {
        return [&source, &target](const Utility::Position& p)
        {
            // One index serves both images, which relies on their equal dimensions. The colour
            // channels are halved and alpha is passed through.
            const std::uint64_t i = source.indexOf(p[0], p[1]);
            const auto& in = source.data[i];
            target.data[i] = {in[0] * 0.5f, in[1] * 0.5f, in[2] * 0.5f, in[3]};
        };
    }

    // One call per row span: the inner loop runs over contiguous floats.
    auto rowKernel(const Image& source, Image& target)
    {
        // Handles pixels x0 up to but not including x1 of row y. Only the start of the span is
        // looked up, so pixels within a row must lie next to each other in memory.
        return [&source, &target](int y, int x0, int x1)
        {
            const float* in = source.data[source.indexOf(x0, y)].elements;
            float* out = target.data[target.indexOf(x0, y)].elements;
            // Four floats per pixel: a full row from 0 to 4096 gives 16,384 values.
            const std::size_t values = static_cast<std::size_t>(x1 - x0) * 4;
            for (std::size_t k = 0; k < values; ++k)
                out[k] = in[k] * ((k & 3) == 3 ? 1.0f : 0.5f);
        };
    }

    void BM_RegionSerialPixels(benchmark::State& state)
    {
        auto& [source, target] = images();
        for (auto _ : state)
        {
            // The end position is exclusive; a pixel at column or row 4096 would lie outside the
            // image.
            Utility::IterateRegion(Utility::Position{0, 0}, Utility::Position{side, side}, pixelKernel(source, target));
            benchmark::ClobberMemory();
        }
        finish(state, source);
    }

    void BM_RegionSerialRows(benchmark::State& state)
    {
        auto& [source, target] = images();
        for (auto _ : state)
        {
            Utility::IterateRegionRows(Utility::Position{0, 0}, Utility::Position{side, side}, rowKernel(source, target));
            benchmark::ClobberMemory();
        }
        finish(state, source);
    }

    // The kernel can run on several threads without locking, because each call writes only its own
    // pixel and source is only read.
    void BM_RegionParallelPixels(benchmark::State& state)
    {
        auto& [source, target] = images();
        const auto threads = static_cast<std::size_t>(state.range(0));
        for (auto _ : state)
        {
            Utility::ParallelIterateRegion<2>(Utility::Position{0, 0}, Utility::Position{side, side},
                                              pixelKernel(source, target), threads);
            benchmark::ClobberMemory();
        }
        finish(state, source);
    }

    void BM_RegionParallelRows(benchmark::State& state)
    {
        auto& [source, target] = images();
        const auto threads = static_cast<std::size_t>(state.range(0));
        for (auto _ : state)
        {
            // Row spans that do not overlap write separate parts of target, so this kernel needs
            // no locking either.
            Utility::ParallelIterateRegionRows<2>(Utility::Position{0, 0}, Utility::Position{side, side},
                                                  rowKernel(source, target), threads);
            benchmark::ClobberMemory();
        }
        finish(state, source);
    }

    // The registrations below read this during static initialisation, which runs in order within a
    // source file, so it must stay above them.
    const auto hardware = static_cast<std::int64_t>(Concurrency::Detail::hardwareThreadCount());
} // namespace

BENCHMARK(BM_RegionMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionSerialPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionSerialRows)->Unit(benchmark::kMillisecond)->UseRealTime();
// With four hardware threads both arguments are 4 and the same case runs twice.
BENCHMARK(BM_RegionParallelPixels)->Arg(4)->Arg(hardware)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionParallelRows)->Arg(4)->Arg(hardware)->Unit(benchmark::kMillisecond)->UseRealTime();
