/*
 * Tests the ways to get a font from the shared library, from strict to lenient: an exact
 * PostScript name, a substitute for a known name, and a resolution that ends in a default font. It
 * also covers the fallback for single characters and the list of families. The expected names rely
 * on the Liberation and DejaVu fonts being installed.
 */
#include "TarvoCore/text/FontLibrary.hpp"

#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace Text = TarvoCore::Foundation::Text;

TEST(FontLibraryTest, FindsFontsByExactPostScriptName) {
    Text::FontLibrary& fonts = Text::FontLibrary::shared();
    auto const serif = fonts.fontNamed("LiberationSerif-Italic");
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif->postScriptName(), "LiberationSerif-Italic");
    EXPECT_EQ(serif->familyName(), "Liberation Serif");
    // The exact lookup gives nothing for a name that is not installed, although resolve finds a
    // replacement for the same name in the next test.
    EXPECT_FALSE(fonts.fontNamed("Helvetica"));
    EXPECT_FALSE(fonts.fontNamed(""));
    EXPECT_EQ(fonts.systemFontName(), "LiberationSans");
}

TEST(FontLibraryTest, ResolvesMissingNamesThroughTheFallbackChain) {
    // The test configuration has no aliases, so these come from the library's own table.
    struct Case {
        std::string_view name;
        std::string_view expected;
    };
    // The style survives even when the family is unknown: "NoSuchFont-Bold" falls to the default
    // family but stays bold. An oblique style is met by the italic, and an empty name gives the
    // system font.
    Case const cases[] = {
        {"", "LiberationSans"},
        {"LiberationMono-Bold", "LiberationMono-Bold"},
        {"Helvetica", "LiberationSans"},
        {"Helvetica-Bold", "LiberationSans-Bold"},
        {"Helvetica-BoldOblique", "LiberationSans-BoldItalic"},
        {"TimesNewRomanPS-ItalicMT", "LiberationSerif-Italic"},
        {"Courier", "LiberationMono"},
        {"Menlo-Regular", "DejaVuSansMono"},
        {"NoSuchFontAnywhere", "LiberationSans"},
        {"NoSuchFont-Bold", "LiberationSans-Bold"},
        {"DejaVu Sans", "DejaVuSans"},   // a family name that fontconfig knows
    };
    for (Case const& c : cases) {
        auto const font = Text::FontLibrary::shared().resolve(c.name);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->postScriptName(), c.expected) << c.name;
    }
}

TEST(FontLibraryTest, SubstitutesOnlyForKnownNames) {
    Text::FontLibrary& fonts = Text::FontLibrary::shared();
    auto const helvetica = fonts.substituteFor("Helvetica-Bold");
    ASSERT_TRUE(helvetica);
    EXPECT_EQ(helvetica->postScriptName(), "LiberationSans-Bold");
    // For this same name resolve returns LiberationSans-Bold; here the result is empty, so a known
    // substitute can be told from a last resort.
    EXPECT_FALSE(fonts.substituteFor("NoSuchFont-Bold"));
    EXPECT_FALSE(fonts.substituteFor(""));
}

TEST(FontLibraryTest, FallsBackPerCharacter) {
    Text::FontLibrary& fonts = Text::FontLibrary::shared();
    auto const sans = fonts.resolve("LiberationSans");
    ASSERT_TRUE(sans);
    // A base font that has the character is returned itself, with no search for another.
    EXPECT_EQ(fonts.fallback(sans, U'A'), sans);
    // The chess king is not in Liberation Sans but is in DejaVu Sans.
    EXPECT_FALSE(sans->hasCharacter(U'\u2654'));
    auto const king = fonts.fallback(sans, U'\u2654');
    ASSERT_TRUE(king);
    EXPECT_EQ(king->postScriptName(), "DejaVuSans");
    // No installed font has a private-use character: the base font stays.
    EXPECT_EQ(fonts.fallback(sans, U'\U000F0000'), sans);
}

TEST(FontLibraryTest, ListsFamiliesWithTheirMembers) {
    std::vector<Text::FontFamily> const families = Text::FontLibrary::shared().families();
    auto it = std::find_if(families.begin(), families.end(), [](auto const& f) { return f.name == "Liberation Sans"; });
    // Stops the test here if the family is missing, since the iterator is dereferenced next.
    ASSERT_NE(it, families.end());
    // The vectors are compared in order, so the sequence regular, italic, bold, bold italic is
    // part of what is checked.
    EXPECT_EQ(it->members, (std::vector<std::string>{"LiberationSans", "LiberationSans-Italic", "LiberationSans-Bold",
                                                     "LiberationSans-BoldItalic"}));
}

} // namespace
