// Throughput of the two conversions exports spend their time in, on 4096 x
// 4096 images, in Mpixel/s (items per second):
// - type: normalised RGBA Float to UInt8;
// - format: RGBA to RGB on UInt8.
// Each runs at 1 thread and at all hardware threads, beside the peers in the
// same program: a straightforward per-pixel loop of the same maths and a
// memcpy of the source's bytes.
//
//   build/bin/tarvo_image_bench --benchmark_filter=Conversion

#include "BenchThreads.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Processing = TarvoCore::Foundation::Image::Processing;

    constexpr int side = 4096;
    constexpr std::int64_t pixels = std::int64_t{side} * side;

    const Container::StorageVariant& floatImage()
    {
        static const Container::StorageVariant image = []
        {
            auto made = Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            std::mt19937 random(1);
            std::uniform_real_distribution<float> value(-0.1f, 1.1f);
            for (float& v : std::get<Container::Storage<float, 4>>(made.base()).scalars())
                v = value(random);
            return made;
        }();
        return image;
    }

    const Container::StorageVariant& byteImage()
    {
        static const Container::StorageVariant image = []
        {
            auto made = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            std::mt19937 random(2);
            for (auto& v : std::get<Container::Storage<std::uint8_t, 4>>(made.base()).scalars())
                v = static_cast<std::uint8_t>(random());
            return made;
        }();
        return image;
    }

    // The images are made before timing starts.
    void prepare()
    {
        (void)floatImage();
        (void)byteImage();
    }

    std::size_t threadsOf(const benchmark::State& state)
    {
        prepare();
        return ImageBench::threadsOf(state);
    }

    void TypeFloatToUInt8(benchmark::State& state)
    {
        const Processing::Detail::KernelOptions options{threadsOf(state), true};
        for (auto _ : state)
        {
            // The transform consumes its input: the copy is not timed.
            state.PauseTiming();
            Container::StorageVariant input = floatImage();
            state.ResumeTiming();
            auto result = Processing::Detail::ChannelTypeTransform(std::move(input), Channel::Type::UInt8, options);
            benchmark::DoNotOptimize(result.pointer());
            state.PauseTiming();
            input = Container::StorageVariant();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    // The peer: the textbook per-pixel loop of the same conversion, checked
    // once against the library.
    void TypeFloatToUInt8Loop(benchmark::State& state)
    {
        prepare();
        const auto& source = std::get<Container::Storage<float, 4>>(floatImage().base());
        auto once = [&]
        {
            Container::Storage<std::uint8_t, 4> target = std::get<Container::Storage<std::uint8_t, 4>>(
                Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                       {side, side, 1}));
            for (std::uint64_t i = 0; i < source.countPerVolume; ++i)
                for (int c = 0; c < 4; ++c)
                {
                    const float x = source.data[i].elements[c];
                    target.data[i].elements[c] =
                        x < 0.0f || x != x ? 0 : std::uint8_t(std::min(std::min(x, 1.0f) * 255.0f + 0.5f, 255.0f));
                }
            return target;
        };
        {
            const Container::StorageVariant peer = once();
            const auto ours = Processing::Detail::ChannelTypeTransform(Container::StorageVariant(floatImage()),
                                                                       Channel::Type::UInt8);
            if (!Container::isIdentical(peer, ours))
                state.SkipWithError("the loop and the library disagree");
        }
        for (auto _ : state)
        {
            auto result = once();
            benchmark::DoNotOptimize(result.data.data());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void FormatRGBAToRGB(benchmark::State& state)
    {
        const Processing::Detail::KernelOptions options{threadsOf(state), true};
        const auto map = *Processing::Detail::formatTransformMap(Channel::Format::RGBA, Channel::Format::RGB);
        for (auto _ : state)
        {
            auto result = Processing::Detail::runChannelMap(byteImage(), Channel::Format::RGB, map, options);
            benchmark::DoNotOptimize(result.pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    void FormatRGBAToRGBLoop(benchmark::State& state)
    {
        prepare();
        const auto& source = std::get<Container::Storage<std::uint8_t, 4>>(byteImage().base());
        auto once = [&]
        {
            Container::StorageVariant made;
            Container::Detail::MakeStorage(Channel::Type::UInt8, 3, Channel::Format::RGB,
                                           Channel::Encoding::Normalised, {side, side, 1}, made);
            auto& target = std::get<Container::Storage<std::uint8_t, 3>>(made.base());
            for (std::uint64_t i = 0; i < source.countPerVolume; ++i)
                for (int c = 0; c < 3; ++c)
                    target.data[i].elements[c] = source.data[i].elements[c];
            return made;
        };
        if (!Container::isIdentical(once(), Processing::ChannelFormatTransform(byteImage(), Channel::Format::RGB)))
            state.SkipWithError("the loop and the library disagree");
        for (auto _ : state)
        {
            auto result = once();
            benchmark::DoNotOptimize(result.pointer());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    template <const Container::StorageVariant& (*Image)()>
    void MemcpyOfSource(benchmark::State& state)
    {
        prepare();
        const auto bytes = Image().volumeSpan();
        std::vector<std::byte> target(bytes.size());
        for (auto _ : state)
        {
            std::memcpy(target.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(target.data());
        }
        state.SetItemsProcessed(state.iterations() * pixels);
    }

    BENCHMARK(TypeFloatToUInt8)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(TypeFloatToUInt8Loop)->Unit(benchmark::kMillisecond);
    BENCHMARK(MemcpyOfSource<floatImage>)->Name("MemcpyOfFloatImage")->Unit(benchmark::kMillisecond);
    BENCHMARK(FormatRGBAToRGB)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(FormatRGBAToRGBLoop)->Unit(benchmark::kMillisecond);
    BENCHMARK(MemcpyOfSource<byteImage>)->Name("MemcpyOfByteImage")->Unit(benchmark::kMillisecond);
} // namespace
