#pragma once

// Samplers of the software backend, and the sampling functions kernels call
// over spans of points.
//
// Coordinates are normalised ([0, 1] across the level) or, for samplers
// without normalised coordinates, in texels. Nearest filtering takes the
// texel under the point; linear filtering weighs the four texels around it
// (the point minus half a texel, floor and fraction per axis), each address
// mode applied to each of the four. Clamp to zero reads outside texels as
// transparent black, clamp to border colour as the border colour.
//
// Level of detail: the kernel passes it; it is clamped into the sampler's
// range (minimum first, then maximum). Without mipmapping level 0 is read;
// nearest mipmapping reads the level nearest the clamped value; linear
// mipmapping blends the two levels around it. A value above 0 selects the
// minification filter, otherwise the magnification filter.

#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/Texel.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        struct SamplerObject
        {
            SamplerSettings settings;
        };
    } // namespace Detail

    class Sampler : public Wrapper<Detail::SamplerObject>
    {
    public:
        using Wrapper::Wrapper;

        /// The settings; the defaults (nearest, repeat) for the empty handle.
        [[nodiscard]] const SamplerSettings& settings() const noexcept;
    };

    /// Samples `count` points (u[i], v[i]) of one slice of a texture at one
    /// level of detail into out[i]. An empty texture view gives transparent
    /// black. Never throws.
    void sample2D(const SamplerSettings& settings, const Texture& texture, std::uint32_t slice, const float* u,
                  const float* v, std::size_t count, float levelOfDetail, Float4* out) noexcept;

    /// One point of sample2D.
    [[nodiscard]] Float4 sample2D(const SamplerSettings& settings, const Texture& texture, std::uint32_t slice,
                                  float u, float v, float levelOfDetail = 0.0f) noexcept;

    /// Samples one level view (no mip selection) with one filter: the inner
    /// loop of sample2D, for kernels that pick their level themselves.
    void sampleLevel(const SamplerSettings& settings, Filter filter, const TextureView& view, const float* u,
                     const float* v, std::size_t count, Float4* out) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software
