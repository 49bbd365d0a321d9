/*
 * Reads filtered texels from textures for whole arrays of coordinates. sample2D settles the filter
 * and the mip level or levels, sampleLevel picks a texel loader for the format,
 * sampleWithAddressing picks the address functions, and sampleSpan runs the loop over the
 * coordinates. These choices are made once per call, outside the loop, so that the inner code can
 * be compiled for the common formats and modes. An address function answers -1 for a texel that
 * must not be read, and sampleSpan then uses the outside colour. No state changes between calls;
 * the one shared object here is a constant set of default settings.
 */
#include "TarvoCore/gpu/software/Sampler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TarvoCore::Foundation::GPU::Software
{
    // A sampler that holds nothing answers with default settings, built once and kept until exit,
    // so callers need no test for an empty sampler.
    const SamplerSettings& Sampler::settings() const noexcept
    {
        static const SamplerSettings defaults;
        return held ? held->settings : defaults;
    }

    namespace
    {
        /// The index to read for texel coordinate i of an axis of n texels,
        /// or -1 for "outside" (border or zero).
        [[nodiscard]] inline std::int64_t address(AddressMode mode, std::int64_t i, std::int64_t n) noexcept
        {
            // n must be above 0: the repeat modes divide by it, and clamping would give -1 for an
            // empty axis.
            switch (mode)
            {
            case AddressMode::ClampToEdge:
                return i < 0 ? 0 : (i >= n ? n - 1 : i);
            case AddressMode::Repeat:
            {
                // The remainder takes the sign of i, so negatives need n added: with n = 4, i = -1
                // gives -1, then 3.
                const std::int64_t m = i % n;
                return m < 0 ? m + n : m;
            }
            case AddressMode::MirrorRepeat:
            {
                // One period is the axis forwards, then backwards. With n = 4, i = 4 gives 8 - 1 -
                // 4 = 3 and i = -1 becomes 7, then 0, so the edge texel appears twice in a row.
                const std::int64_t period = 2 * n;
                std::int64_t m = i % period;
                if (m < 0)
                    m += period;
                return m < n ? m : period - 1 - m;
            }
            case AddressMode::MirrorClampToEdge:
            {
                // Mirrors once about 0, then clamps. With n = 4, i = -1 gives 0, -2 gives 1 and -6
                // gives 5, clamped to 3.
                const std::int64_t mirrored = i < 0 ? -1 - i : i;
                return mirrored >= n ? n - 1 : mirrored;
            }
            case AddressMode::ClampToZero:
            case AddressMode::ClampToBorderColor:
                return i < 0 || i >= n ? -1 : i;
            }
            // Reached only by a value that is no listed mode; it clamps to the edge.
            return i < 0 ? 0 : (i >= n ? n - 1 : i);
        }

        /// floor(value) as an integer, saturated at +-2^30 far outside any
        /// texture, so that NaN and huge values stay defined (NaN gives the
        /// low end). Plain code instead of std::floor, which the baseline
        /// instruction set only has as a library call.
        [[nodiscard]] inline std::int64_t toIndex(float value) noexcept
        {
            constexpr float limit = 1073741824.0f;
            // The negated test also catches NaN, for which every comparison is false. Written as
            // value <= -limit it would let NaN through to the cast, which is undefined for it.
            if (!(value > -limit))
                return -1073741824;
            if (value > limit)
                return 1073741824;
            // The cast rounds towards zero, so negative fractions come out one too high: -0.5
            // gives 0, which is above -0.5, so the result is -1. A whole -2.0 stays -2.
            const auto truncated = static_cast<std::int32_t>(value);
            return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
        }

        /// The weight of the second texel: the coordinate's fraction, kept in
        /// [0, 1] (NaN gives 0).
        [[nodiscard]] inline float fractionOf(float value, std::int64_t index) noexcept
        {
            // Leaves [0, 1] when toIndex has saturated, hence the clamp. Exactly 1 is also
            // possible in range: a tiny negative value has index -1, and its difference rounds up
            // to 1.
            const float fraction = value - static_cast<float>(index);
            return fraction >= 0.0f ? (fraction <= 1.0f ? fraction : 1.0f) : 0.0f;
        }

        // One colour serves both axes, so a single axis with ClampToBorderColor is enough to
        // select the border colour.
        [[nodiscard]] Float4 outsideColor(const SamplerSettings& settings) noexcept
        {
            if (settings.addressModes[0] != AddressMode::ClampToBorderColor &&
                settings.addressModes[1] != AddressMode::ClampToBorderColor)
                return {0.0f, 0.0f, 0.0f, 0.0f};
            switch (settings.borderColor)
            {
            case BorderColor::OpaqueBlack:
                return {0.0f, 0.0f, 0.0f, 1.0f};
            case BorderColor::OpaqueWhite:
                return {1.0f, 1.0f, 1.0f, 1.0f};
            case BorderColor::TransparentBlack:
                break;
            }
            return {0.0f, 0.0f, 0.0f, 0.0f};
        }

        // Loaders turn the bytes of one texel into a Float4. They are small types rather than
        // function pointers so that sampleSpan can inline them.
        struct LoadRGBA8Unorm
        {
            [[nodiscard]] Float4 operator()(const std::byte* at) const noexcept
            {
                const float* unorm = Texel::unorm8Table();
                return {unorm[static_cast<std::uint8_t>(at[0])], unorm[static_cast<std::uint8_t>(at[1])],
                        unorm[static_cast<std::uint8_t>(at[2])], unorm[static_cast<std::uint8_t>(at[3])]};
            }
        };

        struct LoadRGBA16Float
        {
            [[nodiscard]] Float4 operator()(const std::byte* at) const noexcept
            {
                std::uint16_t h[4];
                // Copied, not cast, so the texel needs no particular alignment.
                std::memcpy(h, at, sizeof h);
                return {Texel::halfToFloat(h[0]), Texel::halfToFloat(h[1]), Texel::halfToFloat(h[2]),
                        Texel::halfToFloat(h[3])};
            }
        };

        struct LoadRGBA32Float
        {
            [[nodiscard]] Float4 operator()(const std::byte* at) const noexcept
            {
                Float4 value;
                // Relies on Float4 being four floats laid out in the texel's own channel order.
                std::memcpy(&value, at, sizeof value);
                return value;
            }
        };

        // The fallback for the other formats: readFloat gets the format row on every texel. The
        // row must outlive the loader, which holds only a pointer.
        struct LoadAny
        {
            const FormatRow* row;
            [[nodiscard]] Float4 operator()(const std::byte* at) const noexcept { return readFloat(*row, at); }
        };

        [[nodiscard]] inline Float4 lerp(const Float4& a, const Float4& b, float t) noexcept
        {
            return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        }

        /// The address function of one mode, known when compiling.
        template <AddressMode mode>
        struct FixedAddress
        {
            // With the mode a constant, the switch in address can be folded away inside the loop.
            [[nodiscard]] std::int64_t operator()(std::int64_t i, std::int64_t n) const noexcept
            {
                return address(mode, i, n);
            }
        };

        /// The address function of a mode chosen at run time.
        struct AnyAddress
        {
            AddressMode mode;
            [[nodiscard]] std::int64_t operator()(std::int64_t i, std::int64_t n) const noexcept
            {
                return address(mode, i, n);
            }
        };

        // Writes count results to out, one per pair u[i], v[i]. The view must not be empty, which
        // sampleLevel checks first.
        template <typename Load, typename AddressU, typename AddressV>
        void sampleSpan(const SamplerSettings& settings, Filter filter, const TextureView& view, const float* u,
                        const float* v, std::size_t count, Float4* out, Load load, AddressU addressU,
                        AddressV addressV) noexcept
        {
            const std::int64_t w = view.width;
            const std::int64_t h = view.height;
            // Normalised coordinates run from 0 to 1 across the axis and are scaled to texels;
            // others are in texels already.
            const float scaleU = settings.normalisedCoordinates ? static_cast<float>(w) : 1.0f;
            const float scaleV = settings.normalisedCoordinates ? static_cast<float>(h) : 1.0f;
            const Float4 outside = outsideColor(settings);
            const std::uint64_t texelBytes = view.format->bytesPerTexel;
            const std::byte* const base = view.data;
            const std::uint64_t rowPitch = view.rowPitch;
            auto texelAt = [&](std::int64_t ax, std::int64_t ay) noexcept __attribute__((always_inline)) -> Float4
            {
                // Must come before the casts below, which would turn -1 into a huge offset.
                if (ax < 0 || ay < 0)
                    return outside;
                return load(base + static_cast<std::uint64_t>(ay) * rowPitch + static_cast<std::uint64_t>(ax) * texelBytes);
            };
            if (filter == Filter::Nearest)
            {
                for (std::size_t i = 0; i < count; ++i)
                    out[i] = texelAt(addressU(toIndex(u[i] * scaleU), w), addressV(toIndex(v[i] * scaleV), h));
                return;
            }
            for (std::size_t i = 0; i < count; ++i)
            {
                // Texel centres lie at half units, so the shift makes whole numbers fall on
                // centres. On 4 texels, u = 0.5 gives x = 1.5: texels 1 and 2, half each.
                const float x = u[i] * scaleU - 0.5f;
                const float y = v[i] * scaleV - 0.5f;
                const std::int64_t x0 = toIndex(x);
                const std::int64_t y0 = toIndex(y);
                const float fx = fractionOf(x, x0);
                const float fy = fractionOf(y, y0);
                // Each neighbour is addressed on its own, so a pair can straddle the edge. With
                // Repeat on 4 texels, u = 0 gives x0 = -1 and blends texels 3 and 0.
                const std::int64_t ax0 = addressU(x0, w);
                const std::int64_t ax1 = addressU(x0 + 1, w);
                const std::int64_t ay0 = addressV(y0, h);
                const std::int64_t ay1 = addressV(y0 + 1, h);
                const Float4 top = lerp(texelAt(ax0, ay0), texelAt(ax1, ay0), fx);
                const Float4 bottom = lerp(texelAt(ax0, ay1), texelAt(ax1, ay1), fx);
                out[i] = lerp(top, bottom, fy);
            }
        }

        /// Picks the address functions: both axes alike (the common case)
        /// get one compiled for their mode.
        template <typename Load>
        void sampleWithAddressing(const SamplerSettings& settings, Filter filter, const TextureView& view,
                                  const float* u, const float* v, std::size_t count, Float4* out, Load load) noexcept
        {
            const AddressMode modeU = settings.addressModes[0];
            const AddressMode modeV = settings.addressModes[1];
            // Different modes per axis take the run-time functions, which saves compiling a loop
            // for each pair of modes.
            if (modeU != modeV)
            {
                sampleSpan(settings, filter, view, u, v, count, out, load, AnyAddress{modeU}, AnyAddress{modeV});
                return;
            }
            switch (modeU)
            {
            case AddressMode::ClampToEdge:
                sampleSpan(settings, filter, view, u, v, count, out, load, FixedAddress<AddressMode::ClampToEdge>{},
                           FixedAddress<AddressMode::ClampToEdge>{});
                return;
            case AddressMode::Repeat:
                sampleSpan(settings, filter, view, u, v, count, out, load, FixedAddress<AddressMode::Repeat>{},
                           FixedAddress<AddressMode::Repeat>{});
                return;
            // Both modes give -1 outside, so they share one loop; the colours differ through
            // outsideColor, which reads the settings and not the address type.
            case AddressMode::ClampToZero:
            case AddressMode::ClampToBorderColor:
                sampleSpan(settings, filter, view, u, v, count, out, load, FixedAddress<AddressMode::ClampToZero>{},
                           FixedAddress<AddressMode::ClampToZero>{});
                return;
            default:
                sampleSpan(settings, filter, view, u, v, count, out, load, AnyAddress{modeU}, AnyAddress{modeV});
                return;
            }
        }
    } // namespace

    // An empty view gives default Float4 values whatever the address modes; the border colour
    // plays no part.
    void sampleLevel(const SamplerSettings& settings, Filter filter, const TextureView& view, const float* u,
                     const float* v, std::size_t count, Float4* out) noexcept
    {
        if (!view)
        {
            std::fill(out, out + count, Float4{});
            return;
        }
        switch (view.format->code)
        {
        case FormatCode::RGBA8Unorm:
            sampleWithAddressing(settings, filter, view, u, v, count, out, LoadRGBA8Unorm{});
            return;
        case FormatCode::RGBA16Float:
            sampleWithAddressing(settings, filter, view, u, v, count, out, LoadRGBA16Float{});
            return;
        case FormatCode::RGBA32Float:
            sampleWithAddressing(settings, filter, view, u, v, count, out, LoadRGBA32Float{});
            return;
        default:
            sampleWithAddressing(settings, filter, view, u, v, count, out, LoadAny{view.format});
            return;
        }
    }

    // out must not overlap u or v: the linear mip filter reads the coordinates again after the
    // first level has been written.
    void sample2D(const SamplerSettings& settings, const Texture& texture, std::uint32_t slice, const float* u,
                  const float* v, std::size_t count, float levelOfDetail, Float4* out) noexcept
    {
        const std::uint64_t levels = texture.mipmapLevelCount();
        // The maximum is applied last, so it wins if the two limits cross. std::clamp would be
        // undefined there.
        float lod = std::max(levelOfDetail, settings.minimumLevelOfDetail);
        lod = std::min(lod, settings.maximumLevelOfDetail);
        // True only for NaN, which passes through both limits above and would make the casts to a
        // level undefined.
        if (!(lod == lod))
            lod = 0.0f;
        // Decided by the level asked for, before any limit; 0, negative values and NaN count as
        // magnification.
        const Filter filter = levelOfDetail > 0.0f ? settings.minificationFilter : settings.magnificationFilter;
        // The test for 0 keeps the unsigned subtraction from wrapping.
        const float top = levels == 0 ? 0.0f : static_cast<float>(levels - 1);
        const float clampedLod = std::clamp(lod, 0.0f, top);
        switch (settings.mipFilter)
        {
        case MipFilter::NotMipmapped:
            sampleLevel(settings, filter, texture.view(slice, 0), u, v, count, out);
            return;
        case MipFilter::Nearest:
            // Rounds to the nearest level, halves upwards: 1.5 reads level 2.
            sampleLevel(settings, filter, texture.view(slice, static_cast<std::uint32_t>(std::floor(clampedLod + 0.5f))),
                        u, v, count, out);
            return;
        case MipFilter::Linear:
        {
            const auto lower = static_cast<std::uint32_t>(std::floor(clampedLod));
            // With 4 levels, 1.25 blends level 1 with a quarter of level 2. At or past the last
            // level the fraction is 0, so the return below also keeps lower + 1 within the
            // texture.
            const float fraction = clampedLod - static_cast<float>(lower);
            sampleLevel(settings, filter, texture.view(slice, lower), u, v, count, out);
            if (fraction == 0.0f)
                return;
            // The second level goes through a fixed buffer on the stack, so no memory is allocated
            // and count may be any size: 150 runs as 64, 64 and 22.
            constexpr std::size_t chunk = 64;
            Float4 upper[chunk];
            for (std::size_t start = 0; start < count; start += chunk)
            {
                const std::size_t n = std::min(chunk, count - start);
                sampleLevel(settings, filter, texture.view(slice, lower + 1), u + start, v + start, n, upper);
                for (std::size_t i = 0; i < n; ++i)
                    out[start + i] = lerp(out[start + i], upper[i], fraction);
            }
            return;
        }
        }
    }

    // A batch of one, so a single sample follows the same path as an array.
    Float4 sample2D(const SamplerSettings& settings, const Texture& texture, std::uint32_t slice, float u, float v,
                    float levelOfDetail) noexcept
    {
        Float4 result;
        sample2D(settings, texture, slice, &u, &v, 1, levelOfDetail, &result);
        return result;
    }
} // namespace TarvoCore::Foundation::GPU::Software
