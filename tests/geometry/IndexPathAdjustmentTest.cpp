#include "TarvoCore/geometry/IndexPathAdjustment.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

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

TEST(IndexPathAdjustment, DeletingManyAtOnce) {
    struct Case {
        IndexPathList deleted;
        IndexPathList expected;
    };
    IndexPathList const list{{0, 1}, {0, 2}, {0, 3, 1}, {0, 5}, {0, 6, 2}, {1, 5}, {2}, {3, 0}};
    Case const cases[] = {
        {{{0, 2}}, {{0, 1}, {0, 2, 1}, {0, 4}, {0, 5, 2}, {1, 5}, {2}, {3, 0}}},
        // Two siblings: the later ones move down by two, the one between by one.
        {{{0, 2}, {0, 5}}, {{0, 1}, {0, 2, 1}, {0, 4, 2}, {1, 5}, {2}, {3, 0}}},
        // Order and repeats of the deleted list do not matter.
        {{{0, 5}, {0, 2}, {0, 5}}, {{0, 1}, {0, 2, 1}, {0, 4, 2}, {1, 5}, {2}, {3, 0}}},
        // A page and a layer of a later page; the page's own layers drop out.
        {{{0}, {3, 0}}, {{0, 5}, {1}}},
        // A layer inside a deleted one, and a deeper index under a moved parent.
        {{{0, 3}, {0, 3, 1}, {0, 6, 0}}, {{0, 1}, {0, 2}, {0, 4}, {0, 5, 1}, {1, 5}, {2}, {3, 0}}},
        {{{}}, {{0, 1}, {0, 2}, {0, 3, 1}, {0, 5}, {0, 6, 2}, {1, 5}, {2}, {3, 0}}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Utility::adjustPathsForDeletions(c.deleted, list), c.expected);
    }
    EXPECT_EQ(Utility::adjustPathsForDeletions({{0, 1}}, IndexPathList{{}, {0, 2}}), (IndexPathList{{0, 1}}));
}

// One pass gives what deleting one path after the other from the back gives.
TEST(IndexPathAdjustment, DeletingManyAtOnceAgreesWithOneAtATime) {
    std::mt19937 random(20261228);
    auto randomPath = [&random] {
        IndexPath path;
        std::size_t const depth = 1 + random() % 3;
        for (std::size_t k = 0; k < depth; ++k) {
            path.push_back(random() % 4);
        }
        return path;
    };
    for (int round = 0; round < 200; ++round) {
        IndexPathList deleted;
        IndexPathList paths;
        for (std::size_t i = 0, n = random() % 6; i < n; ++i) {
            deleted.push_back(randomPath());
        }
        for (int i = 0; i < 12; ++i) {
            paths.push_back(randomPath());
        }
        IndexPathList expected = paths;
        for (IndexPath const& d : deleted.sort().unique().reverseSort()) {
            expected = Utility::adjustPathsForDeletion(d, expected);
        }
        EXPECT_EQ(Utility::adjustPathsForDeletions(deleted, paths), expected) << "round " << round;
    }
}

} // namespace
