// A shape field's coverage read a row at a time against the same coverage
// read pixel by pixel: every format, origins and windows whole and in part,
// rows across the texture's edges and positions too large for float steps.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "shader/TexelPage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace TarvoCore::Shader;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Code = Software::FormatCode;

using Page = TarvoCore::Tests::Shader::TexelPage;

[[nodiscard]] std::uint32_t bitsOf(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every pixel of the row against coverageAt at its centre.
void expectRowMatches(const ShapeField& shape, std::int64_t x, std::int64_t y, std::uint32_t count,
                      const std::string& label) {
    std::vector<float> row(count + 1, 7.0f);
    shape.coverageRow(x, y, count, row.data());
    for (std::uint32_t k = 0; k < count; ++k) {
        const float single = shape.coverageAt({static_cast<float>(x + k) + 0.5f, static_cast<float>(y) + 0.5f});
        ASSERT_EQ(bitsOf(row[k]), bitsOf(single)) << label << " x " << x << " y " << y << " k " << k;
    }
    EXPECT_EQ(row[count], 7.0f) << label << ": wrote past the row";
}

TEST(ShapeField, CoverageRowsGiveTheBitsOfPixelByPixelCoverage) {
    struct Origin {
        float x, y;
    };
    const Origin origins[] = {{0.0f, 0.0f}, {-5.0f, 3.0f}, {12.0f, -4.0f}, {2.5f, 0.25f}, {-3.75f, 1.5f},
                              {1.0e7f, 2.0f}, {-4194304.0f, 0.0f}, {3.0e9f, -1.0e9f}};
    struct Window {
        bool on;
        Float4 box;
    };
    const Window windows[] = {{false, {}}, {true, {-2.0f, 1.0f, 9.0f, 6.0f}}, {true, {3.5f, -1.25f, 14.75f, 8.5f}},
                              {true, {30.0f, 0.0f, 10.0f, 20.0f}}};
    struct Row {
        std::int64_t x, y;
        std::uint32_t count;
    };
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
                const std::string label = "format " + std::to_string(static_cast<int>(code)) + " origin " +
                                          std::to_string(origin.x) + ", " + std::to_string(origin.y) + " window " +
                                          std::to_string(window.on ? window.box.x : -1.0f);
                for (const Row& row : rows) {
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
    huge.unitMatrix.columns[1].y = 3.0e38f;
    huge.unitMatrix.columns[0].y = 3.0e38f;
    expectRowMatches(huge, 5, 2, 16, "overflowing rectangle");
    // A coverage without a texture reads 0.
    ShapeField empty;
    empty.hasCoverage = true;
    expectRowMatches(empty, 0, 0, 16, "empty view");
}

} // namespace
