// The selection-context, transform and pen flags of the canvas interface.

#include "TarvoCore/api/TarvoCoreDataInteractionFlags.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using Flags = TarvoCoreDataSelectionContextFlags;

// A row ties a getter to its setter through member pointers, so one loop can test the flags. Since
// C++17 noexcept belongs to the function type, so a getter or setter that loses it no longer fits
// these fields and the table stops compiling.
struct FlagRow {
    // Used only in failure messages; no lookup depends on it.
    const char* name;
    bool (Flags::*get)() const noexcept;
    void (Flags::*set)(bool) noexcept;
};

// The sixteen flags in the order the canvas fills them.
constexpr std::array<FlagRow, 16> kRows{{
    {"convertSelectedVertices", &Flags::canConvertSelectedVertices, &Flags::setConvertSelectedVertices},
    {"splitSelectedVertices", &Flags::canSplitSelectedVertices, &Flags::setSplitSelectedVertices},
    {"subdivideSelectedVertices", &Flags::canSubdivideSelectedVertices, &Flags::setSubdivideSelectedVertices},
    {"alignSelectedVertices", &Flags::canAlignSelectedVertices, &Flags::setAlignSelectedVertices},
    {"duplicateSelectedVertices", &Flags::canDuplicateSelectedVertices, &Flags::setDuplicateSelectedVertices},
    {"deleteSelectedVertices", &Flags::canDeleteSelectedVertices, &Flags::setDeleteSelectedVertices},
    {"convertNearestSegment", &Flags::canConvertNearestSegment, &Flags::setConvertNearestSegment},
    {"splitNearestSegment", &Flags::canSplitNearestSegment, &Flags::setSplitNearestSegment},
    {"subdivideNearestSegment", &Flags::canSubdivideNearestSegment, &Flags::setSubdivideNearestSegment},
    {"alignNearestSegment", &Flags::canAlignNearestSegment, &Flags::setAlignNearestSegment},
    {"deleteNearestSegment", &Flags::canDeleteNearestSegment, &Flags::setDeleteNearestSegment},
    {"joinSelectedSubpaths", &Flags::canJoinSelectedSubpaths, &Flags::setJoinSelectedSubpaths},
    {"selectAllSubpaths", &Flags::canSelectAllSubpaths, &Flags::setSelectAllSubpaths},
    {"adjustAllSubpathsSelection", &Flags::canAdjustAllSubpathsSelection, &Flags::setAdjustAllSubpathsSelection},
    {"selectNearestSubpath", &Flags::canSelectNearestSubpath, &Flags::setSelectNearestSubpath},
    {"adjustNearestSubpathSelection", &Flags::canAdjustNearestSubpathSelection, &Flags::setAdjustNearestSubpathSelection},
}};

// Each of the sixteen setters is checked against the sixteen getters, 256 combinations in total.
// This catches a setter that writes a neighbouring flag, which a test of matching pairs alone
// could miss.
TEST(TarvoCoreDataSelectionContextFlags, EachSetterTurnsOnlyItsOwnGetter) {
    const auto fresh = Flags::init();
    for (const FlagRow& row : kRows) {
        // The inner parentheses are required: a call binds tighter than the member pointer
        // operator, so without them the code would try to call the pointer itself.
        EXPECT_FALSE(((*fresh).*row.get)()) << row.name;
    }
    for (const FlagRow& row : kRows) {
        // A new object for each row keeps a flag set by an earlier row from affecting the result.
        const auto flags = Flags::init();
        ((*flags).*row.set)(true);
        for (const FlagRow& other : kRows) {
            // The loop walks the table by reference, so comparing addresses tells whether both
            // names mean the same row. After setSplitSelectedVertices, only
            // canSplitSelectedVertices may return true.
            EXPECT_EQ(((*flags).*other.get)(), &other == &row) << row.name << " then " << other.name;
        }
        ((*flags).*row.set)(false);
        EXPECT_FALSE(((*flags).*row.get)()) << row.name;
    }
    EXPECT_EQ(fresh->className(), "TarvoCoreDataSelectionContextFlags");
}

// Two flags are switched on first and read next to the three left off. The others follow while one
// of the first two is cleared, so changes in both directions are tried with other flags set.
TEST(TarvoCoreDataTransformFlags, FiveIndependentFlags) {
    const auto flags = TarvoCoreDataTransformFlags::init();
    // Joined with "or", the five getters pass only if every flag starts out false.
    EXPECT_FALSE(flags->shouldCenterItems() || flags->shouldConstrainItems() || flags->shouldModifyItems() ||
                 flags->shouldMergeItems() || flags->shouldDuplicateItems());
    flags->setConstrainItems(true);
    flags->setDuplicateItems(true);
    EXPECT_FALSE(flags->shouldCenterItems());
    EXPECT_TRUE(flags->shouldConstrainItems());
    EXPECT_FALSE(flags->shouldModifyItems());
    EXPECT_FALSE(flags->shouldMergeItems());
    EXPECT_TRUE(flags->shouldDuplicateItems());
    flags->setCenterItems(true);
    flags->setModifyItems(true);
    flags->setMergeItems(true);
    // Cleared after the other flags are set, so the checks below would notice if clearing this one
    // also reset centering, modifying or merging.
    flags->setConstrainItems(false);
    EXPECT_TRUE(flags->shouldCenterItems() && flags->shouldModifyItems() && flags->shouldMergeItems());
    EXPECT_FALSE(flags->shouldConstrainItems());
}

// The flags are moved in opposite directions: alternate alone first, then constrained alone. If
// they shared storage, or one implied the other, one of the two states could not be reached.
TEST(TarvoCoreDataPenFlags, ConstrainedAndAlternateAreSeparate) {
    const auto flags = TarvoCoreDataPenFlags::init();
    EXPECT_FALSE(flags->isConstrained());
    EXPECT_FALSE(flags->isAlternate());
    flags->setAlternate(true);
    EXPECT_FALSE(flags->isConstrained());
    EXPECT_TRUE(flags->isAlternate());
    flags->setConstrained(true);
    flags->setAlternate(false);
    EXPECT_TRUE(flags->isConstrained());
    EXPECT_FALSE(flags->isAlternate());
}

} // namespace
