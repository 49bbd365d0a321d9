// Colour-profile transform of whole images: a 4096 x 4096 RGBA float image
// from sRGB to Display P3 through the image step, at one thread and at all;
// the peer, one plain library call over the same pixels, is
// BM_PlainLibrarySRGBToDisplayP3 of ColorimetryBench in the same program.
// Also a UInt8 image from Display P3 to sRGB with the working type chosen for
// it, which widens it to Half first, and a render's read-back: linear float
// RGBA straight to sRGB bytes, at one thread and at all.
#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include "TarvoCore/image/ParallelRunner.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace TarvoCore::Foundation;
using Image::Channel::Encoding;
using Image::Channel::Format;
using Image::Channel::Type;
using Image::Container::StorageVariant;
using Colorimetry::Profile;

constexpr int kSide = 4096;
constexpr double kMegapixels = static_cast<double>(kSide) * kSide / 1e6;

StorageVariant makeImage(Type type)
{
    StorageVariant image = Image::Container::MakeStorage(type, Format::RGBA, Encoding::Normalised, {kSide, kSide, 1});
    auto bytes = image.volumeSpan();
    if (type == Type::Float) {
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const float value = static_cast<float>((i / 4) % 4099) / 4098.0f;
            std::memcpy(bytes.data() + i, &value, 4);
        }
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::byte>((i * 2654435761u) >> 24);
    }
    return image;
}

Image::Processing::ColorimetryTransformOptions optionsOf(const Profile& source, const Profile& target, bool optimise)
{
    Image::Processing::ColorimetryTransformOptions options;
    options.source = source;
    options.target = target;
    options.enabled = true;
    options.optimise = optimise;
    return options;
}

void BM_ImageTransformSRGBToDisplayP3(benchmark::State& state)
{
    const std::size_t threads = state.range(0) == 0 ? Concurrency::Detail::hardwareThreadCount()
                                                    : static_cast<std::size_t>(state.range(0));
    const auto options = optionsOf(Profile::sRGB(), Profile::DisplayP3(), false);
    StorageVariant image = makeImage(Type::Float);
    for (auto _ : state) {
        image = Image::Processing::Detail::ColorimetryTransform(std::move(image), options, threads);
        benchmark::DoNotOptimize(image.pointer());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = static_cast<double>(threads);
}

void BM_ImageTransformDisplayP3ToSRGBOptimised(benchmark::State& state)
{
    const auto options = optionsOf(Profile::DisplayP3(), Profile::sRGB(), true);
    const StorageVariant original = makeImage(Type::UInt8);
    for (auto _ : state) {
        StorageVariant copy = original;
        const StorageVariant result = Image::Processing::ColorimetryTransform(std::move(copy), options);
        benchmark::DoNotOptimize(result.pointer());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImageLinearFloatToSRGBBytes(benchmark::State& state)
{
    const std::size_t threads = state.range(0) == 0 ? Concurrency::Detail::hardwareThreadCount()
                                                    : static_cast<std::size_t>(state.range(0));
    const auto options = optionsOf(Profile::LinearSRGB(), Profile::sRGB(), true);
    const StorageVariant image = makeImage(Type::Float);
    for (auto _ : state) {
        auto bytes = Image::Processing::Detail::ColorimetryTransformToUInt8(image, options, threads);
        if (!bytes) {
            state.SkipWithError("no straight conversion to bytes");
            return;
        }
        benchmark::DoNotOptimize(bytes->pointer());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = static_cast<double>(threads);
}

BENCHMARK(BM_ImageTransformSRGBToDisplayP3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageTransformDisplayP3ToSRGBOptimised)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageLinearFloatToSRGBBytes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
