/*
 * Checks the comparison, the hash and the map that treat names as equal when only the case of
 * their letters differs. The table runs pairs through the comparison and, for equal pairs, through
 * the hash, since a hash map finds a key only if both agree.
 */
#include "TarvoCore/data/NameIgnoringCase.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCore::Data;

TEST(NameIgnoringCase, NamesDifferingInCaseAloneAreEqualAndHashAlike) {
    struct Case {
        char const* a;
        char const* b;
        bool equal;
    };
    Case const cases[] = {
        {"Accent", "accent", true},  {"Accent", "ACCENT", true}, {"Accent", "Accent", true},
        {"Accent", "Accents", false}, {"Accent", "Acc3nt", false}, {"", "", true},
        {"", "a", false},
        // Only A to Z fold: an accented capital differs from its small letter.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false}, {"\xC3\x89T", "\xC3\x89t", true},
    };
    for (Case const& c : cases) {
        Name const a{std::string(c.a)};
        Name const b{std::string(c.b)};
        EXPECT_EQ(NameEqualIgnoringCase{}(a, b), c.equal) << c.a << " / " << c.b;
        // Unequal names are not compared by hash, because they are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(NameHashIgnoringCase{}(a), NameHashIgnoringCase{}(b)) << c.a << " / " << c.b;
        }
    }
}

TEST(NameIgnoringCase, MapFindsANameInAnyCaseAndKeepsTheFirstSpelling) {
    NameMap<int> map;
    map.emplace(Name{std::string("Accent")}, 1);
    // An equal key is already there, so emplace inserts nothing: the value stays 1 and the stored
    // spelling stays "Accent".
    EXPECT_FALSE(map.emplace(Name{std::string("ACCENT")}, 2).second);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "Accent");
    auto const found = map.find(Name{std::string("aCcEnT")});
    ASSERT_NE(found, map.end());
    EXPECT_EQ(found->second, 1);
    EXPECT_EQ(map.find(Name{std::string("Accen")}), map.end());
}

} // namespace
