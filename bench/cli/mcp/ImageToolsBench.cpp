// import_image of a 4096 x 4096 RGB PNG (a gradient, compressed) through the
// session store, beside the codec's decode of the same bytes alone, which
// is the check the tool adds its reading and storing to.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=ImportImage
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <spanstream>
#include <string>

namespace {

constexpr std::uint32_t side = 4096;

// Most significant byte first, the order PNG uses for its integers: 4096 is 0x1000 and goes out as
// 00 00 10 00.
void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A PNG chunk is its length, a four-letter type, the data and a CRC. The length counts the data
// alone, while the CRC covers type and data, so those two are joined first.
void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

[[nodiscard]] std::string gradientPNG()
{
    std::string rows;
    // Each row is one filter byte and three bytes a pixel: 4096 * (4096 * 3 + 1) = 50,335,744
    // bytes in all.
    rows.reserve(std::size_t{side} * (side * 3 + 1));
    for (std::uint32_t y = 0; y < side; ++y) {
        // Filter type 0 leaves the row's bytes as they are; a decoder expects this byte before
        // every row.
        rows += '\0';
        for (std::uint32_t x = 0; x < side; ++x) {
            rows += static_cast<char>(x & 0xFF);
            rows += static_cast<char>(y & 0xFF);
            rows += static_cast<char>((x + y) & 0xFF);
        }
    }
    // The bound is the worst case; compress2 sets size to the bytes it really wrote, and the
    // resize below cuts the rest off.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 6);
    packed.resize(size);
    std::string header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    // Eight bits a channel, RGB colour, then the standard compression and filter methods and no
    // interlacing. The length is given because the literal holds zero bytes, which would end it
    // early.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

struct Fixture {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tarvo-image-bench-" + std::to_string(::getpid()) + ".png");
    std::string bytes = gradientPNG();

    // The temporary stream closes at the end of this statement, so the file is complete before a
    // benchmark opens it.
    Fixture() { std::ofstream(file, std::ios::binary) << bytes; }
    ~Fixture() { std::filesystem::remove(file); }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void ImportImageTool(benchmark::State& state)
{
    const auto values = TarvoCLI::JSON::JSONValue::fromText(R"({"doc":"doc1","path":")" + fixture().file.string() + R"("})");
    for (auto _ : state) {
        // Each iteration imports into a new store with one empty document, the "doc1" of the
        // arguments; making them stays out of the time.
        state.PauseTiming();
        TarvoCLI::MCP::SessionStore store;
        static_cast<void>(store.addDocument(TarvoCoreDataDocument::init(), std::nullopt));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.runTool(store.admit(), "import_image", {*values->objectValue()}));
    }
    state.counters["file_MB"] = static_cast<double>(fixture().bytes.size()) / 1e6;
}

void ImportImageDecodeAlone(benchmark::State& state)
{
    // Not const, because the span below is of writable chars. The stream is made anew each time,
    // as reading moves its position.
    std::string& bytes = fixture().bytes;
    for (auto _ : state) {
        std::spanbuf stream(std::span<char>(bytes.data(), bytes.size()), std::ios::in);
        benchmark::DoNotOptimize(TarvoCore::Foundation::FileFormat::Bitmap::Load(stream, {}));
    }
}

} // namespace

BENCHMARK(ImportImageTool)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ImportImageDecodeAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
