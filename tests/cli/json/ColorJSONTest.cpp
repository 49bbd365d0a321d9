// Colours in JSON: the hexadecimal form and when it applies, the object form
// with JSON space names, spaces outside the table, no space, and the
// caller's error for components that are not finite.

#include "TarvoCLI/json/ColorJSON.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;
namespace Names = TarvoCoreColorSpaceName;

// Alpha is the last component, so the RGB spaces take four numbers and the gray space two.
TarvoCoreColor colour(std::string_view space, std::vector<double> components) {
    return TarvoCoreColorObject::create(TarvoCoreColorSpaceObject::createWithName(space), components);
}

// Folds both outcomes into one string, so a test can expect either compact JSON or the error with
// its prefix.
std::string text(const TarvoCoreColor& color, const std::optional<std::string>& format = std::nullopt) {
    const std::expected<JSONValue, std::string> value = colorJSON(color, format, std::string("not finite"));
    return value ? value->text(false) : "error: " + value.error();
}

TEST(ColorJSON, WholeByteSRGBColoursTakeTheHexadecimalForm) {
    // The exact double for byte 0x80, so 1, 128/255, 0, 1 becomes FF, 80, 00, FF. By contrast 0.5
    // * 255 is 127.5, between two bytes, and 0.5 keeps the object form.
    const double orange = 128.0 / 255.0;
    struct Case {
        TarvoCoreColor color;
        std::optional<std::string> format;
        std::string json;
    };
    // The hexadecimal form needs an sRGB space, no format and whole bytes in the range 0 to 1. The
    // rows break these one at a time with hsl, 0.5, 1.2 and Display P3. Negative zero counts as
    // zero. Extended gray has no row in the space table and is written under its platform name.
    const Case cases[] = {
        {colour(Names::sRGB, {1, orange, 0, 1}), std::nullopt, "\"#FF8000FF\""},
        {colour(Names::extendedSRGB, {0, 0, 0, 0}), std::nullopt, "\"#00000000\""},
        {colour(Names::sRGB, {1, orange, 0, 1}), "hsl",
         R"({"space":"SRGB","components":[1,0.5019607843137255,0,1],"format":"hsl"})"},
        {colour(Names::sRGB, {0.5, 0, 0, 1}), std::nullopt, R"({"space":"SRGB","components":[0.5,0,0,1]})"},
        {colour(Names::extendedSRGB, {1.2, 0, 0, 1}), std::nullopt,
         R"({"space":"ExtendedSRGB","components":[1.2,0,0,1]})"},
        {colour(Names::extendedSRGB, {-0.0, 0, 0, 1}), std::nullopt, "\"#000000FF\""},
        // A whole-byte colour outside the two sRGB spaces keeps the object form.
        {colour(Names::displayP3, {1, 0, 0, 1}), std::nullopt, R"({"space":"DisplayP3","components":[1,0,0,1]})"},
        {colour(Names::extendedITUR_2020, {1, 0, 0, 1}), std::nullopt,
         R"({"space":"ExtendedBT2020","components":[1,0,0,1]})"},
        {colour(Names::extendedGray, {0.2, 1}), std::nullopt,
         R"({"space":"kCGColorSpaceExtendedGray","components":[0.2,1]})"},
    };
    for (const Case& c : cases) {
        // A null colour would encode as the unknown space, so the test stops here to show the real
        // cause.
        ASSERT_NE(c.color, nullptr) << c.json;
        EXPECT_EQ(text(c.color, c.format), c.json);
    }
}

TEST(ColorJSON, AColourWithoutANamedSpaceIsUnknown) {
    const auto unnamed = std::make_shared<const TarvoCoreColorObject>(nullptr, std::vector<double>{1, 1, 1, 1});
    EXPECT_EQ(text(unnamed), R"({"space":"unknown","components":[1,1,1,1]})");
    // A null colour is no error: it has an empty component list, and a given format is still
    // added.
    EXPECT_EQ(text(nullptr), R"({"space":"unknown","components":[]})");
    EXPECT_EQ(text(nullptr, "x"), R"({"space":"unknown","components":[],"format":"x"})");
}

TEST(ColorJSON, NonFiniteComponentsGiveTheCallersError) {
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // The error wins over both forms, with or without a format, and for alpha as for the other
        // components.
        EXPECT_EQ(text(colour(Names::sRGB, {1, bad, 0, 1})), "error: not finite");
        EXPECT_EQ(text(colour(Names::displayP3, {1, 0, 0, bad}), "f"), "error: not finite");
    }
}

TEST(ColorJSON, TheSpaceTableHasItsSevenRows) {
    std::vector<std::string> json;
    for (const ColorSpaceName& name : colorSpaceNames()) {
        json.emplace_back(name.json);
    }
    // Order counts here, and the index 5 below relies on it: counted from 0, that is the row of
    // SRGB.
    EXPECT_EQ(json, (std::vector<std::string>{"ExtendedSRGB", "ExtendedLinearSRGB", "ExtendedDisplayP3",
                                              "ExtendedLinearDisplayP3", "ExtendedBT2020", "SRGB", "DisplayP3"}));
    EXPECT_EQ(colorSpaceNames()[5].platform, Names::sRGB);
}

} // namespace
