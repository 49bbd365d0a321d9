// Client images of a 2048 x 2048 RGBA Half storage: the whole conversion
// (element type to 32-bit floats, then the image over the converted pixels)
// beside the element-type conversion alone, which is its floor.

#include "TarvoCore/api/TarvoCoreImage.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace Image = TarvoCore::Foundation::Image;
namespace Channel = Image::Channel;

// At four channels of two bytes, the pixels take 2048 x 2048 x 8 bytes = 32 MiB; as 32-bit floats
// they take 64 MiB.
constexpr int kSide = 2048;

[[nodiscard]] Image::Container::StorageVariant makeHalfStorage() {
    return Image::Container::MakeStorage(Channel::Type::Half, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                         {kSide, kSide, 1});
}

void ChannelTypeOnly(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The conversion consumes its input through std::move, so each iteration needs a new
        // storage, made while the clock is paused.
        Image::Container::StorageVariant storage = makeHalfStorage();
        state.ResumeTiming();
        auto converted = Image::Processing::Detail::ChannelTypeTransform(std::move(storage), Channel::Type::Float);
        benchmark::DoNotOptimize(converted.pointer());
        state.PauseTiming();
        // Drops the converted pixels while paused; left to the end of the loop body, their release
        // would be timed.
        converted = Image::Container::StorageVariant();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
// Rates use wall-clock time, which also covers work done on other threads, if there is any.
BENCHMARK(ChannelTypeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void ToCGImages(benchmark::State& state) {
    const auto& profile = TarvoCore::Foundation::Colorimetry::Profile::ExtendedLinearSRGB();
    for (auto _ : state) {
        state.PauseTiming();
        // The conversion takes a vector of storages by move, so a one-element vector is rebuilt
        // for each pass outside the timing.
        std::vector<Image::Container::StorageVariant> storages;
        storages.push_back(makeHalfStorage());
        state.ResumeTiming();
        auto images = TarvoCoreToCGImages(std::move(storages), profile);
        benchmark::DoNotOptimize(images.data());
        state.PauseTiming();
        // Releases the images before the clock resumes, as the benchmark above does with its
        // converted storage.
        images.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(ToCGImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
