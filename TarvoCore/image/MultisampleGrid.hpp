#pragma once

// The sub-sample grid of the renderer's coverage masks: Columns x Rows samples
// on a regular grid in the pixel's unit square, sample k at
// x = ((k mod Columns) + 0.5) / Columns, y = (floor(k / Columns) + 0.5) / Rows,
// so samples 0 to Columns - 1 form the top row, left to right. A mask holds
// sample k in bit (k mod 32) of word floor(k / 32) of Word values.
//
//   using Grid = TarvoCore::Graphics::Shader::Detail::MSAA<unsigned, 16, 8>;
//   Grid::samples == 128; Grid::words == 4; Grid::position(17) == {0.09375, 0.1875}

#include "TarvoCore/math/Vector.hpp"

#include <cstddef>

namespace TarvoCore::Graphics::Shader::Detail
{
    template <typename Word, std::size_t Columns, std::size_t Rows>
    struct MSAA
    {
        using word_type = Word;
        static constexpr std::size_t columns = Columns;
        static constexpr std::size_t rows = Rows;
        static constexpr std::size_t samples = Columns * Rows;
        static constexpr std::size_t bitsPerWord = sizeof(Word) * 8;
        static constexpr std::size_t words = (samples + bitsPerWord - 1) / bitsPerWord;

        /// The position of sample k in the pixel's unit square.
        [[nodiscard]] static constexpr Foundation::Math::Vector::vec<double, 2> position(std::size_t k) noexcept
        {
            return {(static_cast<double>(k % Columns) + 0.5) / static_cast<double>(Columns),
                    (static_cast<double>(k / Columns) + 0.5) / static_cast<double>(Rows)};
        }
    };
} // namespace TarvoCore::Graphics::Shader::Detail
