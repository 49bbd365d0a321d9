// Key order, lookup and equality of JSON objects.

#include "TarvoCLI/json/JSONValue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;
using Keys = std::vector<std::string>;

// Replays set and remove steps on a fresh object and checks the final key order. Setting a present
// key keeps its place, while removing and setting it again moves it to the end: a, b, remove a, a
// gives b, a.
TEST(JSONObject, KeepsTheOrderInWhichKeysWereFirstSet) {
    struct Step {
        const char* key;
        bool set; // false: remove
    };
    struct Case {
        std::vector<Step> steps;
        Keys expected;
    };
    // In the long case k1 is still present when it is set again and stays first, but k3 was
    // removed before and comes back last.
    const Case cases[] = {
        {{{"a", true}, {"b", true}, {"a", true}}, {"a", "b"}},
        {{{"a", true}, {"b", true}, {"a", false}, {"a", true}}, {"b", "a"}},
        {{{"b", true}, {"a", true}}, {"b", "a"}},
        {{{"a", true}, {"x", false}}, {"a"}},
        {{{"a", false}}, {}},
        {{{"", true}, {"a", true}}, {"", "a"}},
        // Past the point where the object keeps a hash index.
        {{{"k1", true}, {"k2", true}, {"k3", true}, {"k4", true}, {"k5", true}, {"k6", true},
          {"k7", true}, {"k8", true}, {"k9", true}, {"k10", true}, {"k3", false}, {"k1", true}, {"k3", true}},
         {"k1", "k2", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k3"}},
    };
    for (const Case& c : cases) {
        JSONObject object;
        // Counts up so that each set carries a different number, which makes a repeated key a real
        // replacement.
        double n = 0;
        for (const Step& step : c.steps) {
            if (step.set) {
                object.setValue(JSONValue(++n), step.key);
            } else {
                // An empty optional removes the key. For an absent key, such as x in the fourth
                // case, it changes nothing.
                object.setValue(std::nullopt, step.key);
            }
        }
        EXPECT_EQ(object.keys(), c.expected);
        EXPECT_EQ(object.size(), c.expected.size());
        EXPECT_EQ(object.isEmpty(), c.expected.empty());
        // Looks the keys up again, because a removal shifts the entries behind it and a lookup
        // with stale positions would miss them.
        for (const std::string& key : c.expected) {
            EXPECT_NE(object.value(key), nullptr) << key;
        }
    }
}

// A second set of a present key replaces the value and adds no entry, so a holds 3 and still
// stands before b.
TEST(JSONObject, ReplacesAValueInPlaceAndReadsItBack) {
    JSONObject object;
    object.setValue(JSONValue(1.0), "a");
    object.setValue(JSONValue("two"), "b");
    object.setValue(JSONValue(3.0), "a");
    ASSERT_NE(object.value("a"), nullptr);
    EXPECT_EQ(object.value("a")->numberValue(), 3.0);
    EXPECT_EQ(object.value("missing"), nullptr);
    // The subscript adds the missing key c at the end, then assigns through the reference to it.
    object["c"] = JSONValue(true);
    // A JSON null is a value like others: the key stays listed, unlike after setting an empty
    // optional.
    object["a"] = JSONValue();
    EXPECT_EQ(object.keys(), (Keys{"a", "b", "c"}));
    EXPECT_TRUE(object.value("a")->isNull());
    EXPECT_EQ(object.value("c")->boolValue(), true);
}

// Keys match by canonical equivalence, so é as one code point and e with a combining accent are
// one key. The spelling set first stays in the entry even when a later set uses the other.
TEST(JSONObject, FindsAKeyByAnyCanonicallyEquivalentFormAndKeepsTheFirst) {
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    // Runs once with a single key and once behind 12 others, so that both the plain search and the
    // hash index must treat the two spellings as equal.
    for (int extra : {0, 12}) {
        JSONObject object;
        for (int i = 0; i < extra; ++i) {
            object.setValue(JSONValue(i), "pad" + std::to_string(i));
        }
        object.setValue(JSONValue(1), composed);
        ASSERT_NE(object.value(decomposed), nullptr);
        object.setValue(JSONValue(2), decomposed);
        EXPECT_EQ(object.size(), static_cast<std::size_t>(extra) + 1);
        EXPECT_EQ(object.entries().back().key, composed);
        EXPECT_EQ(object.value(composed)->numberValue(), 2.0);
        object.setValue(std::nullopt, decomposed);
        EXPECT_EQ(object.value(composed), nullptr);
    }
}

// Equality needs the same number of keys and an equal value under each. It is checked from both
// sides, since a walk over just one object's keys would miss extras in the other.
TEST(JSONObject, EqualityIgnoresKeyOrderButNotValues) {
    JSONObject ab;
    ab.setValue(JSONValue(1), "a");
    ab.setValue(JSONValue(2), "b");
    JSONObject ba;
    ba.setValue(JSONValue(2), "b");
    ba.setValue(JSONValue(1), "a");
    EXPECT_TRUE(ab.isEqual(ba));
    EXPECT_TRUE(ba.isEqual(ab));

    JSONObject fewer;
    fewer.setValue(JSONValue(1), "a");
    EXPECT_FALSE(ab.isEqual(fewer));
    EXPECT_FALSE(fewer.isEqual(ab));

    JSONObject other = ab;
    other.setValue(JSONValue(3), "b");
    EXPECT_FALSE(ab.isEqual(other));
    // The copy is independent of its source.
    EXPECT_EQ(ab.value("b")->numberValue(), 2.0);

    // Same size and same values as ab, so the difference shows up only when the keys themselves
    // are compared.
    JSONObject renamed;
    renamed.setValue(JSONValue(1), "a");
    renamed.setValue(JSONValue(2), "c");
    EXPECT_FALSE(ab.isEqual(renamed));

    JSONObject precomposed;
    precomposed.setValue(JSONValue(1), "\xC3\xA9");
    JSONObject combining;
    combining.setValue(JSONValue(1), "e\xCC\x81");
    EXPECT_TRUE(precomposed.isEqual(combining));
}

} // namespace
