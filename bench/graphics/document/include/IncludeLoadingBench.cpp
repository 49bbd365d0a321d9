// Loading included documents and looking them up again.
//
// - Load: a document of 2,000 page layers with one embedded image of 1 MB,
//   read from its file by the include loader (look-up, read, content key,
//   reader), beside the document reader alone over the same bytes in memory
//   (the peer). Target: within 1.1 times the peer.
// - Lookup: the pool answering an include already loaded (canonical URI,
//   then the load record), beside making the URI of the path alone (the
//   peer, which every include pays anyway).

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/include/IncludeResources.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Document = Graphics::Document;
namespace Locator = Foundation::Locator;
namespace Serialiser = Action::File::Tarvo::Serialiser;
namespace Unserialiser = Action::File::Tarvo::Unserialiser;
using Backend = Foundation::GPU::DefaultBackend;

// The document file in a temporary folder, removed at exit.
struct Fixture {
    std::string folder;
    std::string path;
    std::vector<std::byte> bytes;

    Fixture() {
        Data::Document document;
        for (int p = 0; p < 4; ++p) {
            Data::Page& page = document.pageList.append();
            for (int g = 0; g < 50; ++g) {
                Data::PageLayer& group = page.layerList.append();
                group.name = "Group " + std::to_string(g);
                for (int l = 0; l < 9; ++l) {
                    group.layerList.append().name = "Layer " + std::to_string(l);
                }
            }
        }
        auto& image = std::get<Data::ImageTexture>(document.imageList.append(Data::ImageTexture{}));
        image.content.mediaType = Enum::MediaType::PNG;
        image.content.data.assign(std::size_t{1} << 20, std::byte{0x5A});
        bytes = Serialiser::SaveData(std::cref(document), {});
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-include-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        path = folder + "/Included.tarvo";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const Fixture& fixture() {
    static const Fixture made;
    return made;
}

void BM_LoadIncludedDocument(benchmark::State& state) {
    const Locator::URI uri = Locator::URIFromFileSystemPath(fixture().path);
    for (auto _ : state) {
        auto loaded = Document::Detail::loadTarvoDocument(uri);
        if (!loaded) {
            state.SkipWithError(loaded.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded->key);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().bytes.size()));
}
BENCHMARK(BM_LoadIncludedDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentBytesPeer(benchmark::State& state) {
    const std::span<const std::byte> bytes(fixture().bytes);
    for (auto _ : state) {
        auto document = Unserialiser::Load<Data::Document>(bytes);
        benchmark::DoNotOptimize(document.has_value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().bytes.size()));
}
BENCHMARK(BM_ReadDocumentBytesPeer)->Unit(benchmark::kMillisecond);

void BM_LookUpLoadedInclude(benchmark::State& state) {
    Document::IncludeResources<Backend> pool;
    const Locator::URI canonical = Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(fixture().path));
    if (!pool.obtainDocument(canonical)) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    for (auto _ : state) {
        auto found = pool.obtainDocument(
            Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(fixture().path)));
        benchmark::DoNotOptimize(found.has_value());
    }
}
BENCHMARK(BM_LookUpLoadedInclude);

void BM_MakeIncludeURIPeer(benchmark::State& state) {
    for (auto _ : state) {
        Locator::URI uri = Locator::URIFromFileSystemPath(fixture().path);
        benchmark::DoNotOptimize(uri.empty());
    }
}
BENCHMARK(BM_MakeIncludeURIPeer);

} // namespace
