#pragma once
// What the document controller benchmarks share: a controller's wiring to a
// render context of the software device, solvers and a message bus, and
// the peak memory counter.

#include "bench/common/ControllerWiring.hpp"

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

using Wiring = TarvoBench::ControllerWiring<Backend>;

} // namespace ControllerBench
