// Gaussian blurs and distance fields of a 2048 x 2048 one-channel float mask
// on the software backend, beside `vips gaussblur` on the same image at the
// same sigmas, in milliseconds:
//   - blurs at sigma 4 (full resolution), 32 and 256 (reduced by 4 and 32),
//     through the field encoder into a frame's leaf pass;
//   - the distance field of a mask of random discs, as one field-batch job
//     (seed pass, jump flood, resolve);
//   - the peer: vips gaussblur on the same mask saved in vips's own format
//     (one process per run, its start-up included; skipped when vips is
//     missing).

#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"
#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
    namespace Renderer = TarvoCore::Graphics::Renderer;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

    constexpr std::int32_t side = 2048;

    /// Random discs: 1 inside, 0 outside.
    [[nodiscard]] const std::vector<float>& maskValues()
    {
        // Built on first use and then shared, so the textures and the file given to vips hold the
        // same pixels. The fixed seed makes the mask repeat from run to run.
        static const std::vector<float> values = [] {
            std::vector<float> v(std::size_t{side} * side, 0.0f);
            std::mt19937 random(7);
            for (int disc = 0; disc < 400; ++disc)
            {
                // Plain remainders of the engine's output are used: the standard fixes the
                // sequence of mt19937, but not the results of its distributions, so the mask does
                // not depend on the library.
                const int cx = static_cast<int>(random() % side);
                const int cy = static_cast<int>(random() % side);
                // Radii run from 4 to 63.
                const int r = 4 + static_cast<int>(random() % 60);
                // Clamps the disc's bounding box to the image, since a centre may lie near an
                // edge. With cy = 10 and r = 20 the rows run from 0 to 30; the upper bound is
                // exclusive, hence the + 1.
                for (int y = std::max(0, cy - r); y < std::min(side, cy + r + 1); ++y)
                    for (int x = std::max(0, cx - r); x < std::min(side, cx + r + 1); ++x)
                        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                            v[std::size_t(y) * side + x] = 1.0f;
            }
            return v;
        }();
        return values;
    }

    // Device, context and queue for the GPU benchmarks. The context and the queue are initialised
    // from the device, so it must remain the first member.
    struct Fixture
    {
        Backend::Device device = Backend::makeDevice();
        std::shared_ptr<Renderer::Context<Backend>> context =
            Renderer::sharedContext<Backend>(device, Renderer::PixelFormatOptions{Channel::Type::Float});
        Backend::CommandQueue queue = device.makeCommandQueue({"Fields Bench", 4});

        // The blur works on array textures, here of a single slice, while the distance field takes
        // a plain two-dimensional one; the flag picks between them.
        [[nodiscard]] Backend::Texture texture(bool array) const
        {
            Common::TextureDescriptor d;
            d.textureType = array ? Common::TextureType::TwoDimensionalArray : Common::TextureType::TwoDimensional;
            d.pixelFormat = {Channel::Type::Float, Channel::Format::R, Channel::Encoding::Normalised};
            d.size = {side, side, 1};
            d.arrayLength = 1;
            d.mipmapLevelCount = 1;
            d.sampleCount = 1;
            d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
            // Every texture is filled with the mask, even one used only as a temporary or
            // destination. Callers make their textures before the timed loop, so the upload is not
            // measured.
            const Backend::Texture t = device.makeTexture(d);
            (void)t.replaceRegion({{0, 0, 0}, {side, side, 1}}, 0, 0, maskValues().data(), 0, 0);
            return t;
        }

        // Runs one frame: fill records into the leaf pass, then the frame is committed and waited
        // for. Timings therefore cover encoding as well as execution.
        template <typename Fill>
        void run(Fill&& fill) const
        {
            const auto buffer = queue.makeCommandBuffer({"Fields", true, 0});
            Renderer::Dispatcher<Backend> dispatcher(buffer);
            fill(dispatcher.leafNodes);
            dispatcher.commit();
            buffer.waitUntilCompleted();
        }
    };

    void BM_Blur(benchmark::State& state)
    {
        // Static, so the three sigmas share one device and context and no run pays for building
        // them again.
        static const Fixture f;
        const float sigma = static_cast<float>(state.range(0));
        const Backend::Texture source = f.texture(true);
        const Backend::Texture temporary = f.texture(true);
        const Backend::Texture destination = f.texture(true);
        // The blur is given sigma squared, not sigma: Arg(32) puts 1024 in both places, with zero
        // between them.
        const Renderer::MaterialBlur blur{0, sigma * sigma, 0.0f, sigma * sigma, 0};
        const Renderer::ComposeDraw<Backend> draw;
        const Renderer::MaterialFieldTextures<Backend> textures;
        for (auto _ : state)
            f.run([&](Renderer::RenderPass<Backend>& pass) {
                // Made anew for each frame because it refers to that frame's pass, which is gone
                // once run returns.
                const Renderer::Detail::FieldEncoder<Backend> encoder{*f.context, pass, draw, textures, {side, side}, {0, 0}};
                encoder.encodeBlur(Renderer::Detail::BlurKind::Mask, blur, source, temporary, destination, 0);
            });
    }
    BENCHMARK(BM_Blur)->Arg(4)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_DistanceField(benchmark::State& state)
    {
        static const Fixture f;
        const Backend::Texture source = f.texture(false);
        // Kept across iterations, unlike the batch, and told of each frame's end below.
        Renderer::TransientAllocator<Backend> allocator;
        for (auto _ : state)
        {
            Renderer::MaterialFieldBatch<Backend> batch;
            Renderer::MaterialFieldBatch<Backend>::Job job;
            job.size = {side, side};
            job.sourceTexture = source;
            job.range = 64;
            batch.jobs.push_back(std::move(job));
            // The order matters from here: the batch is packed before its textures are declared,
            // the allocator compiles those declarations, and only then can the batch resolve its
            // textures and encode with them.
            batch.pack();
            batch.declareTextures(allocator, "Bench");
            allocator.compile(*f.context);
            batch.resolveTextures(allocator);
            f.run([&](Renderer::RenderPass<Backend>& pass) { batch.encode(*f.context, pass, "Bench"); });
            // Comes after run has waited for the command buffer, so the GPU has finished with the
            // frame's textures by now.
            allocator.endFrame();
        }
    }
    BENCHMARK(BM_DistanceField)->Unit(benchmark::kMillisecond)->UseRealTime();

    /// The mask in vips's own format, made once; empty when vips fails.
    [[nodiscard]] std::filesystem::path vipsMask()
    {
        // The outcome is kept for the whole process, failure included: an empty path is remembered
        // and the conversion is not tried again.
        static const std::filesystem::path path = [] {
            const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvo-fields-bench";
            std::filesystem::create_directories(dir);
            const std::filesystem::path raw = dir / "mask.raw";
            // The stream is a temporary, destroyed at the end of this statement. That flushes and
            // closes the file before vips is started to read it.
            std::ofstream(raw, std::ios::binary)
                .write(reinterpret_cast<const char*>(maskValues().data()),
                       static_cast<std::streamsize>(maskValues().size() * sizeof(float)));
            const std::filesystem::path image = dir / "mask.v";
            // After the two file names come width, height and the number of bands, then the sample
            // format, matching the raw floats just written.
            const std::string command = "vips rawload " + raw.string() + " " + image.string() + " " +
                                        std::to_string(side) + " " + std::to_string(side) +
                                        " 1 --format float >/dev/null 2>&1";
            return std::system(command.c_str()) == 0 ? image : std::filesystem::path();
        }();
        return path;
    }

    void BM_VipsGaussblur(benchmark::State& state)
    {
        // The test for the command comes first, so without vips no mask file is written. The call
        // to vipsMask also does the conversion here, ahead of the timed loop.
        if (std::system("command -v vips >/dev/null 2>&1") != 0 || vipsMask().empty())
        {
            state.SkipWithError("vips is not installed");
            return;
        }
        const std::filesystem::path out = vipsMask().parent_path() / "blurred.v";
        const std::string command = "vips gaussblur " + vipsMask().string() + " " + out.string() + " " +
                                    std::to_string(state.range(0)) + " >/dev/null 2>&1";
        for (auto _ : state)
            if (std::system(command.c_str()) != 0)
            {
                // SkipWithError does not leave the loop by itself, so the return is needed.
                state.SkipWithError("vips gaussblur failed");
                return;
            }
    }
    // The blur runs in a child process, whose work the default CPU time of this thread would miss;
    // wall-clock time includes it.
    BENCHMARK(BM_VipsGaussblur)->Arg(4)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
