// What the path class costs over the model's own path: a path of 10,000
// cubic segments built element by element (the drawing calls against the
// subpath's element operations), then written as text (`string` against
// serialise) and read back from it (`setString` against unserialise), run
// side by side. Building counts elements; writing and reading count the
// bytes of the text.

#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

namespace Data = TarvoCore::Data;

// Doubles as the item count of a pass. The opening move to the origin is drawn as well but not
// counted, so 10,000 curves make 10,000 items.
constexpr int kSegments = 10'000;

// The points of segment i: a wave whose numbers are not all short.
struct Cubic {
    TarvoCorePoint control1;
    TarvoCorePoint control2;
    TarvoCorePoint end;
};

// Each segment starts where the one before it ended. Segment 0 ends at (3, 1.5); segment 1 then
// has x = 3 and y = 1.5, control points (3.25, 2.625) and (5.0625, 1.125), and ends at (6, 0). The
// offsets are exact in binary, so no coordinate carries a rounding error into the text.
[[nodiscard]] Cubic cubicAt(int i) noexcept
{
    const double x = i * 3.0;
    const double y = (i % 2 == 0) ? 0.0 : 1.5;
    return {{x + 0.25, y + 1.125}, {x + 2.0625, y - 0.375}, {x + 3.0, 1.5 - y}};
}

void buildCore(Data::GeometryPath& path)
{
    // CoreBuild passes the same path in every iteration. Without the clear the path would gain a
    // subpath per pass, and later passes would measure an ever larger object.
    path.subpaths.clear();
    // The reference stays usable because nothing more is added to the subpath list while it is
    // held.
    Data::GeometrySubpath& subpath = path.subpaths.emplace_back();
    const Data::GeometryPoint start[1] = {{0.0, 0.0}};
    (void)subpath.beginElement('M', start);
    for (int i = 0; i < kSegments; ++i) {
        const Cubic c = cubicAt(i);
        const Data::GeometryPoint points[3] = {
            {c.control1.x, c.control1.y}, {c.control2.x, c.control2.y}, {c.end.x, c.end.y}};
        (void)subpath.appendElement('C', points);
    }
}

void buildClient(TarvoCoreDataGeometryPath& path)
{
    // Stands where buildCore clears its subpaths, as ClientBuild also reuses one path object for
    // all its iterations.
    path.setString(std::nullopt);
    path.moveToPoint({0.0, 0.0});
    for (int i = 0; i < kSegments; ++i) {
        const Cubic c = cubicAt(i);
        path.curveToPoint(c.end, c.control2, c.control1);
    }
}

void CoreBuild(benchmark::State& state)
{
    Data::GeometryPath path;
    for (auto _ : state) {
        buildCore(path);
        // Taking back() needs at least one subpath, which buildCore has just added. Passing on the
        // vertex pointer keeps the compiler from treating the build as unused work.
        benchmark::DoNotOptimize(path.subpaths.back().vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(CoreBuild);

void ClientBuild(benchmark::State& state)
{
    const auto path = TarvoCoreDataGeometryPath::init();
    for (auto _ : state) {
        buildClient(*path);
        benchmark::DoNotOptimize(path->impl()->subpaths.back().vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(ClientBuild);

void CoreSerialise(benchmark::State& state)
{
    Data::GeometryPath path;
    buildCore(path);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string text = path.serialise();
        // Summed from the text each pass really produced, so the byte rate needs no length known
        // beforehand.
        bytes += static_cast<std::int64_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(CoreSerialise);

void ClientString(benchmark::State& state)
{
    const auto path = TarvoCoreDataGeometryPath::init();
    buildClient(*path);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const TarvoCoreString text = path->string();
        bytes += static_cast<std::int64_t>(text->size());
        benchmark::DoNotOptimize(text->data());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(ClientString);

void CoreUnserialise(benchmark::State& state)
{
    Data::GeometryPath source;
    buildCore(source);
    // Written once before the timing starts, so the loop pays for reading only. The length never
    // changes, hence the plain product for the byte count below.
    const std::string text = source.serialise();
    Data::GeometryPath path;
    for (auto _ : state) {
        path.unserialise(text);
        benchmark::DoNotOptimize(path.subpaths.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(CoreUnserialise);

void ClientSetString(benchmark::State& state)
{
    const auto source = TarvoCoreDataGeometryPath::init();
    buildClient(*source);
    // The text comes from the client's own writer, so each side reads back what its own build and
    // write produced.
    const TarvoCoreString text = source->string();
    const auto path = TarvoCoreDataGeometryPath::init();
    for (auto _ : state) {
        path->setString(text);
        benchmark::DoNotOptimize(path->impl()->subpaths.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text->size()));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(ClientSetString);

} // namespace
