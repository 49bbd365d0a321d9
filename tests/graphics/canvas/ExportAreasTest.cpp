// The export-area rules: rounding of insets and paddings, slicing lines,
// the requests of the holders and the finishing of measured areas.

#include "TarvoCore/graphics/canvas/ExportAreas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
using TarvoCore::Foundation::Locator::IndexPathList;

TEST(ExportAreasTest, InsetsAndPaddingsRoundAsTheBuildDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::int32_t inset;
        std::int32_t padding;
    } cases[] = {
        {2.5, 3, 3},          {2.4, 2, 2},   {-0.5, 0, 0},  {-2.5, 0, -2},   {0.0, 0, 0},
        {3e6, 1'000'000, 1'000'000},          {-3e6, 0, -1'000'000},          {nan, 0, 0},
        {inf, 0, 0},          {-inf, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Canvas::roundSlicingInset(c.value), c.inset) << c.value;
        EXPECT_EQ(Canvas::roundExportPadding(c.value), c.padding) << c.value;
    }
}

TEST(ExportAreasTest, SlicingLinesStayInsideTheBox) {
    const struct {
        std::int32_t low, high, a, b;
        std::vector<std::int32_t> lines;
    } cases[] = {
        {0, 10, 2, 3, {2, 7}},  // a + b < W: both kept
        {0, 10, 0, 3, {7}},     // no line for a zero inset
        {0, 10, 6, 6, {6, 7}},  // a + b >= W: one pixel apart
        {0, 10, 20, 0, {9}},    // a at most W - 1, b = 0
        {5, 6, 1, 1, {}},       // a box one pixel wide has no lines
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Canvas::slicingLines(c.low, c.high, c.a, c.b), c.lines) << c.a << " " << c.b;
    }
}

// Page 0: a vector group (0, 0) holding a rectangle (0, 0, 0), a plain group
// (0, 1) holding a rectangle (0, 1, 0).
[[nodiscard]] Data::Document groupsDocument() {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    Data::PageLayer& vector = page.layerList.append();
    vector.content = Data::PageVectorGroup{};
    vector.layerList.append().content = Data::PageRectangleShape{};
    Data::PageLayer& plain = page.layerList.append();
    plain.content = Data::PageGroup{};
    plain.layerList.append().content = Data::PageRectangleShape{};
    return document;
}

TEST(ExportAreasTest, OnlyShownLayersOfABuildGroupExport) {
    Data::Document document = groupsDocument();
    document.size = {10.2, 7.0};
    Data::Page& page = *document.pageList[0];
    const TarvoCore::Foundation::Hash::Key group = document.buildGroupList.append().key;
    page.layerList[0]->building.buildGroupKey = group;
    page.layerList[0]->clipping.type = Enum::LayerClipping::Canvas;
    page.layerList[1]->layerList[0]->building.buildGroupKey = group;
    TarvoCore::Action::ExpressionSolver solver;
    const IndexPathList holders{{0}, {0, 0}, {0, 1, 0}, {0, 7}};

    std::vector<Canvas::ExportAreaRequest> requests = Canvas::exportAreaRequests(document, solver, holders);
    ASSERT_EQ(requests.size(), 2u);  // pages, missing layers and layers without a group do not export
    ASSERT_TRUE(requests[0].canvasBox);
    EXPECT_EQ(*requests[0].canvasBox, (Canvas::PixelBox{{0, 0}, {11, 7}}));  // the size rounded up
    EXPECT_FALSE(requests[1].canvasBox);
    EXPECT_TRUE(Canvas::needsMeasuring(requests));

    page.layerList[1]->hidden = true;  // a hidden parent hides its children's areas
    requests = Canvas::exportAreaRequests(document, solver, holders);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(Canvas::needsMeasuring(requests));
}

TEST(ExportAreasTest, MeasuredAreasArePaddedSlicedAndSorted) {
    Canvas::ExportAreaRequest canvas{.path = {0, 2}, .canvasBox = Canvas::PixelBox{{0, 0}, {8, 8}}};
    Canvas::ExportAreaRequest nine{.path = {0, 1},
                                   .type = Enum::LayerClipping::NinePart,
                                   .padding = {1.0, -0.5, 2.5, 0.0},
                                   .slicing = {2, 1, 2, 1}};
    Canvas::ExportAreaRequest crop{.path = {0, 0}, .type = Enum::LayerClipping::Crop, .padding = {-3, 0, -3, 0}};
    Canvas::ExportAreaRequest unseen{.path = {0, 3}};
    const std::vector<Canvas::ExportAreaRequest> requests{canvas, nine, crop, unseen};

    // Without a measurement only the canvas areas, in holder order.
    const auto unmeasured = Canvas::finishExportAreas(requests, std::nullopt);
    ASSERT_EQ(unmeasured.size(), 1u);
    EXPECT_EQ(unmeasured[0].identifier, (std::vector<std::uint64_t>{0, 2}));

    const std::vector<std::optional<Canvas::PixelBox>> boxes{Canvas::PixelBox{{2, 2}, {6, 6}},
                                                             Canvas::PixelBox{{2, 2}, {6, 6}}, std::nullopt};
    const auto areas = Canvas::finishExportAreas(requests, boxes);
    ASSERT_EQ(areas.size(), 2u);  // the crop is padded empty, the last is unmeasured
    EXPECT_EQ(areas[0].identifier, (std::vector<std::uint64_t>{0, 1}));  // sorted by path
    EXPECT_EQ(areas[0].box, (Canvas::PixelBox{{1, 2}, {9, 6}}));
    EXPECT_EQ(areas[0].verticalSlices, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(areas[0].horizontalSlices, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(areas[1].identifier, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_TRUE(areas[1].verticalSlices.empty());
}

} // namespace
