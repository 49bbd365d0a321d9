// The colour variant: a literal colour with its format, or a constant's
// name, switched by its setters; no key and one hash for all.

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"

#include <gtest/gtest.h>

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Data = TarvoCore::Data;

[[nodiscard]] TarvoCoreColor rgba(double r, double g, double b, double a)
{
    return TarvoCoreToCGColor(Data::makeColor(r, g, b, a));
}

// ASSERT_ macros return from the function they stand in, so this helper must return void, and a
// failure here ends the helper but not the test that called it.
void expectOpaqueBlackInExtendedSRGB(const TarvoCoreColor& color)
{
    ASSERT_TRUE(color);
    // The expected name is a std::string, so the text is compared and not a pointer.
    EXPECT_EQ(color->colorSpace()->name(), std::string("kCGColorSpaceExtendedSRGB"));
    const double expected[] = {0, 0, 0, 1};
    ASSERT_EQ(color->numberOfComponents(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(color->components()[i], expected[i]);
    }
}

TEST(TarvoCoreDataColorVariant, ANewVariantIsOpaqueBlackWithoutFormatNameOrKey) {
    const auto variant = TarvoCoreDataColorVariant::init();
    expectOpaqueBlackInExtendedSRGB(variant->color());
    EXPECT_FALSE(variant->format());
    EXPECT_FALSE(variant->name());
    // key() returns an object even though the variant has no key. Callers must therefore ask
    // isValid() instead of testing for null, and setKey() below is accepted without any effect.
    EXPECT_FALSE(variant->key()->isValid());
    variant->setKey(TarvoCoreDataKey::uniqueKey());
    EXPECT_FALSE(variant->key()->isValid());
    const auto red = TarvoCoreDataColorVariant::colorWithColor(rgba(1, 0, 0, 1));
    // Colours and names alike give the same hash, so equal hashes say nothing about equality, and
    // a hash table keyed by it puts these variants into one bucket.
    EXPECT_EQ(red->hash(), variant->hash());
    EXPECT_EQ(TarvoCoreDataColorVariant::colorWithName("Accent")->hash(), variant->hash());
}

TEST(TarvoCoreDataColorVariant, SettersSwitchBetweenColourAndName) {
    struct Case {
        const char* name;
        // This is a plain function pointer. Lambdas convert to it only while they capture nothing,
        // so an edit has to work through its argument.
        void (*edit)(TarvoCoreDataColorVariant&);
        bool holdsColor;
        // Both strings are optional, and the difference between nil and empty matters: a
        // constantName of "" means the variant holds a name, while nullopt means it holds a
        // colour.
        TarvoCoreString format;
        TarvoCoreString constantName;
    };
    const Case cases[] = {
        {"empty name", [](TarvoCoreDataColorVariant& v) { v.setName(""); }, false, std::nullopt, std::string()},
        {"colour keeps the format",
         [](TarvoCoreDataColorVariant& v) {
             // The format text is not matched against the colour. "#FF0000" stays in place
             // although the new colour is green (0, 1, 0).
             v.setFormat("#FF0000");
             v.setColor(rgba(0, 1, 0, 1));
         },
         true, std::string("#FF0000"), std::nullopt},
        {"colour after a name has no format",
         [](TarvoCoreDataColorVariant& v) {
             // Switching to a name drops the colour together with its format, so the colour set
             // next starts without one.
             v.setName("Accent");
             v.setColor(rgba(0, 1, 0, 1));
         },
         true, std::nullopt, std::nullopt},
        {"no colour gives the empty name",
         [](TarvoCoreDataColorVariant& v) {
             // A null colour moves the variant to the name side with an empty name, and the format
             // set just before is lost.
             v.setFormat("#FF0000");
             v.setColor(nullptr);
         },
         false, std::nullopt, std::string()},
        {"format on a name does nothing",
         [](TarvoCoreDataColorVariant& v) {
             // A format belongs to a literal colour. While a name is held the call changes
             // nothing, and it does not switch the variant back to a colour.
             v.setName("Accent");
             v.setFormat("#FF0000");
         },
         false, std::nullopt, std::string("Accent")},
        {"empty format reads nil",
         [](TarvoCoreDataColorVariant& v) { v.setFormat(""); }, true, std::nullopt, std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Every row starts from a new variant, so no edit can depend on the row before it.
        const auto variant = TarvoCoreDataColorVariant::init();
        entry.edit(*variant);
        EXPECT_EQ(static_cast<bool>(variant->color()), entry.holdsColor);
        EXPECT_EQ(variant->format(), entry.format);
        EXPECT_EQ(variant->name(), entry.constantName);
    }
}

// A nil name and an empty name lead to opposite states: nil returns the variant to a literal
// opaque black, while "" in the table above keeps it a name.
TEST(TarvoCoreDataColorVariant, ANilNameGivesOpaqueBlackInExtendedSRGB) {
    const auto variant = TarvoCoreDataColorVariant::colorWithName("Accent");
    EXPECT_FALSE(variant->color());
    variant->setName(std::nullopt);
    expectOpaqueBlackInExtendedSRGB(variant->color());
    EXPECT_FALSE(variant->name());
    // std::get throws when the variant holds the other alternative, so this line also proves that
    // a colour is stored and not a name.
    EXPECT_EQ(std::get<Data::Color>(*variant->impl()).profile, Colorimetry::Profile::ExtendedSRGB());
}

// A grey colour has two components, here grey 0.5 and alpha 0.25. In storage the grey sits in slot
// 0 and the alpha in slot 3, and reading it back gives two components again, so the colour is not
// widened to RGB on the way.
TEST(TarvoCoreDataColorVariant, ColoursCrossWithTheirSpace) {
    const auto grey = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::linearGray);
    const double components[] = {0.5, 0.25};
    const auto variant = TarvoCoreDataColorVariant::colorWithColor(TarvoCoreColorObject::create(grey, components));
    const auto& stored = std::get<Data::Color>(*variant->impl());
    EXPECT_EQ(Colorimetry::deduceProfileName(stored.profile), Colorimetry::Name::LinearGrey);
    EXPECT_EQ(stored.components[0], 0.5);
    EXPECT_EQ(stored.components[3], 0.25);
    const auto back = variant->color();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numberOfComponents(), 2u);
    EXPECT_EQ(back->alpha(), 0.25);
    // Each read builds a new colour object. Comparing pointers therefore fails even for an
    // unchanged variant, and TarvoCoreColorEqualToColor is needed to compare the contents.
    EXPECT_NE(variant->color(), back);
    EXPECT_TRUE(TarvoCoreColorEqualToColor(variant->color(), back));
    // A null colour given at creation yields opaque black, whereas setColor(nullptr) on an
    // existing variant yields the empty name.
    expectOpaqueBlackInExtendedSRGB(TarvoCoreDataColorVariant::initWithColor(nullptr)->color());
}

} // namespace
