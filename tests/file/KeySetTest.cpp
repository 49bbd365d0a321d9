#include "TarvoCore/file/KeySet.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

using TarvoCore::Action::File::Tarvo::Detail::KeySet;

// Streams of keys that stress one part of the set each: hand-written small
// ids, keys that differ only in their top or bottom bits, zero and its
// neighbours, and random keys with repeats.
std::vector<std::uint64_t> stream(int kind) {
    std::vector<std::uint64_t> keys;
    std::mt19937_64 random(kind);
    for (std::uint64_t i = 0; i < 40000; ++i) {
        switch (kind) {
        case 0: keys.push_back(i % 25000); break;
        case 1: keys.push_back((i % 30000) << 48); break;
        case 2: keys.push_back(0xABCDEF0000000000ULL | (i % 30000)); break;
        case 3: keys.push_back(i % 3 == 0 ? 0 : ~std::uint64_t{0} - i % 7); break;
        default: keys.push_back(i % 4 == 0 && !keys.empty() ? keys[random() % keys.size()] : random()); break;
        }
    }
    return keys;
}

TEST(KeySet, AnswersAsAnExactSetForEveryKindOfKeyStream) {
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        KeySet set;
        std::unordered_set<std::uint64_t> truth;
        for (const std::uint64_t key : stream(kind)) {
            ASSERT_EQ(set.insert(key), truth.insert(key).second) << key;
        }
        EXPECT_EQ(set.size(), truth.size());
    }
}

TEST(KeySet, DefaultHoldsNothingAndAFullTableIsFourFifthsUsed) {
    KeySet set;
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(set.heapBytes(), 0u);
    std::mt19937_64 random(7);
    constexpr std::size_t count = 800'000;
    for (std::size_t i = 0; i < count; ++i) {
        (void)set.insert(random());
    }
    // 800,000 keys fill 2^20 slots to 0.76: a table kept half empty would
    // hold twice that. A slot of 2^20 keeps the key's other 44 bits and its
    // distance from home in 7 bytes; the side table of far keys stays small.
    EXPECT_EQ(set.size(), count);
    const std::size_t slotBytes = (std::size_t{1} << 20) * 7 + 8;
    EXPECT_GE(set.heapBytes(), slotBytes);
    EXPECT_LE(set.heapBytes(), slotBytes + count / 100 * 8);
}

TEST(KeySet, SlotsHoldTheKeysRemainderAndDistanceInWholeBytes) {
    struct Case {
        unsigned slotBits;
        unsigned width;
        unsigned distanceBits;
    };
    // From 2^21 slots on (1.6 million keys) a slot takes 6 bytes.
    for (const Case& c : {Case{10, 8, 10}, Case{13, 7, 5}, Case{20, 7, 12}, Case{21, 6, 5}, Case{24, 6, 8},
                          Case{29, 5, 5}}) {
        SCOPED_TRACE(c.slotBits);
        const KeySet::Layout layout = KeySet::layoutFor(c.slotBits);
        EXPECT_EQ(layout.remainderBits, 64 - c.slotBits);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.distanceBits, c.distanceBits);
    }
}

} // namespace
