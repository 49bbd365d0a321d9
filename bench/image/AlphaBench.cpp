// The alpha step on 4096 x 4096 images, in Mpixel/s (items per second):
// UInt8 RGBA premultiplication at 1 thread and at all threads beside a
// straightforward loop of the same normalised maths (checked once to give the
// same pixels), and the flood of an RGBA image whose visible pixels are 1%.
//
//   build/bin/tarvo_image_bench --benchmark_filter=Alpha

#include "BenchThreads.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/AlphaTransform.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using Image = Container::Storage<std::uint8_t, 4>;

    constexpr int side = 4096;
    constexpr std::int64_t pixels = std::int64_t{side} * side;

    // Random colours; alphas random (premultiply) or 1% visible (flood).
    Container::StorageVariant makeImage(bool sparse)
    {
        auto made = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                           {side, side, 1});
        std::mt19937 random(sparse ? 6 : 5);
        for (auto& p : std::get<Image>(made.base()).data)
        {
            const std::uint32_t bits = random();
            p = {{std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                  std::uint8_t(sparse ? (random() % 100 == 0 ? 255 : 0) : bits >> 24)}};
        }
        return made;
    }

    const Container::StorageVariant& premultiplySource()
    {
        static const Container::StorageVariant image = makeImage(false);
        return image;
    }

    Image premultiplyLoop()
    {
        const Image& in = std::get<Image>(premultiplySource().base());
        Image out = in;
        const float k = 1.0f / 255.0f;
        for (std::uint64_t i = 0; i < in.countPerVolume; ++i)
        {
            const auto& p = in.data[i].elements;
            const float a = p[3] * k;
            for (int c = 0; c < 3; ++c)
            {
                const float v = std::min(1.0f, (p[c] * k) * a) * 255.0f + 0.5f;
                out.data[i].elements[c] = static_cast<std::uint8_t>(std::min(v, 255.0f));
            }
        }
        return out;
    }

    void AlphaPremultiplyUInt8(benchmark::State& state)
    {
        const std::size_t threads = ImageBench::threadsOf(state);
        (void)premultiplySource();
        for (auto _ : state)
        {
            auto result = Processing::Detail::ApplyAlphaTransform(premultiplySource(), Processing::AlphaMode::Premultiply,
                                                                  {threads, true});
            benchmark::DoNotOptimize(result->pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void AlphaPremultiplyUInt8Loop(benchmark::State& state)
    {
        if (!Container::isIdentical(Container::StorageVariant(premultiplyLoop()),
                                    Processing::Detail::AlphaTransform(premultiplySource(), Processing::AlphaMode::Premultiply)))
            state.SkipWithError("the loop and the library disagree");
        for (auto _ : state)
        {
            auto result = premultiplyLoop();
            benchmark::DoNotOptimize(result.data.data());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void AlphaFloodSparse(benchmark::State& state)
    {
        static const Container::StorageVariant image = makeImage(true);
        for (auto _ : state)
        {
            auto result = Processing::Detail::AlphaTransform(image, Processing::AlphaMode::Flood);
            benchmark::DoNotOptimize(result.pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    BENCHMARK(AlphaPremultiplyUInt8)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(AlphaPremultiplyUInt8Loop)->Unit(benchmark::kMillisecond);
    BENCHMARK(AlphaFloodSparse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace
