// Drawing a 2048 x 2048 page through render plans beside resvg-js and
// rsvg-convert drawing the same scene from an equivalent SVG.
//
// The scene (made here, written to the output folder as "scene.tarvo" and
// "scene.svg"): a page-wide horizontal gradient; 320 rectangles, ellipses
// and even-odd five-pointed star paths, half of them filled with
// half-transparent colours and half with horizontal two-colour gradients
// mixed in linear light (in the SVG as 17 stops so mixed); and 24 lines of
// 12-pixel text in Liberation Sans. Strokes are not in it.
//
// - Ours/workers: plan, execute and read back to RGBA UInt8 sRGB on 1, 4
//   and 16 backend workers.
// - OursPNG: the same on all workers plus our PNG encode.
// - Resvg, ResvgPNG: resvg-js rendering the SVG (and encoding its PNG),
//   timed by Node itself (bench/render/resvg-peer.js), as medians.
// - RsvgConvert: rsvg-convert writing a PNG file, the whole process timed.
// Each row reports its ratio to resvg-js; `difference` is the mean absolute
// difference of our 8-bit channels to resvg-js's image, a sanity figure
// (resvg-js composes half-transparent fills in encoded sRGB, we in linear
// light), and `same_as_1` is 1 when the bytes equal those of one worker.
//
// bench/render/run.sh installs the peers when missing and runs this program;
// without them the peer rows report an error and ours still run. The
// environment names the peers: TARVO_RESVG_NODE_PATH (a node_modules folder
// holding @resvg/resvg-js) and TARVO_RENDER_OUTPUT (the folder for the scene
// and the images; the system's temporary folder when unset).

#include "graphics/document/plan/PageDrawing.hpp"

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
namespace fs = std::filesystem;
namespace Plan = Graphics::Document::Plan;
namespace Renderer = Graphics::Renderer;
namespace Drawing = Tests::Plan::Drawing;
using Drawing::Backend;
using Drawing::Bytes;
using Drawing::Node;

constexpr int side = 2048;
constexpr int itemCount = 320;
constexpr int textCount = 24;
constexpr char const* textLine = "Tarvo draws 2048 pixels";

// A five-pointed star of one subpath through every second corner, in the
// unit square: even-odd leaves its pentagon open.
[[nodiscard]] std::vector<std::array<double, 2>> starCorners() {
    std::vector<std::array<double, 2>> corners;
    for (int k = 0; k < 5; ++k) {
        double const angle = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        corners.push_back({0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle)});
    }
    return corners;
}

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

enum class Kind { Rectangle, Ellipse, Star, Text };

struct Item {
    Kind kind = Kind::Rectangle;
    double x = 0, y = 0, width = 0, height = 0;
    bool gradient = false;
    Colour first{};
    Colour second{};
};

[[nodiscard]] std::vector<Item> sceneItems() {
    std::mt19937 random(2048);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Item> items;
    // The background: the whole page, dark blue to dark red.
    items.push_back(Item{Kind::Rectangle, 0, 0, side, side, true, {0.05, 0.1, 0.3, 1}, {0.3, 0.05, 0.1, 1}});
    for (int i = 0; i < itemCount; ++i) {
        Item item;
        item.kind = i % 8 == 7 ? Kind::Star : i % 2 == 1 ? Kind::Ellipse : Kind::Rectangle;
        item.width = std::round(40 + unit(random) * 400);
        item.height = std::round(40 + unit(random) * 400);
        item.x = std::round(unit(random) * (side - item.width));
        item.y = std::round(unit(random) * (side - item.height));
        item.gradient = i % 4 >= 2;
        item.first = {unit(random), unit(random), unit(random), item.gradient ? 1.0 : 0.5};
        item.second = {unit(random), unit(random), unit(random), 1.0};
        items.push_back(item);
    }
    // Lines of text on top, opaque white.
    for (int i = 0; i < textCount; ++i) {
        items.insert(items.begin() + 1 + i * (itemCount / textCount),
                     Item{Kind::Text, 32.0 + 64.0 * (i % 4) * 7, 40.0 + 80.0 * i, 400, 20, false, {1, 1, 1, 1}, {}});
    }
    return items;
}

[[nodiscard]] Data::ExpressionVariant value(double v) { return Data::makeExpression(v); }

// The scene as a document: the first item of the list is the topmost, so
// the items go in reverse.
[[nodiscard]] Data::Document sceneDocument(std::vector<Item> const& items) {
    Data::Document document;
    document.size = {static_cast<double>(side), static_cast<double>(side)};
    Data::Page& page = document.pageList.append();
    page.name = "Scene";
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Item const& item = *it;
        Data::Material& material = document.materialList.append();
        if (item.gradient) {
            Data::MaterialGradientGenerator gradient;
            gradient.topology = Enum::GeometryTopology::Axial;
            gradient.interpolation = Enum::ColorInterpolation::Linear;
            for (auto const& [x, c] : {std::pair{0.0, item.first}, std::pair{1.0, item.second}}) {
                Data::GeometryVertex& vertex = gradient.vertexList.append();
                vertex.position = Data::makeExpressionVector(x, 0.5, 0);
                vertex.color = Data::makeColor(c.r, c.g, c.b, c.a);
            }
            material.layerList.append().content = gradient;
        } else {
            Data::MaterialColorGenerator colour;
            colour.color = Data::makeColor(item.first.r, item.first.g, item.first.b, item.first.a);
            material.layerList.append().content = colour;
        }
        Data::PageVectorGroup group;
        group.materialKey = material.key;
        Data::PageLayer& layer = page.layerList.append();
        layer.content = group;
        Data::PageLayer& shape = layer.layerList.append();
        switch (item.kind) {
        case Kind::Rectangle:
            shape.content = Data::PageRectangleShape{};
            break;
        case Kind::Ellipse:
            shape.content = Data::PageSuperellipseShape{};
            break;
        case Kind::Star: {
            Data::PagePathShape path;
            std::string text;
            for (auto const& [x, y] : starCorners()) {
                text += (text.empty() ? "M " : " L ") + std::to_string(x) + " " + std::to_string(y);
            }
            path.path.unserialise(text + " Z");
            shape.content = std::move(path);
            break;
        }
        case Kind::Text: {
            Data::PageTextShape words;
            words.mediaType = Enum::MediaType::UTF8;
            words.text = Data::CDATA(textLine);
            shape.content = std::move(words);
            break;
        }
        }
        shape.transform.scale.x = value(item.width);
        shape.transform.scale.y = value(item.height);
        shape.transform.translate.x = value(item.x);
        shape.transform.translate.y = value(item.y);
    }
    return document;
}

[[nodiscard]] std::string svgColour(Colour const& c) {
    auto const byte = [](double v) { return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255))); };
    return "rgb(" + byte(c.r) + "," + byte(c.g) + "," + byte(c.b) + ")";
}

[[nodiscard]] std::string sceneSVG(std::vector<Item> const& items) {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side
        << "\" viewBox=\"0 0 " << side << ' ' << side << "\">\n<defs>\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].gradient) {
            continue;
        }
        // Stops every 1/16 of the way, mixed in linear light as ours are.
        out << "<linearGradient id=\"g" << i << "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">";
        for (int k = 0; k <= 16; ++k) {
            double const t = k / 16.0;
            auto const mix = [t](double a, double b) {
                auto const decode = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                double const linear = (1.0 - t) * decode(a) + t * decode(b);
                return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
            };
            Colour const& a = items[i].first;
            Colour const& b = items[i].second;
            out << "<stop offset=\"" << t << "\" stop-color=\"" << svgColour({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 1.0})
                << "\"/>";
        }
        out << "</linearGradient>\n";
    }
    out << "</defs>\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item const& item = items[i];
        std::string const fill = item.gradient ? "url(#g" + std::to_string(i) + ")" : svgColour(item.first);
        std::string const opacity = item.gradient ? "" : " fill-opacity=\"" + std::to_string(item.first.a) + "\"";
        switch (item.kind) {
        case Kind::Ellipse:
            out << "<ellipse cx=\"" << item.x + item.width / 2 << "\" cy=\"" << item.y + item.height / 2 << "\" rx=\""
                << item.width / 2 << "\" ry=\"" << item.height / 2 << "\" fill=\"" << fill << '"' << opacity << "/>\n";
            break;
        case Kind::Rectangle:
            out << "<rect x=\"" << item.x << "\" y=\"" << item.y << "\" width=\"" << item.width << "\" height=\""
                << item.height << "\" fill=\"" << fill << '"' << opacity << "/>\n";
            break;
        case Kind::Star: {
            out << "<path fill-rule=\"evenodd\" d=\"";
            char command = 'M';
            for (auto const& [x, y] : starCorners()) {
                out << command << ' ' << item.x + x * item.width << ' ' << item.y + y * item.height << ' ';
                command = 'L';
            }
            out << "Z\" fill=\"" << fill << '"' << opacity << "/>\n";
            break;
        }
        case Kind::Text:
            // 12 pixels of Liberation Sans, the first baseline at its ascent.
            out << "<text x=\"" << item.x << "\" y=\"" << item.y + 12 * 0.905
                << "\" font-family=\"Liberation Sans\" font-size=\"12\" fill=\"" << fill << "\">" << textLine
                << "</text>\n";
            break;
        }
    }
    out << "</svg>\n";
    return out.str();
}

[[nodiscard]] fs::path outputFolder() {
    char const* folder = std::getenv("TARVO_RENDER_OUTPUT");
    fs::path path = folder && *folder ? fs::path(folder) : fs::temp_directory_path() / "tarvo-render-bench";
    fs::create_directories(path);
    return path;
}

// The page drawn by us: the document, its nodes and the caches of a canvas.
class Scene {
public:
    Scene() {
        items = sceneItems();
        document = sceneDocument(items);
        fs::path const folder = outputFolder();
        std::ofstream(folder / "scene.svg") << sceneSVG(items);
        Action::File::Tarvo::Serialiser::Save(std::cref(document), Data::SerialiserOptions{},
                                              Foundation::Locator::URIFromFileSystemPath((folder / "scene.tarvo").string()));
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        for (auto const& material : document.materialList) {
            materials.push_back(*material);
        }
        root = std::make_unique<Node>(*context, *solvers, Drawing::attachmentsOf(context, solvers, materials, image),
                                      *document.pageList[0], true, Foundation::Math::double4x4::identity());
    }

    // One frame: plan, execute and read back.
    [[nodiscard]] Bytes render() {
        Plan::RenderPlanOptions options;
        options.flattenLayers = true;
        Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(*context, *root, options, store);
        Renderer::Dispatcher<Backend> jobs(context->device.makeCommandQueue({"Render", 16}).makeCommandBuffer());
        Graphics::Document::LayerSurface<Backend> surface{root.get(), {}, {}, 1.0};
        if (plan.root != Plan::none) {
            Plan::executeRenderPlan(*context, *solvers, plan, options, jobs, transients, rasters);
            surface.texture = plan.surfaces[plan.root].texture;
            surface.origin = plan.surfaces[plan.root].origin;
        }
        std::vector<Foundation::Image::Container::StorageVariant> images =
            Drawing::readBack(*context, {surface}, side, side, jobs);
        transients.endFrame();
        if (images.size() != 1 || !std::holds_alternative<Bytes>(images[0])) {
            return Bytes{};
        }
        return std::get<Bytes>(std::move(images[0]));
    }

    std::vector<Item> items{};

private:
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    std::shared_ptr<Graphics::Solver::SolverController> solvers = std::make_shared<Graphics::Solver::SolverController>();
    Data::Document document{};
    std::list<Data::Material> materials{};
    Backend::Texture image{};
    Plan::SurfaceStore<Backend> store{};
    Renderer::TransientAllocator<Backend> transients{true};
    Plan::RasterCache<Backend> rasters{};
    std::unique_ptr<Node> root{};
};

[[nodiscard]] Scene& scene() {
    static Scene made;
    return made;
}

[[nodiscard]] std::string pngOf(Bytes const& image) {
    namespace PNG = Foundation::FileFormat::PNG;
    PNG::Encoder::EncoderOptions options;
    options.colorimetry.sourceProfile = Foundation::Colorimetry::Profile::sRGB();
    options.colorimetry.targetProfile = Foundation::Colorimetry::Profile::sRGB();
    std::stringbuf out;
    PNG::Encoder::Detail::ProcessImage(Foundation::Image::Container::StorageVariant(image), options, out);
    return out.str();
}

[[nodiscard]] std::string runCommand(std::string const& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t const read = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, read);
        }
        pclose(pipe);
    }
    return output;
}

[[nodiscard]] double numberAfter(std::string const& text, std::string const& key) {
    std::size_t const at = text.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + key.size() + 3);
}

// resvg-js drawing scene.svg: median milliseconds of render and of render
// plus PNG, and its pixels written beside (RGBA, row after row).
struct PeerResult {
    double renderMs = 0;
    double pngMs = 0;
    std::string error{};
};

[[nodiscard]] PeerResult const& resvg() {
    static PeerResult const result = [] {
        PeerResult r;
        char const* modules = std::getenv("TARVO_RESVG_NODE_PATH");
        if (!modules || !*modules) {
            r.error = "TARVO_RESVG_NODE_PATH is not set (bench/render/run.sh installs resvg-js)";
            return r;
        }
        static_cast<void>(scene());
        fs::path source = fs::path(__FILE__).parent_path();
        if (source.is_relative()) {
            source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
        }
        fs::path const folder = outputFolder();
        std::string const output = runCommand("NODE_PATH='" + std::string(modules) + "' node '" +
                                              (source / "resvg-peer.js").string() + "' '" +
                                              (folder / "scene.svg").string() + "' '" +
                                              (folder / "resvg.rgba").string() + "' 9 2>&1");
        r.renderMs = numberAfter(output, "renderMs");
        r.pngMs = numberAfter(output, "pngMs");
        if (r.renderMs <= 0) {
            r.error = "resvg-js did not run: " + output.substr(0, 200);
        }
        return r;
    }();
    return result;
}

// The mean absolute difference of two RGBA byte images of the page.
[[nodiscard]] double differenceToResvg(Bytes const& ours) {
    std::ifstream in(outputFolder() / "resvg.rgba", std::ios::binary);
    std::vector<unsigned char> const theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (theirs.size() != ours.data.size() * 4 || theirs.empty()) {
        return -1.0;
    }
    double sum = 0;
    for (std::size_t i = 0; i < ours.data.size(); ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            sum += std::abs(static_cast<int>(ours.data[i][c]) - static_cast<int>(theirs[4 * i + c]));
        }
    }
    return sum / static_cast<double>(theirs.size());
}

void reportPeer(benchmark::State& state, double ms) {
    PeerResult const& peer = resvg();
    if (peer.error.empty() && peer.renderMs > 0) {
        state.counters["resvg_ms"] = peer.renderMs;
        state.counters["vs_resvg"] = ms / peer.renderMs;
    }
}

template <typename Step>
double millisecondsPer(benchmark::State& state, Step&& step) {
    std::vector<double> times;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2];
}

void BM_Ours(benchmark::State& state) {
    Foundation::GPU::Software::setWorkerCount(static_cast<std::size_t>(state.range(0)));
    Bytes image;
    double const ms = millisecondsPer(state, [&] { image = scene().render(); });
    Foundation::GPU::Software::setWorkerCount(0);
    state.counters["median_ms"] = ms;
    // Every worker count reads back the bytes of one worker.
    static Bytes const single = [] {
        Foundation::GPU::Software::setWorkerCount(1);
        Bytes image = scene().render();
        Foundation::GPU::Software::setWorkerCount(0);
        return image;
    }();
    bool same = image.data.size() == single.data.size();
    for (std::size_t i = 0; same && i < image.data.size(); ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            same = same && image.data[i][c] == single.data[i][c];
        }
    }
    state.counters["same_as_1"] = same ? 1 : 0;
    reportPeer(state, ms);
    if (resvg().error.empty()) {
        state.counters["difference"] = differenceToResvg(image);
    }
    std::ofstream(outputFolder() / "ours.png", std::ios::binary) << pngOf(image);
}
BENCHMARK(BM_Ours)->ArgName("workers")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OursPNG(benchmark::State& state) {
    double const ms = millisecondsPer(state, [&] { benchmark::DoNotOptimize(pngOf(scene().render())); });
    state.counters["median_ms"] = ms;
    PeerResult const& peer = resvg();
    if (peer.error.empty() && peer.pngMs > 0) {
        state.counters["resvg_png_ms"] = peer.pngMs;
        state.counters["vs_resvg"] = ms / peer.pngMs;
    }
}
BENCHMARK(BM_OursPNG)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Resvg(benchmark::State& state) {
    PeerResult const& peer = resvg();
    if (!peer.error.empty()) {
        state.SkipWithError(peer.error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(peer.renderMs / 1000.0);
    }
    state.counters["png_ms"] = peer.pngMs;
}
BENCHMARK(BM_Resvg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RsvgConvert(benchmark::State& state) {
    static_cast<void>(scene());
    fs::path const folder = outputFolder();
    if (runCommand("command -v rsvg-convert").empty()) {
        state.SkipWithError("rsvg-convert is not installed (bench/render/run.sh installs librsvg2-bin)");
        for (auto _ : state) {
        }
        return;
    }
    std::string const command = "rsvg-convert -o '" + (folder / "rsvg.png").string() + "' '" +
                                (folder / "scene.svg").string() + "' 2>&1";
    double const ms = millisecondsPer(state, [&] { benchmark::DoNotOptimize(runCommand(command)); });
    state.counters["median_ms"] = ms;
    reportPeer(state, ms);
}
BENCHMARK(BM_RsvgConvert)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
