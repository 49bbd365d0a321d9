// PNG, JPEG and WebP encode and decode of a deterministic 2048 x 2048 RGBA
// UInt8 image (16 MiB), each beside the library called directly at the same
// settings into and out of memory. Bytes per second count the image's pixel
// bytes; the "bytes" counter is the file size.
//
//   build-*/bin/tarvo_image_bench --benchmark_filter=Codec
//
// Ours run with colour conversion off, as a build writes an image already in
// its target profile; CodecPNGEncodeFromLinear writes the same pixels from
// a linear float image, as a build's read-back hands it over (converted by
// bands while libpng compresses), beside the whole conversion followed by
// libpng (what the writer did before). The JPEG writer premultiplies and drops alpha; its peer
// hands the library RGBA rows (JCS_EXT_RGBA), the same bytes in.

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/JPEGDecoder.hpp"
#include "TarvoCore/image/codec/JPEGEncoder.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/codec/WebPDecoder.hpp"
#include "TarvoCore/image/codec/WebPEncoder.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"

#include <benchmark/benchmark.h>

#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Container = Foundation::Image::Container;
    namespace Channel = Foundation::Image::Channel;
    namespace FileFormat = Foundation::FileFormat;
    using Bytes = std::vector<std::uint8_t>;
    using Image = Container::Storage<std::uint8_t, 4>;

    constexpr int side = 2048;
    constexpr std::int64_t pixelBytes = std::int64_t{side} * side * 4;

    /// Smooth gradients, soft shapes and a little noise: what exported
    /// designs hold.
    const Container::StorageVariant& testImage()
    {
        static const Container::StorageVariant image = [] {
            auto made = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            auto& storage = std::get<Image>(made.base());
            std::uint32_t state = 17;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    state = state * 1664525u + 1013904223u;
                    const int noise = static_cast<int>(state >> 29) - 4;
                    const double d = std::hypot(x - side / 2.0, y - side / 3.0) / side;
                    const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
                    storage.data[storage.indexOf(x, y)] = {clamp(x * 255 / side + noise), clamp(y * 255 / side),
                                                           clamp(static_cast<int>(255 * (1 - d)) + noise),
                                                           static_cast<std::uint8_t>(d < 0.3 ? 255 : 200)};
                }
            return made;
        }();
        return image;
    }

    const std::uint8_t* pixels()
    {
        return static_cast<const std::uint8_t*>(testImage().pointer());
    }

    template <typename Write>
    Bytes written(Write&& write)
    {
        Bytes bytes;
        bytes.reserve(static_cast<std::size_t>(pixelBytes));
        {
            auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
            write(*stream);
        }
        return bytes;
    }

    void report(benchmark::State& state, std::size_t size)
    {
        state.SetBytesProcessed(state.iterations() * pixelBytes);
        state.counters["bytes"] = static_cast<double>(size);
    }

    // PNG --------------------------------------------------------------------

    Bytes ourPNG()
    {
        FileFormat::PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        return written([&](std::streambuf& out) { FileFormat::PNG::Encoder::Detail::ProcessImage(testImage(), options, out); });
    }

    void sink(png_structp png, png_bytep data, std::size_t length)
    {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    // libpng called directly on side x side RGBA rows; `sRGB` adds the
    // sRGB chunks a build writes.
    Bytes peerPNG(const std::uint8_t* rows, bool sRGB)
    {
        Bytes out;
        out.reserve(static_cast<std::size_t>(pixelBytes));
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) != 0)
            std::abort();
        png_set_write_fn(png, &out, sink, nullptr);
        png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        png_set_compression_level(png, -1);
        png_set_compression_strategy(png, 0);
        png_set_compression_window_bits(png, 15);
        if (sRGB)
            png_set_sRGB_gAMA_and_cHRM(png, info, 0);
        png_write_info(png, info);
        for (int y = 0; y < side; ++y)
            png_write_row(png, rows + std::size_t(y) * side * 4);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }

    Bytes peerPNG()
    {
        return peerPNG(pixels(), false);
    }

    void CodecPNGEncode(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
            size = ourPNG().size();
        report(state, size);
    }

    void CodecPNGEncodePeer(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
            size = peerPNG().size();
        report(state, size);
    }

    // The test image's values as linear-light floats.
    const Container::StorageVariant& linearImage()
    {
        static const Container::StorageVariant image = [] {
            auto made = Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                               Channel::Encoding::Normalised, {side, side, 1});
            auto& storage = std::get<Container::Storage<float, 4>>(made.base());
            const auto& source = std::get<Image>(testImage().base());
            for (std::size_t i = 0; i < storage.data.size(); ++i)
                for (std::size_t c = 0; c < 4; ++c)
                    storage.data[i].elements[c] = static_cast<float>(source.data[i].elements[c]) / 255.0f;
            return made;
        }();
        return image;
    }

    FileFormat::PNG::Encoder::EncoderOptions linearOptions()
    {
        FileFormat::PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Foundation::Colorimetry::Profile::LinearSRGB();
        options.colorimetry.targetProfile = Foundation::Colorimetry::Profile::sRGB();
        options.processing.channelType = Channel::Type::UInt8;
        return options;
    }

    void CodecPNGEncodeFromLinear(benchmark::State& state)
    {
        const auto options = linearOptions();
        std::size_t size = 0;
        for (auto _ : state)
            size = written([&](std::streambuf& out) {
                       FileFormat::PNG::Encoder::Detail::ProcessImage(linearImage(), options, out);
                   }).size();
        report(state, size);
    }

    void CodecPNGEncodeFromLinearWhole(benchmark::State& state)
    {
        const auto validated = FileFormat::PNG::Encoder::Detail::validateOptions(linearImage(), linearOptions());
        std::size_t size = 0;
        for (auto _ : state)
        {
            const Container::StorageVariant converted =
                FileFormat::Detail::ConvertForWriting(linearImage(), validated.processing, validated.colorimetry);
            size = peerPNG(static_cast<const std::uint8_t*>(converted.pointer()), true).size();
        }
        report(state, size);
    }

    void CodecPNGDecode(benchmark::State& state)
    {
        const Bytes file = ourPNG();
        FileFormat::PNG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        for (auto _ : state)
        {
            const auto in = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(file));
            benchmark::DoNotOptimize(FileFormat::PNG::Decoder::Detail::ProcessImage(*in, options));
        }
        report(state, file.size());
    }

    struct Source
    {
        const Bytes* bytes;
        std::size_t at;
    };

    void source(png_structp png, png_bytep data, std::size_t length)
    {
        auto* in = static_cast<Source*>(png_get_io_ptr(png));
        if (in->at + length > in->bytes->size())
            png_error(png, "short");
        std::copy_n(in->bytes->data() + in->at, length, data);
        in->at += length;
    }

    void CodecPNGDecodePeer(benchmark::State& state)
    {
        const Bytes file = ourPNG();
        std::vector<std::uint8_t> image(static_cast<std::size_t>(pixelBytes));
        for (auto _ : state)
        {
            Source in{&file, 0};
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            if (setjmp(png_jmpbuf(png)) != 0)
                std::abort();
            png_set_read_fn(png, &in, source);
            png_read_info(png, info);
            png_read_update_info(png, info);
            for (int y = 0; y < side; ++y)
                png_read_row(png, image.data() + std::size_t(y) * side * 4, nullptr);
            png_read_end(png, info);
            png_destroy_read_struct(&png, &info, nullptr);
            benchmark::DoNotOptimize(image.data());
        }
        report(state, file.size());
    }

    // JPEG -------------------------------------------------------------------

    Bytes ourJPEG()
    {
        FileFormat::JPEG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        return written([&](std::streambuf& out) { FileFormat::JPEG::Encoder::Detail::ProcessImage(testImage(), options, out); });
    }

    void CodecJPEGEncode(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
            size = ourJPEG().size();
        report(state, size);
    }

    void CodecJPEGEncodePeer(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
        {
            jpeg_compress_struct info{};
            jpeg_error_mgr error{};
            info.err = jpeg_std_error(&error);
            jpeg_create_compress(&info);
            unsigned char* buffer = nullptr;
            unsigned long length = 0;
            jpeg_mem_dest(&info, &buffer, &length);
            info.image_width = side;
            info.image_height = side;
            info.input_components = 4;
            info.in_color_space = JCS_EXT_RGBA;
            jpeg_set_defaults(&info);
            info.dct_method = JDCT_FLOAT;
            info.optimize_coding = TRUE;
            jpeg_set_quality(&info, 85, TRUE);
            jpeg_start_compress(&info, TRUE);
            for (int y = 0; y < side; ++y)
            {
                JSAMPROW row = const_cast<std::uint8_t*>(pixels()) + std::size_t(y) * side * 4;
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
            jpeg_destroy_compress(&info);
            size = length;
            std::free(buffer);
        }
        report(state, size);
    }

    void CodecJPEGDecode(benchmark::State& state)
    {
        const Bytes file = ourJPEG();
        FileFormat::JPEG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        for (auto _ : state)
        {
            const auto in = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(file));
            benchmark::DoNotOptimize(FileFormat::JPEG::Decoder::Detail::ProcessImage(*in, options));
        }
        report(state, file.size());
    }

    void CodecJPEGDecodePeer(benchmark::State& state)
    {
        const Bytes file = ourJPEG();
        std::vector<std::uint8_t> image(std::size_t(side) * side * 3);
        for (auto _ : state)
        {
            jpeg_decompress_struct info{};
            jpeg_error_mgr error{};
            info.err = jpeg_std_error(&error);
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
            jpeg_read_header(&info, TRUE);
            info.dct_method = JDCT_FLOAT;
            info.do_fancy_upsampling = TRUE;
            info.do_block_smoothing = TRUE;
            jpeg_start_decompress(&info);
            for (JDIMENSION y = 0; y < info.output_height; ++y)
            {
                JSAMPROW row = image.data() + std::size_t(y) * side * 3;
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
            benchmark::DoNotOptimize(image.data());
        }
        report(state, file.size());
    }

    // WebP -------------------------------------------------------------------

    Bytes ourWebP(bool lossless)
    {
        FileFormat::WebP::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        options.lossless = lossless;
        return written([&](std::streambuf& out) { FileFormat::WebP::Encoder::Detail::ProcessImage(testImage(), options, out); });
    }

    void CodecWebPEncode(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
            size = ourWebP(state.range(0) != 0).size();
        report(state, size);
    }

    void CodecWebPEncodePeer(benchmark::State& state)
    {
        std::size_t size = 0;
        for (auto _ : state)
        {
            std::uint8_t* out = nullptr;
            size = state.range(0) != 0 ? WebPEncodeLosslessRGBA(pixels(), side, side, side * 4, &out)
                                       : WebPEncodeRGBA(pixels(), side, side, side * 4, 85, &out);
            WebPFree(out);
        }
        report(state, size);
    }

    void CodecWebPDecode(benchmark::State& state)
    {
        const Bytes file = ourWebP(state.range(0) != 0);
        FileFormat::WebP::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        for (auto _ : state)
        {
            const auto in = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(file));
            benchmark::DoNotOptimize(FileFormat::WebP::Decoder::Detail::ProcessImage(*in, options));
        }
        report(state, file.size());
    }

    void CodecWebPDecodePeer(benchmark::State& state)
    {
        const Bytes file = ourWebP(state.range(0) != 0);
        std::vector<std::uint8_t> image(static_cast<std::size_t>(pixelBytes));
        for (auto _ : state)
            benchmark::DoNotOptimize(
                WebPDecodeRGBAInto(file.data(), file.size(), image.data(), image.size(), side * 4));
        report(state, file.size());
    }
} // namespace

BENCHMARK(CodecPNGEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecPNGEncodePeer)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecPNGEncodeFromLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CodecPNGEncodeFromLinearWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CodecPNGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecPNGDecodePeer)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecJPEGEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecJPEGEncodePeer)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecJPEGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecJPEGDecodePeer)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecWebPEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecWebPEncodePeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecWebPDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CodecWebPDecodePeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
