/*
 * Checks a cache that maps a key to one text and its result, and answers only when both key and
 * text match. Storing under a known key replaces its text and result, so the size counts keys and
 * not stores. The tests vary text lengths, the number of items and the order of lookups, since
 * none of these may change an answer.
 */
#include "TarvoCore/data/ExpressionSolverCache.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using TarvoCore::Action::Detail::ExpressionResultCache;
using TarvoCore::Foundation::Hash::Key;

TEST(ExpressionSolverCacheTest, AnswersOnlyTheTextStoredUnderTheKey) {
    ExpressionResultCache cache;
    EXPECT_FALSE(cache.find(Key{1}, "a + 1").has_value());
    cache.store(Key{1}, "a + 1", 2.5);
    // An empty text with the result 0.0 is a real entry; find must tell it from an absent one.
    cache.store(Key{2}, "", 0.0);
    EXPECT_EQ(cache.find(Key{1}, "a + 1"), 2.5);
    EXPECT_FALSE(cache.find(Key{1}, "a + 2").has_value());
    EXPECT_FALSE(cache.find(Key{1}, "a + 1 ").has_value());
    // A beginning of the stored text must not match, nor may a longer text as in the line above.
    EXPECT_FALSE(cache.find(Key{1}, "a +").has_value());
    EXPECT_FALSE(cache.find(Key{3}, "a + 1").has_value());
    EXPECT_EQ(cache.find(Key{2}, ""), 0.0);
    EXPECT_FALSE(cache.find(Key{2}, "x").has_value());
    EXPECT_EQ(cache.size(), 2u);
}

TEST(ExpressionSolverCacheTest, ANewTextReplacesTheOldOneWhateverItsLength) {
    struct Case {
        const char* text;
        double result;
    };
    // Shorter (kept in place), longer (moved), empty, and back.
    const Case cases[] = {{"width / 2", 1.0}, {"w", 2.0}, {"width / 2 - margin * 3 + gap", 3.0}, {"", 4.0},
                          {"width / 2", 5.0}};
    ExpressionResultCache cache;
    cache.store(Key{7}, "h", -1.0);
    for (const Case& c : cases) {
        cache.store(Key{9}, c.text, c.result);
        EXPECT_EQ(cache.find(Key{9}, c.text), c.result) << c.text;
        // The neighbour under key 7 is read after each replacement, to show that moving or
        // shortening one text leaves the others intact.
        EXPECT_EQ(cache.find(Key{7}, "h"), -1.0) << c.text;
    }
    // The current text is "width / 2", which begins with the earlier "w"; the old text must still
    // miss.
    EXPECT_FALSE(cache.find(Key{9}, "w").has_value());
    EXPECT_EQ(cache.size(), 2u);
}

TEST(ExpressionSolverCacheTest, KeepsEveryItemThroughGrowthAndTextCompaction) {
    ExpressionResultCache cache;
    // Key 0 and keys that share their low bits are keys like any other.
    const auto keyOf = [](std::uint64_t i) { return Key{i << 20}; };
    for (std::uint64_t i = 0; i < 5000; ++i) {
        cache.store(keyOf(i), "c" + std::to_string(i), static_cast<double>(i));
    }
    // Every text replaced by a longer one several times over, which leaves
    // the buffer mostly stale until it is compacted.
    for (int round = 0; round < 4; ++round) {
        // Only even items are rewritten; odd ones keep their first text and show whether
        // compaction preserves untouched entries.
        for (std::uint64_t i = 0; i < 5000; i += 2) {
            cache.store(keyOf(i), std::string(static_cast<std::size_t>(20 + 10 * round), 'x') + std::to_string(i),
                        static_cast<double>(-static_cast<std::int64_t>(i)));
        }
    }
    ASSERT_EQ(cache.size(), 5000u);
    for (std::uint64_t i = 0; i < 5000; ++i) {
        if (i % 2 == 0) {
            // The last round used 20 + 10 * 3 = 50 signs, so item 12 ends as fifty x and "12" with
            // the result -12. For item 0, 0.0 and -0.0 compare equal.
            EXPECT_EQ(cache.find(keyOf(i), std::string(50, 'x') + std::to_string(i)),
                      -static_cast<double>(i));
            EXPECT_FALSE(cache.find(keyOf(i), "c" + std::to_string(i)).has_value());
        } else {
            EXPECT_EQ(cache.find(keyOf(i), "c" + std::to_string(i)), static_cast<double>(i));
        }
    }
}

TEST(ExpressionSolverCacheTest, AnswersAlikeWhateverTheOrderOfLookups) {
    // Item i holds "x" followed by i and the result i; the orders visit the
    // items in turn, scattered, backwards and again scattered, with absent
    // keys, wrong texts and a replaced text in between.
    ExpressionResultCache cache;
    for (std::uint64_t i = 0; i < 200; ++i) {
        cache.store(Key{i * 977 + 5}, "x" + std::to_string(i), static_cast<double>(i));
    }
    const auto check = [&cache](std::uint64_t i) {
        EXPECT_EQ(cache.find(Key{i * 977 + 5}, "x" + std::to_string(i)), static_cast<double>(i)) << i;
    };
    for (int round = 0; round < 3; ++round) {
        for (std::uint64_t k = 0; k < 200; ++k) {
            check(k);
        }
        for (std::uint64_t k = 0; k < 200; ++k) {
            // 37 and 200 share no factor, so this visits each item once in scattered order: 0, 37,
            // 74 and so on.
            check((k * 37) % 200);
            // Stored keys lie 977 apart, so the key one above a stored one is absent.
            EXPECT_FALSE(cache.find(Key{k * 977 + 6}, "x1").has_value());
            check((k * 37) % 200);
            // This key exists, but its text is wrong.
            EXPECT_FALSE(cache.find(Key{((k * 37 + 1) % 200) * 977 + 5}, "y").has_value());
        }
        // The test comes before the decrement, so the body sees 199 down to 0 and the unsigned
        // counter does not wrap inside it.
        for (std::uint64_t k = 200; k-- > 0;) {
            check(k);
        }
    }
    cache.store(Key{3 * 977 + 5}, "changed", -3.0);
    EXPECT_FALSE(cache.find(Key{3 * 977 + 5}, "x3").has_value());
    EXPECT_EQ(cache.find(Key{3 * 977 + 5}, "changed"), -3.0);
    check(4);
    EXPECT_EQ(cache.size(), 200u);
}

TEST(ExpressionSolverCacheTest, ClearForgetsEverything) {
    ExpressionResultCache cache;
    for (std::uint64_t i = 1; i <= 100; ++i) {
        cache.store(Key{i}, "1", 1.0);
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.find(Key{5}, "1").has_value());
    // A cleared cache must take new entries, even under a key it held before.
    cache.store(Key{5}, "2", 2.0);
    EXPECT_EQ(cache.find(Key{5}, "2"), 2.0);
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace
