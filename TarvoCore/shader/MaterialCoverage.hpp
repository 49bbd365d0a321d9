// The last step of a material fragment's colours: each channel of a row
// scaled by the draw's coverage at its pixel, transparent where nothing
// covers.
//
//   float r[64], g[64], b[64], a[64];
//   float* const channels[4] = {r, g, b, a};
//   const float colour[4] = {0.2f, 0.1f, 0.0f, 0.5f};
//   Shader::Detail::coverChannels(colour, coverage, 0, 64, channels);   // a plain colour
//   Shader::Detail::coverChannels(nullptr, coverage, 3, 40, channels);  // the row's own values
//   Shader::Detail::clearChannels(channels, 0, 3);                     // transparent before them
//
// Pure; never throws.
#pragma once

#include <cstdint>

namespace TarvoCore::Shader::Detail {

// For k in [begin, end) and each channel c: out[c][k] = v * coverage[k] when
// coverage[k] > 0, else +0 (NaN coverage included), where v is uniform[c]
// (one colour for the whole row) or, when uniform is null, out[c][k]
// itself. Lanes outside [begin, end) are left alone. `wide` lets the
// processor's AVX2 take eight lanes at a time, with the same bits.
void coverChannels(const float* uniform, const float* coverage, std::uint32_t begin, std::uint32_t end,
                   float* const (&out)[4], bool wide = true) noexcept;

// Sets lanes [from, to) of the four channels to +0, the others left alone.
// Out of line: the runs are short, and the library's fill of a few bytes
// starts faster than a string store written in place.
void clearChannels(float* const (&out)[4], std::uint32_t from, std::uint32_t to) noexcept;

} // namespace TarvoCore::Shader::Detail
