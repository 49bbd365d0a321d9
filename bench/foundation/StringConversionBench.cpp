// Speed of number text: the writer is called for every numeric attribute a
// document writes, the readers for every one it reads. Each of ours runs
// beside its peer on the same values: std::to_chars into a string, and
// std::from_chars (targets: within 1.5 times the peer).
#include "TarvoCore/foundation/StringConversion.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace String = TarvoCore::Foundation::String;

namespace {

std::vector<double> sampleDoubles() {
    // A fixed seed and a fresh generator on each call give every benchmark here the same values in
    // the same order.
    std::mt19937_64 random(1105);
    std::uniform_real_distribution<double> coordinates(-4096.0, 4096.0);
    std::vector<double> values;
    // Every eighth value, 512 in all, is made from random bits. The mask clears the sign and the
    // lowest exponent bit, so the exponent field can never be all ones and no infinity or NaN
    // appears.
    for (int i = 0; i < 4096; ++i) {
        // Mostly document-like coordinates, some arbitrary bit patterns.
        values.push_back(i % 8 == 0 ? std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFULL) : coordinates(random));
    }
    return values;
}

std::vector<std::string> sampleTexts() {
    std::vector<std::string> texts;
    for (double v : sampleDoubles()) {
        // The readers are thus measured on text in the form our own writer produces.
        texts.push_back(String::toString(v));
    }
    return texts;
}

void BM_ToStringDouble(benchmark::State& state) {
    const auto values = sampleDoubles();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index, 4095 being followed by 0. It works because the sample count is
        // a power of two, so the two numbers must change together.
        benchmark::DoNotOptimize(String::toString(values[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToStringDouble);

void BM_PeerToCharsDouble(benchmark::State& state) {
    const auto values = sampleDoubles();
    std::size_t i = 0;
    for (auto _ : state) {
        // Enough for the shortest form of any double, which takes at most 24 characters, as in
        // -2.2250738585072014e-308.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 4095]);
        // to_chars writes no terminating null, so the string is built from the range up to the
        // returned end. It also gives the peer the cost of making a string.
        benchmark::DoNotOptimize(std::string(buffer, written.ptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerToCharsDouble);

void BM_ToNumericLenient(benchmark::State& state) {
    const auto texts = sampleTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(String::toNumeric(texts[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToNumericLenient);

void BM_ToNumericStrict(benchmark::State& state) {
    const auto texts = sampleTexts();
    std::size_t i = 0;
    double value = 0.0;
    for (auto _ : state) {
        // This overload stores the number through its second argument, so both the result and the
        // value are kept from being optimised away.
        benchmark::DoNotOptimize(String::toNumeric(texts[i++ & 4095], value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToNumericStrict);

void BM_PeerFromChars(benchmark::State& state) {
    const auto texts = sampleTexts();
    std::size_t i = 0;
    double value = 0.0;
    for (auto _ : state) {
        // Bound by reference, so that copying the string is not timed.
        const std::string& text = texts[i++ & 4095];
        benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerFromChars);

} // namespace
