/*
 * Checks the check box and its favourite variant: where the image and title lie, how a click
 * changes the state, and which image is drawn at which opacity. Geometry and image choice are
 * asked of the cells directly, while clicks go through mouseDown() on a whole box. The test of a
 * held box queues the release before the press and reads the box's alpha from inside the action,
 * through a probe set as the target.
 */
#include "Quenda/StyledCheckBox.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Testing;
using Kind = Platform::RecordingContext::Kind;

namespace {

// Records the alpha of the sender when the action arrives.
struct AlphaProbe : Platform::Responder {
    std::vector<double> alphas;
    bool perform(std::string_view action, Platform::Object* sender) override {
        if (action != "toggle:")
            return Responder::perform(action, sender);
        // The alpha has to be read here, while the action is being sent: by the time mouseDown()
        // returns the box is opaque again.
        alphas.push_back(dynamic_cast<Platform::View*>(sender)->alphaValue);
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "toggle:"; }
};

} // namespace

TEST(StyledCheckBox, ImageAndTitleRectanglesOfA20PointCell) {
    StyledCheckBoxCell cell;
    cell.title = "Snap";
    const Rect bounds{{30, 0}, {120, 20}};
    // The x is -2 although the bounds start at 30, so the bounds' horizontal origin is ignored.
    // The y centres the 16 point image in the height: (20 - 16) / 2 = 2.
    EXPECT_EQ(cell.imageRect(bounds), (Rect{{-2, 2}, {16, 16}}));
    const Rect title = cell.titleRect(bounds);
    EXPECT_EQ(title.origin.x, 16);
    // The title's height depends on the font, so it is measured rather than written down. A height
    // of 14, for example, would give y = 10 - 7 = 3.
    const double h = std::ceil(cell.styledTitle("Snap", nullptr).size().height);
    EXPECT_EQ(title.origin.y, std::round(10 - h * 0.5));
    cell.verticallyCenterTitle = false;
    EXPECT_EQ(cell.titleRect(bounds).origin, (Point{16, 0}));
    EXPECT_EQ(cell.focusRingMaskBounds(bounds, *std::make_shared<Platform::View>()), (Rect{{-2, 2}, {16, 16}}));
}

TEST(StyledCheckBox, ClicksGoToOnThenOffNeverMixed) {
    struct Case {
        int from;
        int to;
    };
    // A mixed box goes to on, and from there clicks alternate between off and on without returning
    // to -1.
    const Case cases[] = {{-1, 1}, {1, 0}, {0, 1}};
    FixedClock clock(100);
    for (const Case& c : cases) {
        auto box = std::make_shared<StyledCheckBox>(Rect{{0, 0}, {100, 20}});
        box->setState(c.from);
        box->mouseDown(mouseEvent(Platform::Event::leftMouseDown, {5, 5}));
        EXPECT_EQ(box->state(), c.to) << c.from;
    }
}

TEST(StyledCheckBox, ItDrawsTheStateCheckImageAtItsOpacity) {
    auto box = std::make_shared<StyledCheckBox>(Rect{{0, 0}, {100, 20}});
    box->setState(1);
    auto cell = std::dynamic_pointer_cast<StyledCheckBoxCell>(box->cell());
    EXPECT_EQ(nameOf(std::static_pointer_cast<CheckBoxCellStyle>(cell->style())->buttonImageFor(cell->controlState())),
              "qui-checkbox-on");
    auto draws = callsOf(record(*box), Kind::drawBitmap);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rect, (Rect{{-2, 2}, {16, 16}}));
    EXPECT_EQ(draws[0].fraction, 1.0);
    box->setEnabled(false);
    // The on bit stays when the box is disabled: 1 + 2 + 0x20 = 0x23. Only the opacity is halved.
    EXPECT_EQ(cell->controlState().rawValue, 0x23);
    draws = callsOf(record(*box), Kind::drawBitmap);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].fraction, 0.5);
}

TEST(StyledCheckBox, AHeldFavouriteBoxIsHalfTransparent) {
    FixedClock clock(100);
    auto box = std::make_shared<FavouriteCheckBox>(Rect{{0, 0}, {100, 20}});
    auto probe = std::make_shared<AlphaProbe>();
    box->setTarget(probe);
    box->action = "toggle:";
    // The release is queued first because mouseDown() handles the whole press before it returns.
    // The point (5, 5) lies inside the box, so this press toggles it and sends the action.
    Platform::Application::shared().postEvent(mouseEvent(Platform::Event::leftMouseUp, {5, 5}, 1));
    box->mouseDown(mouseEvent(Platform::Event::leftMouseDown, {5, 5}));
    ASSERT_EQ(probe->alphas.size(), 1u);
    EXPECT_EQ(probe->alphas[0], 0.5);
    EXPECT_EQ(box->alphaValue, 1.0);
    // Released outside: no toggle, opaque again all the same.
    Platform::Application::shared().postEvent(mouseEvent(Platform::Event::leftMouseUp, {500, 5}, 2));
    box->mouseDown(mouseEvent(Platform::Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(probe->alphas.size(), 1u);
    // Still 1 from the first press: a release at x 500, outside the 100 point box, neither toggles
    // nor sends.
    EXPECT_EQ(box->state(), 1);
    EXPECT_EQ(box->alphaValue, 1.0);
}

TEST(StyledCheckBox, TheFavouriteStarsComeFromTheStyle) {
    FavouriteCheckBoxCell cell;
    EXPECT_EQ(nameOf(cell.starImage()), "organiser-icon-star-empty");
    EXPECT_EQ(nameOf(cell.alternateStarImage()), "organiser-icon-star");
    // The stars are 12 x 12.
    EXPECT_EQ(cell.checkImageSize(), (Size{12, 12}));
    // A large image and the on state are set to show that neither changes the size: the cell shows
    // its star and stays 12 x 12, not 30 x 30.
    cell.image = Platform::Image::make({30, 30});
    cell.state = 1;
    EXPECT_EQ(nameOf(cell.shownImage()), "organiser-icon-star");
    EXPECT_EQ(cell.checkImageSize(), (Size{12, 12}));
    EXPECT_EQ(StyledCheckBoxCell().checkImageSize(), (Size{16, 16}));
}
