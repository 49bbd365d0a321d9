// The navigation base of the modes: the origin clamp, the framings (center,
// contain, the fits), zooms about an anchor, pans, the snap of whole numbers
// and what is published.

#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"

#include "graphics/interaction/NavigationTestSupport.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
using SinglePage = Final::ViewSinglePageInteraction<Backend, FakeDocumentController>;
using AdjacentPages = Final::ViewAdjacentPagesInteraction<Backend, FakeDocumentController>;
using StackedPages = Final::ViewStackedPagesInteraction<Backend, FakeDocumentController>;
using Base::NavigationInfoResponse;

struct Published {
    Vector3 origin;
    Vector3 zoom;
};

class NavigationInteractionTest : public NavigationTest {
protected:
    void SetUp() override {
        linkView(400.0, 200.0);
        link(single);
        link(adjacent);
        link(stacked);
        connection = bus->navigationChanged.connect(
            [this](const Vector3& origin, const Vector3& zoom) { published.push_back({origin, zoom}); });
    }

    // A document whose first page holds one layer, shown.
    void oneLayerPage() {
        controller->document = makeDocument({{makeLayer("A")}});
        controller->document.size = {100.0, 100.0};
        controller->rebuildNodes();
    }

    SinglePage single;
    AdjacentPages adjacent;
    StackedPages stacked;
    std::vector<Published> published;
    boost::signals2::scoped_connection connection;
};

TEST_F(NavigationInteractionTest, ANewCanvasHasOriginZeroZoomOneAndNoClamp) {
    EXPECT_EQ(settings->viewOrigin, (Vector3{0, 0, 0}));
    EXPECT_EQ(settings->viewZoom, (Vector3{1, 1, 1}));
    const double lowest = std::numeric_limits<double>::lowest();
    const double largest = std::numeric_limits<double>::max();
    EXPECT_EQ(settings->viewOriginMin, (Vector3{lowest, lowest, lowest}));
    EXPECT_EQ(settings->viewOriginMax, (Vector3{largest, largest, largest}));
    const NavigationInfoResponse info = single.navigationInfo();
    EXPECT_EQ(info.zoom, 1.0);
    EXPECT_EQ(info.origin, (Vector3{0, 0, 0}));
    EXPECT_EQ(info.visibleMin, (Vector3{0, 0, 0}));
    EXPECT_EQ(info.visibleMax, (Vector3{400, 200, 1}));
    EXPECT_TRUE(published.empty());
}

TEST_F(NavigationInteractionTest, TheClampKeepsAnEighthOfTheViewOrHalfTheContentInView) {
    const struct {
        const char* name;
        Vector3 zoom;
        bool contentPage;
        Vector3 min, max;
    } cases[] = {
        // An empty 100 x 100 document in a 400 x 200 view: u = (50, 25).
        {"empty at 1", {1, 1, 1}, false, {-350, -175, 0}, {50, 75, 0}},
        // At zoom 2 the view spans 200 x 100 units: u = (25, 12.5).
        {"empty at 2", {2, 2, 1}, false, {-175, -88, 0}, {75, 88, 0}},
        // Content from (-50, 0) to (250, 100): u = min((50, 25), (150, 50)).
        {"content at 1", {1, 1, 1}, true, {-400, -175, 0}, {200, 75, 0}},
    };
    for (const auto& c : cases) {
        controller->pageTree.roots.clear();
        controller->shownPagePaths.clear();
        if (c.contentPage) {
            oneLayerPage();
            controller->pageTree.roots[0].rasterMatrix = box(-50, 0, 300, 100);
        }
        settings->viewZoom = c.zoom;
        single.updateViewOriginClamp();
        EXPECT_EQ(settings->viewOriginMin, c.min) << c.name;
        EXPECT_EQ(settings->viewOriginMax, c.max) << c.name;
    }
}

TEST_F(NavigationInteractionTest, AShownPageWithoutChildrenOrAPathPastTheTreeDoesNotWiden) {
    oneLayerPage();
    controller->pageTree.roots[0].children.clear();
    controller->pageTree.roots[0].rasterMatrix = box(-500, -500, 2000, 2000);
    controller->shownPagePaths.push_back(IndexPath{7});
    single.updateViewOriginClamp();
    EXPECT_EQ(settings->viewOriginMin, (Vector3{-350, -175, 0}));
    EXPECT_EQ(settings->viewOriginMax, (Vector3{50, 75, 0}));
}

TEST_F(NavigationInteractionTest, TheFramingsFollowTheirRules) {
    const struct {
        const char* name;
        NavigationInfoResponse (SinglePage::*frame)();
        Foundation::Math::Vector::vec<double, 2> documentSize;
        double displayScale;
        Vector3 zoom;
        Vector3 origin;
    } cases[] = {
        // Center: zoom at the display scale, the translation floored.
        {"center at 2", &SinglePage::centerDocument, {100, 100}, 2.0, {2, 2, 1}, {-50, 0, 0}},
        {"center at 1", &SinglePage::centerDocument, {10, 10}, 1.0, {1, 1, 1}, {-195, -95, 0}},
        // Contain never zooms above the display scale; fit may.
        {"contain small", &SinglePage::containDocument, {10, 10}, 1.0, {1, 1, 1}, {-195, -95, 0}},
        {"fit small", &SinglePage::fitDocument, {10, 10}, 1.0, {13.6, 13.6, 1}, {5 - 200 / 13.6, 5 - 100 / 13.6, 0}},
        // Contain of a large page: min(400 / 800, 200 / 200) = 0.5.
        {"contain large", &SinglePage::containDocument, {800, 200}, 1.0, {0.5, 0.5, 1}, {0, -100, 0}},
        // Fit width and height take no margin.
        {"fit width", &SinglePage::fitDocumentWidth, {100, 100}, 1.0, {4, 4, 1}, {0, 25, 0}},
        {"fit height", &SinglePage::fitDocumentHeight, {100, 100}, 1.0, {2, 2, 1}, {-50, 0, 0}},
        // A document under 1 unit: zoom 1 (not the display scale), origin 0.
        {"contain narrow", &SinglePage::containDocument, {0.5, 100}, 2.0, {1, 1, 1}, {0, 0, 0}},
        {"fit narrow", &SinglePage::fitDocument, {100, 0.5}, 2.0, {1, 1, 1}, {0, 0, 0}},
        {"fit width narrow", &SinglePage::fitDocumentWidth, {0.5, 0.5}, 2.0, {1, 1, 1}, {0, 0, 0}},
        {"fit height narrow", &SinglePage::fitDocumentHeight, {100, 0.9}, 2.0, {1, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        controller->document.size = c.documentSize;
        settings->displayScale = c.displayScale;
        settings->viewOrigin = {{3, 4, 5}};
        const NavigationInfoResponse info = (single.*c.frame)();
        EXPECT_EQ(settings->viewZoom, c.zoom) << c.name;
        EXPECT_DOUBLE_EQ(settings->viewOrigin[0], c.origin[0]) << c.name;
        EXPECT_DOUBLE_EQ(settings->viewOrigin[1], c.origin[1]) << c.name;
        EXPECT_EQ(settings->viewOrigin[2], 0.0) << c.name;
        EXPECT_DOUBLE_EQ(info.zoom, c.zoom[0] / c.displayScale) << c.name;
    }
}

TEST_F(NavigationInteractionTest, CenterAtDisplayScaleTwoLandsOnAWholePixelAndAnswersZoomOne) {
    view->viewport.size = {{401.0, 201.0}};
    settings->displayScale = 2.0;
    const NavigationInfoResponse info = single.centerDocument();
    EXPECT_EQ(settings->viewZoom, (Vector3{2, 2, 1}));
    EXPECT_EQ(info.zoom, 1.0);
    // floor(200.5 - 100, 100.5 - 100) = (100, 0): origin -t / 2.
    EXPECT_EQ(settings->viewOrigin, (Vector3{-50, 0, 0}));
    EXPECT_EQ(info.origin, (Vector3{-50, 0, 0}));
    // The view shows the document from the origin on.
    EXPECT_EQ(info.visibleMin, (Vector3{-50, 0, 0}));
    EXPECT_EQ(info.visibleMax, (Vector3{150.5, 100.5, 1}));
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].zoom, (Vector3{2, 2, 1}));
}

TEST_F(NavigationInteractionTest, TheLayoutsChooseTheirBoxes) {
    // Adjacent pages: the point (width, height / 2) at the view's centre.
    adjacent.centerDocument();
    EXPECT_EQ(settings->viewOrigin, (Vector3{-100, -50, 0}));
    // Adjacent fit: min((400 - 64) / 200, (200 - 64) / 100) = 1.36.
    adjacent.fitDocument();
    EXPECT_DOUBLE_EQ(settings->viewZoom[0], 1.36);
    // Stacked pages centre the document's own centre...
    stacked.centerDocument();
    EXPECT_EQ(settings->viewOrigin, (Vector3{-150, -50, 0}));
    // ... but fit its diagonal square: 200 / (100 * sqrt 2) in height.
    stacked.fitDocumentHeight();
    EXPECT_DOUBLE_EQ(settings->viewZoom[0], 1.4142135623730951);
    // The plain forms of the page-view base take the single page.
    single.fitDocumentWidth();
    EXPECT_EQ(settings->viewZoom, (Vector3{4, 4, 1}));
}

TEST_F(NavigationInteractionTest, ResetIgnoresTheLayoutAndDoesNotClamp) {
    settings->displayScale = 3.0;
    settings->viewOrigin = {{70, 80, 1}};
    adjacent.resetNavigation();
    EXPECT_EQ(settings->viewOrigin, (Vector3{0, 0, 0}));
    EXPECT_EQ(settings->viewZoom, (Vector3{3, 3, 1}));
}

TEST_F(NavigationInteractionTest, ZoomsKeepTheAnchorAndSnapToWholeNumbers) {
    const struct {
        const char* name;
        Vector3 current, target, anchor;
        Vector3 zoom, origin;
    } cases[] = {
        {"twice about (30, 40)", {1, 1, 1}, {2, 2, 1}, {30, 40, 0}, {2, 2, 1}, {15, 20, 0}},
        // Within 2^-20 of a whole number: that number.
        {"near two", {1, 1, 1}, {1.9999999, 1.9999999, 1}, {0, 0, 0}, {2, 2, 1}, {0, 0, 0}},
        // Outside the band: kept.
        {"not near two", {1, 1, 1}, {2.00001, 2.00001, 1}, {0, 0, 0}, {2.00001, 2.00001, 1}, {0, 0, 0}},
        // A zero component counts as 1 through its reciprocal.
        {"zero current", {0, 1, 1}, {2, 2, 1}, {10, 10, 0}, {2, 2, 1}, {5, 5, 0}},
        // A zoom is never snapped to 0.
        {"tiny", {1, 1, 1}, {1e-7, 1e-7, 1}, {0, 0, 0}, {1e-7, 1e-7, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        settings->viewOrigin = {{0, 0, 0}};
        settings->viewZoom = c.current;
        view->navigationChanged(Vector3{0, 0, 0}, Vector3{1, 1, 1});
        single.updateZoom(c.anchor, c.current, c.target);
        EXPECT_EQ(settings->viewZoom, c.zoom) << c.name;
        EXPECT_DOUBLE_EQ(settings->viewOrigin[0], c.origin[0]) << c.name;
        EXPECT_DOUBLE_EQ(settings->viewOrigin[1], c.origin[1]) << c.name;
    }
}

TEST_F(NavigationInteractionTest, AZoomToTheCurrentZoomChangesAndPublishesNothing) {
    settings->viewOrigin = {{7, 8, 0}};
    settings->viewZoom = {{2, 2, 1}};
    const NavigationInfoResponse info = single.updateZoom({{50, 50, 0}}, {{2, 2, 1}}, {{2, 2, 1}});
    EXPECT_EQ(settings->viewOrigin, (Vector3{7, 8, 0}));
    EXPECT_EQ(info.origin, (Vector3{7, 8, 0}));
    EXPECT_EQ(info.zoom, 2.0);
    EXPECT_TRUE(published.empty());
}

TEST_F(NavigationInteractionTest, PansClampAndEndWithZZero) {
    single.panDocumentTo({{1e9, -1e9, 5}});
    EXPECT_EQ(settings->viewOrigin, (Vector3{50, -175, 0}));
    single.panDocumentTo({{-1e9, 1e9, -5}});
    EXPECT_EQ(settings->viewOrigin, (Vector3{-350, 75, 0}));
    // A delta within 2^-20 of a whole number ends on it.
    settings->viewOrigin = {{0, 0, 0}};
    single.panDocumentDelta({{9.9999999, -3, 0}});
    EXPECT_EQ(settings->viewOrigin, (Vector3{10, -3, 0}));
    // The content follows the view vector: at zoom 2 ten pixels are five units.
    settings->viewZoom = {{2, 2, 1}};
    single.publishNavigation();
    single.panViewDelta({{10, -4, 0}});
    EXPECT_EQ(settings->viewOrigin, (Vector3{5, -1, 0}));
}

TEST_F(NavigationInteractionTest, PublishingSendsWholePixelOriginsOnceAndFeedsTheModesHook) {
    settings->viewOrigin = {{0.3, 0.26, 0}};
    settings->viewZoom = {{4, 4, 1}};
    single.publishNavigation();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].origin, (Vector3{0.25, 0.25, 0}));
    EXPECT_EQ(published[0].zoom, (Vector3{4, 4, 1}));
    // The view follows; the selection base's hook splits segments above zoom 2.
    EXPECT_EQ(view->viewMatrix(0, 0), 4.0);
    EXPECT_EQ(editor->segmentSplitCount, 8u);
    // Without a bus only the hook runs.
    SinglePage unwired;
    unwired.setSettingsController(settings);
    unwired.setDocumentController(controller);
    unwired.setViewController(view);
    unwired.setSelectionTracker(tracker);
    unwired.setBezierEditor(editor);
    settings->viewZoom = {{1, 1, 1}};
    unwired.publishNavigation();
    EXPECT_EQ(published.size(), 1u);
    EXPECT_EQ(editor->segmentSplitCount, 0u);
}

TEST_F(NavigationInteractionTest, AnExpiredLinkThrowsBeforeAnythingChanges) {
    SinglePage orphan;
    orphan.setSettingsController(settings);
    {
        auto gone = std::make_shared<View>();
        orphan.setViewController(gone);
    }
    orphan.setDocumentController(controller);
    settings->viewOrigin = {{1, 2, 0}};
    EXPECT_THROW((void)orphan.fitDocument(), std::bad_weak_ptr);
    EXPECT_EQ(settings->viewOrigin, (Vector3{1, 2, 0}));
}

} // namespace
