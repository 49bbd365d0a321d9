// The navigation events as a headless canvas controller's frame applies
// them: the requests through the active mode, the navigation drag, the zoom
// steps about their anchor, the display-scale change and the divider.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "LogCapture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TarvoTest::LogCapture;
namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Graphics::Interaction::InteractionMode;
using Vector3 = Events::Vector3;
using Events::NavigationInfoResponse;

// A headless controller over an empty 100 x 100 document in a 400 x 200 view.
struct NavigationFixture : ::testing::Test {
    // Runs one frame at the end, so whatever the setup calls queued is applied before a test body
    // starts and cannot mix with its requests. The tests rely on the view then standing at zoom 1
    // with its origin at (0, 0, 0).
    void SetUp() override {
        controller.setHeadless(true);
        Data::Document document;
        document.size = {100.0, 100.0};
        controller.setDocument(std::move(document));
        controller.setViewSize({{400.0, 200.0}});
        controller.flush();
    }

    // The answer of one request, applied by a frame of its own.
    template <typename Request>
    [[nodiscard]] NavigationInfoResponse answer(Request request) {
        // The optional tells a request that was never answered from one answered with default
        // values. The callback writes to this local by reference, so it has to run within the
        // flush below; an answer in a later frame would write to a dead variable.
        std::optional<NavigationInfoResponse> answered;
        request([&](const NavigationInfoResponse& response) { answered = response; });
        controller.flush();
        // Not an ASSERT, since gtest's fatal checks need a function that returns void. A missing
        // answer marks the test as failed and the caller goes on with a default response.
        EXPECT_TRUE(answered.has_value());
        return answered.value_or(NavigationInfoResponse{});
    }

    // Read straight from the settings, so this zoom includes the display scale, while the zoom of
    // a response has it divided out.
    [[nodiscard]] Vector3 zoom() const { return controller.settings->viewZoom; }
    [[nodiscard]] Vector3 origin() const { return controller.settings->viewOrigin; }

    // Declared before the controller because members are initialised in declaration order and the
    // controller's initialiser uses the device.
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

// The levels grow with the display scale: at scale 2 the step in from 2 goes to 3 and the step out
// to 1.5. A zoom outside the range steps back to its nearest end whatever the direction, so "in
// from 200" lowers it to 128 and "out from 0.1" raises it to 0.125.
TEST_F(NavigationFixture, TheZoomStepsPickTheirLevelsPerAxis) {
    const struct {
        const char* name;
        double hudScale;
        Vector3 start;
        int request;  // 0 in, 1 out, 2 nearest
        Vector3 expected;
    } cases[] = {
        {"J 2, in from 2", 2.0, {2, 2, 1}, 0, {3, 3, 1}},
        {"J 2, out from 2", 2.0, {2, 2, 1}, 1, {1.5, 1.5, 1}},
        {"J 2, nearest from 2", 2.0, {2, 2, 1}, 2, {2, 2, 1}},
        {"J 1, in from 40", 1.0, {40, 40, 1}, 0, {64, 64, 1}},
        {"J 1, out from 40", 1.0, {40, 40, 1}, 1, {32, 32, 1}},
        {"J 1, nearest from 40", 1.0, {40, 40, 1}, 2, {32, 32, 1}},
        {"in from 200", 1.0, {200, 200, 1}, 0, {128, 128, 1}},
        {"out from 0.1", 1.0, {0.1, 0.1, 1}, 1, {0.125, 0.125, 1}},
        {"the axes apart", 1.0, {1, 3, 1}, 0, {1.5, 4, 1}},
    };
    // The cases share one controller, so each sets its whole start. The scale is written to the
    // settings directly, because setHudScale would also rescale the zoom and so spoil the start
    // value.
    for (const auto& c : cases) {
        controller.settings->displayScale = c.hudScale;
        controller.settings->viewZoom = c.start;
        controller.settings->viewOrigin = {{0, 0, 0}};
        // Despite its name this is the request itself: answer() calls it and passes the real
        // completion as done.
        const auto completion = [&](const auto& done) {
            if (c.request == 0) {
                controller.zoomViewIn(std::nullopt, done);
            } else if (c.request == 1) {
                controller.zoomViewOut(std::nullopt, done);
            } else {
                controller.zoomViewNearest(std::nullopt, done);
            }
        };
        (void)answer(completion);
        // The third component stays 1 throughout. In the last case x steps from 1 to 1.5 and y
        // from 3 to 4, so one axis does not pick the level for the other.
        EXPECT_EQ(zoom(), c.expected) << c.name;
    }
}

// A target scale is multiplied by the display scale and then held between 0.125 and 128 times that
// scale: 1000 at scale 2 gives 2000, held at 256. The delta cases fit a factor of two to the power
// of the delta: 6 by -1 gives 3, and 100 by 1 gives 200, held at 128.
TEST_F(NavigationFixture, ZoomToAScaleAndByADeltaStayInTheRange) {
    const struct {
        const char* name;
        double hudScale;
        Vector3 start;
        bool toScale;
        double value;
        Vector3 expected;
    } cases[] = {
        {"to 1000 at J 2", 2.0, {1, 1, 1}, true, 1000.0, {256, 256, 1}},
        {"to 0 at J 2", 2.0, {1, 1, 1}, true, 0.0, {0.25, 0.25, 1}},
        {"to -4", 1.0, {1, 1, 1}, true, -4.0, {0.125, 0.125, 1}},
        {"to 2 at J 2", 2.0, {1, 1, 1}, true, 2.0, {4, 4, 1}},
        {"by 1 from 100", 1.0, {100, 100, 1}, false, 1.0, {128, 128, 1}},
        {"by -1 from 6", 1.0, {6, 6, 1}, false, -1.0, {3, 3, 1}},
        // A target that is not finite leaves the zoom as it is.
        {"to NaN", 1.0, {3, 3, 1}, true, std::numeric_limits<double>::quiet_NaN(), {3, 3, 1}},
        {"to infinity", 1.0, {3, 3, 1}, true, std::numeric_limits<double>::infinity(), {3, 3, 1}},
        {"by -infinity", 1.0, {3, 3, 1}, false, -std::numeric_limits<double>::infinity(), {3, 3, 1}},
    };
    // The cases that are not finite start from 3, a zoom inside the range, so that an ignored
    // request differs from a clamped one: clamping alone would turn infinity into 128.
    for (const auto& c : cases) {
        controller.settings->displayScale = c.hudScale;
        controller.settings->viewZoom = c.start;
        const NavigationInfoResponse info = answer([&](const auto& done) {
            if (c.toScale) {
                controller.zoomViewTo(std::nullopt, c.value, done);
            } else {
                controller.zoomViewDelta(std::nullopt, c.value, done);
            }
        });
        EXPECT_EQ(zoom(), c.expected) << c.name;
        // The answer gives the zoom without the display scale: "to 2 at J 2" sets the view zoom to
        // 4 and reports 2. The scales used are powers of two, so the division is exact.
        EXPECT_EQ(info.zoom, c.expected[0] / c.hudScale) << c.name;
    }
}

TEST_F(NavigationFixture, AZoomKeepsThePointUnderItsLocationOrTheViewCentre) {
    // Document point under view point v: origin + v / zoom.
    const Vector3 location{{100, 50, 0}};
    (void)answer([&](const auto& done) { controller.zoomViewIn(location, done); });
    // At zoom 1 and origin 0 the view point (100, 50) lies over the document point (100, 50). To
    // hold it there at zoom 1.5 the origin has to move to 100 - 100 / 1.5, about 33.3, and 50 - 50
    // / 1.5, about 16.7.
    EXPECT_EQ(zoom(), (Vector3{1.5, 1.5, 1}));
    EXPECT_DOUBLE_EQ(origin()[0] + 100 / 1.5, 100.0);
    EXPECT_DOUBLE_EQ(origin()[1] + 50 / 1.5, 50.0);
    // Without a location the centre (200, 100) keeps its document point.
    const Vector3 before{{origin()[0] + 200 / 1.5, origin()[1] + 100 / 1.5, 0}};
    (void)answer([&](const auto& done) { controller.zoomViewIn(std::nullopt, done); });
    EXPECT_EQ(zoom(), (Vector3{2, 2, 1}));
    // The centre lies over about (166.7, 83.3), so at zoom 2 the origin goes to about (66.7,
    // 33.3). Rounding from both zoom steps adds up here, hence the tolerance.
    EXPECT_NEAR(origin()[0] + 200 / 2.0, before[0], 1e-9);
    EXPECT_NEAR(origin()[1] + 100 / 2.0, before[1], 1e-9);
}

TEST_F(NavigationFixture, TheRequestsAnswerTheNavigationOfTheMode) {
    // The 64 is the default fit margin of 32 on both sides. The width alone would allow 3.36, so
    // the height decides.
    const NavigationInfoResponse fitted = answer([&](const auto& done) { controller.fitDocument(done); });
    // min((400 - 64) / 100, (200 - 64) / 100) = 1.36.
    EXPECT_DOUBLE_EQ(fitted.zoom, 1.36);
    // Puts the view back to zoom 1 and origin 0, so that the pans below can be followed in whole
    // numbers.
    const NavigationInfoResponse reset = answer([&](const auto& done) { controller.resetNavigation(done); });
    EXPECT_EQ(reset.zoom, 1.0);
    EXPECT_EQ(reset.origin, (Vector3{0, 0, 0}));
    EXPECT_EQ(reset.visibleMax, (Vector3{400, 200, 1}));
    // Document pans take document points; the view pan maps the view point.
    (void)answer([&](const auto& done) { controller.panDocumentTo({{20, 10, 0}}, done); });
    // The point given becomes the origin.
    EXPECT_EQ(origin(), (Vector3{20, 10, 0}));
    (void)answer([&](const auto& done) { controller.panDocumentDelta({{-5, 5, 0}}, done); });
    // A document delta is added to the origin: (20 - 5, 10 + 5).
    EXPECT_EQ(origin(), (Vector3{15, 15, 0}));
    (void)answer([&](const auto& done) { controller.panViewTo({{10, 10, 0}}, done); });
    // The view point (10, 10) lies over 15 + 10 / 1 = 25 on both axes, and that document point
    // becomes the origin.
    EXPECT_EQ(origin(), (Vector3{25, 25, 0}));
    (void)answer([&](const auto& done) { controller.panViewDelta({{5, -5, 0}}, done); });
    // A view delta moves the content with it, so it is divided by the zoom and subtracted: (25 -
    // 5, 25 + 5).
    EXPECT_EQ(origin(), (Vector3{20, 30, 0}));
    // Asking for the navigation moves nothing, so this must repeat the state left by the last pan.
    const NavigationInfoResponse info = answer([&](const auto& done) { controller.navigationInfo(done); });
    EXPECT_EQ(info.origin, (Vector3{20, 30, 0}));
    EXPECT_EQ(info.visibleMin, (Vector3{20, 30, 0}));
    // The adjacent view frames two pages: 400 / 200 in width.
    controller.setInteractionMode(InteractionMode::ViewAdjacentPages);
    // The mode change gets no flush of its own, so the request has to be answered through the mode
    // set just before it. No margin is taken off here; with one the result would be 336 / 200 =
    // 1.68.
    const NavigationInfoResponse adjacent = answer([&](const auto& done) { controller.fitDocumentWidth(done); });
    EXPECT_DOUBLE_EQ(adjacent.zoom, 2.0);
}

// A drag keeps the view location of its last step. Each new step pans by the difference and then
// becomes the reference for the next, so steps have to lie between a begin and an end.
TEST_F(NavigationFixture, TheNavigationDragPansByTheMovesSinceItsLastStep) {
    // Steps before a begin answer the default and move nothing.
    const NavigationInfoResponse early =
        answer([&](const auto& done) { controller.navigationInteractionPanViewTo({{50, 50, 0}}, done); });
    // The zoom of 1 would also fit a real answer. The empty visibleMax gives the default away,
    // since this view would report (400, 200, 1).
    EXPECT_EQ(early.zoom, 1.0);
    EXPECT_EQ(early.visibleMax, (Vector3{0, 0, 0}));
    EXPECT_EQ(origin(), (Vector3{0, 0, 0}));
    // Two steps merged into one frame pan once by the whole move.
    std::vector<NavigationInfoResponse> answers;
    // These requests bypass answer(), which flushes after each one; the two steps have to wait in
    // the queue together to be merged.
    controller.navigationInteractionBegin({{100, 100, 0}});
    controller.navigationInteractionPanViewTo({{90, 100, 0}},
                                              [&](const NavigationInfoResponse& r) { answers.push_back(r); });
    controller.navigationInteractionPanViewTo({{70, 95, 0}},
                                              [&](const NavigationInfoResponse& r) { answers.push_back(r); });
    controller.flush();
    ASSERT_EQ(answers.size(), 2u);
    // From (100, 100) to (70, 95) the pointer moves by (-30, -5), so the origin goes to (30, 5).
    // The first step alone would have given (10, 0), yet both completions get the merged result.
    EXPECT_EQ(answers[0].origin, (Vector3{30, 5, 0}));
    EXPECT_EQ(answers[1].origin, answers[0].origin);
    (void)answer([&](const auto& done) { controller.navigationInteractionPanViewTo({{60, 95, 0}}, done); });
    // Only the 10 units since the last step at x = 70 are added. Measuring from the begin at 100
    // again would add 40 and end at 70.
    EXPECT_EQ(origin(), (Vector3{40, 5, 0}));
    // Not flushed by itself: the end and the step after it run in one frame, and their order alone
    // makes the step count as outside a drag.
    controller.navigationInteractionEnd();
    const NavigationInfoResponse after =
        answer([&](const auto& done) { controller.navigationInteractionPanViewTo({{0, 0, 0}}, done); });
    EXPECT_EQ(after.visibleMax, (Vector3{0, 0, 0}));
    EXPECT_EQ(origin(), (Vector3{40, 5, 0}));
}

TEST_F(NavigationFixture, AHudScaleChangeKeepsTheVisualZoom) {
    // From the initial view the zoom is rescaled exactly, the origin kept.
    controller.setHudScale(2.0);
    controller.flush();
    EXPECT_EQ(zoom(), (Vector3{2, 2, 1}));
    // Zooming about the centre would have moved the origin to (100, 50), so this shows that the
    // initial view is treated apart.
    EXPECT_EQ(origin(), (Vector3{0, 0, 0}));
    // Elsewhere the view zooms about its centre: the document point (110, 70)
    // under the view point (200, 100) stays there.
    (void)answer([&](const auto& done) { controller.panDocumentTo({{10, 20, 0}}, done); });
    controller.setHudScale(4.0);
    controller.flush();
    EXPECT_EQ(zoom(), (Vector3{4, 4, 1}));
    // The centre stays over its document point: 110 - 200 / 4 = 60 and 70 - 100 / 4 = 45.
    EXPECT_EQ(origin(), (Vector3{60, 45, 0}));
    // An equal scale, or a previous scale that is not positive, is ignored.
    controller.events.emplace_back(Events::DisplayScaleChangedEvent{4.0});
    controller.events.emplace_back(Events::DisplayScaleChangedEvent{0.0});
    controller.events.emplace_back(Events::DisplayScaleChangedEvent{-1.0});
    controller.flush();
    EXPECT_EQ(zoom(), (Vector3{4, 4, 1}));
    EXPECT_EQ(origin(), (Vector3{60, 45, 0}));
}

TEST_F(NavigationFixture, TheDividerMovesOnlyInTheSplitView) {
    // Created before the first divider call, so that it catches whatever the frame logs.
    LogCapture log;
    controller.setInteractionMode(InteractionMode::MoveTool);
    controller.dividerInteractionBegin({{10, 50, 0}});
    controller.dividerInteractionMove({{10, 70, 0}});
    controller.dividerInteractionEnd();
    controller.flush();
    EXPECT_EQ(controller.view->dividerPosition, 0.5);
    const std::string text = log.text();
    // The calls are accepted in every mode and refused when the frame applies them, so the
    // messages exist only after the flush above.
    for (const std::string action : {"dividerInteractionBegin", "dividerInteractionMove", "dividerInteractionEnd"}) {
        EXPECT_NE(text.find(" - Action '" + action + "' is not available for 'MoveTool' interaction mode.\n"),
                  std::string::npos)
            << text;
    }

    controller.setInteractionMode(InteractionMode::ViewSplitPages);
    // With a horizontal divider the y coordinate counts; x stays at 10 in all the moves below.
    controller.setDividerOrientation(TarvoCore::Graphics::View::DividerOrientation::Horizontal);
    controller.dividerInteractionMove({{10, 70, 0}});  // no begin: nothing
    controller.flush();
    EXPECT_EQ(controller.view->dividerPosition, 0.5);
    // Begins at 51, one unit off the divider at 50, and that offset is kept. The move by 10 then
    // gives 0.5 + 10 / 100 = 0.6 instead of jumping to 0.61; the share is of the document's height
    // of 100, not the view's 200.
    controller.dividerInteractionBegin({{10, 51, 0}});
    controller.dividerInteractionMove({{10, 61, 0}});
    controller.flush();
    EXPECT_DOUBLE_EQ(controller.view->dividerPosition, 0.6);
    // A move far past the edge is held at 1.0. The later move to 0 is queued in the same frame, so
    // it would pull the divider back if the end did not take effect before it.
    controller.dividerInteractionMove({{10, 100000, 0}});
    controller.dividerInteractionEnd();
    controller.dividerInteractionMove({{10, 0, 0}});  // after the end: nothing
    controller.flush();
    EXPECT_EQ(controller.view->dividerPosition, 1.0);
}

} // namespace
