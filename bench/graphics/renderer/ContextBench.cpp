// The cost of a render context built cold: the registry lookups of every
// shader function, the 94 pipelines and the bundle assets; and the assets
// loaded from the resource folder next to the same assets with the coverage
// table generated because the folder lacks it (ratio: load over generation).

#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/renderer/Assets.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include "bench/common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Locator = TarvoCore::Foundation::Locator;
    namespace fs = std::filesystem;

    void BM_ContextCold(benchmark::State& state)
    {
        const Backend::Device device = Backend::makeDevice();
        for (auto _ : state)
        {
            const Context<Backend> context(device, PixelFormatOptions{});
            benchmark::DoNotOptimize(&context);
        }
    }
    BENCHMARK(BM_ContextCold)->Unit(benchmark::kMillisecond);

    /// The resource folder's assets less the coverage table, in a folder of its own.
    class FolderWithoutTable
    {
    public:
        FolderWithoutTable()
        {
            const auto source = fs::path(TarvoCore::Foundation::Stream::ResolveBundleURI(
                                             Locator::URIFromEscapedString("bundle://Assets/Tables/NasikThresholdMatrix.png"))
                                             .fileSystemPath())
                                    .parent_path();
            folder = fs::temp_directory_path() / ("tarvo-bench-assets-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            fs::copy(source, folder);
            fs::remove(folder / "CoverageMaskTable.msaa128.xz");
            locations.tables = Locator::URIFromFileSystemPath(folder.string()).string() + "/";
        }
        ~FolderWithoutTable()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        FolderWithoutTable(const FolderWithoutTable&) = delete;
        FolderWithoutTable& operator=(const FolderWithoutTable&) = delete;

        fs::path folder;
        Detail::AssetLocations locations;
    };

    void BM_AssetsLoadedVersusGenerated(benchmark::State& state)
    {
        namespace Debug = TarvoCore::Foundation::Debug;
        const Backend::Device device = Backend::makeDevice();
        const PixelFormats formats{PixelFormatOptions{}};
        const FolderWithoutTable withoutTable;
        std::ostringstream silenced; // the generation path logs each time
        Debug::Error.redirect(&silenced).get();
        TarvoBench::alternate(
            state,
            [&]
            {
                const Assets<Backend> assets(device, formats);
                benchmark::DoNotOptimize(&assets);
            },
            [&]
            {
                const Assets<Backend> assets(device, formats, withoutTable.locations);
                benchmark::DoNotOptimize(&assets);
                silenced.str({});
            });
        Debug::Error.barrier().get();
        Debug::Error.redirect(nullptr).get();
    }
    BENCHMARK(BM_AssetsLoadedVersusGenerated)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
