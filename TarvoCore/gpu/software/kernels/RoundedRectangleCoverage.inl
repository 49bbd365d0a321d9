// The coverage arithmetic of RoundedRectangleCoverage.hpp, included once per
// instruction set inside namespace TarvoCore::Foundation::GPU::Software::Kernels::<set>.
// Plain arithmetic only: nothing here may call a function of another file,
// so that no code built for one instruction set is shared with the other.

void coverageRow(const RoundedRectangleCoverageArguments& arguments, std::uint32_t y, std::uint32_t x0,
                 std::uint32_t count, float* out) noexcept
{
    constexpr int across = 16;
    constexpr int down = 8;
    const float innerX = arguments.halfSize[0] - arguments.radius;
    const float innerY = arguments.halfSize[1] - arguments.radius;
    const float radiusSquared = arguments.radius * arguments.radius;
    float offsetX[across];
    for (int i = 0; i < across; ++i)
        offsetX[i] = (static_cast<float>(i) + 0.5f) / static_cast<float>(across);
    float rowTerm[down];
    for (int j = 0; j < down; ++j)
    {
        const float sy = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(down);
        const float dy = sy - arguments.centre[1];
        const float qy = (dy < 0.0f ? -dy : dy) - innerY;
        const float my = qy > 0.0f ? qy : 0.0f;
        rowTerm[j] = my * my;
    }
    for (std::uint32_t p = 0; p < count; ++p)
    {
        // The horizontal term of each sample column, once per pixel.
        const float px = static_cast<float>(x0 + p);
        float columnTerm[across];
        for (int i = 0; i < across; ++i)
        {
            const float dx = px + offsetX[i] - arguments.centre[0];
            const float qx = (dx < 0.0f ? -dx : dx) - innerX;
            const float mx = qx > 0.0f ? qx : 0.0f;
            columnTerm[i] = mx * mx;
        }
        int inside = 0;
        for (int j = 0; j < down; ++j)
        {
            const float term = rowTerm[j];
            for (int i = 0; i < across; ++i)
                inside += columnTerm[i] + term <= radiusSquared ? 1 : 0;
        }
        out[p] = static_cast<float>(inside) / static_cast<float>(across * down);
    }
}
