// The page-view modes: the layouts their navigation commands frame, the
// split view's divider hover and its drag.

#include "TarvoCore/graphics/interaction/PageViewModes.hpp"

#include "graphics/interaction/NavigationTestSupport.hpp"

#include <memory>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
using SplitPages = Final::ViewSplitPagesInteraction<Backend, FakeDocumentController>;
using AdjacentPages = Final::ViewAdjacentPagesInteraction<Backend, FakeDocumentController>;
using StackedPages = Final::ViewStackedPagesInteraction<Backend, FakeDocumentController>;
using Base::HoverInfoResponse;
using Graphics::View::DividerOrientation;

class PageViewModesTest : public NavigationTest {
protected:
    void SetUp() override {
        linkView(440.0, 240.0);
        link(split);
        link(adjacent);
        link(stacked);
    }

    // A 1000-unit document shown at zoom 1 from the origin, the divider
    // across y = 500.
    void dividedDocument() {
        controller->document.size = {1000.0, 1000.0};
        view->navigationChanged(Vector3{0, 0, 0}, Vector3{1, 1, 1});
        view->dividerOrientation = DividerOrientation::Horizontal;
        view->dividerPosition = 0.5;
    }

    SplitPages split;
    AdjacentPages adjacent;
    StackedPages stacked;
};

TEST_F(PageViewModesTest, EachModeFramesItsLayout) {
    // Adjacent pages of 100 x 100 in 440 x 240: min(376 / 200, 176 / 100).
    (void)adjacent.fitDocument();
    EXPECT_EQ(settings->viewZoom, (Vector3{1.76, 1.76, 1}));
    // The split view frames the page itself: min(376 / 100, 176 / 100).
    (void)split.fitDocument();
    EXPECT_EQ(settings->viewZoom, (Vector3{1.76, 1.76, 1}));
    (void)split.fitDocumentWidth();
    EXPECT_EQ(settings->viewZoom, (Vector3{4.4, 4.4, 1}));
    // Stacked pages centre the page's own centre (the diagonal square shares it).
    (void)stacked.centerDocument();
    EXPECT_EQ(settings->viewOrigin, (Vector3{-170, -70, 0}));
    // Contain never zooms above the display scale; fit does.
    (void)stacked.containDocument();
    EXPECT_EQ(settings->viewZoom, (Vector3{1, 1, 1}));
}

TEST_F(PageViewModesTest, AFitJustBelowAWholeNumberBecomesIt) {
    // 199.99999 / 100 = 1.9999999 in width.
    view->viewport.size = {{199.99999, 240.0}};
    (void)split.fitDocumentWidth();
    EXPECT_EQ(settings->viewZoom, (Vector3{2, 2, 1}));
}

TEST_F(PageViewModesTest, TheDividerAnswersHoversWithinItsWidth) {
    dividedDocument();
    const struct {
        DividerOrientation orientation;
        Vector3 point;
        HoverInfoResponse expected;
    } cases[] = {
        {DividerOrientation::Horizontal, {10, 503, 0}, {22, 90.0}},
        {DividerOrientation::Horizontal, {10, 492, 0}, {22, 90.0}},
        {DividerOrientation::Horizontal, {10, 509, 0}, {0, 0.0}},
        {DividerOrientation::Vertical, {495, 900, 0}, {22, 0.0}},
        {DividerOrientation::Vertical, {10, 500, 0}, {0, 0.0}},
    };
    for (const auto& c : cases) {
        view->dividerOrientation = c.orientation;
        EXPECT_EQ(split.hoverInfo(c.point), c.expected) << c.point[0] << ", " << c.point[1];
    }
    // The tolerance is in view units: at zoom 2 eight pixels are four units.
    view->dividerOrientation = DividerOrientation::Horizontal;
    view->navigationChanged(Vector3{0, 0, 0}, Vector3{2, 2, 1});
    EXPECT_EQ(split.hoverInfo(Vector3{10, 1005, 0}).code, 22);
    EXPECT_EQ(split.hoverInfo(Vector3{10, 1010, 0}).code, 0);
}

TEST_F(PageViewModesTest, TheDividerFollowsADragWithinTheDocument) {
    dividedDocument();
    split.dividerInteractionBegin({{10, 510, 0}});
    split.dividerInteractionMove({{10, 610, 0}});
    EXPECT_DOUBLE_EQ(view->dividerPosition, 0.6);
    split.dividerInteractionMove({{10, 5000, 0}});
    EXPECT_EQ(view->dividerPosition, 1.0);
    split.dividerInteractionMove({{10, -5000, 0}});
    EXPECT_EQ(view->dividerPosition, 0.0);
    split.dividerInteractionEnd();
    EXPECT_FALSE(split.dividerDragOffset.has_value());
    // After the end, or without a begin, a move changes nothing.
    split.dividerInteractionMove({{10, 700, 0}});
    EXPECT_EQ(view->dividerPosition, 0.0);
    SplitPages fresh;
    link(fresh);
    fresh.dividerInteractionMove({{10, 700, 0}});
    EXPECT_EQ(view->dividerPosition, 0.0);
    // A vertical divider compares x.
    view->dividerOrientation = DividerOrientation::Vertical;
    view->dividerPosition = 0.25;
    fresh.dividerInteractionBegin({{300, 10, 0}});
    fresh.dividerInteractionMove({{350, 10, 0}});
    EXPECT_DOUBLE_EQ(view->dividerPosition, 0.3);
}

} // namespace
