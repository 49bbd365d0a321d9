// The distances that edge layers of analytic shapes measure, per pixel of a
// 512 x 512 region around a superellipse (exponent 4), a star and a
// rectangle with corner arcs, beside the shapes' own 128-sample coverage of
// the same pixels (the work every analytic shape draw already does). Every
// pixel's distance is computed, as a band's mask reads it. Reports ns per
// pixel; the ratio is distance over coverage.

#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "TarvoCore/shader/ShapeDistance.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

namespace S = TarvoCore::Shader;
namespace D = TarvoCore::Shader::Distance;
namespace C = TarvoCore::Shader::Coverage;

constexpr int side = 512;

// Pixels to unit space for a box of 400 pixels about the region's centre.
[[nodiscard]] S::Float4x4 unitMatrix() {
    S::Float4x4 m = S::Float4x4::identity();
    m.columns[0].x = 1.0f / 200.0f;
    m.columns[1].y = 1.0f / 200.0f;
    m.columns[3].x = -256.0f / 200.0f;
    m.columns[3].y = -256.0f / 200.0f;
    return m;
}

[[nodiscard]] S::Float4x4 unitInverse() {
    S::Float4x4 m = S::Float4x4::identity();
    m.columns[0].x = 200.0f;
    m.columns[1].y = 200.0f;
    m.columns[3].x = 256.0f;
    m.columns[3].y = 256.0f;
    return m;
}

[[nodiscard]] S::SuperellipseShape superellipse() {
    S::SuperellipseShape r;
    r.unitMatrix = unitMatrix();
    r.unitInverse = unitInverse();
    r.exponent = 4.0f;
    r.innerOuterRadii = {0.0f, 4.0f};
    return r;
}

[[nodiscard]] S::RectangleShape rectangle() {
    S::RectangleShape r;
    r.unitMatrix = unitMatrix();
    r.unitInverse = unitInverse();
    constexpr float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    for (int k = 0; k < 4; ++k) {
        r.corners[k].radius = {0.3f, 0.3f};
        r.corners[k].centre = {signs[k][0] * 0.7f, signs[k][1] * 0.7f};
        r.corners[k].exponent = 3.0f;
    }
    r.innerOuterRadii = {0.0f, 4.0f};
    return r;
}

// A square's half sector in polygram space of 200 pixels per unit.
[[nodiscard]] S::PolygramShape polygram() {
    float const k = std::numbers::sqrt2_v<float>;
    S::PolygramShape r;
    r.matrix = unitMatrix();
    r.inverse = unitInverse();
    r.sectorAngle = std::numbers::pi_v<float> / 2.0f;
    r.outer = r.cornerCentre = r.cornerStart = r.cornerEnd = {k, 0.0f};
    r.inner = r.wedgeCentre = r.wedgeStart = r.wedgeEnd = {k / 2.0f, k / 2.0f};
    r.outerConvex = true;
    r.maxRadius = k;
    r.outerRadiusSquared = 4.0f;
    return r;
}

template <typename Distance>
void sweep(benchmark::State& state, Distance&& distance) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                float d = 0.0f;
                if (distance(S::Float2{x + 0.5f, y + 0.5f}, d) && std::abs(d) < 8.0f)
                    sum += d;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(side) * side,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

template <typename Coverage>
void coverage(benchmark::State& state, Coverage const& shape) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                sum += shape.at(x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(side) * side,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void SuperellipseDistance(benchmark::State& state) {
    S::SuperellipseShape const r = superellipse();
    sweep(state, [&](S::Float2 p, float& d) { return D::superellipse(r, p, d); });
}
void SuperellipseCoverage(benchmark::State& state) { coverage(state, C::SuperellipseCoverage(superellipse())); }

void RectangleDistance(benchmark::State& state) {
    S::RectangleShape const r = rectangle();
    sweep(state, [&](S::Float2 p, float& d) { return D::rectangle(r, p, d); });
}
void RectangleCoverage(benchmark::State& state) { coverage(state, C::RectangleCoverage(rectangle())); }

void PolygramDistance(benchmark::State& state) {
    S::PolygramShape const r = polygram();
    C::PolygramCoverage const shape(r);
    sweep(state, [&](S::Float2 p, float& d) { return D::polygram(shape, r, p, d); });
}
void PolygramCoverage(benchmark::State& state) { coverage(state, C::PolygramCoverage(polygram())); }

BENCHMARK(SuperellipseDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(SuperellipseCoverage)->Unit(benchmark::kMillisecond);
BENCHMARK(RectangleDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(RectangleCoverage)->Unit(benchmark::kMillisecond);
BENCHMARK(PolygramDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(PolygramCoverage)->Unit(benchmark::kMillisecond);

} // namespace
