#pragma once

// The rule shared by the asset tool and its readers for threshold-matrix
// images. A matrix of S x S entries holds the thresholds (rank + 0.5) / M
// of ranks 0 to M (M = 15 for the 4 x 4 Nasik matrix, 16383 for the
// 128 x 128 Bayer and blue-noise matrices). Its image is 16-bit grey, S x S,
// and each sample is the rank scaled onto 0 to 65535, rounded:
//   sample = round(rank x 65535 / M),  rank = round(sample x M / 65535).
// The scale step is at least 4, so the rank, and with it the threshold,
// comes back exactly.

#include <cmath>
#include <cstdint>

namespace TarvoTools::Assets {

[[nodiscard]] inline std::uint16_t thresholdSample(std::uint32_t rank, std::uint32_t maximumRank) noexcept
{
    return static_cast<std::uint16_t>((std::uint64_t(rank) * 65535u + maximumRank / 2) / maximumRank);
}

[[nodiscard]] inline std::uint32_t thresholdRank(std::uint16_t sample, std::uint32_t maximumRank) noexcept
{
    return static_cast<std::uint32_t>((std::uint64_t(sample) * maximumRank + 32767u) / 65535u);
}

// The rank of a normalised threshold t = (rank + 0.5) / M.
[[nodiscard]] inline std::uint32_t rankOfThreshold(double threshold, std::uint32_t maximumRank) noexcept
{
    const double rank = std::round(threshold * maximumRank - 0.5);
    return rank <= 0.0 ? 0u : static_cast<std::uint32_t>(rank);
}

} // namespace TarvoTools::Assets
