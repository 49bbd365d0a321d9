// Placed images of page layers, the request every exported image makes:
// 100 flat layers of 256 x 256 (a material-filled rectangle each, stacked
// on a page of that size) drawn one by one and read back, at scales 1 and 2, cropped to the document and not.
// Reported per layer (the counter perLayer, seconds).
//
// - Layers/<scale>/<crop>: placedImageForPageLayersAt of the 100 layers,
//   beside ReadBack/<scale>: the read-back alone of 100 surfaces of the same
//   size drawn beforehand, the least any placed image costs. The ratio of the
//   two is the cost of drawing through the render plans.
// - Includes/<cached>: 20 image includes of 1024 x 1024 PNG files; the first
//   load (the files read, decoded and uploaded again after a reload of the
//   included resources) and cached (the records kept); loaded in the frame
//   that needs them (a headless canvas) or in the background (a live one:
//   the files are decoded side by side and the query waits for them).
//
// - LargePage: 100 layers of 256 x 256 on a page of 2560 x 2560, cropped:
//   the peak memory of the query beside the bytes of its answer.
//
// No other implementation of this controller exists to run beside it.

#include "bench/common/ControllerWiring.hpp"

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/graphics/document/controller/AttachmentAllocator.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace TarvoCore;
namespace Document = Graphics::Document;
namespace Attachments = Document::Attachments;
namespace Renderer = Graphics::Renderer;
namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;
namespace Locator = Foundation::Locator;
using Backend = Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Node = Controller::Node;

constexpr int layerCount = 100;
constexpr int includeCount = 20;

[[nodiscard]] Data::PageLayer placed(Data::PageLayerContentVariant content, double size, double x, double y) {
    Data::PageLayer layer;
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

struct Canvas : TarvoBench::ControllerWiring<Backend> {
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Placed Images", 16});
    Controller controller;
    Locator::IndexPathList paths;

    Canvas() {
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        wire(controller);
        std::weak_ptr<Renderer::Context<Backend>> weakContext = context;
        std::weak_ptr<Graphics::Solver::SolverController> weakSolvers = solvers;
        controller.pageTree.attachmentAllocator = [this, weakContext, weakSolvers](
                                                      const Node& node, const Attachments::AttachmentOptions& options)
            -> std::unique_ptr<Attachments::Attachment<Backend>> {
            if (const auto* image = node.template contentAs<Data::PageImageInclude>()) {
                Document::Detail::IncludeImage<Backend> shown = Document::Detail::includeImageFor(controller, image->path);
                return std::make_unique<Attachments::AttachmentImageInclude<Backend>>(
                    image->path, std::move(shown.texture), shown.loading);
            }
            const auto* group = node.template contentAs<Data::PageVectorGroup>();
            if (group == nullptr || controller.document.materialList.empty()) {
                return nullptr;
            }
            return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
                weakContext, weakSolvers, *controller.document.materialList[0],
                Attachments::AttachmentMaterial<Backend>::ImageTexture{}, const_cast<Node&>(node), options.shown);
        };
    }

    void query(const Document::ImageForPageLayersOptions& options) {
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        auto done = std::make_shared<std::promise<std::size_t>>();
        auto answered = done->get_future();
        controller.placedImageForPageLayersAt(
            paths, options,
            [done](const auto&, std::vector<Container::StorageVariant>&& images, auto&&) { done->set_value(images.size()); },
            dispatcher);
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        controller.restoreLayerQueries();
        benchmark::DoNotOptimize(answered.get());
    }
};

// 100 layers of 256 x 256 stacked on a page of that size (a crop to the
// document then keeps every image at the layer's size).
void setLayers(Canvas& canvas) {
    Data::Document document;
    document.size = {256.0, 256.0};
    Data::MaterialColorGenerator colour;
    colour.color = Data::makeColor(0.2, 0.4, 0.8, 1.0);
    document.materialList.append().layerList.append().content = colour;
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < layerCount; ++i) {
        Data::PageLayer& group = page.layerList.append(placed(Data::PageVectorGroup{}, 1.0, 0.0, 0.0));
        group.layerList.append(placed(Data::PageRectangleShape{}, 256.0, 0.0, 0.0));
        canvas.paths.push_back({0, static_cast<std::size_t>(i)});
    }
    canvas.controller.setDocument(std::move(document));
    canvas.controller.showPages({{0}});
}

void perLayer(benchmark::State& state, int layers) {
    state.counters["perLayer"] =
        benchmark::Counter(layers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Layers(benchmark::State& state) {
    Canvas canvas;
    setLayers(canvas);
    const Document::ImageForPageLayersOptions options{.scale = static_cast<double>(state.range(0)),
                                                      .cropToDocument = state.range(1) != 0};
    for (auto _ : state) {
        canvas.query(options);
    }
    perLayer(state, layerCount);
}
BENCHMARK(Layers)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"scale", "crop"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's resident or peak resident bytes ("VmRSS" or "VmHWM").
[[nodiscard]] double residentBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
        }
    }
    return 0.0;
}

// 100 layers of 256 x 256 in a grid on a page of 2560 x 2560, cropped to the
// document at scale 1 with 8-bit images, as an export of every layer of a
// large page asks. Each answer is an image of the whole page, so the answer
// itself holds 100 x 2560 x 2560 x 4 bytes: the counter peakPerAnswer is the
// peak growth of resident memory during the query over those bytes, the
// least any implementation holds (the peer figure, 1).
void LargePage(benchmark::State& state) {
    constexpr double edge = 2560.0;
    Canvas canvas;
    Data::Document document;
    document.size = {edge, edge};
    Data::MaterialColorGenerator colour;
    colour.color = Data::makeColor(0.2, 0.4, 0.8, 1.0);
    document.materialList.append().layerList.append().content = colour;
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < layerCount; ++i) {
        Data::PageLayer& group = page.layerList.append(placed(Data::PageVectorGroup{}, 1.0, 0.0, 0.0));
        group.layerList.append(placed(Data::PageRectangleShape{}, 256.0, 256.0 * (i % 10), 256.0 * (i / 10)));
        canvas.paths.push_back({0, static_cast<std::size_t>(i)});
    }
    canvas.controller.setDocument(std::move(document));
    canvas.controller.showPages({{0}});
    const Document::ImageForPageLayersOptions options{
        .scale = 1.0, .cropToDocument = true, .colorType = Enum::ColorType::UInt8};
    double peak = 0.0;
    for (auto _ : state) {
        const double before = residentBytes("VmRSS");
        // Resets the peak resident size to the current one.
        std::ofstream("/proc/self/clear_refs") << "5";
        canvas.query(options);
        peak = std::max(peak, residentBytes("VmHWM") - before);
    }
    const double answer = layerCount * edge * edge * 4.0;
    state.counters["peakBytes"] = peak;
    state.counters["answerBytes"] = answer;
    state.counters["peakPerAnswer"] = peak / answer;
    perLayer(state, layerCount);
}
BENCHMARK(LargePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void ReadBack(benchmark::State& state) {
    Canvas canvas;
    const int edge = 256 * static_cast<int>(state.range(0));
    Foundation::GPU::Common::TextureDescriptor d;
    d.label = "Layer";
    d.textureType = Foundation::GPU::Common::TextureType::TwoDimensional;
    d.pixelFormat = canvas.context->pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer);
    d.size = {edge, edge, 1};
    d.usage = {Foundation::GPU::Common::TextureUsage::ShaderRead, Foundation::GPU::Common::TextureUsage::RenderTarget};
    std::vector<Document::LayerSurface<Backend>> surfaces;
    alignas(std::max_align_t) static std::byte node[64]{};
    for (int i = 0; i < layerCount; ++i) {
        surfaces.push_back({reinterpret_cast<const Node*>(node), canvas.context->device.makeTexture(d), {0, 0}, 1.0});
    }
    for (auto _ : state) {
        Renderer::Dispatcher<Backend> dispatcher(canvas.queue.makeCommandBuffer());
        auto textures = Document::Detail::imageForSurfaces(*canvas.context, surfaces, {}, dispatcher);
        auto done = std::make_shared<std::promise<std::size_t>>();
        auto answered = done->get_future();
        Document::Detail::imageCompletion(
            *canvas.context, std::move(textures), {},
            [done](const auto&, std::vector<Container::StorageVariant>&& images) { done->set_value(images.size()); },
            dispatcher);
        dispatcher.commit();
        benchmark::DoNotOptimize(answered.get());
    }
    perLayer(state, layerCount);
}
BENCHMARK(ReadBack)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond)->UseRealTime();

void Includes(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvo-placed-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Container::StorageVariant image =
        Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {1024, 1024, 1});
    auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image);
    for (std::size_t i = 0; i < rgba.data.size(); ++i) {
        rgba.data[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 10), 90, 255};
    }
    Canvas canvas;
    Data::Document document;
    document.size = {1280.0, 1024.0};
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < includeCount; ++i) {
        const std::string name = "image" + std::to_string(i) + ".png";
        {
            Foundation::FileFormat::PNG::Encoder::EncoderOptions options;
            options.colorimetry.enable = false;
            std::filebuf file;
            file.open(folder / name, std::ios::out | std::ios::binary | std::ios::trunc);
            rgba.data[0] = {static_cast<std::uint8_t>(i), 0, 0, 255};   // 20 different files
            Foundation::FileFormat::PNG::Encoder::Detail::ProcessImage(image, options, file);
        }
        page.layerList.append(placed(Data::PageImageInclude{.path = Locator::URIFromEscapedString(name)}, 256.0,
                                     256.0 * (i % 5), 256.0 * (i / 5)));
        canvas.paths.push_back({0, static_cast<std::size_t>(i)});
    }
    canvas.controller.documentURI = Locator::URIFromFileSystemPath((folder / "host.tarvo").string());
    canvas.controller.setDocument(std::move(document));
    canvas.controller.showPages({{0}});
    const bool cached = state.range(0) != 0;
    canvas.controller.asyncIncludeImageLoads = state.range(1) != 0;
    for (auto _ : state) {
        if (!cached) {
            canvas.controller.reloadIncludedResources();
        }
        canvas.query({.scale = 1.0});
    }
    perLayer(state, includeCount);
    std::filesystem::remove_all(folder);
}
BENCHMARK(Includes)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"cached", "background"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
