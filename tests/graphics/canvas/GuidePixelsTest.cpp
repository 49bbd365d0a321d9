// What the guide and handle overlays draw on the live canvas, read back
// from the HUD targets: a 64 x 64 view at zoom 1 in the move tool. The
// view's y axis points up, the targets' rows run from the top down.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "TextureReadBack.hpp"
#include "TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Color = std::array<double, 4>;

using TarvoTest::Graphics::texelsIn;

// A page of 64 x 64 with a red line guide through y = 20.
constexpr const char* kLineGuideDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>64 64</size>
    <pageList>
      <page id="C1"><name>Page</name><layerList>
        <layer id="C2"><name>Line</name>
          <transform><translate><x>0</x><y>19.5</y></translate></transform>
          <content xsi:type="Data.PageLineGuide"><color xsi:type="Data.Color"><components>1 0 0 1</components></color></content>
        </layer>
      </layerList></page>
    </pageList>
  </document>
</tarvo>
)";

// A page of 64 x 64 with a half-transparent green rectangle guide from
// (20, 20) to (30, 30) and a blue grid guide of 16-unit cells.
constexpr const char* kOutlineDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>64 64</size>
    <pageList>
      <page id="C1"><name>Page</name><layerList>
        <layer id="C2"><name>Rectangle</name>
          <transform><scale><x>10</x><y>10</y><z>1</z></scale><translate><x>20</x><y>20</y></translate></transform>
          <content xsi:type="Data.PageRectangleGuide"><color xsi:type="Data.Color"><components>0 1 0 0.5</components></color></content>
        </layer>
        <layer id="C3"><name>Grid</name>
          <transform><scale><x>16</x><y>16</y><z>1</z></scale></transform>
          <content xsi:type="Data.PageGridGuide"><color xsi:type="Data.Color"><components>0 0 1 1</components></color></content>
        </layer>
      </layerList></page>
    </pageList>
  </document>
</tarvo>
)";

struct GuidePixels : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void show(TarvoCore::Data::Document&& document) {
        controller.setViewSize(View::Vector2{{64.0, 64.0}});
        controller.setDocument(std::move(document));
        controller.showPages({{0}});
        controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        controller.draw();
    }

    // Row y of the view (y up) in a slice of a HUD target.
    [[nodiscard]] std::vector<Color> row(const Backend::Texture& target, std::uint32_t y, std::uint32_t slice) const {
        return texelsIn(device, target, 0, 63 - y, 64, 1, slice);
    }
    [[nodiscard]] Color at(const Backend::Texture& target, std::uint32_t x, std::uint32_t y,
                           std::uint32_t slice) const {
        const std::vector<Color> texels = texelsIn(device, target, x, 63 - y, 1, 1, slice);
        return texels.empty() ? Color{-1, -1, -1, -1} : texels.front();
    }
};

TEST_F(GuidePixels, ALineGuideColoursTheRowsWithinHalfItsWidth) {
    show(TarvoTest::Graphics::documentFromText(kLineGuideDocument));
    const Backend::Texture& hud = controller.view->colorHudPassDescriptor.colorAttachments.at(0).texture;
    const auto red = controller.solver->colorSolver(TarvoCore::Data::makeColor(1, 0, 0, 1)).components;
    for (const std::uint32_t y : {19u, 20u}) {
        const std::vector<Color> texels = row(hud, y, 0);
        ASSERT_EQ(texels.size(), 64u);
        for (std::size_t x = 0; x < texels.size(); ++x) {
            EXPECT_NEAR(texels[x][0], red[0], 3e-3) << "row " << y << " column " << x;
            EXPECT_NEAR(texels[x][3], 1.0, 2e-3) << "row " << y << " column " << x;
        }
    }
    for (const std::uint32_t y : {18u, 21u}) {
        for (const Color& texel : row(hud, y, 0)) {
            EXPECT_EQ(texel, (Color{0.0, 0.0, 0.0, 0.0})) << "row " << y;
        }
    }
    // Nothing of it in the interactive slice.
    for (const Color& texel : row(hud, 20, 1)) {
        EXPECT_EQ(texel[3], 0.0);
    }
}

TEST_F(GuidePixels, OutlinesAndGridLinesCoverThePixelsWithinHalfTheirWidth) {
    show(TarvoTest::Graphics::documentFromText(kOutlineDocument));
    const Backend::Texture& hud = controller.view->colorHudPassDescriptor.colorAttachments.at(0).texture;
    // The rectangle's bottom edge y = 20 (width 2): rows 19 and 20 only;
    // its corner pixel once, like the edges.
    const Color edge = at(hud, 25, 20, 0);
    EXPECT_GT(edge[1], 0.1);
    EXPECT_GT(edge[3], 0.1);
    EXPECT_EQ(at(hud, 25, 19, 0), edge);
    EXPECT_EQ(at(hud, 19, 19, 0), edge);
    EXPECT_EQ(at(hud, 25, 29, 0), edge);
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{{25, 18}, {25, 21}, {25, 25}, {18, 18}}) {
        EXPECT_EQ(at(hud, x, y, 0)[3], 0.0) << x << ", " << y;
    }
    // The grid's line x = 16 (cells of 16 pixels, width 2): columns 15 and
    // 16, not 14 or 17; nothing between the lines.
    for (const std::uint32_t x : {15u, 16u, 47u, 48u}) {
        EXPECT_GT(at(hud, x, 5, 0)[2], 0.1) << x;
    }
    for (const std::uint32_t x : {14u, 17u, 8u}) {
        EXPECT_EQ(at(hud, x, 5, 0)[3], 0.0) << x;
    }
    EXPECT_GT(at(hud, 8, 31, 0)[2], 0.1);  // the line y = 32
    EXPECT_EQ(at(hud, 8, 8, 0)[3], 0.0);
}

TEST_F(GuidePixels, TheSelectedSquaresCornerHandlesLightTheInteractiveSlice) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    show(TarvoTest::Graphics::documentFromText(text));
    // The Square (16, 16) to (48, 48), layer 0 of the page, selected.
    controller.select(Canvas::Events::Vector3{32.0, 32.0, 0.0}, false, {});
    controller.draw();
    controller.draw();
    const Backend::Texture& hud = controller.view->monochromeHudPassDescriptor.colorAttachments.at(0).texture;
    // The corner handle's sprite sits at the centre of its zone, which the
    // selection geometry puts beyond the frame's corner (16, 16).
    const auto* zones = controller.interaction->selectionTracker->visibleHandleZones();
    ASSERT_NE(zones, nullptr);
    const auto* corner = zones->zone(TarvoCore::Graphics::Interaction::Support::SelectionHandle::Corner0);
    ASSERT_NE(corner, nullptr);
    const auto centre = TarvoCore::Foundation::Math::Matrix::transformPoint(View::Vector2{{0.5, 0.5}}, corner->matrix);
    const auto cx = static_cast<std::uint32_t>(centre[0]), cy = static_cast<std::uint32_t>(centre[1]);
    EXPECT_GT(at(hud, cx, cy, 1)[0], 0.1) << cx << ", " << cy;
    EXPECT_EQ(at(hud, 32, 32, 1)[0], 0.0);
    // The handles are interactive: slice 0 holds none of them.
    EXPECT_EQ(at(hud, cx, cy, 0)[0], 0.0);
}

} // namespace
