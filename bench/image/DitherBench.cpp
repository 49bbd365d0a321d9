// Dithering a 4096 x 4096 Float RGBA image to the levels of UInt8, in
// Mpixel/s (items per second): Bayer (ordered, parallel) at 1 thread and at
// all threads, and Floyd-Steinberg (error diffusion, serial). The peers, in
// the same program, are textbook loops of the same maths, checked once to give
// the same pixels.
//
//   build/bin/tarvo_image_bench --benchmark_filter=Dither

#include "BenchThreads.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/DitherTransform.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using Image = Container::Storage<float, 4>;

    constexpr int side = 4096;
    // Widening side before the multiplication keeps the product, and the item totals built from
    // it, in 64 bits.
    constexpr std::int64_t pixels = std::int64_t{side} * side;

    // The image is built on the first call and then shared by every benchmark here. It is const,
    // so each user works on a copy, and the library and the loops see the same input.
    const Container::StorageVariant& source()
    {
        static const Container::StorageVariant image = []
        {
            auto made = Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            // The fixed seed gives the same engine sequence in every run, so timings and the
            // identity checks do not depend on chance.
            std::mt19937 random(4);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            for (float& v : std::get<Image>(made.base()).scalars())
                v = value(random);
            return made;
        }();
        return image;
    }

    // Scales each value to 0..255, adds the pixel's threshold, floors, and scales back. A value of
    // 0.5 becomes 127.5: a threshold of 0.25 gives level 127, while one of 0.5 gives 128. All four
    // channels of a pixel, alpha included, share the threshold.
    Image bayerLoop()
    {
        const auto& matrix = Processing::Detail::thresholdMatrices().bayer;
        // This copy is made inside the function, so it counts towards the time of DitherBayerLoop.
        Image out = std::get<Image>(source());
        const float steps = 255.0f;
        // Multiplying by the rounded reciprocal can differ in the last bit from dividing by 255.
        // The result is compared with the library's, so such a change of arithmetic could make the
        // check fail.
        const float step = 1.0f / steps;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // The modulo tiles the 128 x 128 matrix over the image: pixel (130, 5) uses row 5,
                // column 2.
                const float t = static_cast<float>(matrix[y % 128][x % 128]);
                for (float& v : out.data[out.indexOf(x, y)].elements)
                    v = std::floor(v * steps + t) * step;
            }
        return out;
    }

    // Pixels must be visited row by row from left to right, because each one is quantised with the
    // error it has received from earlier pixels. That dependency is why the loops cannot simply be
    // split among threads.
    Image floydSteinbergLoop()
    {
        Image out = std::get<Image>(source());
        const float steps = 255.0f;
        const float step = 1.0f / steps;
        // The weights add up to 16/16, so the whole error is handed on: right, lower left, below
        // and lower right.
        const struct
        {
            int dx, dy;
            float w;
        } kernel[] = {{1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                float e[4];
                auto& p = out.data[out.indexOf(x, y)].elements;
                for (int c = 0; c < 4; ++c)
                {
                    // Adding 0.5 before the floor rounds to the nearest level. For 0.5 the sum is
                    // 128, so q is 128/255, the error is about -0.00196, and the right neighbour
                    // receives 7/16 of it, about -0.00086.
                    const float q = std::floor(p[c] * steps + 0.5f) * step;
                    // The error has to be taken before p[c] is overwritten on the next line; the
                    // spreading below reads only e.
                    e[c] = p[c] - q;
                    p[c] = q;
                }
                for (const auto& k : kernel)
                {
                    // Clamping keeps the neighbour's index inside the image: at x = 4095 an offset
                    // of 1 stays at column 4095.
                    auto& t = out.data[out.indexOf(std::clamp(x + k.dx, 0, side - 1), std::clamp(y + k.dy, 0, side - 1))]
                                  .elements;
                    for (int c = 0; c < 4; ++c)
                        t[c] = t[c] + k.w * e[c];
                }
            }
        return out;
    }

    // Hands the library a fresh copy of the shared image. The copy is part of the call, so
    // DitherFloydSteinberg times it, just as its peer times the copy made in floydSteinbergLoop.
    Container::StorageVariant dither(Processing::DitherMode mode, std::size_t threads)
    {
        return Processing::DitherTransform(Container::StorageVariant(source()), mode, Channel::Type::UInt8,
                                           {threads, true});
    }

    // Calling source() ahead of the loop builds the random image before timing starts. Inside the
    // loop each iteration needs a new input, because the previous one was moved into the
    // transform.
    void DitherBayer(benchmark::State& state)
    {
        const std::size_t threads = ImageBench::threadsOf(state);
        (void)source();
        for (auto _ : state)
        {
            state.PauseTiming();
            Container::StorageVariant input = source(); // consumed: the copy is not timed
            state.ResumeTiming();
            auto result = Processing::DitherTransform(std::move(input), Processing::DitherMode::Bayer,
                                                      Channel::Type::UInt8, {threads, true});
            benchmark::DoNotOptimize(result.pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void DitherBayerLoop(benchmark::State& state)
    {
        // The comparison runs before the loop and so is not timed. After SkipWithError the loop
        // body does not run, and the benchmark is reported as an error instead of giving a time
        // for different pixels.
        if (!Container::isIdentical(Container::StorageVariant(bayerLoop()), dither(Processing::DitherMode::Bayer, 0)))
            state.SkipWithError("the loop and the library disagree");
        for (auto _ : state)
        {
            auto result = bayerLoop();
            benchmark::DoNotOptimize(result.data.data());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void DitherFloydSteinberg(benchmark::State& state)
    {
        (void)source();
        for (auto _ : state)
        {
            auto result = dither(Processing::DitherMode::FloydSteinberg, 0);
            benchmark::DoNotOptimize(result.pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void DitherFloydSteinbergLoop(benchmark::State& state)
    {
        if (!Container::isIdentical(Container::StorageVariant(floydSteinbergLoop()),
                                    dither(Processing::DitherMode::FloydSteinberg, 0)))
            state.SkipWithError("the loop and the library disagree");
        for (auto _ : state)
        {
            auto result = floydSteinbergLoop();
            benchmark::DoNotOptimize(result.data.data());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    // Wall time is used because CPU time of the calling thread would miss work done on other
    // threads. The argument 0 asks for all threads.
    BENCHMARK(DitherBayer)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(DitherBayerLoop)->Unit(benchmark::kMillisecond);
    BENCHMARK(DitherFloydSteinberg)->Unit(benchmark::kMillisecond);
    BENCHMARK(DitherFloydSteinbergLoop)->Unit(benchmark::kMillisecond);
} // namespace
