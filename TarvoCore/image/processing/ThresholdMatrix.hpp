#pragma once

// The threshold matrices of the ordered dither, indexed [row][column] and
// used for pixel (x, y) as entry [y mod S][x mod S]:
// - Nasik: 4 x 4 floats k/30 of a pandiagonal magic square of the odd
//   numbers 1 to 31;
// - Bayer: 128 x 128 doubles (B + 0.5) / 16383 of the recursive Bayer ranks B;
// - blue noise: 128 x 128 floats (r + 0.5) / 16383 of the ranks r of
//   BlueNoiseThresholdMatrix (void and cluster, made at build time).
// thresholdMatrices() builds the three once, in that order, on first use;
// afterwards they are only read. Nothing here fails but by allocation.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    template <typename E, std::size_t S>
    using ThresholdMatrix = std::array<std::array<E, S>, S>;

    /// 128 x 128 blue-noise ranks, row-major, each of 0 to 16383 once.
    extern const std::array<std::uint16_t, 128 * 128> BlueNoiseThresholdMatrix;

    /// Every entry e of a table becomes (e - least + 0.5) x scale, scale being
    /// 1 / (greatest - least), or 0 when that span is near zero.
    template <typename R, std::size_t S, typename E = float>
    [[nodiscard]] ThresholdMatrix<E, S> NormaliseThresholdMatrix(const std::array<R, S * S>& ranks)
    {
        E least = static_cast<E>(ranks[0]);
        E greatest = least;
        for (const R rank : ranks)
        {
            least = std::min(least, static_cast<E>(rank));
            greatest = std::max(greatest, static_cast<E>(rank));
        }
        const E span = greatest - least;
        constexpr E epsilon = std::numeric_limits<E>::epsilon();
        const E magnitude = std::abs(span);
        const E scale = E(4) * epsilon * magnitude + epsilon > magnitude ? E(0) : E(1) / span;
        ThresholdMatrix<E, S> matrix{};
        for (std::size_t i = 0; i < S; ++i)
            for (std::size_t j = 0; j < S; ++j)
                matrix[i][j] = (static_cast<E>(ranks[i * S + j]) - least + E(0.5)) * scale;
        return matrix;
    }

    /// The Bayer ranks of size S (a power of two): B(2n) = [[4B, 4B+2], [4B+3, 4B+1]].
    template <std::size_t S>
    [[nodiscard]] std::array<std::uint32_t, S * S> MakeBayerRanks()
    {
        std::array<std::uint32_t, S * S> b{};
        for (std::size_t size = 1; size < S; size *= 2)
            for (std::size_t i = 0; i < size; ++i)
                for (std::size_t j = 0; j < size; ++j)
                {
                    const std::uint32_t c = 4 * b[i * S + j];
                    b[i * S + j] = c;
                    b[i * S + j + size] = c + 2;
                    b[(i + size) * S + j] = c + 3;
                    b[(i + size) * S + j + size] = c + 1;
                }
        return b;
    }

    /// The normalised Bayer matrix of size S, in double.
    template <std::size_t S>
    [[nodiscard]] ThresholdMatrix<double, S> MakeBayerThresholdMatrix()
    {
        return NormaliseThresholdMatrix<std::uint32_t, S, double>(MakeBayerRanks<S>());
    }

    struct ThresholdMatrices
    {
        ThresholdMatrix<float, 4> nasik;
        ThresholdMatrix<double, 128> bayer;
        ThresholdMatrix<float, 128> blueNoise;
    };

    /// The three matrices, built together on the first call.
    [[nodiscard]] const ThresholdMatrices& thresholdMatrices();
} // namespace TarvoCore::Foundation::Image::Processing::Detail
