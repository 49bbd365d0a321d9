/*
 * Checks the geometry of a settings form whose rows pair a label column with a column of controls.
 * The form's shared config holds the label width; layout reads it, so changing it moves the
 * columns at the next layout call. Sections and dividers stack downwards with gaps between them. A
 * section gets the config from its environment and stops the program when there is none.
 */
#include "Quenda/SorelSettings.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::ChildView;
using Quenda::Rect;
using Quenda::SorelSettings;
using Quenda::SorelSettingsDivider;
using Quenda::SorelSettingsSection;
using Phase = Quenda::ObservationRegistrar::Phase;

TEST(SorelSettings, LabelAndControlColumns) {
    SorelSettings const form(120, 400, {SorelSettingsSection("Units:", {{40, 16}, 12}, {{{80, 20}, 14}})});
    auto const l = form.layout();
    ASSERT_EQ(l.rows.size(), 1u);
    auto const& row = l.rows[0];
    EXPECT_EQ(row.labelFrame.origin.x, 16);
    // With a margin of 16 and a label width of 120, the column starts at 136. The label frame ends
    // 8 before that, so it is 112 wide.
    EXPECT_EQ(row.labelFrame.size.width, 112);
    EXPECT_EQ(row.labelTextFrame.origin.x, 88); // trailing in the label frame
    EXPECT_EQ(row.columnFrame.origin.x, 136);
    // The right margin is 16 too: 400 - 136 - 16 = 248.
    EXPECT_EQ(row.columnFrame.size.width, 248);
    // First baselines aligned: the label (12) moves down 2 to meet the control's 14.
    EXPECT_EQ(row.labelFrame.origin.y, 2);
    EXPECT_EQ(row.columnFrame.origin.y, 0);
    EXPECT_EQ(row.frame.size.height, 20);
    EXPECT_EQ(l.size.width, 400);
}

TEST(SorelSettings, EachControlOnItsOwnLine) {
    SorelSettings const form(120, 400,
                             {SorelSettingsSection("Snap:", {{30, 16}, 12},
                                                   {{{60, 18}, 13}, {{90, 18}, 13}, {{40, 22}, 15}})});
    auto const layout = form.layout();
    auto const& row = layout.rows[0];
    ASSERT_EQ(row.children.size(), 3u);
    // Lines are 4 apart: the second starts at 18 + 4 = 22 and the third at 22 + 18 + 4 = 44, so
    // the column ends at 44 + 22 = 66.
    EXPECT_EQ(row.children[0], (Rect{{136, 0}, {60, 18}}));
    EXPECT_EQ(row.children[1], (Rect{{136, 22}, {90, 18}}));
    EXPECT_EQ(row.children[2], (Rect{{136, 44}, {40, 22}}));
    EXPECT_EQ(row.columnFrame.size.height, 66);
}

TEST(SorelSettings, RowsAndDividers) {
    SorelSettings const form(100, 300,
                             {SorelSettingsSection("A", {{10, 16}, 12}, {{{50, 16}, 12}}), SorelSettingsDivider(),
                              SorelSettingsSection("B", {{10, 16}, 12}, {{{50, 16}, 12}})});
    auto const l = form.layout();
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_TRUE(l.rows[1].isDivider);
    // Rows are 8 apart. The first is 16 high, so the divider starts at 24; it is 14 high, so the
    // next row starts at 24 + 14 + 8 = 46 and the form ends at 62.
    EXPECT_EQ(l.rows[1].frame, (Rect{{16, 24}, {268, 14}}));
    EXPECT_EQ(l.rows[1].line, (Rect{{16, 32}, {268, 1}}));
    EXPECT_EQ(l.rows[2].frame.origin.y, 46);
    EXPECT_EQ(l.size.height, 62);
}

TEST(SorelSettings, LabelWidthNotifiesOnlyWhenChanged) {
    SorelSettings const form(120, 400, {SorelSettingsSection("Units:", {{40, 16}, 12}, {{{80, 20}, 14}})});
    int changes = 0;
    form.config()->registrar().observe("labelWidth", [&](Phase phase) { changes += phase == Phase::didSet; });
    // The value equals the current one, so no change is announced.
    form.config()->setLabelWidth(120);
    EXPECT_EQ(changes, 0);
    {
        // Records the fields read while it is in scope, hence the inner block. A layout that did
        // not register this read would not be refreshed when the width changes.
        Quenda::ObservationTracking tracking;
        (void)form.layout();
        EXPECT_EQ(tracking.accessed(), (std::vector<std::string>{"labelWidth"}));
    }
    form.config()->setLabelWidth(150);
    EXPECT_EQ(changes, 1);
    // 400 - 16 - 150 - 16 = 218: what the label column gains, the controls lose.
    EXPECT_EQ(form.layout().rows[0].columnFrame.size.width, 218);
}

using SorelSettingsDeathTest = ::testing::Test;

TEST(SorelSettingsDeathTest, SectionOutsideAFormStops) {
    SorelSettingsSection const section("Lost", {{10, 10}, 8}, {});
    EXPECT_DEATH((void)section.layout({}, {0, 0}, 300), "No SorelSettingsConfig found in the environment");
}

} // namespace
