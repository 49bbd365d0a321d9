#pragma once

// The path coverage route's fills of runs of one texel along a target's
// rows: the sweep writes every pixel of its rows as runs of few values
// (zeros outside a path, the full value inside it), so the long runs are
// filled a store of 32 bytes at a time where the processor allows, each
// byte what a texel-by-texel copy would write.
//
//   const Detail::FillTexel full(value, 4);
//   Detail::fillTexels(line + 4 * x, full, n); // n texels from pixel x
//   Detail::streamTexels(line + 4 * x, full, n); // the same, past the caches
//   Detail::finishStreamedTexels();

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Shader::Detail {

// One texel of `bytes` bytes (1 to 16), prepared for filling runs of it.
struct FillTexel {
    std::byte pattern[16] = {}; // the texel repeated, when its size divides 16
    std::uint32_t bytes = 0;
    bool single = false;  // one byte throughout (zeros, mostly)
    bool repeats = false; // pattern holds it

    FillTexel() = default;
    FillTexel(const std::byte* texel, std::uint32_t size) noexcept;
};

// Copies one texel over n texels from out.
void fillTexels(std::byte* out, const FillTexel& texel, std::size_t n) noexcept;

// The same bytes as fillTexels, the run's whole 64-byte lines streamed past
// the caches where the processor allows (never read in first), for targets
// too large to be in the caches still when they are read. A thread orders
// its streamed stores before whatever it writes next (the end of its share
// of a dispatch) with finishStreamedTexels().
void streamTexels(std::byte* out, const FillTexel& texel, std::size_t n) noexcept;
void finishStreamedTexels() noexcept;

// Whether fills may use 32-byte stores where the processor runs AVX2 (the
// default), or only the 16-byte and byte fills: both write the same bytes,
// and tests check each.
void allowWideFills(bool allowed) noexcept;

} // namespace TarvoCore::Shader::Detail
