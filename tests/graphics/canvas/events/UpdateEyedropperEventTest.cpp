// The eyedropper as a live canvas controller's frame applies it, on the
// 8 x 8 fixture (a 4 x 4 red rectangle at (2, 2) in a vector group of
// material A1, on a clear page) drawn at zoom 1: the answer outside the
// eyedropper mode, the drawn texels and the material under a point, the
// page's edges, and what it answers without a page, a tile or a list.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/Profile.hpp"

#include "../CanvasTestSupport.hpp"
#include "../RedSquareDocument.hpp"
#include "LogCapture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using TarvoTest::LogCapture;
namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Graphics::Interaction::InteractionMode;
using Vector3 = Events::Vector3;
using Color = TarvoCore::Foundation::Math::Vector::vec<double, 4>;

// The fixture, its rectangle `width` units wide, with a second, empty page.
[[nodiscard]] std::string fixtureText(const std::string& width) {
    std::string text = TarvoTest::Graphics::kRedSquareDocument;
    const std::string scale = "<scale><x>4</x>";
    text.replace(text.find(scale), scale.size(), "<scale><x>" + width + "</x>");
    text.insert(text.find("    </pageList>"), "      <page id=\"D1\"><name>Blue</name></page>\n");
    return text;
}

[[nodiscard]] Data::Document fixture(const std::string& width = "4") {
    return TarvoTest::Graphics::documentFromText(fixtureText(width));
}

[[nodiscard]] std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The fixture's page 0 drawn at zoom 1 in a 64 x 64 view of a live canvas,
// in the eyedropper mode.
struct Eyedropper : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override {
        controller.setDocument(fixture());
        controller.showPages({{0}});
        controller.setViewSize({{64.0, 64.0}});
        controller.setInteractionMode(InteractionMode::Eyedropper);
        controller.draw();
        controller.messages->navigationChanged(Vector3{{-10.0, -10.0, 0.0}}, Vector3{{1.0, 1.0, 1.0}});
        controller.setForceRedraw(false);
        controller.draw();
    }

    // The answer for a document point, taken by a frame of its own.
    [[nodiscard]] Events::EyedropperResponse at(double x, double y) {
        const Vector3 viewPoint = Matrix::transformPoint(Vector3{{x, y, 0.0}}, controller.view->viewMatrix);
        std::optional<Events::EyedropperResponse> answered;
        int calls = 0;
        controller.eyedropper(viewPoint, [&](const Events::EyedropperResponse& response) {
            answered = response;
            ++calls;
        });
        controller.draw();
        EXPECT_EQ(calls, 1);
        return answered.value_or(Events::EyedropperResponse{});
    }

    [[nodiscard]] Key materialKey() const { return controller.document->document.materialList[0]->key; }
    [[nodiscard]] Color red() const { return controller.solver->colorSolver(Data::makeColor(1, 0, 0, 1)).components; }
    [[nodiscard]] const Colorimetry::Profile& working() const { return controller.context->pixelFormats.profile; }
};

void expectColor(const Color& actual, const Color& expected, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 2e-3) << what << " component " << i;
    }
}

TEST_F(Eyedropper, ARequestQueuesItsEventAndNoDraw) {
    controller.events.clear();
    controller.eyedropper(Vector3{{1.0, 2.0, 3.0}}, [](const Events::EyedropperResponse&) {});
    ASSERT_EQ(controller.events.size(), 1u);
    ASSERT_EQ(controller.events[0].index(), 104u);
    EXPECT_EQ(std::get<Events::EyedropperEvent>(controller.events[0]).location, (Vector3{{1.0, 2.0, 3.0}}));
}

TEST_F(Eyedropper, OutsideItsModeItAnswersOpaqueBlackAndLogsOnce) {
    controller.setInteractionMode(InteractionMode::MoveTool);
    controller.draw();
    LogCapture log;
    const Events::EyedropperResponse response = at(3.5, 3.5);
    EXPECT_EQ(response.color, (Color{0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(response.profile, Colorimetry::Profile::ExtendedSRGB());
    EXPECT_EQ(response.materialKey, Key{});
    EXPECT_TRUE(response.text.empty());
    const std::string text = log.text();
    EXPECT_EQ(count(text, "\n"), 1u) << text;
    EXPECT_EQ(count(text, "Action 'eyedropper' is not available for 'MoveTool' interaction mode.\n"), 1u) << text;
}

TEST_F(Eyedropper, ItAnswersTheDrawnTexelAndTheMaterialUnderThePoint) {
    struct Case {
        const char* name;
        double x;
        double y;
        bool red;
        bool material;
    };
    const Case cases[] = {
        {"over the red square", 3.5, 3.5, true, true},
        {"the square's first texel", 2.0, 2.0, true, true},
        {"the clear corner", 0.0, 0.0, false, false},
        {"the clear right edge", 8.0, 4.0, false, false},
    };
    for (const Case& c : cases) {
        const Events::EyedropperResponse response = at(c.x, c.y);
        EXPECT_EQ(response.profile, working()) << c.name;
        expectColor(response.color, c.red ? red() : Color{0.0, 0.0, 0.0, 0.0}, c.name);
        EXPECT_EQ(response.materialKey, c.material ? materialKey() : Key{}) << c.name;
        EXPECT_TRUE(response.text.empty()) << c.name;
    }
}

TEST_F(Eyedropper, ThePagesEdgesBelongToIt) {
    // The rectangle reaches past the page's right edge to x = 10: the texel
    // at x = 8 is drawn red, but only the edge itself lies on the page.
    controller.setDocument(fixture("8"));
    controller.showPages({{0}});
    controller.draw();
    struct Case {
        const char* name;
        double x;
        bool red;
    };
    const Case cases[] = {
        {"inside", 7.5, true},
        {"on the right edge", 8.0, true},
        {"past it, in the same texel", 8.5, false},
        {"past it, on the rectangle", 9.5, false},
    };
    for (const Case& c : cases) {
        const Events::EyedropperResponse response = at(c.x, 3.0);
        expectColor(response.color, c.red ? red() : Color{0.0, 0.0, 0.0, 0.0}, c.name);
        // The material is sought off the page too.
        EXPECT_EQ(response.materialKey, materialKey()) << c.name;
    }
}

TEST_F(Eyedropper, OnlyTheFirstShownPageIsRead) {
    // Page 1 is shown first: it has no tiles here, so nothing is drawn there
    // although page 0 is red at the point.
    controller.showPages({{1}, {0}});
    controller.setInteractionMode(InteractionMode::ViewStackedPages);
    controller.draw();
    controller.setInteractionMode(InteractionMode::Eyedropper);
    controller.draw();
    const Events::EyedropperResponse response = at(3.5, 3.5);
    expectColor(response.color, Color{0.0, 0.0, 0.0, 0.0}, "page 1");
    EXPECT_EQ(response.materialKey, Key{});
}

TEST_F(Eyedropper, WithoutAPageATileOrAListTheColourIsClear) {
    // Outside the page's box: the texel is clear, the material still sought.
    Events::EyedropperResponse response = at(8.5, 4.0);
    expectColor(response.color, Color{0.0, 0.0, 0.0, 0.0}, "right of the page");
    response = at(-0.5, 3.5);
    expectColor(response.color, Color{0.0, 0.0, 0.0, 0.0}, "left of the page");

    // Tiles dropped: the red square answers clear, with its material.
    controller.document->dropTiles();
    controller.setHeadless(true);
    response = at(3.5, 3.5);
    expectColor(response.color, Color{0.0, 0.0, 0.0, 0.0}, "no tiles");
    EXPECT_EQ(response.profile, working());
    EXPECT_EQ(response.materialKey, materialKey());

    // No page shown.
    controller.showPages({});
    controller.draw();
    response = at(3.5, 3.5);
    expectColor(response.color, Color{0.0, 0.0, 0.0, 0.0}, "no page");
    EXPECT_EQ(response.profile, working());
    EXPECT_EQ(response.materialKey, Key{});
}

} // namespace
