// Throughput of the 4×4 product and inverse, the centre-transform composition
// and decomposition, and the oriented-box test (marquee selection walks every
// layer of a page with them).
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/OrientedBox.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
using TarvoCore::Foundation::Geometry::OrientedBox;

// Every index below wraps modulo this count, so each sample vector must hold exactly this many
// elements.
constexpr std::size_t sampleCount = 1024;

// The generator is reseeded with the same constant on each call, so every benchmark here works on
// the same transforms from run to run.
std::vector<Matrix::CenterTransform<double>> randomTransforms() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> size(1.0, 500.0);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    std::vector<Matrix::CenterTransform<double>> v(sampleCount);
    for (auto& t : v) {
        // Scales start at 1, so no axis collapses to zero and the matrices made from them stay
        // invertible. Braced lists evaluate left to right, which fixes the order of the draws;
        // reordering them changes every later sample.
        t.scale = {size(rng), size(rng), 1.0};
        // Reuses the angle range: 3.0 * 0.3 bounds the shear to about 0.9 either way.
        t.shear[1] = angle(rng) * 0.3;
        t.rotate.angle = angle(rng);
        t.translate = {size(rng), size(rng), 0.0};
    }
    return v;
}

std::vector<double4x4> randomModels() {
    std::vector<double4x4> v;
    for (auto const& t : randomTransforms()) {
        v.push_back(Matrix::composeCenterTransform(t));
    }
    return v;
}

void productOf4x4(benchmark::State& state) {
    auto const models = randomModels();
    std::size_t i = 0;
    for (auto _ : state) {
        // Neighbours are multiplied, and the second index wraps as well: at i = 1023 the pair is
        // 1023 and 0.
        benchmark::DoNotOptimize(models[i % sampleCount] * models[(i + 1) % sampleCount]);
        ++i;
    }
}
BENCHMARK(productOf4x4);

void inverseOf4x4(benchmark::State& state) {
    auto const models = randomModels();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Matrix::inverse(models[i++ % sampleCount]));
    }
}
BENCHMARK(inverseOf4x4);

void composeCenterTransform(benchmark::State& state) {
    auto const transforms = randomTransforms();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Matrix::composeCenterTransform(transforms[i++ % sampleCount]));
    }
}
BENCHMARK(composeCenterTransform);

void decomposeCenterTransform(benchmark::State& state) {
    // Composed before the loop, so only the decomposition is timed.
    auto const models = randomModels();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Matrix::decomposeCenterTransform(models[i++ % sampleCount]));
    }
}
BENCHMARK(decomposeCenterTransform);

void orientedBoxTest(benchmark::State& state) {
    auto const models = randomModels();
    std::vector<OrientedBox<double2>> boxes;
    // Boxes are built outside the timed loop, leaving the intersection test alone in the figure.
    for (auto const& m : models) {
        boxes.push_back(TarvoCore::Foundation::Geometry::makeOrientedBox(m));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The offset of 7 never pairs a box with itself; at i = 1020 the partner is 1027 % 1024 =
        // 3.
        benchmark::DoNotOptimize(
            TarvoCore::Foundation::Geometry::intersectionTest(boxes[i % sampleCount], boxes[(i + 7) % sampleCount]));
        ++i;
    }
}
BENCHMARK(orientedBoxTest);

} // namespace
