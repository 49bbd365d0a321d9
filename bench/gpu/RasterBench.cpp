// Fill rate of the software rasteriser: a full-target 2048 x 2048 quad of
// RGBA8Unorm with fixed blending (source alpha, one minus source alpha) and
// with the same blend done by a programmable fragment, at one worker and at
// all workers (Mpixel/s per core), beside a straightforward loop that
// computes and writes the same pixels; the rate of 100,000 small triangles
// of about 16 pixels; and a mesh draw of 10,000 path segments, each
// expanded by the object and mesh stages into a quad.
#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Blending.hpp"
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    constexpr std::int32_t side = 2048;
    // The colour is not multiplied by its alpha beforehand; the blend does that, in the fixed
    // blend as well as in paintOverFragment.
    constexpr Software::Float4 paint{0.5f, 0.25f, 0.75f, 0.5f};
    // The targets and the pipelines' colour attachments share this one format, so the two can't
    // drift apart.
    const Common::PixelFormat rgba8{Type::UInt8, Format::RGBA, Encoding::Normalised};

    // Positions are in clip space. Vectors of this struct are handed to the encoders as raw bytes
    // and read back through bufferAs, so its layout must stay two packed floats, 8 bytes.
    struct Vertex
    {
        float x, y;
    };

    // Handles a run of vertices per call: groupSize.x of them, beginning at first().
    void pointVertex(Software::VertexCall& call)
    {
        // The second argument is the number of elements that must be readable, counted from the
        // start of the buffer. A run of 8 beginning at vertex 4 needs 12.
        const Vertex* vertices = call.bufferAs<const Vertex>(0, call.first() + call.groupSize.x);
        for (std::uint32_t i = 0; i < call.groupSize.x; ++i)
        {
            float* p = call.position(i);
            p[0] = vertices[call.first() + i].x;
            p[1] = vertices[call.first() + i].y;
            // Depth 0 and w = 1 leave x and y unchanged by the perspective division.
            p[2] = 0.0f;
            p[3] = 1.0f;
        }
    }

    // Colours are stored by component: color(0, c) gives the values of component c for the call's
    // pixels in a row, so the outer loop runs over components and the inner one over pixels.
    void paintFragment(Software::FragmentCall& call)
    {
        for (std::uint32_t c = 0; c < 4; ++c)
        {
            float* out = call.color(0, c);
            for (std::uint32_t k = 0; k < call.count; ++k)
                out[k] = paint[c];
        }
    }

    /// The fixed blend of paintFragment, done on the tile memory.
    void paintOverFragment(Software::FragmentCall& call)
    {
        const Software::AttachmentSpan target = call.attachment(0);
        for (std::uint32_t k = 0; k < call.count; ++k)
        {
            const Software::Float4 d = target.read(k);
            // With alpha 0.5, half of the old pixel is kept. Over a pixel of zeros, red becomes
            // 0.5 * 0.5 + 0 * 0.5 = 0.25. Alpha is weighted by itself too, 0.5 * 0.5 = 0.25,
            // because the fixed blend uses the same factors for alpha as for colour.
            const float keep = 1.0f - paint.a;
            target.write(k, {paint.r * paint.a + d.r * keep, paint.g * paint.a + d.g * keep,
                             paint.b * paint.a + d.b * keep, paint.a * paint.a + d.a * keep});
        }
    }

    /// Object stage of the segment draw: one mesh group per thread.
    void segmentObject(Software::ObjectCall& call)
    {
        // The payload carries just the index of the group's first segment; the mesh stage adds its
        // own group position. With groups of 8, the third object group stores 16.
        const std::uint32_t first = call.origin().x;
        std::memcpy(call.payload.data(), &first, 4);
        // One mesh group per object thread means one per segment, so a full object group starts 8.
        call.setMeshThreadgroups({call.groupSize.x, 1, 1});
    }

    /// Mesh stage: the segment (payload + group) of mesh buffer 0 as a quad 2 pixels wide.
    void segmentMesh(Software::MeshCall& call)
    {
        std::uint32_t first = 0;
        std::memcpy(&first, call.payload.data(), 4);
        // For payload 16 and mesh group 3 this is segment 19. Its ends are vertices 38 and 39, so
        // 40 vertices must be readable, which is what 2 * (segment + 1) gives.
        const std::uint32_t segment = first + call.groupPosition.x;
        const Vertex* ends = call.bufferAs<const Vertex>(0, 2 * (segment + 1));
        const Vertex a = ends[2 * segment];
        const Vertex b = ends[2 * segment + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float half = 1.0f / static_cast<float>(side); // one pixel in clip units
        // The normal is the direction turned by a quarter and scaled to half the quad's width. A
        // segment of no length gets a zero normal, so its quad collapses to a point instead of
        // dividing by zero.
        const float nx = length > 0.0f ? -dy / length * half : 0.0f;
        const float ny = length > 0.0f ? dx / length * half : 0.0f;
        // Corners 0 and 1 lie on either side of the start, 2 and 3 on either side of the end; the
        // triangle indices below depend on this order.
        const Vertex corners[4] = {{a.x + nx, a.y + ny}, {a.x - nx, a.y - ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            float* p = call.position(i);
            p[0] = corners[i].x;
            p[1] = corners[i].y;
            p[2] = 0.0f;
            p[3] = 1.0f;
        }
        // The two triangles share the edge between corners 1 and 2 and run round in the same
        // direction, so they have the same facing.
        call.setTriangle(0, 0, 1, 2);
        call.setTriangle(1, 1, 3, 2);
        call.setPrimitiveCount(2);
    }

    // These objects are built during static initialisation, before a benchmark asks for a
    // pipeline. The names are the link: function() looks a stage up by the exact string given
    // here. paintOverFragment, which reads the attachment, is the one entry registered with
    // settings other than empty braces.
    const Software::ShaderRegistration registrations[] = {
        {"Bench::pointVertex", Software::FunctionStage::Vertex, Software::renderFactory(&pointVertex, {})},
        {"Bench::paintFragment", Software::FunctionStage::Fragment, Software::renderFactory(&paintFragment, {})},
        {"Bench::paintOverFragment", Software::FunctionStage::Fragment,
         Software::renderFactory(&paintOverFragment, {0, true})},
        {"Bench::segmentObject", Software::FunctionStage::Object, Software::renderFactory(&segmentObject, {})},
        {"Bench::segmentMesh", Software::FunctionStage::Mesh, Software::renderFactory(&segmentMesh, {})},
    };

    // Used with blending on for paintFragment and off for paintOverFragment, which has already
    // blended when it writes. The factors chosen for blending must keep describing the same blend
    // as that function and BM_FillPlainLoop, or the three rates no longer compare equal work.
    [[nodiscard]] Common::RenderPipelineColorAttachmentDescriptor attachment(bool blending)
    {
        Common::RenderPipelineColorAttachmentDescriptor a;
        a.pixelFormat = rgba8;
        a.writeMask = {true, true, true, true};
        a.blendingEnabled = blending;
        a.sourceRGBBlendFactor = a.sourceAlphaBlendFactor = blending ? 4 : 1;
        a.destinationRGBBlendFactor = a.destinationAlphaBlendFactor = blending ? 5 : 0;
        return a;
    }

    [[nodiscard]] Software::Function function(const char* name)
    {
        return Software::makeDevice().makeDefaultLibrary().makeFunction({name, "", {}, 0});
    }

    // The caller must pair the fragment with the right flag: blending on with paintOverFragment
    // would blend the pixel twice.
    [[nodiscard]] Software::RenderPipeline pipeline(const char* fragment, bool blending)
    {
        Software::Backend::RenderPipelineDescriptor d;
        d.label = fragment;
        d.vertexFunction = function("Bench::pointVertex");
        d.fragmentFunction = function(fragment);
        d.rasterSampleCount = 1;
        d.rasterizationEnabled = true;
        d.colorAttachments = {attachment(blending)};
        return Software::makeDevice().makeRenderPipeline(d);
    }

    [[nodiscard]] Software::Texture makeTarget()
    {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = rgba8;
        descriptor.size = {side, side, 1};
        descriptor.mipmapLevelCount = 1;
        descriptor.arrayLength = 1;
        descriptor.sampleCount = 1;
        return Software::makeDevice().makeTexture(descriptor);
    }

    // An argument of 0 means as many workers as there are hardware threads. It is read from the
    // benchmark's first argument, so a benchmark using this must be registered with one.
    [[nodiscard]] std::size_t workersOf(const benchmark::State& state)
    {
        return state.range(0) == 0 ? TarvoCore::Foundation::Concurrency::Detail::hardwareThreadCount()
                                   : static_cast<std::size_t>(state.range(0));
    }

    // The pixel count is what the caller says an iteration covers, not something measured. Call it
    // after the loop, since it needs the final number of iterations.
    void setRate(benchmark::State& state, double pixelsPerIteration, std::size_t workers)
    {
        state.counters["Mpixel/s/core"] = benchmark::Counter(
            pixelsPerIteration * static_cast<double>(state.iterations()) / 1e6 / static_cast<double>(workers),
            benchmark::Counter::kIsRate);
        state.counters["workers"] = static_cast<double>(workers);
    }

    /// Draws the vertices into a loaded target, once per iteration.
    void drawLoop(benchmark::State& state, const Software::RenderPipeline& pipeline, const std::vector<Vertex>& vertices,
                  Software::PrimitiveType type, double pixelsPerIteration)
    {
        const std::size_t workers = workersOf(state);
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Bench", 16});
        const Software::Texture target = makeTarget();
        // The buffer is made from the vertices' bytes, so the length is the count times 8; the
        // full quad gives 32 bytes.
        const Software::Buffer buffer = Software::makeDevice().makeBuffer(
            std::span(reinterpret_cast<const std::byte*>(vertices.data()), vertices.size() * sizeof(Vertex)), {});
        Common::RenderPassDescriptor<Software::Backend> pass;
        pass.colorAttachments.resize(1);
        pass.colorAttachments[0].texture = target;
        // Since the target is loaded and not cleared, an iteration blends over the result of the
        // one before. Red starting from 0 goes to about 0.25, 0.375, 0.4375 and settles near 0.5;
        // the work per pixel stays the same.
        pass.colorAttachments[0].loadAction = 1;
        pass.colorAttachments[0].storeAction = 1;
        // The setting outlasts this function, hence the return to 0 after the loop.
        Software::setWorkerCount(workers);
        for (auto _ : state)
        {
            // A command buffer and an encoder are made anew for each iteration, so their cost
            // counts towards the fill rate. The encoder must be ended before the commit, and the
            // wait makes the time include the drawing itself.
            const Software::CommandBuffer commands = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = commands.makeRenderCommandEncoder(pass);
            encoder.setRenderPipeline(pipeline);
            encoder.setVertexBuffer(buffer, 0, 0);
            encoder.drawPrimitives(type, 0, vertices.size());
            encoder.endEncoding();
            commands.commit();
            commands.waitUntilCompleted();
        }
        Software::setWorkerCount(0);
        setRate(state, pixelsPerIteration, workers);
    }

    // Drawn as a strip, the four corners give the triangles 0, 1, 2 and 1, 2, 3, which together
    // cover the target once.
    const std::vector<Vertex> fullQuad{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    constexpr double fullPixels = static_cast<double>(side) * side;

    void BM_FillFixedBlending(benchmark::State& state)
    {
        drawLoop(state, pipeline("Bench::paintFragment", true), fullQuad, Software::PrimitiveType::TriangleStrip,
                 fullPixels);
    }
    BENCHMARK(BM_FillFixedBlending)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_FillProgrammableBlending(benchmark::State& state)
    {
        // Blending is off in the pipeline because the fragment reads the old pixel and blends it
        // itself.
        drawLoop(state, pipeline("Bench::paintOverFragment", false), fullQuad, Software::PrimitiveType::TriangleStrip,
                 fullPixels);
    }
    BENCHMARK(BM_FillProgrammableBlending)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    /// The same pixels, blended by a plain loop over the texture.
    void BM_FillPlainLoop(benchmark::State& state)
    {
        const Software::Texture target = makeTarget();
        const Software::TextureView view = target.view();
        // The same factors as the fixed blend, for colour and alpha alike, applied by the
        // backend's own blend function, so what differs from the drawn version is the path around
        // it.
        Software::BlendState blend;
        blend.blendingEnabled = true;
        blend.sourceRGBFactor = blend.sourceAlphaFactor = Software::BlendFactor::SourceAlpha;
        blend.destinationRGBFactor = blend.destinationAlphaFactor = Software::BlendFactor::OneMinusSourceAlpha;
        for (auto _ : state)
        {
            for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(side); ++y)
                for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(side); ++x)
                    view.write(x, y, Software::Detail::blend(blend, paint, view.read(x, y)));
            benchmark::ClobberMemory();
        }
        // The loop runs on the calling thread, so the rate is divided by 1.
        setRate(state, fullPixels, 1);
    }
    BENCHMARK(BM_FillPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_SmallTriangles(benchmark::State& state)
    {
        // 100,000 right triangles with legs of 5.66 pixels (16 pixels each).
        std::mt19937 random(5);
        // The margin of 8 pixels exceeds the leg, so a triangle starting near 2040 ends near
        // 2045.66 and stays inside the target. The fixed seed gives the same triangles in each
        // run.
        std::uniform_real_distribution<float> where(8.0f, static_cast<float>(side) - 8.0f);
        // Two legs of this length give an area of 5.66 * 5.66 / 2, about 16.02 pixels.
        const float leg = 5.66f;
        std::vector<Vertex> vertices;
        // Maps pixels to clip space and turns y over: pixel (0, 0) becomes (-1, 1), and (1024,
        // 1024) becomes (0, 0).
        const auto clip = [](float x, float y) { return Vertex{2.0f * x / side - 1.0f, 1.0f - 2.0f * y / side}; };
        for (int i = 0; i < 100000; ++i)
        {
            // The two draws are separate statements because the order in which function arguments
            // are evaluated isn't fixed; this way x takes the first number on each compiler.
            const float x = where(random);
            const float y = where(random);
            vertices.push_back(clip(x, y));
            vertices.push_back(clip(x + leg, y));
            vertices.push_back(clip(x, y + leg));
        }
        // The pixel count is nominal, 16 for a triangle, and pixels covered by several triangles
        // count each time.
        drawLoop(state, pipeline("Bench::paintFragment", true), vertices, Software::PrimitiveType::Triangle,
                 100000.0 * 16.0);
        // Set after drawLoop because it needs the finished iteration count. One iteration adds 0.1
        // million triangles.
        state.counters["Mtriangle/s/core"] = benchmark::Counter(
            100000.0 * static_cast<double>(state.iterations()) / 1e6 / static_cast<double>(workersOf(state)),
            benchmark::Counter::kIsRate);
    }
    BENCHMARK(BM_SmallTriangles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_MeshPathSegments(benchmark::State& state)
    {
        const std::size_t workers = workersOf(state);
        // 10,000 segments of a closed polygon around the target's centre.
        std::vector<Vertex> ends;
        constexpr int segments = 10000;
        for (int i = 0; i < segments; ++i)
        {
            const auto point = [](int k)
            {
                // The angle makes one full turn over k = 0 to 10,000, so the last segment ends
                // where the first begins, up to rounding.
                const double angle = 2.0 * 3.141592653589793 * k / segments;
                // The radius swings between 0.7 and 0.9, which keeps the polygon within the clip
                // range of -1 to 1.
                const double radius = 0.8 + 0.1 * std::sin(37.0 * angle);
                return Vertex{static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
            };
            // Both ends are stored for each segment, so inner points appear twice. That gives
            // 20,000 vertices and lets segmentMesh find segment n at 2n and 2n + 1 without looking
            // at its neighbours.
            ends.push_back(point(i));
            ends.push_back(point(i + 1));
        }
        Software::Backend::MeshRenderPipelineDescriptor d;
        d.label = "Segments";
        d.objectFunction = function("Bench::segmentObject");
        d.meshFunction = function("Bench::segmentMesh");
        d.fragmentFunction = function("Bench::paintFragment");
        // These limits equal the group sizes passed to drawMeshThreads below, 8 and 16, and have
        // to be changed together with them.
        d.maximumTotalThreadsPerObjectThreadgroup = 8;
        d.maximumTotalThreadsPerMeshThreadgroup = 16;
        // segmentObject writes 4 bytes of payload, so 16 leaves room.
        d.payloadMemoryLength = 16;
        d.rasterSampleCount = 1;
        d.rasterizationEnabled = true;
        d.colorAttachments = {attachment(true)};
        const Software::RenderPipeline pipeline = Software::makeDevice().makeRenderPipeline(d);
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Bench", 16});
        const Software::Texture target = makeTarget();
        Common::RenderPassDescriptor<Software::Backend> pass;
        pass.colorAttachments.resize(1);
        pass.colorAttachments[0].texture = target;
        pass.colorAttachments[0].loadAction = 1;
        pass.colorAttachments[0].storeAction = 1;
        Software::setWorkerCount(workers);
        for (auto _ : state)
        {
            const Software::CommandBuffer commands = queue.makeCommandBuffer();
            const Software::RenderCommandEncoder encoder = commands.makeRenderCommandEncoder(pass);
            encoder.setRenderPipeline(pipeline);
            // The 160,000 bytes of vertices are given to the encoder in each iteration and so are
            // part of the time. Index 0 is the buffer that segmentMesh reads.
            encoder.setMeshBytes(ends.data(), ends.size() * sizeof(Vertex), 0);
            // 10,000 object threads in groups of 8 make 1250 full groups, each of which starts 8
            // mesh groups.
            encoder.drawMeshThreads({segments, 1, 1}, {8, 1, 1}, {16, 1, 1});
            encoder.endEncoding();
            commands.commit();
            commands.waitUntilCompleted();
        }
        Software::setWorkerCount(0);
        // Counts segments, not pixels: an iteration adds 0.01 million.
        state.counters["Msegment/s/core"] = benchmark::Counter(
            segments * static_cast<double>(state.iterations()) / 1e6 / static_cast<double>(workers),
            benchmark::Counter::kIsRate);
        state.counters["workers"] = static_cast<double>(workers);
    }
    BENCHMARK(BM_MeshPathSegments)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
