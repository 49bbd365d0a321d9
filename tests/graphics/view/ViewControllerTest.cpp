/*
 * Checks the view controller's render targets, projection, view matrix and HUD scale against a
 * fake document controller and otherwise real parts. The fixture builds the parts unconnected, and
 * link() hands them to the view. After that, reshape() turns the viewport size into textures, pass
 * descriptors and matrices, which the tests read back. Navigation and HUD scale arrive by another
 * path, through the slots that the view connects to a message controller, and need neither link()
 * nor reshape().
 */
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "graphics/view/FakeViewController.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

using namespace TarvoTest;
using View = Graphics::View::ViewController<Backend, FakeDocumentController>;
using Interaction = Graphics::Interaction::InteractionController<Backend, FakeDocumentController>;
using Graphics::View::Vector2;
using Graphics::View::Vector3;

class ViewControllerTest : public ::testing::Test {
protected:
    // Sets the four links that reshape() waits for. It is left to the tests to call it, because
    // some of them need a view that is unlinked or only partly linked.
    void link() {
        view->context = context;
        view->documentController = document;
        view->interactionController = interaction;
        view->solverController = solver;
    }

    // Gives the size of the pass's first colour attachment, so reshape() must have filled the pass
    // before.
    std::array<std::int32_t, 3> targetSize(const Foundation::GPU::Common::RenderPassDescriptor<Backend>& pass) {
        return pass.colorAttachments.at(0).texture.size();
    }

    // Must stay declared before the context, whose initialiser uses it: members are initialised in
    // the order of their declaration.
    Backend::Device device = Backend::makeDevice();
    std::shared_ptr<Graphics::Renderer::Context<Backend>> context =
        Graphics::Renderer::sharedContext<Backend>(device, Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<FakeDocumentController> document = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Interaction> interaction = std::make_shared<Interaction>();
    std::shared_ptr<Graphics::Solver::SolverController> solver = std::make_shared<Graphics::Solver::SolverController>();
    std::shared_ptr<View> view = std::make_shared<View>();
};

TEST_F(ViewControllerTest, Defaults) {
    EXPECT_EQ(view->viewport.size, (Vector2{{1.0, 1.0}}));
    EXPECT_EQ(view->hudScale, 1.0);
    EXPECT_TRUE(view->showSlices && view->showGuides && !view->showIncludedGuides);
    EXPECT_EQ(view->guideOriginWidth.width, 6.0);
    EXPECT_EQ(view->dividerOrientation, Graphics::View::DividerOrientation::Vertical);
    EXPECT_EQ(view->checker.outsideColor.components, (Foundation::Math::Vector::vec<double, 4>{{0.01, 0.01, 0.01, 0.5}}));
    EXPECT_EQ(view->penControlSegmentColor.components[3], 0.8);
    EXPECT_EQ(view->hudWidths().size(), 17u);
}

// With one link missing, reshape() returns quietly and leaves the passes and the canvas texture
// unmade. Calling it again once the solver is set does the work.
TEST_F(ViewControllerTest, ReshapeWaitsForItsLinks) {
    view->context = context;
    view->documentController = document;
    view->interactionController = interaction;
    view->reshape(); // no solver yet
    EXPECT_TRUE(view->contentPassDescriptor.colorAttachments.empty());
    EXPECT_FALSE(view->canvasTexture);
    view->solverController = solver;
    view->reshape(); // a new view reshapes at 1 x 1
    EXPECT_EQ(view->canvasTexture.size(), (std::array<std::int32_t, 3>{1, 1, 1}));
}

TEST_F(ViewControllerTest, TargetsTruncateAndClampTheViewSize) {
    link();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vector2 size;
        std::int32_t width, height;
    };
    // Fractions are cut off, so 1000.7 gives 1000, and the result is held between 1 and 16384.
    // Zero, negative and NaN sizes give 1, while 1e12 and infinity give 16384. The limits have to
    // apply before the conversion to an integer, since converting NaN or an out-of-range double is
    // undefined in C++.
    for (const Case& c : {Case{{{1000.7, 500.2}}, 1000, 500}, Case{{{0.0, 0.0}}, 1, 1}, Case{{{nan, nan}}, 1, 1},
                          Case{{{-20.0, 3.0}}, 1, 3}, Case{{{1e12, 2.0}}, 16384, 2},
                          Case{{{std::numeric_limits<double>::infinity(), 1.5}}, 16384, 1}}) {
        view->viewport.size = c.size;
        view->reshape();
        const std::array<std::int32_t, 3> expected{c.width, c.height, 1};
        EXPECT_EQ(view->canvasTexture.size(), expected) << c.size[0];
        EXPECT_EQ(targetSize(view->contentPassDescriptor), expected);
        EXPECT_EQ(targetSize(view->colorHudPassDescriptor), expected);
        EXPECT_EQ(view->colorHudPassDescriptor.colorAttachments[0].texture.arrayLength(), 2u);
        EXPECT_EQ(targetSize(view->monochromeHudPassDescriptor), expected);
        // A plain 2 / size would be infinite for size 0 and NaN for NaN, so the projection needs a
        // guard of its own.
        for (double value : view->projectionMatrix.elements) {
            EXPECT_TRUE(std::isfinite(value));
        }
    }

    // The projection keeps the unrounded size; the content target clears to
    // the outside colour.
    view->viewport.size = {{1000.7, 500.2}};
    view->reshape();
    EXPECT_DOUBLE_EQ(view->projectionMatrix(0, 0), 2.0 / 1000.7);
    // This works out as 0.5 * -1 + 0.5 = 0.
    EXPECT_DOUBLE_EQ(view->projectionMatrix(3, 2), 0.5 * (-(1.0) / 1.0) + 0.5);
    // Half the unrounded size: 1000.7 / 2 = 500.35 and 500.2 / 2 = 250.1.
    EXPECT_EQ(view->viewVolume.centre, (Vector3{{500.35, 250.1, 0.5}}));
    const auto& content = view->contentPassDescriptor.colorAttachments[0];
    EXPECT_EQ(content.loadAction, 2u);
    EXPECT_EQ(content.storeAction, 1u);
    EXPECT_EQ(content.clearColor[3], 0.5);
    EXPECT_EQ(view->contentPassDescriptor.depthAttachment.clearDepth, 1.0);
}

TEST_F(ViewControllerTest, TheUnitQuadIsMadeOnce) {
    link();
    view->reshape();
    ASSERT_TRUE(view->canvasQuadVertices.buffer);
    EXPECT_EQ(view->canvasQuadVertices.count, 4u);
    const auto bytes = view->canvasQuadVertices.buffer.content();
    // Four corners of two bytes each, x then y: (0,0), (0,1), (1,0), (1,1).
    const std::array<std::uint8_t, 8> expected{0, 0, 0, 1, 1, 0, 1, 1};
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), expected.size()), 0);
    // The same address after a second reshape() shows that the quad was kept, not built again.
    const auto* first = view->canvasQuadVertices.contents;
    view->reshape();
    EXPECT_EQ(view->canvasQuadVertices.contents, first);
}

TEST_F(ViewControllerTest, TheBusSlotsSetTheViewMatrixAndTheHudScale) {
    auto bus = std::make_shared<Graphics::Message::MessageController>();
    view->setMessageController(bus);
    // The view matrix subtracts the origin and then scales: (15 - 10) * 2 = 10 and (25 - 20) * 2 =
    // 10. The inverse must be renewed in the same step, or the way back would use the old
    // navigation.
    bus->navigationChanged({{10.0, 20.0, 0.0}}, {{2.0, 2.0, 1.0}});
    const auto p = Foundation::Math::Matrix::transformPoint(Vector3{{15.0, 25.0, 0.0}}, view->viewMatrix);
    EXPECT_EQ(p, (Vector3{{10.0, 10.0, 0.0}}));
    const auto back = Foundation::Math::Matrix::transformPoint(p, view->inverseViewMatrix);
    EXPECT_EQ(back, (Vector3{{15.0, 25.0, 0.0}}));

    bus->hudScaleChanged(2.0);
    EXPECT_EQ(view->hudScale, 2.0);
    // The scale is stored beside the width and multiplied in by pixels(), 2 * 2 = 4. The width
    // itself stays 2, so repeated scale changes do not build up.
    EXPECT_EQ(view->guideLineWidth.pixels(), 4.0);
    EXPECT_EQ(view->guideLineWidth.width, 2.0);
    EXPECT_EQ(view->hoverBoxWidth.scale, 2.0);

    // After this the bus may still send, but the view keeps its last scale.
    view->unsubscribeMessageController();
    bus->hudScaleChanged(3.0);
    EXPECT_EQ(view->hudScale, 2.0);
}

TEST_F(ViewControllerTest, ExportAreasAreTakenByMove) {
    std::vector<Graphics::View::ExportArea> areas(2);
    // The source vector is empty afterwards, so the setter took over its contents. A copy would
    // have left two areas behind.
    view->setExportAreas(std::move(areas));
    EXPECT_EQ(view->exportAreas.size(), 2u);
    EXPECT_TRUE(areas.empty());
    view->setExportAreas({});
    EXPECT_TRUE(view->exportAreas.empty());
}

} // namespace
