// Per-pixel throughput of the element casts that image processing calls most:
// 8-bit to float and back, 16-bit to 8-bit, and the dithering write-back.
#include "TarvoCore/math/ElementCast.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;

constexpr std::size_t pixelCount = 4096;

// Bounds are in the element's own units. The fixed seed gives each run the same pixels, so times
// from two builds compare like with like.
template <typename T>
std::vector<Vector::packed_vec<T, 4>> randomPixels(T lo, T hi) {
    std::mt19937_64 rng(7);
    std::vector<Vector::packed_vec<T, 4>> v(pixelCount);
    for (auto& p : v) {
        for (auto& e : p.elements) {
            if constexpr (std::is_integral_v<T>) {
                // The standard does not define uniform_int_distribution for character-sized types
                // such as std::uint8_t, so the draw is made in long long and narrowed. Both bounds
                // can occur.
                e = static_cast<T>(std::uniform_int_distribution<long long>(lo, hi)(rng));
            } else {
                e = static_cast<T>(std::uniform_real_distribution<double>(lo, hi)(rng));
            }
        }
    }
    return v;
}

template <typename To, typename From>
void normalised(benchmark::State& state, From lo, From hi) {
    auto const pixels = randomPixels<From>(lo, hi);
    for (auto _ : state) {
        for (auto const& p : pixels) {
            benchmark::DoNotOptimize(Vector::normalisedCast<To>(p));
        }
    }
    // An item is a pixel of four elements, so the element rate is four times the printed one.
    state.SetItemsProcessed(state.iterations() * pixelCount);
}

void uint8ToFloat(benchmark::State& state) {
    normalised<float, std::uint8_t>(state, 0, 255);
}
BENCHMARK(uint8ToFloat);

void floatToUInt8(benchmark::State& state) {
    // Half of this range lies outside 0 to 1, so the cast also meets values below and above the
    // normalised range.
    normalised<std::uint8_t, float>(state, -0.5f, 1.5f);
}
BENCHMARK(floatToUInt8);

void uint16ToUInt8(benchmark::State& state) {
    normalised<std::uint8_t, std::uint16_t>(state, 0, 65535);
}
BENCHMARK(uint16ToUInt8);

void doubleToInt32Aligned(benchmark::State& state) {
    // These are vec pixels, not the packed_vec that randomPixels makes, so they are filled here.
    std::vector<Vector::vec<double, 4>> pixels(pixelCount);
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> value(-1.5, 1.5);
    for (auto& p : pixels) {
        for (std::size_t i = 0; i < 4; ++i) {
            p[i] = value(rng);
        }
    }
    for (auto _ : state) {
        for (auto const& p : pixels) {
            benchmark::DoNotOptimize(Vector::normalisedCast<std::int32_t>(p));
        }
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}
BENCHMARK(doubleToInt32Aligned);

void floatToInt16Static(benchmark::State& state) {
    // The range passes the limits of std::int16_t on both sides; about 18 % of the elements lie
    // beyond ±32767.
    auto const pixels = randomPixels<float>(-40000.0f, 40000.0f);
    for (auto _ : state) {
        for (auto const& p : pixels) {
            benchmark::DoNotOptimize(Vector::staticCast<std::int16_t>(p));
        }
    }
    state.SetItemsProcessed(state.iterations() * pixelCount);
}
BENCHMARK(floatToInt16Static);

} // namespace
