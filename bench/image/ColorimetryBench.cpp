// Colour transform throughput: a 4096 x 4096 RGBA float image from sRGB to
// Display P3 through our transform, beside the same work through plain
// colour-management library calls with stock profiles.
#include "TarvoCore/image/ColorimetryTransform.hpp"

#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <vector>

namespace {

using namespace TarvoCore::Foundation::Colorimetry;

// The image holds 16,777,216 pixels; as std::size_t, the count also serves pointer offsets and the
// vector's size.
constexpr std::size_t kSide = 4096;
constexpr std::size_t kPixels = kSide * kSide;

// Red ramps from 0 to 1 along a row and green down the rows, with blue and alpha constant. Pixel
// 4097 is column 1 of row 1, so its red and green are both 1/4095.
std::vector<float> makeImage()
{
    std::vector<float> pixels(kPixels * 4);
    for (std::size_t i = 0; i < kPixels; ++i) {
        // Dividing by 4095 makes the last column exactly 1.0. The literal 4096 is the row length
        // and must follow kSide.
        pixels[4 * i + 0] = static_cast<float>(i % 4096) / 4095.0f;
        pixels[4 * i + 1] = static_cast<float>((i / 4096) % 4096) / 4095.0f;
        pixels[4 * i + 2] = 0.5f;
        pixels[4 * i + 3] = 1.0f;
    }
    return pixels;
}

// The transform and both buffers are built before the loop, so only apply() is timed. The source
// is never overwritten, so each iteration converts the same values.
void BM_TransformSRGBToDisplayP3(benchmark::State& state)
{
    TransformDescriptor d;
    d.input = Profile::sRGB();
    d.output = Profile::DisplayP3();
    d.inputLayout = {ValueType::Float, 3, 1};
    d.outputLayout = {ValueType::Float, 3, 1};
    const Transform transform(d);
    const std::vector<float> source = makeImage();
    std::vector<float> destination(source.size());
    for (auto _ : state) {
        transform.apply(source.data(), destination.data(), kPixels);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
    // The library multiplies this value by the iteration count and divides by the time: 10
    // iterations in one second show as about 167.8 Mpixel/s, a megapixel being 1e6 pixels.
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainLibrarySRGBToDisplayP3(benchmark::State& state)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsCIExyY d65{0.31271, 0.32902, 1.0};
    const cmsCIExyYTRIPLE p3{{0.68, 0.32, 1.0}, {0.265, 0.69, 1.0}, {0.15, 0.06, 1.0}};
    // Type 4 takes g, a, b, c, d and gives (a*x + b)^g from x = d upwards and c*x below. At x =
    // 0.04045 the linear part gives about 0.00313, and x = 1 gives 1, since a + b = 1.
    const double parameters[5] = {2.4, 0.9478672985781991, 0.05213270142180093, 0.07739938080495357, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE displayP3 = cmsCreateRGBProfile(&d65, &p3, curves);
    // Without cmsFLAGS_COPY_ALPHA the library leaves the output alpha unwritten, so it would stay
    // at the vector's initial 0.
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGBA_FLT, displayP3, TYPE_RGBA_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_COPY_ALPHA | cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE);
    const std::vector<float> source = makeImage();
    std::vector<float> destination(source.size());
    for (auto _ : state) {
        cmsDoTransform(transform, source.data(), destination.data(), static_cast<cmsUInt32Number>(kPixels));
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    cmsDeleteTransform(transform);
    cmsCloseProfile(displayP3);
    cmsCloseProfile(srgb);
    // All three channels point at this one curve, so it is freed once.
    cmsFreeToneCurve(curve);
}

BENCHMARK(BM_TransformSRGBToDisplayP3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibrarySRGBToDisplayP3)->Unit(benchmark::kMillisecond);

} // namespace
