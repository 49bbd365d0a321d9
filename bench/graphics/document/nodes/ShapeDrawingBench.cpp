// The analytic shape kernels and the image-include resampling on the
// software backend, in target pixels per second (Mpixel/s counters):
//   - coverage of 1,000 rounded rectangles, superellipses and stars at
//     random placements into a 2048 x 2048 target, one dispatch each over
//     the whole target (records made as the nodes make them);
//   - beside 20 of the rounded rectangles, the backend's own
//     rounded-rectangle coverage kernel (the same 128 samples a pixel,
//     axis-aligned only, every pixel sampled) on the same boxes, as the
//     reference ratio;
//   - 100 image includes resampled from a 1024 x 1024 texture into a
//     1024 x 1024 target, Linear and Nearest.

#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"

#include "bench/common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Shader = TarvoCore::Shader;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Nodes::Matrix4;

// Measures how fast compute pipelines fill whole textures, from shape records or image matrices
// prepared before the timed loop. One lazily made Fixture holds the device, context, queue,
// textures and random boxes that the benchmarks share. Shape benchmarks turn boxes into records
// through Fixture::placement and pass them to drawAll, while the image benchmarks encode their own
// command buffer in imageIncludes. Both paths wait for completion, so a timed pass covers
// execution as well as encoding. Throughput counts the full target for each dispatch, however
// little of it a shape covers.
constexpr std::int32_t side = 2048;
constexpr std::int32_t imageSide = 1024;
constexpr int shapeCount = 1000;
constexpr int includeCount = 100;

struct Box {
    double x, y, w, h, angle;
};

// Member order matters here: context is made from device, and the texture() calls in the later
// initialisers read both device and context.
struct Fixture {
    Backend::Device device = Backend::makeDevice();
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(device, Renderer::PixelFormatOptions{});
    Backend::CommandQueue queue = device.makeCommandQueue({"Shape Bench", 4});
    Backend::Texture coverage = texture(side, Renderer::PixelFormatSlot::ResolvedCoverage);
    Backend::Texture image = texture(imageSide, Renderer::PixelFormatSlot::ColorLayer);
    Backend::Texture layer = texture(imageSide, Renderer::PixelFormatSlot::ColorLayer);
    std::vector<Box> boxes = randomBoxes();

    [[nodiscard]] Backend::Texture texture(std::int32_t size, Renderer::PixelFormatSlot slot) const {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.arrayLength = 1;
        descriptor.mipmapLevelCount = 1;
        descriptor.sampleCount = 1;
        descriptor.size = {size, size, 1};
        descriptor.pixelFormat = context->pixelFormats.format(slot);
        // One descriptor serves both roles: the resampling benchmark reads image and writes layer,
        // and the shape kernels write coverage.
        descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
        return device.makeTexture(descriptor);
    }

    [[nodiscard]] static std::vector<Box> randomBoxes() {
        // The fixed seed gives the same boxes on each run with the same standard library, so
        // figures from separate runs compare like with like.
        std::mt19937 random(2048);
        // Corners may lie outside the target or near its far edge, so some shapes are clipped or
        // miss it: x = -100 with a width of 16 ends at -84 when not turned.
        std::uniform_real_distribution<double> position(-100.0, side);
        std::uniform_real_distribution<double> size(16.0, 400.0);
        std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
        std::vector<Box> out;
        for (int i = 0; i < shapeCount; ++i) {
            // Braced initialisers are evaluated left to right, which fixes the order of the draws
            // as x, y, w, h, angle. Plain function arguments would not guarantee that.
            out.push_back({position(random), position(random), size(random), size(random), turn(random)});
        }
        return out;
    }

    // Maps the unit square onto the box: (u, v) goes to u * row 0 + v * row 1 + row 3. The turn is
    // about the corner (x, y), not the centre. With x = 10, y = 20, w = 100, h = 50, the point (1,
    // 1) lands on (110, 70) unturned and on (-40, 120) after a quarter turn.
    [[nodiscard]] static Matrix4 placement(Box const& b, bool turned) {
        double const a = turned ? b.angle : 0.0;
        Matrix4 m = Matrix4::identity();
        m(0, 0) = b.w * std::cos(a);
        m(0, 1) = b.w * std::sin(a);
        m(1, 0) = -b.h * std::sin(a);
        m(1, 1) = b.h * std::cos(a);
        m(3, 0) = b.x;
        m(3, 1) = b.y;
        return m;
    }

    // Encodes one dispatch per record over the whole target and waits.
    template <typename Record>
    void drawAll(Backend::ComputePipeline const& pipeline, std::vector<Record> const& records) const {
        // Record must have the layout that the pipeline's kernel reads at buffer index 0; the
        // template cannot check that the two belong together.
        Backend::CommandBuffer buffer = queue.makeCommandBuffer({"Shapes", true, 0});
        Backend::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder(Common::DispatchType::Concurrent);
        encoder.setComputePipeline(pipeline);
        encoder.setTexture(coverage, 1);
        for (Record const& record : records) {
            encoder.setBytes(&record, sizeof(Record), 0);
            // 2048 is a multiple of 32, so the grid splits into 64 x 64 full groups with no
            // partial ones at the edges.
            encoder.dispatchThreads({side, side, 1}, {32, 32, 1});
        }
        encoder.endEncoding();
        buffer.commit();
        // Without this wait the loop would time little more than encoding and submission.
        buffer.waitUntilCompleted();
    }
};

Fixture& fixture() {
    // Built on the first call and kept until the program ends. The benchmarks call fixture()
    // before their timed loops, which keeps the setup out of the figures.
    static Fixture f;
    return f;
}

void reportPixels(benchmark::State& state, double perIteration) {
    // The library multiplies the value by the iteration count and divides by the elapsed time.
    // 1,000 shapes over 2048 x 2048 are about 4,194 Mpixel a pass, so a pass of 2 s reads as about
    // 2,097.
    state.counters["Mpixel/s"] =
        benchmark::Counter(perIteration * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// Makes records for the first count boxes; count must not exceed shapeCount, the number of boxes
// held.
std::vector<Shader::RectangleShape> roundedRecords(std::size_t count) {
    Fixture& f = fixture();
    std::vector<Shader::RectangleShape> records;
    for (std::size_t i = 0; i < count; ++i) {
        Box const& b = f.boxes[i];
        // The radius is a quarter of the shorter side, so opposite corners never meet: a 200 x 80
        // box gets 20. The reference arguments repeat this formula and must follow any change to
        // it.
        double const r = 0.25 * std::min(b.w, b.h);
        // Placed unturned, because the reference kernel takes only a centre and half sizes and has
        // no angle.
        records.push_back(Nodes::rectangleShapeParameters({r, r, r, r}, 2.0, 0.0, 360.0, Fixture::placement(b, false), 1.0));
    }
    return records;
}

void BM_RoundedRectangles(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<Shader::RectangleShape> const records = roundedRecords(shapeCount);
    for (auto _ : state) {
        f.drawAll(f.context->pipelines.drawRectangleShape, records);
    }
    reportPixels(state, double(shapeCount) * side * side);
}

// The first 20 boxes beside the backend's kernel, which samples every pixel.
void BM_RoundedRectanglesBesideTheBackendKernel(benchmark::State& state) {
    constexpr std::size_t count = 20;
    Fixture& f = fixture();
    std::vector<Shader::RectangleShape> const records = roundedRecords(count);
    std::vector<Software::Kernels::RoundedRectangleCoverageArguments> reference;
    for (std::size_t i = 0; i < count; ++i) {
        Box const& b = f.boxes[i];
        Software::Kernels::RoundedRectangleCoverageArguments a;
        // Converts corner and size to centre and half size, giving the same box as the unturned
        // placement: x = 100 and w = 60 become centre 130 and half size 30.
        a.centre[0] = static_cast<float>(b.x + b.w / 2);
        a.centre[1] = static_cast<float>(b.y + b.h / 2);
        a.halfSize[0] = static_cast<float>(b.w / 2);
        a.halfSize[1] = static_cast<float>(b.h / 2);
        a.radius = static_cast<float>(0.25 * std::min(b.w, b.h));
        reference.push_back(a);
    }
    Backend::ComputePipelineDescriptor descriptor;
    descriptor.label = "Rounded Rectangle Coverage";
    descriptor.computeFunction =
        f.context->library.makeFunction({Software::Kernels::roundedRectangleCoverageName, "", {}, 0});
    Backend::ComputePipeline const peer = f.device.makeComputePipeline(descriptor);
    TarvoBench::alternate(
        state, [&] { f.drawAll(f.context->pipelines.drawRectangleShape, records); },
        [&] { f.drawAll(peer, reference); });
    // Pixels per microsecond equal Mpixel/s, so no scaling is needed: 20 * 2048 * 2048 pixels in
    // 100,000 us give about 839. It must come after alternate, whose ours_us it reads.
    state.counters["Mpixel/s"] = double(count) * side * side / state.counters["ours_us"];
}

void BM_Superellipses(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<Shader::SuperellipseShape> records;
    for (Box const& b : f.boxes) {
        // Uses the turned placement, so unlike the rounded rectangles these shapes lie at
        // arbitrary angles.
        records.push_back(Nodes::superellipseShapeParameters(3.5, 0.0, 360.0, Fixture::placement(b, true)));
    }
    for (auto _ : state) {
        f.drawAll(f.context->pipelines.drawSuperellipseShape, records);
    }
    reportPixels(state, double(shapeCount) * side * side);
}

void BM_Stars(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<Shader::PolygramShape> records;
    for (Box const& b : f.boxes) {
        records.push_back(Nodes::starShapeParameters(5, 0.5, 2.0, 1.0, 0.0, 360.0, Fixture::placement(b, true), 1.0));
    }
    for (auto _ : state) {
        // The records are polygram records, so they have to go to the polygram pipeline.
        f.drawAll(f.context->pipelines.drawPolygramShape, records);
    }
    // Converting to double first matters: 1000 * 2048 * 2048 is about 4.19e9, beyond a 32-bit int.
    reportPixels(state, double(shapeCount) * side * side);
}

void imageIncludes(benchmark::State& state, std::uint32_t filter) {
    Fixture& f = fixture();
    std::mt19937 random(100);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Shader::Float4x4> matrices;
    for (int i = 0; i < includeCount; ++i) {
        // The image over a random box about the size of the target.
        Matrix4 m = Matrix4::identity();
        // s lies in [0.5, 1.5) and the height factor is s times another such draw: s = 0.8 with a
        // draw of 0.2 gives 0.8 * 0.7 = 0.56. Reordering the draws changes the whole set of
        // matrices.
        double const s = 0.5 + unit(random);
        m(0, 0) = s;
        m(1, 1) = s * (0.5 + unit(random));
        m(3, 0) = unit(random) - 0.5;
        m(3, 1) = unit(random) - 0.5;
        matrices.push_back(Renderer::Detail::toShaderMatrix(m));
    }
    for (auto _ : state) {
        Backend::CommandBuffer buffer = f.queue.makeCommandBuffer({"Images", true, 0});
        Backend::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder(Common::DispatchType::Concurrent);
        encoder.setComputePipeline(f.context->pipelines.resampleTexture);
        encoder.setTexture(f.image, 0);
        encoder.setTexture(f.layer, 2);
        // Bound once for the whole encoder; only the matrix at index 1 changes between dispatches.
        encoder.setBytes(&filter, sizeof(filter), 3);
        for (Shader::Float4x4 const& m : matrices) {
            encoder.setBytes(&m, sizeof(m), 1);
            encoder.dispatchThreads({imageSide, imageSide, 1}, {32, 32, 1});
        }
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
    }
    reportPixels(state, double(includeCount) * imageSide * imageSide);
}

void BM_ImageIncludesLinear(benchmark::State& state) {
    imageIncludes(state, 0);
}
void BM_ImageIncludesNearest(benchmark::State& state) {
    imageIncludes(state, 1);
}

// Real time is used because the calling thread waits for the command buffer, and its own CPU time
// would miss work done on other threads. The count of three passes is fixed, so the library does
// not search for one.
BENCHMARK(BM_RoundedRectangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RoundedRectanglesBesideTheBackendKernel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Superellipses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Stars)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImageIncludesLinear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImageIncludesNearest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
