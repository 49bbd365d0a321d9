// Keys: the text form and its strict reading, equality and hashes.

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"

#include <gtest/gtest.h>

namespace {

using Key = TarvoCoreDataKey::Key;

// An invalid key has the value 0, which shows as empty text instead of "0", as hash 0 and as eight
// zero bytes.
TEST(TarvoCoreDataKey, NewKeysAreInvalid) {
    const auto key = TarvoCoreDataKey::init();
    EXPECT_FALSE(key->isValid());
    EXPECT_EQ(key->string(), "");
    EXPECT_EQ(key->hash(), 0u);
    EXPECT_EQ(key->hashData(), TarvoCoreData(8, std::byte{0}));
}

// 31 is 1 times 16 plus 15, hence "1F". The highest bit alone gives an 8 followed by fifteen
// zeros, the full sixteen digits.
TEST(TarvoCoreDataKey, WritesUpperCaseHexadecimalWithoutLeadingZeros) {
    EXPECT_EQ(TarvoCoreDataKey::initWithImpl(Key{31})->string(), "1F");
    EXPECT_EQ(TarvoCoreDataKey::initWithImpl(Key{1})->string(), "1");
    EXPECT_EQ(TarvoCoreDataKey::initWithImpl(Key{std::uint64_t{1} << 63})->string(), "8000000000000000");
    // The bytes come lowest first: 0x0102 starts with 02, then 01.
    const TarvoCoreData bytes = TarvoCoreDataKey::initWithImpl(Key{0x0102})->hashData();
    EXPECT_EQ(bytes[0], std::byte{0x02});
    EXPECT_EQ(bytes[1], std::byte{0x01});
}

TEST(TarvoCoreDataKey, ReadsBackOnlyItsOwnTextForm) {
    ASSERT_TRUE(TarvoCoreDataKey::keyWithHashString("1F"));
    EXPECT_EQ(TarvoCoreDataKey::keyWithHashString("1F")->impl(), Key{31});
    // In turn these have a lower-case digit, a leading zero, the invalid value, no digits, a
    // leading space, and seventeen digits where 64 bits hold at most sixteen.
    for (const char* text : {"1f", "01F", "0", "", " 1F", "11111111111111111"}) {
        EXPECT_FALSE(TarvoCoreDataKey::keyWithHashString(std::string(text))) << text;
    }
    EXPECT_FALSE(TarvoCoreDataKey::keyWithHashString(std::nullopt));
    const auto unique = TarvoCoreDataKey::uniqueKey();
    EXPECT_TRUE(TarvoCoreDataKey::keyWithHashString(unique->string())->isEqualToKey(unique.get()));
}

// A copy is a separate object that compares equal and has the same hash, as use in hashed
// collections requires.
TEST(TarvoCoreDataKey, ComparesByValueAndClass) {
    const auto key = TarvoCoreDataKey::initWithImpl(Key{42});
    const auto copy = key->copy();
    EXPECT_TRUE(key->isEqual(copy.get()));
    EXPECT_EQ(key->hash(), copy->hash());
    EXPECT_FALSE(key->isEqual(nullptr));
    EXPECT_FALSE(key->isEqualToKey(nullptr));
    // Null counts as the invalid key here, so a new key equals it while the key 42 above does not.
    EXPECT_TRUE(TarvoCoreDataKey::init()->isEqualToKey(nullptr));
    EXPECT_NE(TarvoCoreDataKey::uniqueKey()->impl(), TarvoCoreDataKey::uniqueKey()->impl());
    const TarvoCoreData bytes{std::byte{'a'}, std::byte{'b'}};
    // The key depends only on the bytes, so the data "ab" and the string "ab" lead to the same
    // one.
    EXPECT_TRUE(TarvoCoreDataKey::keyWithData(&bytes)->isEqualToKey(TarvoCoreDataKey::keyWithString("ab").get()));
}

// The zero key in the middle becomes an invalid key object and is not skipped. Positions therefore
// stay the same, and the way back yields 3, 0, 5 again.
TEST(TarvoCoreToObjcKeyArray, KeepsOrderAndTheNullKey) {
    const std::vector<Key> keys{Key{3}, Key{0}, Key{5}};
    const auto objects = TarvoCoreToObjcKeyArray(keys);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_FALSE(objects[1]->isValid());
    EXPECT_EQ(TarvoCoreToKeyList(objects), keys);
}

} // namespace
