/*
 * Checks the mapping between two control size scales in both directions, including the raw numbers
 * on the control side. Values outside either scale end the process.
 */
#include "Quenda/ControlSize.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::ControlSize;
using Quenda::ViewControlSize;

TEST(ControlSize, BothDirections) {
    struct Case {
        ControlSize from;
        ViewControlSize to;
    };
    // On the way to the view scale extraLarge becomes large, so two sizes share one result.
    Case const toView[] = {
        {ControlSize::regular, ViewControlSize::regular}, {ControlSize::small, ViewControlSize::small},
        {ControlSize::mini, ViewControlSize::mini},       {ControlSize::large, ViewControlSize::large},
        {ControlSize::extraLarge, ViewControlSize::large},
    };
    for (auto const& c : toView) {
        EXPECT_EQ(Quenda::swiftUIControlSize(c.from), c.to);
    }
    struct Back {
        ViewControlSize from;
        int raw;
    };
    // Comparing raw integers pins the numbering too: regular is 0 and mini is 2, so they do not
    // follow size order.
    Back const toControl[] = {
        {ViewControlSize::mini, 2}, {ViewControlSize::small, 1}, {ViewControlSize::regular, 0},
        {ViewControlSize::large, 3}, {ViewControlSize::extraLarge, 3},
    };
    for (auto const& c : toControl) {
        EXPECT_EQ(static_cast<int>(Quenda::nsControlSize(c.from)), c.raw);
    }
    // The round trip therefore loses a step: extraLarge comes back as large.
    EXPECT_EQ(Quenda::nsControlSize(Quenda::swiftUIControlSize(ControlSize::extraLarge)), ControlSize::large);
}

using ControlSizeDeathTest = ::testing::Test;

TEST(ControlSizeDeathTest, OffTheScaleStops) {
    // The expected text is a regular expression, so its brackets are escaped.
    EXPECT_DEATH((void)Quenda::swiftUIControlSize(static_cast<ControlSize>(5)),
                 "Unhandled control size: ControlSize\\(rawValue: 5\\)");
    EXPECT_DEATH((void)Quenda::nsControlSize(static_cast<ViewControlSize>(9)), "Unhandled control size: ");
}

} // namespace
