// Layer masks of edge layers (Outset, Inset, Stroke) and fills against an
// analytic rectangle and a coverage: bands measured from the signed distance
// to the outline, offsets, and what the blur softens.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "shader/SquareField.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Shader;

constexpr std::uint32_t outset = 0, inset = 1, stroke = 2, fill = 3;
// The unit matrix of the square holds 1/10 in float.
constexpr float tolerance = 1e-5f;

// The rectangle [10, 20) x [10, 20) of raster pixels.
using TarvoCore::Tests::Shader::squareField;

[[nodiscard]] MaterialLayer masked(std::uint32_t type, float thickness, std::uint32_t edgeMode, Float2 offset = {})
{
    MaterialLayer layer;
    layer.maskType = type;
    layer.edgeMode = edgeMode;
    layer.maskThicknessBlur = {thickness, 0.0f};
    layer.maskOffset = offset;
    layer.pixelMatrix.columns[0] = {1.0f, 0.0f};
    layer.pixelMatrix.columns[1] = {0.0f, 1.0f};
    return layer;
}

[[nodiscard]] float maskAt(const MaterialLayer& layer, const ShapeField& shape, float x, float y)
{
    const LayerMask m = layerMask(layer, shape, {x + 0.5f, y + 0.5f}, false);
    return m.base * m.restriction;
}

TEST(LayerMask, BandsLieOutsideInsideAndAcrossTheOutline)
{
    const ShapeField shape = squareField();
    EXPECT_NEAR(shape.signedDistance({21.5f, 15.5f}), 1.5f, tolerance);
    EXPECT_NEAR(shape.signedDistance({15.5f, 15.5f}), -4.5f, tolerance);
    EXPECT_FLOAT_EQ(shape.coverageAt({12.5f, 12.5f}), 1.0f);
    EXPECT_FLOAT_EQ(shape.coverageAt({9.5f, 12.5f}), 0.0f);
    struct Case {
        std::uint32_t type;
        float thickness;
        std::uint32_t edgeMode;
        float x;
        float expected;
    };
    // Pixels along row 15: the square spans columns 10 to 19.
    const Case cases[] = {
        {outset, 2.0f, 1, 20.0f, 1.0f}, {outset, 2.0f, 1, 21.0f, 1.0f}, {outset, 2.0f, 1, 22.0f, 0.0f},
        {outset, 2.0f, 1, 19.0f, 0.0f}, {outset, 2.5f, 1, 22.0f, 0.5f}, {inset, 3.0f, 0, 19.0f, 1.0f},
        {inset, 3.0f, 0, 17.0f, 1.0f},  {inset, 3.0f, 0, 16.0f, 0.0f},  {inset, 3.0f, 0, 20.0f, 0.0f},
        {stroke, 4.0f, 2, 18.0f, 1.0f}, {stroke, 4.0f, 2, 21.0f, 1.0f}, {stroke, 4.0f, 2, 22.0f, 0.0f},
        {stroke, 4.0f, 2, 17.0f, 0.0f}, {fill, 2.0f, 0, 12.0f, 1.0f},   {fill, 2.0f, 0, 11.0f, 0.0f},
        {fill, 0.0f, 0, 10.0f, 1.0f},   {fill, 0.0f, 0, 9.0f, 0.0f},    {stroke, 0.0f, 2, 19.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(maskAt(masked(c.type, c.thickness, c.edgeMode), shape, c.x, 15.0f), c.expected, tolerance)
            << "type " << c.type << " thickness " << c.thickness << " at " << c.x;
}

TEST(LayerMask, AnOffsetOutsetIsTheMovedShapeLessTheShape)
{
    // A drop shadow: no thickness, moved by (0, 5), not overflowing.
    const ShapeField shape = squareField();
    const MaterialLayer shadow = masked(outset, 0.0f, 1, {0.0f, 5.0f});
    EXPECT_NEAR(maskAt(shadow, shape, 15.0f, 22.0f), 1.0f, tolerance); // under the square, moved down
    EXPECT_NEAR(maskAt(shadow, shape, 15.0f, 16.0f), 0.0f, tolerance); // inside the square itself
    EXPECT_NEAR(maskAt(shadow, shape, 15.0f, 25.0f), 0.0f, tolerance); // beyond the moved square
    // The blur softens the moved shape only; the square itself stays clear.
    const LayerMask m = layerMask(shadow, shape, {15.5f, 16.5f}, false);
    EXPECT_NEAR(m.base, 1.0f, tolerance);
    EXPECT_NEAR(m.restriction, 0.0f, tolerance);
    // Without an offset and thickness an outset covers nothing.
    EXPECT_NEAR(maskAt(masked(outset, 0.0f, 1), shape, 21.0f, 15.0f), 0.0f, tolerance);
}

TEST(LayerMask, RelativeMasksLeaveTheCoverageToTheDraw)
{
    const ShapeField shape = squareField();
    MaterialLayer plain = masked(fill, 0.0f, 0);
    plain.plainFill = 1;
    const LayerMask m = layerMask(plain, shape, {5.5f, 5.5f}, true);
    EXPECT_EQ(m.base, 1.0f);
    EXPECT_EQ(m.restriction, 1.0f);
    // An inset is still a band relative to the shape.
    EXPECT_NEAR(layerMask(masked(inset, 3.0f, 0), shape, {15.5f, 15.5f}, true).base, 0.0f, tolerance);
    EXPECT_NEAR(layerMask(masked(inset, 3.0f, 0), shape, {18.5f, 15.5f}, true).base, 1.0f, tolerance);
}

} // namespace
