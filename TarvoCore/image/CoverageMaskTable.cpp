/*
 * Builds a table of per-sample coverage masks for a straight edge crossing a pixel, with the
 * edge's direction along the columns and its distance from the pixel centre along the rows. For
 * each texel the exact covered area of the unit square is computed, rounded to a number of
 * samples, and that many samples lying deepest on the covered side are set as bits. Texels are
 * filled in parallel, and the finished table can be flattened to bytes whose order doesn't depend
 * on the host.
 */
#include "TarvoCore/image/CoverageMaskTable.hpp"

#include "TarvoCore/image/IterateRegion.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TarvoCore::Graphics::Renderer::Detail
{
    namespace
    {
        namespace Utility = Foundation::Image::Utility;

        // The covered fraction of the pixel for an edge of normal (s, -c) at
        // signed distance d from the centre.
        double coveredArea(double c, double s, double d)
        {
            // As d grows, the area is the integral of a trapezoid: a quadratic ramp from -u to -h,
            // a linear part up to h, and a mirrored ramp up to u, where u = (a + b) / 2. For c =
            // 1, s = 0 and d = 0.25, h and u are both 0.5 and the linear part gives 1.5 * 0.5 =
            // 0.75.
            const double a = std::min(std::abs(c), std::abs(s));
            const double b = std::max(std::abs(c), std::abs(s));
            const double h = (b - a) / 2;
            const double u = h + a;
            const double ratio = a / (2 * b);
            // The order of these tests prevents division by zero. An axis-aligned edge has a = 0
            // and h = u, so neither ramp is reached; a diagonal one with a = b has h = 0, so the
            // linear part is never reached.
            if (d <= -u)
                return 0.0;
            if (d <= -h)
                return ratio / (a * a) * ((d + u) * (d + u));
            if (d <= h)
                return (d / h + 1) * ((1 - 2 * ratio) * 0.5) + ratio;
            if (d > u)
                return 1.0;
            return 1 - (u - d) * (u - d) * ratio / (a * a);
        }

        template <typename Grid>
        CoverageMask<Grid> fullMask()
        {
            // Bits of the last word beyond the sample count stay zero.
            CoverageMask<Grid> mask{};
            for (std::size_t k = 0; k < Grid::samples; ++k)
                mask[k / Grid::bitsPerWord] |= typename Grid::word_type{1} << (k % Grid::bitsPerWord);
            return mask;
        }

        template <typename Grid>
        CoverageMask<Grid> texelMask(int x, int y)
        {
            // Column 0 gives c = -1 and column 255 gives c = 1; row 0 puts the edge about 0.707
            // before the centre, half the pixel's diagonal, and row 361 as far beyond it.
            const double c = (static_cast<double>(x) / 255.0 - 0.5) * 2.0;
            const double clamped = std::clamp(c, -1.0, 1.0);
            const double s = std::sqrt(1.0 - clamped * clamped);
            const double dist = (static_cast<double>(y) / 361.0 - 0.5) * 1.4142135623730951;
            const Edge edge{{dist * s, dist * -c}, {s, -c}};
            const double d = edge.point[0] * edge.normal[0] + edge.point[1] * edge.normal[1];
            const double area = coveredArea(c, s, d);
            // Written as a negation so that a NaN area also yields the empty mask.
            if (!(area > 0.0))
                return {};
            if (area >= 1.0)
                return fullMask<Grid>();
            // Rounds half up: with 64 samples, an area of 0.3 gives 19.2 and so 19. A tiny area
            // can still round to zero, which leaves the mask empty.
            const auto covered = static_cast<std::uint64_t>(std::floor(static_cast<double>(Grid::samples) * area + 0.5));
            CoverageMask<Grid> mask{};
            for (const std::uint64_t k : makeCoverageIndexes<Grid>(edge, covered))
                mask[k / Grid::bitsPerWord] |= typename Grid::word_type{1} << (k % Grid::bitsPerWord);
            return mask;
        }
    } // namespace

    // Returns the samples ordered from the deepest on the side opposite the normal, so a smaller
    // count gives a prefix of the result for a larger one.
    template <typename Grid>
    std::vector<std::uint64_t> makeCoverageIndexes(const Edge& edge, std::uint64_t count)
    {
        // The edge's point is relative to the pixel centre, while sample positions are measured
        // from the pixel's corner, hence the 0.5.
        const double qx = 0.5 + edge.point[0];
        const double qy = 0.5 + edge.point[1];
        const double nx = edge.normal[0];
        const double ny = edge.normal[1];
        struct Key
        {
            double distance;
            double along;
            std::uint64_t index;
        };
        std::array<Key, Grid::samples> keys{};
        for (std::size_t k = 0; k < Grid::samples; ++k)
        {
            const auto p = Grid::position(k);
            const double dx = p[0] - qx;
            const double dy = p[1] - qy;
            // Tangent (-n.y, n.x): (c, s) for the normal (s, -c).
            keys[k] = {dx * nx + dy * ny, dx * -ny + nx * dy, k};
        }
        // Equal keys keep the sample order, so the order is total and any
        // sort gives it.
        const auto before = [](const Key& a, const Key& b)
        {
            if (a.distance != b.distance)
                return a.distance < b.distance;
            if (a.along != b.along)
                return a.along < b.along;
            return a.index < b.index;
        };
        const std::uint64_t n = std::min<std::uint64_t>(count, Grid::samples);
        // Must precede the selection below, where n - 1 would wrap around.
        if (n == 0)
            return {};
        // Selecting first means only the n chosen keys need a full sort.
        std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n - 1), keys.end(), before);
        std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n), before);
        std::vector<std::uint64_t> indexes;
        indexes.reserve(n);
        for (std::uint64_t i = 0; i < n; ++i)
            indexes.push_back(keys[i].index);
        return indexes;
    }

    template <typename Grid>
    std::vector<CoverageMask<Grid>> makeCoverageMaskTable(std::size_t threads)
    {
        std::vector<CoverageMask<Grid>> table(static_cast<std::size_t>(coverageColumns) * coverageRows);
        // Row-major order; different positions write different elements, so the workers need no
        // lock.
        const auto texel = [&table](const Utility::Position& p)
        { table[static_cast<std::size_t>(p[1]) * coverageColumns + static_cast<std::size_t>(p[0])] = texelMask<Grid>(p[0], p[1]); };
        // Zero leaves the thread count to the iteration's own default.
        if (threads == 0)
            Utility::ParallelIterateRegion<2>(Utility::Position{0, 0}, Utility::Position{coverageColumns, coverageRows},
                                              texel);
        else
            Utility::ParallelIterateRegion<2>(Utility::Position{0, 0}, Utility::Position{coverageColumns, coverageRows},
                                              texel, threads);
        return table;
    }

    template <typename Grid>
    std::vector<std::byte> coverageMaskBytes(const std::vector<CoverageMask<Grid>>& table)
    {
        constexpr std::size_t wordBytes = sizeof(typename Grid::word_type);
        std::vector<std::byte> bytes(table.size() * Grid::words * wordBytes);
        std::size_t at = 0;
        // Least significant byte first: a 16-bit word 0x0102 would become 02, 01.
        for (const auto& mask : table)
            for (const auto word : mask)
                for (std::size_t b = 0; b < wordBytes; ++b)
                    bytes[at++] = static_cast<std::byte>((word >> (8 * b)) & 0xFF);
        return bytes;
    }

    // The template bodies are visible only here, so another grid type needs its own
    // instantiations.
    template std::vector<std::uint64_t> makeCoverageIndexes<CoverageGrid>(const Edge&, std::uint64_t);
    template std::vector<CoverageMask<CoverageGrid>> makeCoverageMaskTable<CoverageGrid>(std::size_t);
    template std::vector<std::byte> coverageMaskBytes<CoverageGrid>(const std::vector<CoverageMask<CoverageGrid>>&);
} // namespace TarvoCore::Graphics::Renderer::Detail
