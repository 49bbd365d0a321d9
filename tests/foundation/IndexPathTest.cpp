#include "TarvoCore/foundation/IndexPath.hpp"

#include <gtest/gtest.h>

#include <boost/container_hash/hash.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using TarvoCore::Foundation::Locator::hashValue;

namespace {

constexpr std::size_t big = std::size_t{1} << 63;

} // namespace

TEST(IndexPath, OrderIsLexicographicAndUnsigned) {
    struct Case {
        IndexPath a;
        IndexPath b;
        bool less;
    };
    const Case cases[] = {
        {{}, {0}, true},
        {{0}, {0, 0}, true},
        {{0, 5}, {1}, true},
        {{1}, {0, 5}, false},
        {{0, 1}, {0, 2}, true},
        {{5}, {big}, true},
        {{big}, {big + 1}, true},
        {{std::numeric_limits<std::size_t>::max()}, {0}, false},
        {{3, 4}, {3, 4}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << ::testing::PrintToString(c.a) << " < " << ::testing::PrintToString(c.b);
    }
}

TEST(IndexPathList, SortAndReverseSort) {
    const IndexPathList list{{1}, {0, 2}, {0}, {0, 1}};
    EXPECT_EQ(list.sort(), (IndexPathList{{0}, {0, 1}, {0, 2}, {1}}));
    EXPECT_EQ(list.reverseSort(), (IndexPathList{{1}, {0, 2}, {0, 1}, {0}}));
    // The operand is left as it was.
    EXPECT_EQ(list, (IndexPathList{{1}, {0, 2}, {0}, {0, 1}}));

    const IndexPathList withBig{{big}, {7}, {big - 1, 0}};
    EXPECT_EQ(withBig.sort(), (IndexPathList{{7}, {big - 1, 0}, {big}}));
}

TEST(IndexPathList, UniqueRemovesOnlyNeighbouringDuplicates) {
    EXPECT_EQ((IndexPathList{{0}, {1}, {0}}).unique(), (IndexPathList{{0}, {1}, {0}}));
    EXPECT_EQ((IndexPathList{{0}, {0}, {1}}).unique(), (IndexPathList{{0}, {1}}));
    EXPECT_EQ((IndexPathList{{}, {}, {2, 1}, {2, 1}, {2, 1}}).unique(), (IndexPathList{{}, {2, 1}}));
    EXPECT_EQ((IndexPathList{{0}, {1}, {0}}).sort().unique(), (IndexPathList{{0}, {1}}));
}

TEST(IndexPathList, RootPaths) {
    EXPECT_EQ((IndexPathList{{2, 5}, {}, {2, 7}}).rootPaths(), (IndexPathList{{2}, {2}}));
    EXPECT_EQ((IndexPathList{{3}, {1, 9, 9}}).rootPaths(), (IndexPathList{{3}, {1}}));
    EXPECT_TRUE(IndexPathList{}.rootPaths().empty());
}

TEST(IndexPathList, Levels) {
    using Set = std::unordered_set<IndexPath>;
    const auto levels = IndexPathList{{1, 2, 3}, {1, 4}}.levels();
    ASSERT_EQ(levels.size(), 3U);
    EXPECT_EQ(levels[0], (Set{{1}}));
    EXPECT_EQ(levels[1], (Set{{1, 2}, {1, 4}}));
    EXPECT_EQ(levels[2], (Set{{1, 2, 3}}));

    EXPECT_TRUE(IndexPathList{}.levels().empty());
    EXPECT_TRUE((IndexPathList{{}, {}}).levels().empty());

    // A short path after a long one does not shrink the vector.
    const auto mixed = IndexPathList{{0, 0, 0}, {}, {5}}.levels();
    ASSERT_EQ(mixed.size(), 3U);
    EXPECT_EQ(mixed[0], (Set{{0}, {5}}));
}

TEST(IndexPathList, RemoveMatching) {
    const IndexPathList list{{0}, {1}, {1}};
    EXPECT_EQ(list.removeMatching(IndexPathList{{1}}), (IndexPathList{{0}}));
    EXPECT_EQ(list.removeMatching(IndexPathList{{1, 0}}), list);
    EXPECT_EQ(list.removeMatching(IndexPathList{}), list);
    EXPECT_EQ((IndexPathList{{2}, {0}, {2}, {}}).removeMatching(IndexPathList{{0}, {}}), (IndexPathList{{2}, {2}}));
}

TEST(IndexPathList, FilterKeepsListedPathsAndTheirChildren) {
    const IndexPathList selected{{0, 1}, {3}};
    const IndexPathList candidates{{0, 1}, {0, 1, 4}, {0, 1, 4, 2}, {3, 0}, {0}, {4}, {}};
    const IndexPathList kept = candidates.filter([&selected](const IndexPath& path) {
        if (std::find(selected.begin(), selected.end(), path) != selected.end()) {
            return true;
        }
        if (path.empty()) {
            return false;
        }
        IndexPath parent = path;
        parent.pop_back();
        return std::find(selected.begin(), selected.end(), parent) != selected.end();
    });
    EXPECT_EQ(kept, (IndexPathList{{0, 1}, {0, 1, 4}, {3, 0}}));
}

TEST(IndexPathList, AppendCopiesAndLeavesTheOtherList) {
    IndexPathList list{{0}};
    IndexPathList other{{1, 2}, {0}};
    IndexPathList& result = list.append(std::move(other));
    EXPECT_EQ(&result, &list);
    EXPECT_EQ(list, (IndexPathList{{0}, {1, 2}, {0}}));
    EXPECT_EQ(other, (IndexPathList{{1, 2}, {0}}));

    list.append(std::move(list));
    EXPECT_EQ(list, (IndexPathList{{0}, {1, 2}, {0}}));
}

TEST(IndexPathList, EqualityIsPositional) {
    EXPECT_EQ((IndexPathList{{0}, {1}}), (IndexPathList{{0}, {1}}));
    EXPECT_NE((IndexPathList{{0}, {1}}), (IndexPathList{{1}, {0}}));
    EXPECT_NE((IndexPathList{{0}}), (IndexPathList{{0}, {0}}));
    EXPECT_EQ(IndexPathList{}, IndexPathList{});
}

// Values worked out from the mixer formula outside this code base
// (h = mix(h + 0x9E3779B9 + x) from 0, mix as the header gives it).
TEST(IndexPath, HashMatchesTheRangeHashFormula) {
    struct Case {
        IndexPath path;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{0}, 0xa55db391e20904c2ULL},
        {{1}, 0x1ed1b5abbd8399b7ULL},
        {{0, 1}, 0x06eb5febecd45ccdULL},
        {{1, 0}, 0x5d25f0f1731b4c9cULL},
        {{2, 5, 7}, 0x0a7e35b827323250ULL},
        {{std::numeric_limits<std::size_t>::max()}, 0x5c648fb76e902887ULL},
        {{big}, 0xc18ecca9ab38c978ULL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hashValue(c.path), c.expected) << ::testing::PrintToString(c.path);
        EXPECT_EQ(std::hash<IndexPath>{}(c.path), c.expected);
        // Boost's own range hash over the same indices.
        const std::vector<std::size_t>& indices = c.path;
        EXPECT_EQ(boost::hash_range(indices.begin(), indices.end()), c.expected);
    }
}
