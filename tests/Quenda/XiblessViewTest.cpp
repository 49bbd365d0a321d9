/*
 * Checks that a view made in code runs setupView once it exists, with autoresizing constraints
 * already turned off, and that the matching controller creates such a view on demand.
 */
#include "Quenda/XiblessView.hpp"

#include "Quenda/platform/Control.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class Header : public XiblessView {
public:
    void setupView() override {
        flagAtSetup = translatesAutoresizingMaskIntoConstraints;
        addSubview(std::make_shared<TextField>());
    }
    // Starts as true, so a false value shows that setupView ran after the flag was cleared.
    bool flagAtSetup = true;
};

} // namespace

TEST(XiblessView, SetupRunsOnceTheViewExistsAndIsReadyForConstraints) {
    const auto plain = XiblessView::make();
    EXPECT_EQ(plain->frame(), Rect{});
    EXPECT_FALSE(plain->translatesAutoresizingMaskIntoConstraints);
    EXPECT_TRUE(plain->subviews().empty());

    const auto header = XiblessView::make<Header>();
    EXPECT_FALSE(header->flagAtSetup);
    EXPECT_EQ(header->subviews().size(), 1u);
}

TEST(XiblessVC, LoadViewMakesTheTypedView) {
    XiblessVC<Header> controller;
    EXPECT_FALSE(controller.isViewLoaded());
    // Asking for the typed view loads it; later calls return the same object.
    const std::shared_ptr<Header> view = controller.typedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.typedView(), view);

    XiblessVC<Slider> sliders;
    EXPECT_EQ(sliders.typedView()->maxValue, 1);
}
