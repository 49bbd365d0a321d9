// The canvas controller's view, overlay and snapping settings: stored at
// once, drawn settings asking for a full draw, and the clamps and side
// effects of the special setters.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

struct SettingsFixture : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override { controller.events.clear(); }
    // The indexes of the queued events, emptying the queue.
    std::vector<std::size_t> taken() {
        std::vector<std::size_t> indexes;
        for (const auto& event : controller.events) {
            indexes.push_back(event.index());
        }
        controller.events.clear();
        return indexes;
    }
};

constexpr std::size_t kDraw = 142;

TEST_F(SettingsFixture, DrawnSettingsStoreAndAlwaysAskForAFullDraw) {
    EXPECT_TRUE(controller.showGuides());
    controller.setShowGuides(true);  // unchanged, still drawn
    EXPECT_EQ(taken(), std::vector<std::size_t>{kDraw});
    controller.setGuideLineWidth(5.0);
    controller.setDividerOrientation(View::DividerOrientation::Horizontal);
    controller.setActiveInspector(1);
    controller.setHoldsFrames(true);
    EXPECT_EQ(taken(), (std::vector<std::size_t>{kDraw, kDraw, kDraw, kDraw}));
    EXPECT_EQ(controller.guideLineWidth(), 5.0);
    EXPECT_EQ(controller.view->guideLineWidth.width, 5.0);
    EXPECT_EQ(controller.dividerOrientation(), View::DividerOrientation::Horizontal);
    EXPECT_EQ(controller.activeInspector(), 1u);
    EXPECT_TRUE(controller.holdsFramesEnabled());
    EXPECT_EQ(controller.dividerColor().components[0], 0.5);  // a default
}

TEST_F(SettingsFixture, SnappingSettingsClampAndQueueNothing) {
    controller.setSnapToGuides(false);
    EXPECT_FALSE(controller.snapToGuides());
    controller.setPixelSnappingSize({{0.5, 0.01}});
    EXPECT_EQ(controller.pixelSnappingSize(), (View::Vector2{{0.5, 0.0}}));
    controller.setPixelSnappingSize({{0.03125, 0.03125}});
    EXPECT_EQ(controller.pixelSnappingSize(), (View::Vector2{{0.03125, 0.03125}}));
    controller.setSnappingRadius(1.0);
    EXPECT_EQ(controller.snappingRadius(), 3.0);
    controller.setSnappingIndicatorVelocityLimit(-5.0);
    EXPECT_EQ(controller.snappingIndicatorVelocityLimit(), 0.0);
    EXPECT_TRUE(taken().empty());
}

TEST_F(SettingsFixture, AGrowingViewPansByHalfTheChange) {
    controller.setViewSize({{0.5, 100000.0}});
    EXPECT_EQ(controller.viewSize(), (View::Vector2{{1.0, 16384.0}}));
    EXPECT_EQ(taken(), std::vector<std::size_t>{kDraw});  // from 1 x 1 nothing pans
    controller.setViewSize({{800.0, 600.0}});
    EXPECT_EQ(taken(), std::vector<std::size_t>{kDraw});  // one side was 1
    controller.setViewSize({{1000.0, 600.0}});
    ASSERT_EQ(controller.events.size(), 2u);
    const auto* pan = std::get_if<Events::PanViewDeltaEvent>(&controller.events[0]);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->delta, (Events::Vector3{{100.0, 0.0, 0.0}}));
    EXPECT_TRUE(pan->completion);
    taken();
    controller.setViewSize({{1000.0, 600.0}});
    EXPECT_EQ(taken(), std::vector<std::size_t>{kDraw});
}

TEST_F(SettingsFixture, TheHudScaleTravelsByTheBus) {
    std::vector<double> heard;
    const auto connection = controller.messages->hudScaleChanged.connect([&](double s) { heard.push_back(s); });
    controller.setHudScale(2.0);
    EXPECT_EQ(controller.hudScale(), 2.0);  // stored by the view's slot
    ASSERT_EQ(controller.events.size(), 2u);
    EXPECT_EQ(std::get<Events::DisplayScaleChangedEvent>(controller.events[0]).previousHudScale, 1.0);
    taken();
    controller.setHudScale(2.0);
    controller.setHudScale(0.0);
    EXPECT_EQ(taken(), (std::vector<std::size_t>{kDraw, kDraw}));
    EXPECT_EQ(heard, (std::vector<double>{2.0, 2.0, 0.0}));
}

TEST_F(SettingsFixture, TheResolutionScaleIsAPowerOfTwoFromASixtyFourthToFour) {
    const struct {
        double requested, scale;
    } cases[] = {{0.7, 0.5},       {0.75, 1.0},      {3.0, 4.0},    {100.0, 4.0},
                 {0.0, 1.0 / 64},  {-1.0, 1.0 / 64}, {std::numeric_limits<double>::quiet_NaN(), 1.0 / 64},
                 {std::numeric_limits<double>::infinity(), 4.0}, {1.0, 1.0}};
    for (const auto& c : cases) {
        controller.setResolutionScale(c.requested);
        EXPECT_EQ(controller.resolutionScale(), c.scale) << c.requested;
        EXPECT_EQ(taken(), std::vector<std::size_t>{kDraw}) << c.requested;
    }
}

TEST_F(SettingsFixture, TheOutsideColorBecomesTheCanvasClearColor) {
    controller.setViewSize({{64.0, 32.0}});  // the view has its targets
    Data::Color color;
    color.profile = TarvoCore::Foundation::Colorimetry::Profile::ExtendedLinearSRGB();
    color.components = {0.25, 0.5, 0.75, 1.0};
    controller.setOutsideColor(color);
    EXPECT_EQ(controller.outsideColor().components, color.components);
    ASSERT_FALSE(controller.view->contentPassDescriptor.colorAttachments.empty());
    const auto& clear = controller.view->contentPassDescriptor.colorAttachments.front().clearColor;
    EXPECT_EQ(clear[3], 1.0);
    EXPECT_NE(clear, (std::array<double, 4>{0.01, 0.01, 0.01, 0.5}));
}

} // namespace

namespace {

TEST_F(SettingsFixture, ColorProofingStoresTheValueAndItsMatrix) {
    EXPECT_EQ(controller.colorProofing(), 0u);
    controller.setColorProofing(9);
    controller.setColorProofing(9);  // the same value asks for a draw again
    EXPECT_EQ(taken(), (std::vector<std::size_t>{kDraw, kDraw}));
    EXPECT_EQ(controller.colorProofing(), 9u);
    EXPECT_EQ(controller.view->proofingMatrix(0, 0), 0.2989);
    EXPECT_EQ(controller.view->proofingMatrix(1, 2), 0.5867);
    controller.setColorProofing(17);  // stored, no proofing
    EXPECT_EQ(controller.colorProofing(), 17u);
    EXPECT_EQ(controller.view->proofingMatrix, View::Matrix3::identity());
    // The working space is wider than Display P3: gamut proofing maps.
    controller.setColorProofing(16);
    EXPECT_NE(controller.view->proofingMatrix, View::Matrix3::identity());
    taken();
}

TEST_F(SettingsFixture, ColorProofingWithoutARenderContextKeepsTheMatrix) {
    controller.setColorProofing(7);
    const View::Matrix3 grey = controller.view->proofingMatrix;
    taken();
    controller.view->context = {};
    EXPECT_THROW(controller.setColorProofing(1), std::bad_weak_ptr);
    EXPECT_EQ(controller.colorProofing(), 1u);
    EXPECT_EQ(controller.view->proofingMatrix, grey);
    EXPECT_TRUE(taken().empty());
}

} // namespace
