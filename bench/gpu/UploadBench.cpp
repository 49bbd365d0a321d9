// Image upload and read-back of a 4096 x 4096 RGBA16Float image (128 MiB) in
// GB/s (the "GB" rate), beside memcpy of the same bytes: copying into an
// existing texture against memcpy into an existing buffer, and the whole
// upload (a new texture) and read-back (a new image) against calloc and
// memcpy.
#include "TarvoCore/gpu/software/Device.hpp"
#include "TarvoCore/gpu/software/ImageUpload.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Container = TarvoCore::Foundation::Image::Container;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    constexpr int side = 4096;

    [[nodiscard]] const Container::StorageVariant& image()
    {
        static const Container::StorageVariant made = []
        {
            Container::StorageVariant storage =
                Container::MakeStorage(Type::Half, Format::RGBA, Encoding::Normalised, {side, side, 1});
            std::uint32_t state = 1;
            for (std::byte& value : storage.volumeSpan())
            {
                state = state * 1664525u + 1013904223u;
                value = static_cast<std::byte>(state >> 24);
            }
            return storage;
        }();
        return made;
    }

    [[nodiscard]] const Common::TextureStorageDescriptor& storageDescriptor()
    {
        static const Common::TextureStorageDescriptor descriptor{
            "Bench", false, true, Common::ResourceOptions::ManagedStorage, {Common::TextureUsage::ShaderRead}};
        return descriptor;
    }

    void setRate(benchmark::State& state)
    {
        state.counters["GB"] = benchmark::Counter(
            static_cast<double>(image().bytesPerVolume()) * static_cast<double>(state.iterations()) / 1e9,
            benchmark::Counter::kIsRate);
    }

    void BM_CopyImageToTexture(benchmark::State& state)
    {
        const Software::Texture texture = Software::makeDevice().makeTexture(image(), storageDescriptor());
        if (!texture)
            throw std::runtime_error("no texture");
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(Software::Detail::copyImageToTexture(image(), 0, 0, texture));
            benchmark::ClobberMemory();
        }
        setRate(state);
    }
    BENCHMARK(BM_CopyImageToTexture)->Unit(benchmark::kMillisecond);

    void BM_MemcpyIntoBuffer(benchmark::State& state)
    {
        const std::size_t bytes = image().bytesPerVolume();
        void* target = std::malloc(bytes);
        std::memset(target, 0, bytes);
        for (auto _ : state)
        {
            std::memcpy(target, image().pointer(), bytes);
            benchmark::DoNotOptimize(target);
            benchmark::ClobberMemory();
        }
        std::free(target);
        setRate(state);
    }
    BENCHMARK(BM_MemcpyIntoBuffer)->Unit(benchmark::kMillisecond);

    void BM_UploadNewTexture(benchmark::State& state)
    {
        const Software::Device device = Software::makeDevice();
        for (auto _ : state)
        {
            Software::Texture texture = device.makeTexture(image(), storageDescriptor());
            benchmark::DoNotOptimize(texture.view().data);
        }
        setRate(state);
    }
    BENCHMARK(BM_UploadNewTexture)->Unit(benchmark::kMillisecond);

    void BM_ReadBackNewImage(benchmark::State& state)
    {
        const Software::Texture texture = Software::makeDevice().makeTexture(image(), storageDescriptor());
        for (auto _ : state)
        {
            Container::StorageVariant copy = texture.makeImageStorage();
            benchmark::DoNotOptimize(copy.pointer());
        }
        setRate(state);
    }
    BENCHMARK(BM_ReadBackNewImage)->Unit(benchmark::kMillisecond);

    void BM_CallocAndMemcpy(benchmark::State& state)
    {
        const std::size_t bytes = image().bytesPerVolume();
        for (auto _ : state)
        {
            void* target = std::calloc(bytes, 1);
            std::memcpy(target, image().pointer(), bytes);
            benchmark::DoNotOptimize(target);
            benchmark::ClobberMemory();
            std::free(target);
        }
        setRate(state);
    }
    BENCHMARK(BM_CallocAndMemcpy)->Unit(benchmark::kMillisecond);
} // namespace
