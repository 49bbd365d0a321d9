// Matching, merging, sameness and the content key of override constants.

#include "TarvoCore/graphics/document/controller/ConstantOverrides.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Document::constantsKey;

// The visit dispatches on the constant alone and hands the visitor the override still as a
// variant, so the visitor has to pick the same alternative out of it. The argument order matters:
// the first supplies the identity and the bounds, the second the new value.
[[nodiscard]] Data::ConstantVariant merge(const Data::ConstantVariant& constant, const Data::ConstantVariant& override) {
    return std::visit(Document::Detail::OverrideVisitor{override}, constant);
}

TEST(ConstantOverrides, ClampsMergedValuesToTheConstantsBounds) {
    struct Case {
        std::optional<double> min;
        std::optional<double> max;
        double override;
        double merged;
    };
    // With both bounds set, 12 is cut to 10 and -3 is raised to 0; an absent bound does not limit.
    // The rows with min 5 and max 2 fix the result for crossed bounds: the upper bound is applied
    // last, so 0 is raised to 5 and then cut to 2. std::clamp would be undefined for such a pair.
    const std::vector<Case> cases = {
        {0.0, 10.0, 12.0, 10.0}, {0.0, 10.0, -3.0, 0.0}, {0.0, 10.0, 4.0, 4.0}, {5.0, 2.0, 0.0, 2.0},
        {5.0, 2.0, 9.0, 2.0},    {5.0, 2.0, 3.0, 2.0},   {{}, {}, -7.5, -7.5},  {{}, 1.0, 3.0, 1.0},
    };
    for (const Case& c : cases) {
        const Data::ConstantValue constant{.name = "v", .value = 1.0, .min = c.min, .max = c.max, .steps = 4u};
        Data::ConstantValue override{.name = "v", .value = c.override};
        // Here the override has a source and the constant has none; the merged constant must come
        // out without one.
        override.source = Data::ConstantSource{.definition = "w"};
        const auto result = std::get<Data::ConstantValue>(merge(constant, override));
        EXPECT_EQ(result.value, c.merged) << c.override;
        // Key, lower bound and steps come from the constant, although the override leaves bounds
        // and steps unset.
        EXPECT_EQ(result.key, constant.key);
        EXPECT_EQ(result.min, c.min);
        EXPECT_EQ(result.steps, std::optional<std::uint32_t>(4u));
        EXPECT_FALSE(result.source.has_value());
    }
}

TEST(ConstantOverrides, MergesEveryKindKeepingTheConstantsIdentity) {
    Data::ConstantString constant{.name = "city", .string = "Oslo",
                                  .visibility = TarvoCore::Enum::ConstantVisibility::Public};
    // This time the constant has the source. Merging drops it, so "{x}" does not stay behind
    // beside the new string "Rome".
    constant.source = Data::ConstantSource{.definition = "{x}"};
    const auto merged = std::get<Data::ConstantString>(merge(constant, Data::ConstantString{.name = "city", .string = "Rome"}));
    EXPECT_EQ(merged.string, "Rome");
    EXPECT_EQ(merged.key, constant.key);
    EXPECT_FALSE(merged.source);

    const Data::ConstantColor colour{.name = "c", .color = Data::makeColor(0.1, 0.2, 0.3, 1.0)};
    Data::ConstantColor tint{.name = "c", .color = Data::makeColor(0.9, 0.8, 0.7, 0.5)};
    // The format travels with the components, so the merge takes over more of the colour than its
    // numbers.
    tint.color.format = "#hex";
    const auto mergedColour = std::get<Data::ConstantColor>(merge(colour, tint));
    EXPECT_EQ(mergedColour.color.components, tint.color.components);
    EXPECT_EQ(mergedColour.color.format, "#hex");

    EXPECT_EQ(std::get<Data::ConstantVector>(merge(Data::ConstantVector{}, Data::ConstantVector{.vector = {1, 2, 3}}))
                  .vector[2],
              3.0);
    // A bool constant cannot take a unit. The mismatch is reported by throwing, not by returning
    // the constant unchanged, so a caller has to know that the kinds agree, which
    // overridesConstant tells. The cast to void discards the nodiscard result.
    EXPECT_THROW((void)merge(Data::ConstantBool{}, Data::ConstantUnit{}), std::bad_variant_access);
}

TEST(ConstantOverrides, MatchesPublicConstantsOfOneKindAndExactName) {
    const Data::ConstantValue width{.name = "Width"};
    struct Case {
        Data::ConstantVariant constant;
        bool matches;
    };
    // Names are compared with their case here, unlike nameOf, which lowers it, so "width" does not
    // match "Width". The unit fails on its kind although the name agrees, and the last row fails
    // on visibility alone.
    const std::vector<Case> cases = {
        {Data::ConstantValue{.name = "Width"}, true},
        {Data::ConstantValue{.name = "width"}, false},
        {Data::ConstantUnit{.name = "Width"}, false},
        {Data::ConstantValue{.name = "Width", .visibility = TarvoCore::Enum::ConstantVisibility::Private}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Document::overridesConstant(c.constant, width), c.matches);
    }
    // A constant built without a visibility counts as public, which is why the first row above
    // matches without setting one.
    EXPECT_TRUE(Document::isPublicConstant(Data::ConstantBool{}));
}

// Appends in the order given, which sameConstants depends on and constantsKey does not. The vector
// is taken by value so that its elements can be moved into the list.
[[nodiscard]] Document::ConstantList listOf(std::vector<Data::ConstantVariant> constants) {
    Document::ConstantList list;
    for (auto& constant : constants) {
        list.append(std::move(constant));
    }
    return list;
}

TEST(ConstantOverrides, KeysListsByNamesKindsAndValuesOnly) {
    const auto list = listOf({Data::ConstantValue{.name = "a", .value = 1.0}, Data::ConstantString{.name = "b", .string = "x"}});
    // The same two constants in the opposite order must share a key, so the position of a constant
    // may not enter it.
    const auto reordered = listOf({Data::ConstantString{.name = "b", .string = "x"}, Data::ConstantValue{.name = "a", .value = 1.0}});
    EXPECT_EQ(constantsKey(list), constantsKey(reordered));

    Data::ConstantValue privateWithSource{.name = "a", .value = 1.0,
                                          .visibility = TarvoCore::Enum::ConstantVisibility::Private};
    // Visibility and source now both differ from the list's first constant, yet the key has to
    // stay the same.
    privateWithSource.source = Data::ConstantSource{.definition = "w * 2"};
    EXPECT_EQ(constantsKey(list),
              constantsKey(listOf({privateWithSource, Data::ConstantString{.name = "b", .string = "x"}})));

    // These lists depart from the first in one respect at a time: the value 2 for 1, an added
    // upper bound, the kind, the case of a name, a missing constant. The unit has the same name
    // and number as the value it replaces, so the kind must be part of the key.
    const std::vector<Document::ConstantList> different = {
        listOf({Data::ConstantValue{.name = "a", .value = 2.0}, Data::ConstantString{.name = "b", .string = "x"}}),
        listOf({Data::ConstantValue{.name = "a", .value = 1.0, .max = 3.0}, Data::ConstantString{.name = "b", .string = "x"}}),
        listOf({Data::ConstantUnit{.name = "a", .scale = 1.0}, Data::ConstantString{.name = "b", .string = "x"}}),
        listOf({Data::ConstantValue{.name = "A", .value = 1.0}, Data::ConstantString{.name = "b", .string = "x"}}),
        listOf({Data::ConstantValue{.name = "a", .value = 1.0}}),
    };
    for (const auto& other : different) {
        EXPECT_NE(constantsKey(list), constantsKey(other));
    }
    EXPECT_EQ(constantsKey(Document::ConstantList{}), constantsKey(Document::ConstantList{}));
}

TEST(ConstantOverrides, KeysColoursByTheirProfile) {
    // The components stay fixed, so a difference between two keys can come only from the profile.
    const auto colourIn = [](const Colorimetry::Profile& profile) {
        Data::Color color = Data::makeColor(0.2, 0.3, 0.4, 1.0);
        color.profile = profile;
        return listOf({Data::ConstantColor{.name = "c", .color = color}});
    };
    EXPECT_EQ(constantsKey(colourIn(Colorimetry::Profile::ExtendedSRGB())),
              constantsKey(colourIn(Colorimetry::Profile::ExtendedSRGB())));
    EXPECT_NE(constantsKey(colourIn(Colorimetry::Profile::ExtendedSRGB())),
              constantsKey(colourIn(Colorimetry::Profile::ExtendedDisplayP3())));
    // A default-constructed profile must not share a key with extended sRGB either.
    EXPECT_NE(constantsKey(colourIn(Colorimetry::Profile::ExtendedSRGB())), constantsKey(colourIn(Colorimetry::Profile{})));
}

TEST(ConstantOverrides, SameConstantsComparesKindsAndNamesByPosition) {
    using Document::Detail::sameConstants;
    const auto list = listOf({Data::ConstantValue{.name = "a", .value = 1.0}, Data::ConstantBool{.name = "b"}});
    // Values are ignored: 9 against 1 still counts as the same constant.
    EXPECT_TRUE(sameConstants(list, listOf({Data::ConstantValue{.name = "a", .value = 9.0}, Data::ConstantBool{.name = "b", .value = true}})));
    // Constants are paired by position, so a swap that constantsKey ignores is a difference here.
    EXPECT_FALSE(sameConstants(list, listOf({Data::ConstantBool{.name = "b"}, Data::ConstantValue{.name = "a"}})));
    EXPECT_FALSE(sameConstants(list, listOf({Data::ConstantValue{.name = "A"}, Data::ConstantBool{.name = "b"}})));
    // A shorter list that agrees as far as it goes is still different, so the lengths matter too.
    EXPECT_FALSE(sameConstants(list, listOf({Data::ConstantValue{.name = "a"}})));
    EXPECT_TRUE(sameConstants(Document::ConstantList{}, Document::ConstantList{}));
}

} // namespace
