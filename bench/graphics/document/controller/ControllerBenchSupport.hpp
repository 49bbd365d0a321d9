#pragma once
// What the document controller benchmarks share: a controller's wiring to a
// render context of the software device, solvers and a message bus, and
// the peak memory counter.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace ControllerBench {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = TarvoCore::Graphics::Document::DocumentController<Backend>;

// The process's maximum resident set size so far, in MiB, as peakRSS.
inline void reportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Wiring {
    std::shared_ptr<TarvoCore::Graphics::Renderer::Context<Backend>> context =
        TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(),
                                                              TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    std::shared_ptr<TarvoCore::Graphics::Message::MessageController> bus =
        std::make_shared<TarvoCore::Graphics::Message::MessageController>();

    void wire(Controller& controller) const {
        controller.context = context;
        controller.solverController = solvers;
        controller.messageController = bus;
    }
};

} // namespace ControllerBench
