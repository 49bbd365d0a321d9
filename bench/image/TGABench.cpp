// TGA encode and decode of a 4096 x 4096 RGBA UInt8 image (64 MiB), raw and
// run-length encoded, beside a plain write and read of the same bytes
// through the same memory stream buffers. Bytes per second count the image's
// pixel bytes.
//
//   build-*/bin/tarvo_image_bench --benchmark_filter=TGA

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/codec/TGAEncoder.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Container = Foundation::Image::Container;
    namespace Channel = Foundation::Image::Channel;
    namespace TGA = Foundation::FileFormat::TGA;
    using Image = Container::Storage<std::uint8_t, 4>;

    // At four bytes per pixel, one image is 67,108,864 bytes.
    constexpr int side = 4096;

    /// Flat areas with runs of 1 to 16 equal pixels, and noisy stretches.
    const Container::StorageVariant& testImage()
    {
        static const Container::StorageVariant image = [] {
            auto made = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            auto& storage = std::get<Image>(made.base());
            // The fixed start value makes the image, and so the encoded size, the same in every
            // run.
            std::uint32_t state = 29;
            for (std::uint64_t i = 0; i < storage.countPerVolume;)
            {
                // Unsigned overflow wraps modulo 2^32, which the generator relies on. The first
                // step turns 29 into 1,062,175,448.
                state = state * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so a run is 1 to 16 pixels long; the first state
                // yields 3 and thus a run of 4.
                const std::uint64_t run = 1 + (state >> 28);
                // Red and green come from state bits 8 to 23, apart from the bits that set the run
                // length. A row has 2^12 pixels, so i >> 12 is the row number, and blue is its low
                // byte: row 257 gives 1.
                const Image::Element pixel{static_cast<std::uint8_t>(state >> 8), static_cast<std::uint8_t>(state >> 16),
                                           static_cast<std::uint8_t>(i >> 12), 255};
                // The inner loop advances i, which is why the outer loop has no increment. Its
                // second condition cuts the last run off at the end of the image, where it would
                // otherwise write past the storage.
                for (std::uint64_t k = 0; k < run && i < storage.countPerVolume; ++k)
                    storage.data[i++] = pixel;
            }
            return made;
        }();
        return image;
    }

    TGA::Encoder::EncoderOptions encoderOptions(bool rle)
    {
        TGA::Encoder::EncoderOptions options;
        options.rle = rle;
        options.processing.channelFormat = Channel::Format::RGBA;
        return options;
    }

    // Colour management is switched off to keep profile handling out of the decode timing.
    Foundation::FileFormat::Bitmap::DecoderOptions decoderOptions()
    {
        Foundation::FileFormat::Bitmap::DecoderOptions options;
        options.processing.channelFormat = Channel::Format::RGBA;
        options.colorimetry.enable = false;
        return options;
    }

    // Prepares the input for BM_TGADecode with the same encoder settings that BM_TGAEncode times.
    // The vector is declared before the stream that writes to it, so it outlives the stream, and
    // commit() comes before the bytes are returned.
    std::vector<std::uint8_t> encoded(bool rle)
    {
        std::vector<std::uint8_t> bytes;
        auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
        TGA::Encoder::Encode(testImage(), encoderOptions(rle), *stream);
        (void)stream->commit();
        return bytes;
    }

    void BM_TGAEncode(benchmark::State& state)
    {
        const auto& image = testImage();
        const bool rle = state.range(0) != 0;
        std::vector<std::uint8_t> bytes;
        // Reserves twice the pixel size, 128 MiB, so the vector need not reallocate while being
        // timed as long as the file fits. clear() keeps this capacity from one iteration to the
        // next.
        bytes.reserve(image.bytesPerVolume() * 2);
        for (auto _ : state)
        {
            bytes.clear();
            auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
            TGA::Encoder::Encode(image, encoderOptions(rle), *stream);
            // The commit belongs to the timed work, here and in BM_TGAPlainWrite, so both include
            // the cost of finishing the stream.
            benchmark::DoNotOptimize((*stream).commit());
        }
        // The rate is based on pixel bytes and not on the file's size, so raw and run-length
        // results can be compared directly.
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytesPerVolume()));
        // The vector still holds the last iteration's file here; the division by 2^20 gives MiB.
        state.counters["file MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    }
    BENCHMARK(BM_TGAEncode)->Arg(0)->Arg(1)->ArgName("rle")->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_TGAPlainWrite(benchmark::State& state)
    {
        // This is a view into the shared static image, so no pixels are copied before the write.
        const auto pixels = testImage().volumeSpan();
        std::vector<std::uint8_t> bytes;
        bytes.reserve(pixels.size() * 2);
        for (auto _ : state)
        {
            bytes.clear();
            auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
            stream->sputn(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
            benchmark::DoNotOptimize((*stream).commit());
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
    }
    BENCHMARK(BM_TGAPlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_TGADecode(benchmark::State& state)
    {
        // Encoding happens once, ahead of the loop, so only reading is timed.
        const std::vector<std::uint8_t> bytes = encoded(state.range(0) != 0);
        for (auto _ : state)
        {
            // A new stream in each iteration starts reading at the first byte again; the bytes
            // themselves are reused.
            const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(bytes));
            auto image = Foundation::FileFormat::Bitmap::Load(*stream, decoderOptions());
            if (!image)
                state.SkipWithError(image.error().c_str());
            benchmark::DoNotOptimize(image);
        }
        // Counts the decoded size, 64 MiB per iteration, even when the run-length file that was
        // read is smaller.
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * testImage().bytesPerVolume()));
    }
    BENCHMARK(BM_TGADecode)->Arg(0)->Arg(1)->ArgName("rle")->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_TGAPlainRead(benchmark::State& state)
    {
        const auto pixels = testImage().volumeSpan();
        // The buffer is allocated and zeroed before the loop, so the timed part is making the
        // stream and copying out of it.
        std::vector<std::uint8_t> target(pixels.size());
        for (auto _ : state)
        {
            const auto stream = Foundation::Stream::MakeContainerInStreambuf(pixels);
            // Using the returned count as the observed value keeps the read from being discarded
            // as unused.
            benchmark::DoNotOptimize(
                stream->sgetn(reinterpret_cast<char*>(target.data()), static_cast<std::streamsize>(target.size())));
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
    }
    BENCHMARK(BM_TGAPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
