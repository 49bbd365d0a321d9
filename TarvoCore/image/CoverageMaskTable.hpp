#pragma once

// The renderer's coverage-mask table: for an edge given by its direction
// (column 0 to 255) and its signed distance from the pixel centre (row 0 to
// 361), the mask of the sub-samples on the covered side, as many as the
// covered area comes to in 128ths, deepest first.
//
//   using Grid = TarvoCore::Graphics::Shader::Detail::MSAA<unsigned, 16, 8>;
//   auto table = TarvoCore::Graphics::Renderer::Detail::makeCoverageMaskTable<Grid>();
//   auto bytes = TarvoCore::Graphics::Renderer::Detail::coverageMaskBytes<Grid>(table);  // 1,482,752 bytes
//
// The renderer loads the table from its bundle and calls this only when the
// resource is missing. Entries are row-major (row x 256 + column), one mask of
// four 32-bit words each, stored little-endian in the byte form. The texels
// are computed in parallel over work domains; the table is the same for any
// thread count. Failure contract: std::bad_alloc when memory runs out.

#include "TarvoCore/image/MultisampleGrid.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TarvoCore::Graphics::Renderer::Detail
{
    inline constexpr int coverageColumns = 256;
    inline constexpr int coverageRows = 362;

    /// A straight edge through the pixel: a point relative to the pixel's
    /// centre and the unit normal; covered are the points p with
    /// (p - (0.5, 0.5) - point) . normal <= 0.
    struct Edge
    {
        Foundation::Math::Vector::vec<double, 2> point{};
        Foundation::Math::Vector::vec<double, 2> normal{};
    };

    template <typename Grid>
    using CoverageMask = std::array<typename Grid::word_type, Grid::words>;

    /// The `count` samples that come first in the covered order: by signed
    /// distance from the edge, then by position along it (tangent (-n.y, n.x)).
    template <typename Grid>
    [[nodiscard]] std::vector<std::uint64_t> makeCoverageIndexes(const Edge& edge, std::uint64_t count);

    /// The 362 x 256 masks; `threads` as for the region loops (0: all).
    template <typename Grid>
    [[nodiscard]] std::vector<CoverageMask<Grid>> makeCoverageMaskTable(std::size_t threads = 0);

    /// The table's bytes: every word little-endian, in entry order.
    template <typename Grid>
    [[nodiscard]] std::vector<std::byte> coverageMaskBytes(const std::vector<CoverageMask<Grid>>& table);

    using CoverageGrid = Shader::Detail::MSAA<unsigned, 16, 8>;
    extern template std::vector<std::uint64_t> makeCoverageIndexes<CoverageGrid>(const Edge&, std::uint64_t);
    extern template std::vector<CoverageMask<CoverageGrid>> makeCoverageMaskTable<CoverageGrid>(std::size_t);
    extern template std::vector<std::byte> coverageMaskBytes<CoverageGrid>(const std::vector<CoverageMask<CoverageGrid>>&);
} // namespace TarvoCore::Graphics::Renderer::Detail
