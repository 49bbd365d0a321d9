#pragma once

// The 4 x 4 matrix arithmetic of the canvas kernels, in their convention:
// a matrix is sixteen floats in the order its records store them, a point
// is a row (x, y, z, w) multiplied from the left, and a product applies its
// first matrix first. Shared so that every canvas kernel maps its corners
// with the same operations in the same order.

#include "TarvoCore/shader/RecordTypes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace TarvoCore::Shader::CanvasKernelMatrices {

using Matrix = std::array<float, 16>;

// A record's matrix as the kernels' sixteen floats.
[[nodiscard]] inline Matrix matrixOf(const Float4x4& m) noexcept {
    Matrix out{};
    std::memcpy(out.data(), &m, sizeof out);
    return out;
}

// The row (x, y, z, w) times the matrix.
[[nodiscard]] inline std::array<float, 4> times(const std::array<float, 4>& p, const Matrix& m) noexcept {
    std::array<float, 4> out{};
    for (std::size_t c = 0; c < 4; ++c) {
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
    }
    return out;
}

// The matrix that applies first, then second.
[[nodiscard]] inline Matrix product(const Matrix& first, const Matrix& second) noexcept {
    Matrix out{};
    for (std::size_t r = 0; r < 4; ++r) {
        const std::array<float, 4> row{first[4 * r], first[4 * r + 1], first[4 * r + 2], first[4 * r + 3]};
        const std::array<float, 4> mapped = times(row, second);
        std::copy(mapped.begin(), mapped.end(), out.begin() + 4 * r);
    }
    return out;
}

} // namespace TarvoCore::Shader::CanvasKernelMatrices
