// Composing a 2048 x 2048 layer onto another through compose draws on the
// software backend, beside the same work done by `vips composite2` on
// images of the same size, in pixels per second:
//   - AboveOver through the fixed pipeline (blend factors);
//   - Multiplication and SoftLight through the general pipeline;
//   - a material of a gradient under Gaussian noise;
//   - the peer: vips composite2 with over, multiply and soft-light (one
//     process per run, its start-up included; skipped when vips is missing).

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace Renderer = TarvoCore::Graphics::Renderer;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Data = TarvoCore::Data;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using Draw = Renderer::ComposeDraw<Backend>;

    // Every layer, draw rectangle, material and vips image below measures side by side pixels, so
    // the single pixel count that follows, 2048 * 2048 = 4,194,304, serves all the rates. Changing
    // the size here changes both the compose draws and their vips peer.
    constexpr std::int32_t side = 2048;
    constexpr double pixels = double(side) * double(side);

    // Holds the device, context and queue that the compose benchmarks share, makes their layers
    // and runs their draws. The order of the members matters: the context and the queue are made
    // from the device, so it has to be initialised first.
    struct Fixture
    {
        Backend::Device device = Backend::makeDevice();
        std::shared_ptr<Renderer::Context<Backend>> context =
            Renderer::sharedContext<Backend>(device, Renderer::PixelFormatOptions{});
        Backend::CommandQueue queue = device.makeCommandQueue({"Compose Bench", 4});

        /// A colour layer of the context's format with a smooth pattern.
        [[nodiscard]] Backend::Texture layer(std::uint16_t seed) const
        {
            Common::TextureDescriptor descriptor;
            descriptor.textureType = Common::TextureType::TwoDimensional;
            descriptor.arrayLength = 1;
            descriptor.mipmapLevelCount = 1;
            descriptor.sampleCount = 1;
            descriptor.size = {side, side, 1};
            descriptor.pixelFormat = context->pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer);
            // Both usages are needed because the same function makes the sources that a draw reads
            // and the targets that it renders into.
            descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::RenderTarget};
            const Backend::Texture texture = device.makeTexture(descriptor);
            // Four 16-bit components per pixel: 16,777,216 values, or 32 MiB for a layer. Widening
            // side to size_t first keeps the whole product in that type.
            std::vector<std::uint16_t> texels(std::size_t{side} * side * 4);
            for (std::size_t i = 0; i < texels.size(); ++i)
                texels[i] = static_cast<std::uint16_t>((i * 2654435761u + seed) >> 8);
            // Raises each pixel's fourth component to at least the largest of its first three, so
            // no colour component exceeds it. Components 5, 9, 2, 4 would become 5, 9, 2, 9. It
            // needs the finished values, hence the second pass.
            for (std::size_t i = 3; i < texels.size(); i += 4)
                texels[i] = std::max({texels[i], texels[i - 1], texels[i - 2], texels[i - 3]});
            (void)texture.replaceRegion({{0, 0, 0}, {side, side, 1}}, 0, 0, texels.data(), 0, 0);
            return texture;
        }

        // Encodes the draws into one render pass on the target and returns only when they are
        // done. This is the whole timed body of the compose benchmarks, so command buffer creation
        // and encoding count towards the figure too.
        void run(const Backend::Texture& target, const std::vector<Draw>& draws) const
        {
            const auto buffer = queue.makeCommandBuffer({"Compose", true, 0});
            const auto encoder =
                buffer.makeRenderCommandEncoder(Renderer::makeComposeRenderPassDescriptor<Backend>(target, false));
            Renderer::encodeComposeDraws<Backend>(*context, encoder, draws);
            // The encoder has to be closed before its command buffer is committed.
            encoder.endEncoding();
            buffer.commit();
            // Without this wait an iteration would time only the submission, and unfinished
            // buffers could pile up on the queue.
            buffer.waitUntilCompleted();
        }
    };

    [[nodiscard]] Fixture& fixture()
    {
        // Built on the first call and then kept for the whole run. The benchmarks call it ahead of
        // their loops, so making the device and context is not timed.
        static Fixture instance;
        return instance;
    }

    // Shared body of the three layer benchmarks, which differ only in the colour mode that they
    // pass. The textures are made before the loop, and every iteration draws onto the same target,
    // so later iterations compose over the result of earlier ones.
    void composeLayer(benchmark::State& state, std::uint32_t colorMode)
    {
        Fixture& f = fixture();
        const Backend::Texture source = f.layer(1);
        const Backend::Texture target = f.layer(2);
        Draw draw;
        draw.kind = 0;
        draw.rect = {{0, 0}, {side, side}};
        draw.sourceTexture = source;
        draw.alpha = 3;
        draw.colorMode = colorMode;
        for (auto _ : state)
            f.run(target, {draw});
        // The library multiplies this by the iterations and divides by the elapsed time: an
        // iteration of 10 ms reports about 419 million pixels per second.
        state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_ComposeAboveOverFixed(benchmark::State& state) { composeLayer(state, 0); }
    void BM_ComposeMultiplicationGeneral(benchmark::State& state) { composeLayer(state, 13); }
    void BM_ComposeSoftLightGeneral(benchmark::State& state) { composeLayer(state, 20); }
    // Real time makes the rate follow the wall clock, including time spent waiting for the command
    // buffer, rather than the CPU time of the benchmark's own thread.
    BENCHMARK(BM_ComposeAboveOverFixed)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_ComposeMultiplicationGeneral)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_ComposeSoftLightGeneral)->Unit(benchmark::kMillisecond)->UseRealTime();

    // Compiles a two-layer material once and then times only drawing it, so the cost of
    // compileMaterial stays out of the figure.
    void BM_MaterialGradientAndNoise(benchmark::State& state)
    {
        Fixture& f = fixture();
        TarvoCore::Graphics::Solver::SolverController solvers;
        Data::MaterialLayer gradientLayer;
        Data::MaterialGradientGenerator gradient;
        gradient.interpolation = TarvoCore::Enum::ColorInterpolation::Linear;
        // Two vertices at the ends of the x axis: colour (0, 0.3, 1, 1) at 0 and (1, 0.3, 0, 1) at
        // 1. Red and blue trade places while green stays constant.
        for (const double x : {0.0, 1.0})
        {
            Data::GeometryVertex& v = gradient.vertexList.append();
            v.position = Data::makeExpressionVector(x, 0.0, 0.0);
            v.color = Data::makeColor(x, 0.3, 1.0 - x, 1.0);
        }
        // Assigned after the vertices are appended, because content takes a copy and later changes
        // to gradient would not reach it.
        gradientLayer.content = gradient;
        Data::MaterialLayer noiseLayer;
        Data::MaterialColorGenerator noise;
        noise.color = Data::makeColor(0.5, 0.5, 0.5, 0.5);
        noise.noiseType = TarvoCore::Enum::MaterialNoise::Gaussian;
        noise.noiseSeed = Data::makeExpression(3.0);
        noise.noiseAmplitude = Data::makeExpression(0.2);
        noiseLayer.content = noise;
        // The inputs hold the addresses of the two layers, which therefore have to stay alive
        // while the material is compiled. The gradient comes first and the noise second.
        const std::vector<Renderer::MaterialLayerInput> inputs{{&gradientLayer}, {&noiseLayer}};
        Renderer::MaterialCompileOptions<Backend> options;
        options.size = {side, side};
        const auto compiled = Renderer::compileMaterial<Backend>(*f.context, solvers, inputs, options);
        Draw draw;
        // This kind of draw is given the compiled material's resources, where composeLayer gives
        // its draw a source texture.
        draw.kind = 3;
        draw.rect = {{0, 0}, {side, side}};
        draw.resources = Renderer::makeMaterialResources<Backend>(*f.context, compiled, "Bench");
        const Backend::Texture target = f.layer(3);
        for (auto _ : state)
            f.run(target, {draw});
        state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
    }
    BENCHMARK(BM_MaterialGradientAndNoise)->Unit(benchmark::kMillisecond)->UseRealTime();

    /// Two 2048 x 2048 RGBA images in vips's own format, made once.
    [[nodiscard]] std::filesystem::path vipsImages()
    {
        // The lambda runs on the first call only, and its result is kept even when it is the empty
        // path that signals failure, so a failed conversion is not tried again in this process.
        static const std::filesystem::path folder = []
        {
            const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvo-compose-bench";
            std::filesystem::create_directories(dir);
            for (const int seed : {1, 2})
            {
                // One byte per component, so these images have 8 bits per channel where the
                // compose layers have 16.
                std::vector<unsigned char> bytes(std::size_t{side} * side * 4);
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<unsigned char>((i * 2654435761u + seed) >> 16);
                const std::filesystem::path raw = dir / ("layer" + std::to_string(seed) + ".raw");
                // The stream is a temporary that closes at the end of this statement, so the bytes
                // are written out before vips opens the file.
                std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
                const std::filesystem::path loaded = dir / ("raw" + std::to_string(seed) + ".v");
                // Raw bytes carry no header, so the width, height and 4 bands are passed by hand.
                // The copy then tags the image as sRGB, and && runs it only if the load succeeded.
                const std::string command = "vips rawload " + raw.string() + " " + loaded.string() + " " +
                                            std::to_string(side) + " " + std::to_string(side) +
                                            " 4 >/dev/null 2>&1 && vips copy " + loaded.string() + " " +
                                            (dir / ("layer" + std::to_string(seed) + ".v")).string() +
                                            " --interpretation srgb >/dev/null 2>&1";
                if (std::system(command.c_str()) != 0)
                    return std::filesystem::path();
            }
            return dir;
        }();
        return folder;
    }

    void vipsComposite(benchmark::State& state, const char* mode)
    {
        // The test for the command comes first, so no images are written when vips is absent. An
        // empty folder skips the benchmark as well.
        if (std::system("command -v vips >/dev/null 2>&1") != 0 || vipsImages().empty())
        {
            state.SkipWithError("vips is not installed");
            return;
        }
        const std::filesystem::path dir = vipsImages();
        // The base image comes before the overlay: layer2 lies below layer1, as composeLayer draws
        // its source of seed 1 onto its target of seed 2. Each run also reads both inputs and
        // writes out.v, which the time includes.
        const std::string command = "vips composite2 " + (dir / "layer2.v").string() + " " +
                                    (dir / "layer1.v").string() + " " + (dir / "out.v").string() + " " + mode +
                                    " >/dev/null 2>&1";
        for (auto _ : state)
            if (std::system(command.c_str()) != 0)
            {
                // SkipWithError does not leave the loop by itself, so the return is needed; it
                // also keeps a rate from being reported for a failed run.
                state.SkipWithError("vips composite2 failed");
                return;
            }
        state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
    }

    void BM_VipsCompositeOver(benchmark::State& state) { vipsComposite(state, "over"); }
    void BM_VipsCompositeMultiply(benchmark::State& state) { vipsComposite(state, "multiply"); }
    void BM_VipsCompositeSoftLight(benchmark::State& state) { vipsComposite(state, "soft-light"); }
    // The work happens in a child process, whose CPU time is not charged to the benchmark thread,
    // so only real time gives a meaningful rate here.
    BENCHMARK(BM_VipsCompositeOver)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_VipsCompositeMultiply)->Unit(benchmark::kMillisecond)->UseRealTime();
    BENCHMARK(BM_VipsCompositeSoftLight)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
