// Values by kind: which alternative each client value lands in, how
// messages name kinds, and equality by key, colour content and identity.

#include "TarvoCore/api/TarvoCoreValue.hpp"

#include "TarvoCore/api/TarvoCoreDataPage.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Data = TarvoCore::Data;

TEST(TarvoCoreValue, EachClientValueHasItsKind) {
    const auto page = TarvoCoreDataPage::init();
    struct Case {
        TarvoCoreValue value;
        TarvoCoreValueKind kind;
        const char* name;
    };
    const Case cases[] = {
        {TarvoCoreValue(), TarvoCoreValueKind::none, "nothing"},
        {TarvoCoreString(), TarvoCoreValueKind::none, "nothing"},
        {true, TarvoCoreValueKind::boolean, "a truth value"},
        {NSInteger{-2}, TarvoCoreValueKind::integer, "an integer"},
        {NSUInteger{7}, TarvoCoreValueKind::integer, "an integer"},
        {4, TarvoCoreValueKind::integer, "an integer"},
        {0.5, TarvoCoreValueKind::number, "a number"},
        {"text", TarvoCoreValueKind::text, "text"},
        {TarvoCoreString("text"), TarvoCoreValueKind::text, "text"},
        {TarvoCoreData{std::byte{1}}, TarvoCoreValueKind::bytes, "bytes"},
        {TarvoCoreURL::URLWithString("a/b"), TarvoCoreValueKind::url, "a URL"},
        {TarvoCoreSize{1, 2}, TarvoCoreValueKind::size, "a size"},
        {TarvoCoreDataVector{1, 2, 3}, TarvoCoreValueKind::vector, "a vector"},
        {TarvoCoreDataVersion{1, 2, 3}, TarvoCoreValueKind::version, "a version"},
        {TarvoCoreDataKey::uniqueKey(), TarvoCoreValueKind::key, "a key"},
        {TarvoCoreToCGColor(Data::makeColor(1, 0, 0, 1)), TarvoCoreValueKind::color, "a colour"},
        {page, TarvoCoreValueKind::object, "an object"},
        {TarvoCoreArray<TarvoCoreDataPage>{page}, TarvoCoreValueKind::list, "a list of objects"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(TarvoCoreValueKindOf(entry.value), entry.kind);
        EXPECT_EQ(TarvoCoreValueKindName(entry.kind), entry.name);
    }
    EXPECT_EQ(TarvoCoreValueDescription(TarvoCoreValue(page)), "a TarvoCoreDataPage");
    EXPECT_EQ(TarvoCoreValueDescription(TarvoCoreValue(0.5)), "a number");
    EXPECT_EQ(std::get<NSInteger>(TarvoCoreValue(NSUInteger{0xFFFFFFFFFFFFFFFFu})), -1);
}

TEST(TarvoCoreValue, EqualityByKeyValueColourContentAndIdentity) {
    const auto page = TarvoCoreDataPage::init();
    const auto other = TarvoCoreDataPage::init();
    const auto key = TarvoCoreDataKey::uniqueKey();
    struct Case {
        const char* name;
        TarvoCoreValue a;
        TarvoCoreValue b;
        bool equal;
    };
    const Case cases[] = {
        {"equal keys", key, key->copy(), true},
        {"different keys", key, TarvoCoreDataKey::uniqueKey(), false},
        {"a key and nothing", key, TarvoCoreValue(), false},
        {"equal colours", TarvoCoreToCGColor(Data::makeColor(0.5, 0, 0, 1)), TarvoCoreToCGColor(Data::makeColor(0.5, 0, 0, 1)), true},
        {"different colours", TarvoCoreToCGColor(Data::makeColor(0.5, 0, 0, 1)), TarvoCoreToCGColor(Data::makeColor(0.5, 0, 0, 0)), false},
        {"the same object", page, page, true},
        {"objects alike", page, other, false},
        {"the same objects in order", TarvoCoreArray<TarvoCoreDataPage>{page, other}, TarvoCoreArray<TarvoCoreDataPage>{page, other}, true},
        {"another order", TarvoCoreArray<TarvoCoreDataPage>{page, other}, TarvoCoreArray<TarvoCoreDataPage>{other, page}, false},
        {"an integer and a number", NSInteger{1}, 1.0, false},
        {"texts", "a", "a", true},
        {"sizes", TarvoCoreSize{1, 2}, TarvoCoreSize{1, 3}, false},
        {"nothing", TarvoCoreValue(), TarvoCoreString(), true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(TarvoCoreValueIsEqual(entry.a, entry.b), entry.equal);
        EXPECT_EQ(TarvoCoreValueIsEqual(entry.b, entry.a), entry.equal);
    }
}

} // namespace
