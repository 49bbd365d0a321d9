// The compression filters, each beside the same work done by one plain call
// of the compression library on the same bytes: medians and their ratio.

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"

#include "../common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Stream = TarvoCore::Foundation::Stream;
using Stream::CompressionLevel;
using Stream::CompressionMethod;

// About 1 MiB of document-like text with a fixed seed.
const std::string& input()
{
    // Built on the first call and kept for the life of the program, so both sides of each
    // comparison work on identical bytes.
    static const std::string text = [] {
        static const char* const words[] = {"<layer", " name=\"", "Shape", "\"/>", " 12.5", " -3", "\n", "path",
                                            " M", " L", " C", " Z", "material", "</page>", " 0.0001"};
        // The standard fixes the output sequence of mt19937 for a given seed, and the raw values
        // are used with a plain remainder, so the text does not vary between runs.
        std::mt19937 random(2024);
        std::string result;
        // The size is tested before each append, so the text can end a little past 1,048,576
        // bytes: a last pass starting at 1,048,575 adds at most an 8-character word and a 10-digit
        // number, giving 1,048,593.
        while (result.size() < (1u << 20)) {
            result += words[random() % std::size(words)];
            // About one word in seven is followed by a number of up to ten digits, which breaks up
            // the repetition of the short word list.
            if (random() % 7 == 0)
                result += std::to_string(random());
        }
        return result;
    }();
    return text;
}

std::string encodeWithFilter(CompressionMethod method, const std::string& text)
{
    std::string output;
    // The chain runs from encoder to sink to output. Each object refers to the one declared before
    // it, so this order of declaration also makes them go away in a valid order.
    auto sink = Stream::MakeContainerOutStreambuf(output);
    auto encoder = Stream::MakeEntropyEncoderStreambuf(method, CompressionLevel::Default, *sink);
    encoder->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    // The encoder is committed before the sink, because the bytes it still holds back must reach
    // the sink before the sink itself is finished. Output is complete only after both.
    static_cast<void>(encoder->commit());
    static_cast<void>(sink->commit());
    return output;
}

std::size_t decodeWithFilter(const std::string& bytes)
{
    auto source = Stream::MakeContainerInStreambuf(std::string_view(bytes));
    // No method is passed here, unlike in encodeWithFilter, so the format has to be recognised
    // from the bytes themselves.
    auto decoder = Stream::MakeEntropyDecoderStreambuf(*source);
    std::size_t total = 0;
    char chunk[65536];
    // A short read does not end the loop, only a count of zero or less does. The decoded bytes are
    // overwritten chunk by chunk and just their number is kept, which BM_DecompressRatio checks
    // against the input.
    for (std::streamsize got; (got = decoder->sgetn(chunk, sizeof chunk)) > 0;)
        total += static_cast<std::size_t>(got);
    return total;
}

// One-call library versions at the same default settings.
std::string encodePlain(CompressionMethod method, const std::string& text)
{
    std::string output;
    switch (method) {
    case CompressionMethod::Zlib:
    case CompressionMethod::Gzip: {
        z_stream stream{};
        // The window argument also picks the wrapper: 15 is a 32 KiB window with a zlib header,
        // and 31 is 15 + 16, the same window with a gzip header. 8 is zlib's default memory level.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, method == CompressionMethod::Gzip ? 31 : 15, 8,
                     Z_DEFAULT_STRATEGY);
        // The bound depends on the settings of the stream, so it is asked for after deflateInit2.
        // With that much room a single deflate call with Z_FINISH can complete the stream, and
        // total_out then gives the real length.
        output.resize(deflateBound(&stream, text.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        deflate(&stream, Z_FINISH);
        output.resize(stream.total_out);
        deflateEnd(&stream);
        break;
    }
    case CompressionMethod::Bzip2: {
        // bzip2 asks for room of the input plus one percent plus 600 bytes to be sure of fitting:
        // 1,048,576 bytes of text give 1,059,661.
        output.resize(text.size() + text.size() / 100 + 600);
        // Goes in as the capacity of the buffer and comes back as the compressed length. In the
        // call, 9 selects 900 kB blocks, 0 keeps the library quiet and 30 is its default work
        // factor.
        unsigned size = static_cast<unsigned>(output.size());
        BZ2_bzBuffToBuffCompress(output.data(), &size, const_cast<char*>(text.data()),
                                 static_cast<unsigned>(text.size()), 9, 0, 30);
        output.resize(size);
        break;
    }
    case CompressionMethod::Xz: {
        output.resize(lzma_stream_buffer_bound(text.size()));
        // The write position within output: it must start at zero, and the library advances it to
        // the end of what it wrote.
        std::size_t size = 0;
        // Preset 2: Boost's default level, which the filter's default maps to.
        lzma_easy_buffer_encode(2, LZMA_CHECK_CRC64, nullptr,
                                reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                reinterpret_cast<uint8_t*>(output.data()), &size, output.size());
        output.resize(size);
        break;
    }
    case CompressionMethod::Zstd: {
        output.resize(ZSTD_compressBound(text.size()));
        // The inner call runs first, into the buffer at its full bound, and the length it returns
        // then trims that buffer.
        output.resize(ZSTD_compress(output.data(), output.size(), text.data(), text.size(), ZSTD_CLEVEL_DEFAULT));
        break;
    }
    case CompressionMethod::None:
        output = text;
        break;
    }
    return output;
}

// Output must already be long enough for the decoded text, since its size is the capacity handed
// to the library. Apart from None, no case resizes it, so it can be reused between calls, and only
// the returned count tells how much of it is valid.
std::size_t decodePlain(CompressionMethod method, const std::string& bytes, std::string& output)
{
    switch (method) {
    case CompressionMethod::Zlib:
    case CompressionMethod::Gzip: {
        z_stream stream{};
        // Has to match the wrapper chosen in encodePlain: 31 accepts only gzip data and 15 only
        // zlib data.
        inflateInit2(&stream, method == CompressionMethod::Gzip ? 31 : 15);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        inflate(&stream, Z_FINISH);
        const std::size_t size = stream.total_out;
        inflateEnd(&stream);
        return size;
    }
    case CompressionMethod::Bzip2: {
        unsigned size = static_cast<unsigned>(output.size());
        BZ2_bzBuffToBuffDecompress(output.data(), &size, const_cast<char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), 0, 0);
        return size;
    }
    case CompressionMethod::Xz: {
        // The largest value means no limit on the decoder's memory.
        uint64_t limit = UINT64_MAX;
        std::size_t in = 0;
        std::size_t out = 0;
        const lzma_ret status =
            lzma_stream_buffer_decode(&limit, 0, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), &in,
                                      bytes.size(), reinterpret_cast<uint8_t*>(output.data()), &out, output.size());
        // A failed decode counts as 0 bytes, which can never equal the size of the input, so the
        // check in BM_DecompressRatio catches it.
        return status == LZMA_OK ? out : 0;
    }
    case CompressionMethod::Zstd:
        return ZSTD_decompress(output.data(), output.size(), bytes.data(), bytes.size());
    case CompressionMethod::None:
        output.assign(bytes);
        return bytes.size();
    }
    // Each case above returns, so this is reached only by a value that has no case.
    return 0;
}

// Each filter beside its library on the same bytes, alternating.
void BM_CompressRatio(benchmark::State& state)
{
    // The benchmark argument is cast straight to the enumeration, so the range registered below
    // must follow its numeric values.
    const auto method = static_cast<CompressionMethod>(state.range(0));
    TarvoBench::alternate(
        state, [&] { benchmark::DoNotOptimize(encodeWithFilter(method, input())); },
        [&] { benchmark::DoNotOptimize(encodePlain(method, input())); });
    // Doubled because the input is processed once by the filter and once by the plain call.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size() * 2));
}

void BM_DecompressRatio(benchmark::State& state)
{
    const auto method = static_cast<CompressionMethod>(state.range(0));
    // The same bytes for both: what the filter wrote (the plain decoders
    // read every method's one-stream form).
    const std::string bytes = encodeWithFilter(method, input());
    // Allocated once, outside the timed work, with 1,024 bytes to spare beyond the text.
    std::string output(input().size() + 1024, '\0');
    // Both decoders run once before timing and must return the full input length. A ratio against
    // a decoder that stopped early would mean nothing.
    if (decodeWithFilter(bytes) != input().size() || decodePlain(method, bytes, output) != input().size()) {
        state.SkipWithError("the two decoders disagree");
        return;
    }
    TarvoBench::alternate(
        state, [&] { benchmark::DoNotOptimize(decodeWithFilter(bytes)); },
        [&] { benchmark::DoNotOptimize(decodePlain(method, bytes, output)); });
    // Counts decoded bytes, not the compressed bytes read.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size() * 2));
}

// 1 zlib, 2 gzip, 3 bzip2, 4 xz, 5 zstd. Real time: the xz filter encodes on a
// worker thread of liblzma.
BENCHMARK(BM_CompressRatio)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecompressRatio)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
