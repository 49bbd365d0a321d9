// Texture throughput of the software backend: bilinear sampling of RGBA8 and
// RGBA16Float textures (Msamples/s) beside a straightforward sampler written
// here, and making a zero-filled 4096 x 4096 RGBA8 texture beside calloc of
// the same bytes.
#include "TarvoCore/gpu/software/Device.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    constexpr std::int32_t side = 1024;
    constexpr std::size_t samples = 1 << 16;

    // Fills the texture with a pattern that changes from texel to texel, so a wrong neighbour or
    // weight shows in the result. The values lie between 0 and 1 and are written through the view,
    // which serves both channel types.
    [[nodiscard]] Software::Texture makeFilled(Type type)
    {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = {type, Format::RGBA, Encoding::Normalised};
        descriptor.size = {side, side, 1};
        descriptor.mipmapLevelCount = 1;
        descriptor.arrayLength = 1;
        descriptor.sampleCount = 1;
        const Software::Texture texture = Software::makeDevice().makeTexture(descriptor);
        const Software::TextureView view = texture.view();
        // The remainders make the ramps restart: red reaches 250 / 250 = 1 at x = 250 and is back
        // to 0 at x = 251. Blue mixes both coordinates, and alpha is constant.
        for (std::uint32_t y = 0; y < view.height; ++y)
            for (std::uint32_t x = 0; x < view.width; ++x)
                view.write(x, y, {static_cast<float>(x % 251) / 250.0f, static_cast<float>(y % 241) / 240.0f,
                                  static_cast<float>((x ^ y) & 255) / 255.0f, 1.0f});
        return texture;
    }

    struct Points
    {
        std::vector<float> u, v;
        Points() : u(samples), v(samples)
        {
            // A rotated, slightly scaled walk over the texture, as resampling does.
            for (std::size_t i = 0; i < samples; ++i)
            {
                const float t = static_cast<float>(i);
                // One step moves about 0.75 texels across and 0.11 down at a side of 1024, so
                // successive samples often share texels. The remainder brings the coordinates back
                // below 1, so the walk wraps round the texture.
                u[i] = std::fmod(0.013f + t * 0.000731f, 1.0f);
                v[i] = std::fmod(0.021f + t * 0.0000917f + (t / 256.0f) * 0.0031f, 1.0f);
            }
        }
    };

    // These settings must describe what plainBilinear does, bilinear filtering with clamping to
    // the edge; otherwise checkOnce throws.
    [[nodiscard]] Software::SamplerSettings bilinearClamped()
    {
        Common::SamplerDescriptor descriptor;
        descriptor.normalisedCoordinates = true;
        descriptor.sAddressMode = descriptor.tAddressMode = 1;
        descriptor.minificationFilter = descriptor.magnificationFilter = 1;
        return Software::toSamplerSettings(descriptor);
    }

    /// The peer: one point at a time, clamped to the edge, texels read
    /// through the generic per-format reader.
    void plainBilinear(const Software::TextureView& view, const float* u, const float* v, std::size_t count,
                       Software::Float4* out)
    {
        const auto w = static_cast<std::int64_t>(view.width);
        const auto h = static_cast<std::int64_t>(view.height);
        // Takes signed coordinates, because a sample near the left or top edge asks for texel -1,
        // which is clamped to 0 before the conversion to unsigned.
        auto at = [&](std::int64_t x, std::int64_t y)
        {
            x = x < 0 ? 0 : (x >= w ? w - 1 : x);
            y = y < 0 ? 0 : (y >= h ? h - 1 : y);
            return view.read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        };
        // The form a + (b - a) * t matters: another arrangement of the same formula can round
        // differently and break the exact comparison in checkOnce.
        auto lerp = [](const Software::Float4& a, const Software::Float4& b, float t)
        {
            return Software::Float4{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                    a.a + (b.a - a.a) * t};
        };
        for (std::size_t i = 0; i < count; ++i)
        {
            // Texel centres lie at half coordinates, hence the shift. For u = 0, x is -0.5, so x0
            // is -1 and fx is 0.5; both columns clamp to texel 0 and the result is that texel.
            const float x = u[i] * static_cast<float>(w) - 0.5f;
            const float y = v[i] * static_cast<float>(h) - 0.5f;
            // Rounds down before the cast, since a cast alone would turn -0.5 into 0 instead of
            // -1.
            const auto x0 = static_cast<std::int64_t>(std::floor(x));
            const auto y0 = static_cast<std::int64_t>(std::floor(y));
            const float fx = x - std::floor(x);
            const float fy = y - std::floor(y);
            // Blends across first and then down. The order is part of what the bitwise check
            // compares.
            out[i] = lerp(lerp(at(x0, y0), at(x0 + 1, y0), fx), lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
        }
    }

    // Compares the two samplers bit for bit, so a difference in the last place is enough to throw.
    // Timings are thus taken for two samplers that give the same results on these points.
    void checkOnce(const Software::Texture& texture, const Points& points)
    {
        std::vector<Software::Float4> ours(samples), theirs(samples);
        Software::sample2D(bilinearClamped(), texture, 0, points.u.data(), points.v.data(), samples, 0.0f, ours.data());
        plainBilinear(texture.view(), points.u.data(), points.v.data(), samples, theirs.data());
        if (std::memcmp(ours.data(), theirs.data(), samples * sizeof(Software::Float4)) != 0)
            throw std::logic_error("the backend's sampler and the plain one disagree");
    }

    void BM_SampleBilinear(benchmark::State& state, Type type, bool backend)
    {
        const Software::Texture texture = makeFilled(type);
        const Points points;
        // Runs before the timed loop and costs it nothing.
        checkOnce(texture, points);
        const Software::SamplerSettings settings = bilinearClamped();
        std::vector<Software::Float4> out(samples);
        for (auto _ : state)
        {
            // The branch is taken once per 65,536 samples, so it hardly affects the timing.
            if (backend)
                Software::sample2D(settings, texture, 0, points.u.data(), points.v.data(), samples, 0.0f, out.data());
            else
                plainBilinear(texture.view(), points.u.data(), points.v.data(), samples, out.data());
            // The pointer is made to escape and memory is then clobbered, which keeps the compiler
            // from dropping the writes to out.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        // One iteration adds 0.065536 million samples.
        state.counters["Msamples/s"] =
            benchmark::Counter(static_cast<double>(samples) * static_cast<double>(state.iterations()) / 1e6,
                               benchmark::Counter::kIsRate);
    }

    BENCHMARK_CAPTURE(BM_SampleBilinear, RGBA8Unorm_Backend, Type::UInt8, true);
    BENCHMARK_CAPTURE(BM_SampleBilinear, RGBA8Unorm_Plain, Type::UInt8, false);
    BENCHMARK_CAPTURE(BM_SampleBilinear, RGBA16Float_Backend, Type::Half, true);
    BENCHMARK_CAPTURE(BM_SampleBilinear, RGBA16Float_Plain, Type::Half, false);

    constexpr std::int32_t bigSide = 4096;

    void BM_MakeZeroFilledTexture(benchmark::State& state)
    {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = {Type::UInt8, Format::RGBA, Encoding::Normalised};
        descriptor.size = {bigSide, bigSide, 1};
        descriptor.mipmapLevelCount = 1;
        descriptor.arrayLength = 1;
        descriptor.sampleCount = 1;
        const Software::Device device = Software::makeDevice();
        for (auto _ : state)
        {
            // The texture goes out of scope at the end of the iteration, so its release is timed
            // along with its making, as free is in the calloc benchmark.
            Software::Texture texture = device.makeTexture(descriptor);
            benchmark::DoNotOptimize(texture.view().data);
        }
    }
    BENCHMARK(BM_MakeZeroFilledTexture);

    void BM_CallocSameBytes(benchmark::State& state)
    {
        for (auto _ : state)
        {
            // 4096 * 4096 * 4 is 67,108,864 bytes, the texel data of the RGBA8 texture above. The
            // contents aren't touched here, so pages the system supplies lazily may never be
            // filled.
            void* bytes = std::calloc(std::size_t{bigSide} * bigSide * 4, 1);
            benchmark::DoNotOptimize(bytes);
            std::free(bytes);
        }
    }
    BENCHMARK(BM_CallocSameBytes);
} // namespace
