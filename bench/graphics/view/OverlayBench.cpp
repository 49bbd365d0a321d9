// The guide and handle overlays of the live canvas:
//   - GuideArguments/N: the guide records of one frame for a page of N line
//     guides and N / 10 grid guides, plus ten included grids clipped to the
//     planes of their includes (2001 + 2001 lines each, under the cap of
//     4096), in guides per second; linear in N;
//   - HandleSprites: pass 5 with 10,000 handle sprites (the "snap" image,
//     12 x 12 pixels) through the "Canvas Selection" pipeline into a slice
//     of the monochrome HUD, until the GPU has run it, beside the peer
//     ComposeQuads: the same 10,000 textured 12 x 12 quads through the
//     renderer's compose path (the fixed above-over pipeline, one compose
//     draw a quad) into a colour layer. The ratio ours / peer should stay at
//     or below 1.5.
//
//   bin/tarvo_view_bench --benchmark_filter='GuideArguments|HandleSprites|ComposeQuads'

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCore/graphics/canvas/CanvasController.hpp"
#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Common = TarvoCore::Foundation::GPU::Common;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Graphics::Document::GuideHalfPlane;
using TarvoCore::Graphics::Document::IncludedGuide;

[[nodiscard]] TarvoCore::Data::Document guideDocument(int lines) {
    std::string layers;
    for (int i = 0; i < lines + lines / 10; ++i) {
        const bool grid = i >= lines;
        layers += "<layer id=\"C" + std::to_string(100 + i) + "\"><name>G</name><transform><translate><x>0</x><y>" +
                  std::to_string(i % 1000) + "</y></translate></transform><content xsi:type=\"Data." +
                  (grid ? "PageGridGuide" : "PageLineGuide") + "\"/></layer>";
    }
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>1000 1000</size><pageList>
    <page id="C1"><name>Page</name><layerList>)" + layers + R"(</layerList></page>
  </pageList></document>
</tarvo>
)";
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(
        std::as_bytes(std::span(text.data(), text.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    explicit Scene(int lines) {
        controller.setViewSize({{1024.0, 1024.0}});
        controller.setDocument(guideDocument(lines));
        controller.showPages({{0}});
        controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
        controller.messages->navigationChanged(Canvas::Events::Vector3{{0.0, 0.0, 0.0}},
                                               Canvas::Events::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
    }
};

// Ten grids of 10-unit cells, each clipped to 2000 x 2000 cells.
[[nodiscard]] std::vector<IncludedGuide> clippedGrids() {
    std::vector<IncludedGuide> grids(10);
    for (std::size_t i = 0; i < grids.size(); ++i) {
        IncludedGuide& grid = grids[i];
        grid.kind = 2;
        grid.matrix(0, 0) = 10.0;
        grid.matrix(1, 1) = 10.0;
        grid.matrix(3, 0) = double(i);
        grid.color = TarvoCore::Data::makeColor(0, 0, 1, 1);
        grid.halfPlanes = {GuideHalfPlane{{0, 0}, {1, 0}}, GuideHalfPlane{{20000, 0}, {-1, 0}},
                           GuideHalfPlane{{0, 0}, {0, 1}}, GuideHalfPlane{{0, 20000}, {0, -1}}};
    }
    return grids;
}

void BM_GuideArguments(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    Scene scene(lines);
    const std::vector<IncludedGuide> included = clippedGrids();
    std::size_t records = 0;
    for (auto _ : state) {
        Detail::GuideArguments guides = Detail::makeGuideArguments(
            *scene.controller.view, *scene.controller.document, *scene.controller.solver, {});
        for (const IncludedGuide& grid : included) {
            Detail::addIncludedGuide(*scene.controller.view, grid, guides);
        }
        const auto grids = Detail::makeGridRecords(*scene.controller.view, *scene.controller.document,
                                                   *scene.controller.solver);
        records = guides.lines.size() + guides.segments.size() + guides.quads.size() + grids.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["guides"] =
        benchmark::Counter(double(lines + lines / 10), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(lines);
}
BENCHMARK(BM_GuideArguments)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

constexpr std::size_t spriteCount = 10000;

// Where the sprites sit: a 100 x 100 lattice over the view.
[[nodiscard]] View::Vector2 spritePlace(std::size_t i) {
    return View::Vector2{{8.0 + 10.0 * double(i % 100), 8.0 + 10.0 * double(i / 100)}};
}

void BM_HandleSprites(benchmark::State& state) {
    Scene scene(0);
    const auto& view = *scene.controller.view;
    const auto& image = scene.controller.context->assets.images.snap;
    std::vector<Detail::SelectionArguments<Backend>> sprites;
    for (std::size_t i = 0; i < spriteCount; ++i) {
        sprites.push_back(Detail::makeCentredSprite(view, spritePlace(i), image, 1.0));
    }
    auto descriptor = scene.controller.view->monochromeHudPassDescriptor;
    descriptor.colorAttachments.at(0).slice = 1;
    const auto& pipeline = scene.controller.context->pipelines.canvasSelection;
    const Detail::MatrixFloats projection = Detail::matrixFloats(view.projectionMatrix);
    for (auto _ : state) {
        const auto buffer = scene.controller.queue.makeCommandBuffer({"Handle Sprites", true, 0});
        const auto encoder = buffer.makeRenderCommandEncoder(descriptor);
        Detail::encodeSelectionArguments<Backend>(encoder, pipeline, view.canvasQuadVertices.buffer,
                                                  view.canvasQuadVertices.elementCount(), projection, sprites);
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
    }
    state.counters["sprites"] = benchmark::Counter(double(spriteCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HandleSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeQuads(benchmark::State& state) {
    Scene scene(0);
    const auto& context = *scene.controller.context;
    Common::TextureDescriptor d;
    d.textureType = Common::TextureType::TwoDimensional;
    d.arrayLength = 1;
    d.mipmapLevelCount = 1;
    d.sampleCount = 1;
    d.size = {1024, 1024, 1};
    d.pixelFormat = context.pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer);
    d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::RenderTarget};
    const Backend::Texture source = scene.device.makeTexture(d);
    const Backend::Texture target = scene.device.makeTexture(d);
    std::vector<Renderer::ComposeDraw<Backend>> draws(spriteCount);
    for (std::size_t i = 0; i < spriteCount; ++i) {
        const View::Vector2 p = spritePlace(i);
        draws[i].kind = 0;
        draws[i].rect = {{static_cast<std::int32_t>(p[0]) - 6, static_cast<std::int32_t>(p[1]) - 6}, {12, 12}};
        draws[i].sourceTexture = source;
        draws[i].alpha = 3;
    }
    for (auto _ : state) {
        const auto buffer = scene.controller.queue.makeCommandBuffer({"Compose Quads", true, 0});
        const auto encoder =
            buffer.makeRenderCommandEncoder(Renderer::makeComposeRenderPassDescriptor<Backend>(target, false));
        Renderer::encodeComposeDraws<Backend>(context, encoder, draws);
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
    }
    state.counters["sprites"] = benchmark::Counter(double(spriteCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComposeQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
