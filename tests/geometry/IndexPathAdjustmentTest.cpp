#include "TarvoCore/geometry/IndexPathAdjustment.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
namespace Utility = TarvoCore::Graphics::Utility;

TEST(IndexPathAdjustment, Insertion) {
    struct Case {
        IndexPath path;
        IndexPath expected;
    };
    Case const cases[] = {
        {{0, 1}, {0, 1}}, {{0, 2}, {0, 3}}, {{0, 5, 1}, {0, 6, 1}},
        {{0}, {0}},       {{1, 2}, {1, 2}}, {{0, 2, 0}, {0, 3, 0}},
        // The largest index addresses nothing before or after: it does not wrap to 0.
        {{0, SIZE_MAX, 1}, {0, SIZE_MAX, 1}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Utility::adjustPathForInsertion(IndexPath{0, 2}, c.path), c.expected);
    }
    IndexPathList const list{{0, 1}, {0, 2}, {}, {1}};
    EXPECT_EQ(Utility::adjustPathsForInsertion(IndexPath{0, 2}, list), (IndexPathList{{0, 1}, {0, 3}, {}, {1}}));
    EXPECT_EQ(Utility::adjustPathsForInsertion(IndexPath{}, list), list);
}

TEST(IndexPathAdjustment, Deletion) {
    struct Case {
        IndexPath path;
        IndexPath expected;
    };
    Case const cases[] = {
        {{0, 2}, {}},       {{0, 2, 4}, {}},  {{0, 3}, {0, 2}}, {{0, 3, 1}, {0, 2, 1}},
        {{0, 1}, {0, 1}},   {{0}, {0}},       {{1, 3}, {1, 3}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Utility::adjustPathForDeletion(IndexPath{0, 2}, c.path), c.expected);
    }
    IndexPathList const list{{0, 2}, {0, 3}, {}, {0, 2, 4}, {0, 1}};
    EXPECT_EQ(Utility::adjustPathsForDeletion(IndexPath{0, 2}, list), (IndexPathList{{0, 2}, {0, 1}}));
    // An empty reference changes nothing, but empty paths still go.
    EXPECT_EQ(Utility::adjustPathsForDeletion(IndexPath{}, list), (IndexPathList{{0, 2}, {0, 3}, {0, 2, 4}, {0, 1}}));
}

TEST(IndexPathAdjustment, DeletingAPage) {
    IndexPathList const list{{2, 0}, {3}, {3, 1, 2}, {4, 0}, {7}};
    EXPECT_EQ(Utility::adjustPathsForDeletion(IndexPath{3}, list), (IndexPathList{{2, 0}, {3, 0}, {6}}));
}

} // namespace
