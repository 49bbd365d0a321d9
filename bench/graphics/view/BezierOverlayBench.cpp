// The path overlay of the edit tool: the curves, control segments and
// sprites of 100 edited paths of 1,000 points each (a subpath of 333
// cubics a path, every control shown), built and encoded into the colour
// HUD pass as a HUD frame does, without running the GPU:
//   - BezierHudFirstFrame: the first frame, every subpath uploaded;
//   - BezierHudAfterDrag: the peer run beside it, a frame after one
//     control point of one path moved, so only that subpath is uploaded
//     again. Its time over the first frame's is the figure to watch (the
//     counter "uploaded" gives the bytes each frame copies to the GPU).
//
//   bin/tarvo_view_bench --benchmark_filter='BezierHud'

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

constexpr std::size_t pathCount = 100;
constexpr std::size_t cubicsPerPath = 333; // 1 + 3 × 333 = 1,000 points

// A wave of cubics across the view, one path a row.
[[nodiscard]] Data::GeometryPath wavePath(std::size_t row) {
    Data::GeometrySubpath subpath;
    const double y = 5.0 + 10.0 * double(row);
    const std::vector<Data::GeometryPoint> start{{{0.0, y}}};
    subpath.beginElement('M', start);
    for (std::size_t i = 0; i < cubicsPerPath; ++i) {
        const double x = 3.0 * double(i);
        const std::vector<Data::GeometryPoint> cubic{{{x + 1.0, y + 3.0}}, {{x + 2.0, y - 3.0}}, {{x + 3.0, y}}};
        subpath.appendElement('C', cubic);
    }
    for (Data::GeometryVertexAttribute& attribute : subpath.attributes) {
        attribute.flags |= Data::GeometryVertexAttribute::visible;
    }
    return Data::GeometryPath(subpath);
}

struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
    std::vector<Data::GeometryPath> paths;
    std::vector<std::reference_wrapper<const Data::GeometryPath>> list;

    Scene() {
        controller.setViewSize({{1024.0, 1024.0}});
        controller.messages->navigationChanged(Canvas::Events::Vector3{{0.0, 0.0, 0.0}},
                                               Canvas::Events::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        for (std::size_t i = 0; i < pathCount; ++i) {
            paths.push_back(wavePath(i));
        }
        list.assign(paths.begin(), paths.end());
    }

    // One HUD frame's path overlay into a pass of its own, left unrun.
    void frame() {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Bezier HUD", false, 0}));
        auto inserter = dispatcher.postprocess.renderJobInserter(controller.view->colorHudPassDescriptor);
        View::drawBezierPaths(*controller.view, list, inserter);
        benchmark::DoNotOptimize(dispatcher.postprocess.jobs.size());
    }

    [[nodiscard]] static double bytesOf(const Data::GeometrySubpath& s) {
        return double(s.vertices.size() * sizeof(Data::GeometryPoint) + s.segments.size() * sizeof(Data::GeometrySegment) +
                      s.commands.size());
    }
};

void BM_BezierHudFirstFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.controller.view->pathBufferCache.clear();
        scene.frame();
    }
    double bytes = 0.0;
    for (const auto& path : scene.paths) {
        bytes += Scene::bytesOf(path.subpaths[0]);
    }
    state.counters["uploaded"] = bytes;
    state.counters["points"] =
        benchmark::Counter(double(pathCount * (1 + 3 * cubicsPerPath)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BezierHudFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BezierHudAfterDrag(benchmark::State& state) {
    Scene scene;
    scene.frame();
    Data::GeometryPoint& control = scene.paths[pathCount / 2].subpaths[0].vertices[500];
    double step = 0.5;
    for (auto _ : state) {
        // A new place each frame, so the dragged subpath's key changes.
        control[0] += step;
        step = -step;
        scene.frame();
    }
    state.counters["uploaded"] = Scene::bytesOf(scene.paths[pathCount / 2].subpaths[0]);
    state.counters["points"] =
        benchmark::Counter(double(pathCount * (1 + 3 * cubicsPerPath)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BezierHudAfterDrag)->Unit(benchmark::kMillisecond);

// The curve step alone (keys, cache, uploads), first and after the drag.
void BM_BezierCurvesFirstFrame(benchmark::State& state) {
    Scene scene;
    const TarvoCore::Shader::Float4 color{0.0f, 0.0f, 1.0f, 1.0f};
    for (auto _ : state) {
        scene.controller.view->pathBufferCache.clear();
        auto arguments = View::Detail::makeBezierPathArguments(*scene.controller.view, scene.list, scene.device, color);
        benchmark::DoNotOptimize(arguments.data());
    }
}
BENCHMARK(BM_BezierCurvesFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BezierCurvesAfterDrag(benchmark::State& state) {
    Scene scene;
    const TarvoCore::Shader::Float4 color{0.0f, 0.0f, 1.0f, 1.0f};
    auto first = View::Detail::makeBezierPathArguments(*scene.controller.view, scene.list, scene.device, color);
    Data::GeometryPoint& control = scene.paths[pathCount / 2].subpaths[0].vertices[500];
    double step = 0.5;
    for (auto _ : state) {
        control[0] += step;
        step = -step;
        auto arguments = View::Detail::makeBezierPathArguments(*scene.controller.view, scene.list, scene.device, color);
        benchmark::DoNotOptimize(arguments.data());
    }
}
BENCHMARK(BM_BezierCurvesAfterDrag)->Unit(benchmark::kMillisecond);

} // namespace
