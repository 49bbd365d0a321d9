/*
 * Checks the DockIcon choice type: making it from raw text, its ordered list of cases, display
 * names, comparison and hashing. The tests tie these together, since the position in allCases()
 * equals the numeric value, the id equals the raw value, and the hash equals that of the raw text.
 */
#include "docktile/support/DockIcon.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace TarvoSupport {
namespace {

TEST(DockIconTest, MakesAChoiceOnlyFromAnExactRawValue)
{
    struct Case {
        const char* text;
        std::optional<DockIcon> expected;
    };
    // Nothing is trimmed, folded or translated: "dynamic " with its trailing blank, "acidhouse"
    // and the display name "Acid House" all give nullopt.
    const Case cases[] = {
        {"standard", DockIcon::standard}, {"dynamic", DockIcon::dynamic},   {"dark", DockIcon::dark},
        {"acidHouse", DockIcon::acidHouse}, {"supporter", DockIcon::supporter}, {"Dark", std::nullopt},
        {"Light", std::nullopt},           {"", std::nullopt},               {"acidhouse", std::nullopt},
        {"Acid House", std::nullopt},      {"dynamic ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DockIcon::fromRawValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DockIconTest, ListsTheCasesInDeclarationOrderWithTheirRawValuesAsIds)
{
    const auto& cases = DockIcon::allCases();
    ASSERT_EQ(cases.size(), 5U);
    const char* raw[] = {"standard", "dynamic", "dark", "acidHouse", "supporter"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The numeric value is the index, so a reordering of the cases shows up here: acidHouse
        // must stay 3.
        EXPECT_EQ(static_cast<std::size_t>(cases[i].value()), i);
        EXPECT_EQ(cases[i].rawValue(), raw[i]);
        EXPECT_EQ(cases[i].id(), cases[i].rawValue());
    }
    EXPECT_EQ(cases[0], DockIcon::standard);
    EXPECT_EQ(cases[3], DockIcon::acidHouse);
    static_assert(sizeof(DockIcon) == 1);
}

TEST(DockIconTest, GivesTheEnglishDisplayNamesWithoutATranslation)
{
    // In the order of allCases(). The standard case is displayed as Light, though "Light" is not
    // accepted as a raw value.
    const char* names[] = {"Light", "Dynamic", "Dark", "Acid House", "Supporter"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(DockIcon::allCases()[i].localizedName(), names[i]);
}

TEST(DockIconTest, ComparesByCaseAndHashesLikeTheRawValueText)
{
    EXPECT_EQ(DockIcon::fromRawValue("dark"), DockIcon::dark);
    EXPECT_NE(DockIcon::dark, DockIcon::dynamic);
    EXPECT_EQ(std::hash<DockIcon>{}(DockIcon::acidHouse), std::hash<std::string_view>{}("acidHouse"));
    EXPECT_EQ(std::hash<DockIcon>{}(DockIcon::standard), std::hash<std::string_view>{}("standard"));
    std::unordered_set<DockIcon> set(DockIcon::allCases().begin(), DockIcon::allCases().end());
    // dark is already in the set, so this insert finds an equal element and the size stays 5.
    set.insert(DockIcon::dark);
    EXPECT_EQ(set.size(), 5U);
}

} // namespace
} // namespace TarvoSupport
