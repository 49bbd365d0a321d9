// Curved booleans on inputs that bench/math/curved-peer.sh rebuilds in
// JavaScript for its side-by-side run against paper.js: 1,000 circles of
// four cubics united, and the intersection of two outlines of 2,000 cubics.
// The shapes come from Weyl sequences, not a random generator, so that both
// languages make the same numbers.
#include "TarvoCore/math/Boolean.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
using Path::Point;

double fraction(double x) {
    return x - std::floor(x);
}

Path::Subpath circle(Point const& c, double r) {
    double const k = 0.5522847498307936 * r;
    Path::Subpath s;
    s.moveTo(c + Point{r, 0});
    Point const q1[] = {c + Point{r, k}, c + Point{k, r}, c + Point{0, r}};
    Point const q2[] = {c + Point{-k, r}, c + Point{-r, k}, c + Point{-r, 0}};
    Point const q3[] = {c + Point{-r, -k}, c + Point{-k, -r}, c + Point{0, -r}};
    Point const q4[] = {c + Point{k, -r}, c + Point{r, -k}, c + Point{r, 0}};
    s.curveTo(q1, 'C');
    s.curveTo(q2, 'C');
    s.curveTo(q3, 'C');
    s.curveTo(q4, 'C');
    s.close();
    return s;
}

std::vector<Path::Subpath> weylCircles(int count) {
    std::vector<Path::Subpath> out;
    for (int i = 1; i <= count; ++i) {
        double const x = 100.0 * fraction(i * 0.618033988749895);
        double const y = 100.0 * fraction(i * 0.7548776662466927);
        double const r = 2.0 + 4.0 * fraction(i * 0.5698402909980532);
        out.push_back(circle(Point{x, y}, r));
    }
    return out;
}

// A closed outline of `count` cubics round (cx, cy) whose radius waves 37
// times; each cubic's controls follow the tangent of the waving circle.
Path::Subpath wavyCubics(int count, double cx, double cy, double phase) {
    auto at = [&](double a) {
        double const r = 10.0 + 1.5 * std::sin(37.0 * a + phase);
        return Point{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    double const step = 2.0 * std::numbers::pi / count;
    Path::Subpath s;
    s.moveTo(at(0.0));
    for (int i = 0; i < count; ++i) {
        double const a0 = i * step;
        double const a1 = (i + 1) * step;
        Point const p0 = at(a0);
        Point const p3 = at(a1);
        Point const d0 = (at(a0 + 1e-6) - at(a0 - 1e-6)) * (step / 3.0 / 2e-6);
        Point const d1 = (at(a1 + 1e-6) - at(a1 - 1e-6)) * (step / 3.0 / 2e-6);
        Point const controls[] = {p0 + d0, p3 - d1, p3};
        s.curveTo(controls, 'C');
    }
    s.close();
    return s;
}

void paperPeerUniteCircles(benchmark::State& state) {
    Boolean::Operand const circles{Path::PathInput(weylCircles(1000)), Path::FillRule::NonZero};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Boolean::merge(circles, Boolean::Options{}));
    }
}
BENCHMARK(paperPeerUniteCircles)->Unit(benchmark::kMillisecond);

void paperPeerIntersectOutlines(benchmark::State& state) {
    Boolean::Operand const a{Path::PathInput(std::vector{wavyCubics(2000, 0.0, 0.0, 0.0)}), Path::FillRule::NonZero};
    Boolean::Operand const b{Path::PathInput(std::vector{wavyCubics(2000, 1.3, 0.7, 1.0)}), Path::FillRule::NonZero};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Boolean::apply(a, b, Boolean::Operation::Intersect, Boolean::Options{}));
    }
}
BENCHMARK(paperPeerIntersectOutlines)->Unit(benchmark::kMillisecond);

} // namespace
