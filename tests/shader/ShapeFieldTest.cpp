// A shape field's coverage read a row at a time against the same coverage
// read pixel by pixel: every format, origins and windows whole and in part,
// rows across the texture's edges and positions too large for float steps.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "shader/SquareField.hpp"
#include "shader/TexelPage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using namespace TarvoCore::Shader;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Code = Software::FormatCode;

using Page = TarvoCore::Tests::Shader::TexelPage;

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different, while
// a NaN equals a NaN with the same bits, which == would reject.
[[nodiscard]] std::uint32_t bitsOf(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every pixel of the row against coverageAt at its centre.
void expectRowMatches(const ShapeField& shape, std::int64_t x, std::int64_t y, std::uint32_t count,
                      const std::string& label) {
    // One extra element holds 7 as a guard behind the row. It also gives an empty row a valid
    // pointer, so a count of 0 still checks that nothing is written.
    std::vector<float> row(count + 1, 7.0f);
    shape.coverageRow(x, y, count, row.data());
    for (std::uint32_t k = 0; k < count; ++k) {
        // The column is added as an integer and converted afresh for each pixel, so rounding never
        // builds up along the row. Past 2^24 neighbours merge: 16777210 + 7 becomes 16777216 as a
        // float, and the added half is lost too. The row reading has to land on the same rounded
        // positions. A mismatch leaves only this helper, so the calling test goes on with its next
        // row.
        const float single = shape.coverageAt({static_cast<float>(x + k) + 0.5f, static_cast<float>(y) + 0.5f});
        ASSERT_EQ(bitsOf(row[k]), bitsOf(single)) << label << " x " << x << " y " << y << " k " << k;
    }
    EXPECT_EQ(row[count], 7.0f) << label << ": wrote past the row";
}

// Agreement is all that is tested, since the expected values come from coverageAt itself. Ten
// formats, eight origins, four windows and fifteen rows, each row read as given and moved, make
// 9600 comparisons.
TEST(ShapeField, CoverageRowsGiveTheBitsOfPixelByPixelCoverage) {
    struct Origin {
        float x, y;
    };
    // Whole and fractional origins come first, then large ones: floats near 1.0e7 are 1 apart, so
    // half pixels vanish there, and near 3.0e9 they are 256 apart.
    const Origin origins[] = {{0.0f, 0.0f}, {-5.0f, 3.0f}, {12.0f, -4.0f}, {2.5f, 0.25f}, {-3.75f, 1.5f},
                              {1.0e7f, 2.0f}, {-4194304.0f, 0.0f}, {3.0e9f, -1.0e9f}};
    struct Window {
        bool on;
        Float4 box;
    };
    // The first entry leaves the window off. The last box has 30 in its first place and 10 in its
    // third, the reverse of the order in the two boxes before it.
    const Window windows[] = {{false, {}}, {true, {-2.0f, 1.0f, 9.0f, 6.0f}}, {true, {3.5f, -1.25f, 14.75f, 8.5f}},
                              {true, {30.0f, 0.0f, 10.0f, 20.0f}}};
    struct Row {
        std::int64_t x, y;
        std::uint32_t count;
    };
    // Besides an empty row, a single pixel and a row longer than the texture, some rows straddle
    // the points where float spacing changes: 4194300 + 16 passes 2^22 and 16777210 + 12 passes
    // 2^24. The last one needs 64-bit coordinates, and all 16 of its columns round to the same
    // float, 3.0e9.
    const Row rows[] = {{-40, 2, 40},       {-20, 0, 16},          {-3, 4, 16},       {5, 1, 7},
                        {0, -1, 16},        {10, 8, 64},           {18, 3, 16},       {-8, 6, 1},
                        {4, 2, 0},          {4194300, 2, 16},      {16777210, 1, 12}, {-1073741824, 2, 16},
                        {9999990, 4, 30},   {-4194310, 3, 16},     {2999999990, 1000000001, 16}};
    std::uint32_t seed = 1;
    for (const Code code : {Code::R16Unorm, Code::RG16Unorm, Code::R8Unorm, Code::RGBA8Unorm, Code::R16Float,
                            Code::RGBA16Float, Code::R32Float, Code::RGBA32Float, Code::R8Uint, Code::R16Snorm}) {
        Page page(23, 7, code);
        page.fillRandomly(seed++);
        for (const Origin& origin : origins)
            for (const Window& window : windows) {
                ShapeField shape;
                shape.hasCoverage = true;
                shape.coverage = page.view;
                shape.coverageOrigin = {origin.x, origin.y};
                shape.windowed = window.on;
                shape.coverageWindow = window.box;
                // Without a window the label shows -1, which is not the first number of any box
                // above, so it cannot be mistaken for one.
                const std::string label = "format " + std::to_string(static_cast<int>(code)) + " origin " +
                                          std::to_string(origin.x) + ", " + std::to_string(origin.y) + " window " +
                                          std::to_string(window.on ? window.box.x : -1.0f);
                for (const Row& row : rows) {
                    // The cast drops the origin's fraction, so a fractional origin still lies off
                    // the pixel grid after the move: 2.5 shifts the row by 2 and -3.75 by -3.
                    expectRowMatches(shape, row.x, row.y, row.count, label);
                    // The same row moved onto the origin, so that it crosses the texture.
                    expectRowMatches(shape, row.x + static_cast<std::int64_t>(origin.x),
                                     row.y + static_cast<std::int64_t>(origin.y), row.count, label + " moved");
                }
            }
    }
}

TEST(ShapeField, CoverageRowsWithoutATextureFollowTheRectangleOrCoverEverything) {
    ShapeField shape;
    expectRowMatches(shape, -3, 2, 16, "no shape");
    shape.rectangle = true;
    // Pixels map to u = 0.1x - 1.05 and v = 0.3y - 1. In a row from x = 5, the centre 10.5 falls
    // on u = 0 and 20.5 on u = 1, so both sides of the box are met. Rows 0 to 2 lie before v = 0
    // (2.5 gives -0.25), and rows 3 to 5 lie inside.
    shape.unitMatrix = Float4x4::identity();
    shape.unitMatrix.columns[0].x = 0.1f;
    shape.unitMatrix.columns[1].y = 0.3f;
    shape.unitMatrix.columns[3].x = -1.05f;
    shape.unitMatrix.columns[3].y = -1.0f;
    shape.unitBox = {0.0f, 0.0f, 1.0f, 1.0f};
    for (std::int64_t y = 0; y < 6; ++y)
        expectRowMatches(shape, 5, y, 16, "rectangle");
    // A matrix that flattens the rectangle or overflows its scale leaves no
    // usable rectangle: the row's scale, worked out once, rejects it too.
    ShapeField flat = shape;
    flat.unitMatrix.columns[0].x = 0.0f;
    expectRowMatches(flat, 5, 2, 16, "flat rectangle");
    ShapeField huge = shape;
    // Each entry is finite by itself, but their sum, 6.0e38, or either one squared exceeds the
    // largest float and becomes infinite.
    huge.unitMatrix.columns[1].y = 3.0e38f;
    huge.unitMatrix.columns[0].y = 3.0e38f;
    expectRowMatches(huge, 5, 2, 16, "overflowing rectangle");
    // A coverage without a texture reads 0.
    ShapeField empty;
    empty.hasCoverage = true;
    expectRowMatches(empty, 0, 0, 16, "empty view");
}

// Stroke weights read a row at a time against the layer mask worked out
// pixel by pixel: rows on and off an outline field (its distances, negative
// ones, NaN and infinities), and without one, over the square's edges;
// thicknesses, sharpnesses below, at and past 1, opacities; rows of one to
// 64 pixels, so that every part of a group of pixels is met.
TEST(ShapeField, StrokeRowsGiveTheBitsOfPixelByPixelWeights) {
    ShapeField withOutline = TarvoCore::Tests::Shader::squareField();
    Page page(24, 20, Code::R32Float);
    const float specials[] = {0.0f, 0.5f, 1.25f, 2.0f, -0.75f, 3.9f, 0.3f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 6.5f, 1.0f, -3.0f, 0.999f};
    for (std::size_t k = 0; k < page.bytes.size() / sizeof(float); ++k) {
        // 7 shares no factor with the 13 values, so 13 neighbouring pixels of a row meet each of
        // them once, starting 0, NaN, 0.5.
        const float v = specials[(k * 7 + k / 24) % std::size(specials)];
        std::memcpy(page.bytes.data() + k * sizeof(float), &v, sizeof v);
    }
    withOutline.outline = page.view;
    withOutline.outlineOrigin = {6.0f, 4.0f};
    const ShapeField withoutOutline = TarvoCore::Tests::Shader::squareField();
    // The signed distances from a boundary field beside the coverage.
    Page boundary(20, 26, Code::R32Float);
    const float distances[] = {0.2f, 0.75f, 0.76f, 3.0f, -1.0f, 0.0f, 12.5f, std::numeric_limits<float>::quiet_NaN(),
                               0.5f, 2.25f, std::numeric_limits<float>::infinity()};
    for (std::size_t k = 0; k < boundary.bytes.size() / sizeof(float); ++k) {
        // Steps of 5 through 11 values again meet each one, and every row of 20 starts two values
        // further on: the first at 0.2, the second at 0.76.
        const float v = distances[(k * 5 + k / 20) % std::size(distances)];
        std::memcpy(boundary.bytes.data() + k * sizeof(float), &v, sizeof v);
    }
    ShapeField withBoundary = TarvoCore::Tests::Shader::squareField();
    withBoundary.boundary = boundary.view;
    withBoundary.boundaryOrigin = {3.0f, 7.0f};
    // The copy already carries the boundary, so only the outline has to be added.
    ShapeField withBoth = withBoundary;
    withBoth.outline = page.view;
    withBoth.outlineOrigin = {6.0f, 4.0f};
    struct Row {
        std::int64_t x, y;
        std::uint32_t count;
    };
    // No count may exceed Detail::strokeRowPixels, or the guard written below would fall outside
    // the weights array. Counts of 7, 8, 9 and 16 lie at and around multiples of eight.
    const Row rows[] = {{0, 15, 64}, {3, 10, 23}, {8, 12, 9}, {9, 19, 8}, {11, 9, 7}, {-4, 14, 1}, {17, 21, 16}};
    const ShapeField* const shapes[] = {&withOutline, &withoutOutline, &withBoundary, &withBoth};
    char const* const names[] = {"outline", "no outline", "boundary", "outline and boundary"};
    for (std::size_t which = 0; which < std::size(shapes); ++which)
        for (const float thickness : {0.5f, 2.0f, 4.0f, 7.3f})
            for (const float sharpness : {0.0f, 0.4f, 1.0f, 1.5f})
                for (const float opacity : {1.0f, 0.35f}) {
                    MaterialLayer layer;
                    layer.maskType = 2; // a stroke
                    layer.edgeMode = 2;
                    layer.maskThicknessBlur = {thickness, 0.0f};
                    layer.pixelMatrix.columns[0] = {1.0f, 0.0f};
                    layer.pixelMatrix.columns[1] = {0.0f, 1.0f};
                    layer.sharpness = sharpness;
                    const ShapeField* const shape = shapes[which];
                    // The setup is worked out from the finished layer and the shape, then shared
                    // by the row and the single pixels, so a difference can only arise after it.
                    const LayerMaskSetup setup = layerMaskSetup(layer, *shape);
                    for (const Row& row : rows) {
                        float weights[Detail::strokeRowPixels + 1];
                        weights[row.count] = 7.0f;
                        // A refused row stops the test here, before the weights, which are
                        // uninitialised apart from the guard, are read.
                        ASSERT_TRUE(Detail::strokeWeightsRow(*shape, layer, setup, row.x, row.y, row.count, opacity,
                                                             weights));
                        for (std::uint32_t k = 0; k < row.count; ++k) {
                            const Point position{static_cast<float>(row.x + k) + 0.5f, static_cast<float>(row.y) + 0.5f};
                            const LayerMask m = layerMask(layer, setup, *shape, position, false);
                            // Float products depend on their order, so the same bits need the mask
                            // multiplied first, then sharpened, and the opacity applied last.
                            const float single = Maths::sharpen(m.base * m.restriction, sharpness) * opacity;
                            ASSERT_EQ(bitsOf(weights[k]), bitsOf(single))
                                << names[which] << " thickness " << thickness
                                << " sharpness " << sharpness << " opacity " << opacity << " at " << row.x + k << ", "
                                << row.y;
                        }
                        EXPECT_EQ(weights[row.count], 7.0f) << "wrote past the row";
                    }
                }
}

} // namespace
