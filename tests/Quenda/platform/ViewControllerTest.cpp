#include "Quenda/platform/ViewController.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;

namespace {

class Counting : public ViewController {
public:
    void loadView() override {
        ++loads;
        ViewController::loadView();
    }
    void viewDidLoad() override { ++didLoads; }
    int loads = 0;
    int didLoads = 0;
};

} // namespace

TEST(ViewController, LoadsItsViewOnceOnFirstRequest) {
    Counting controller;
    EXPECT_FALSE(controller.isViewLoaded());
    const ViewRef view = controller.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), Quenda::Rect{});
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(controller.didLoads, 1);

    Counting given;
    given.setView(View::make());
    (void)given.view();
    EXPECT_EQ(given.loads, 0);
}
