// Colours, named numbers, strict Base64 and objects by class name, as the
// decoder reads them.

#include "TarvoCLI/json/ValueReading.hpp"

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include "DecodingTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace TarvoCLI::JSON;
using DecodingTestSupport::parse;

// Gives the error of a refused colour, or nullopt when it was accepted. The path is the prefix of
// errors in members, as in "fill.components".
std::optional<DecodeError> colorError(std::string_view json, const std::string& path = "fill") {
    try {
        (void)decodeColor(parse(json), path);
    } catch (const DecodeError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(ValueReading, HexColoursGiveExtendedSRGBWithAlpha) {
    struct Case {
        const char* json;
        double red, green, blue, alpha;
    };
    // Two hex digits make one component, divided by 255: 80 is 128, so alpha is 128 / 255, about
    // 0.502. With six digits alpha is 1, and lower case digits are accepted.
    const Case cases[] = {
        {R"("#FF000080")", 1.0, 0.0, 0.0, 128.0 / 255.0},
        {R"("#00ff00")", 0.0, 1.0, 0.0, 1.0},
        {R"("#336699FF")", 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0},
    };
    for (const Case& c : cases) {
        const TarvoCoreColor color = decodeColor(parse(c.json), "fill");
        ASSERT_TRUE(color) << c.json;
        EXPECT_EQ(color->colorSpace()->name(), std::optional<std::string>(TarvoCoreColorSpaceName::extendedSRGB));
        const auto components = color->components();
        // The four components are indexed below, so a wrong count has to stop the test here.
        ASSERT_EQ(components.size(), 4u);
        EXPECT_DOUBLE_EQ(components[0], c.red) << c.json;
        EXPECT_DOUBLE_EQ(components[1], c.green) << c.json;
        EXPECT_DOUBLE_EQ(components[2], c.blue) << c.json;
        EXPECT_DOUBLE_EQ(components[3], c.alpha) << c.json;
    }
}

TEST(ValueReading, ColourObjectsReadTheirSpace) {
    const TarvoCoreColor color = decodeColor(parse(R"({"space":"SRGB","components":[1,0.5,0,1],"format":"hsl"})"), "c");
    ASSERT_TRUE(color);
    // The name "SRGB" gives plain sRGB, not the extended space that hex strings get.
    EXPECT_EQ(color->colorSpace()->name(), std::optional<std::string>(TarvoCoreColorSpaceName::sRGB));
    EXPECT_DOUBLE_EQ(color->components()[1], 0.5);
}

TEST(ValueReading, BadColoursFailWithTheirMessages) {
    // One message covers input that fits none of the three forms. That includes an object without
    // a space and one whose components are not all numbers.
    const std::string form = "Expected #RRGGBBAA, constant:name, or an object with space and components";
    struct Case {
        const char* json;
        DecodeError expected;
    };
    // "#+F0000" has the right length, but a sign is not a hex digit, even though common number
    // parsers would accept it. An object with the right members gets a narrower error at the
    // member: three components fail at fill.components, and an unknown space lists the names that
    // exist.
    const Case cases[] = {
        {R"("#FFFF")", DecodeError("fill", form)},
        {R"("FF0000")", DecodeError("fill", form)},
        {R"("#GG0000")", DecodeError("fill", form)},
        {R"("#+F0000")", DecodeError("fill", form)},
        {"12", DecodeError("fill", form)},
        {R"({"space":"SRGB","components":[1,0,"x",1]})", DecodeError("fill", form)},
        {R"({"components":[1,0,0,1]})", DecodeError("fill", form)},
        {R"({"space":"SRGB","components":[1,0,0]})", DecodeError("fill.components", "Expected 4 numbers, with alpha last")},
        {R"({"space":"SRGB","components":[1,0,0,1],"alpha":1})",
         DecodeError("fill.alpha", "Unknown member", {"space", "components", "format"})},
        {R"({"space":"Nowhere","components":[1,0,0,1]})",
         DecodeError("fill.space", "Unknown color space Nowhere",
                     {"DisplayP3", "ExtendedBT2020", "ExtendedDisplayP3", "ExtendedLinearDisplayP3", "ExtendedLinearSRGB",
                      "ExtendedSRGB", "SRGB"})},
    };
    for (const Case& c : cases) {
        const std::optional<DecodeError> error = colorError(c.json);
        ASSERT_TRUE(error.has_value()) << c.json;
        EXPECT_EQ(*error, c.expected) << c.json << ": " << error->description();
    }
}

TEST(ValueReading, NamedNumbersSetOnlyWhatIsGiven) {
    double width = 3;
    double height = 4;
    // The setters write to the two locals by reference, and their names in this order become the
    // allowed list of the unknown member error.
    const std::vector<NumberSetter> setters{{"width", [&](double v) { width = v; }}, {"height", [&](double v) { height = v; }}};
    // The width is not in the JSON, so its setter is not called and it stays 3.
    decodeNumberMembers(parse(R"({"height":10})"), "size", setters);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 10);

    const auto failure = [&](std::string_view json) -> DecodeError {
        try {
            decodeNumberMembers(parse(json), "size", setters);
        } catch (const DecodeError& error) {
            return error;
        }
        // Reached only when nothing was thrown. The made-up error equals none of the expected
        // ones, so the comparison fails and prints it.
        return DecodeError("", "no error");
    };
    EXPECT_EQ(failure(R"({"depth":1})"), DecodeError("size.depth", "Unknown member", {"width", "height"}));
    EXPECT_EQ(failure(R"({"width":"1"})"), DecodeError("size.width", "Expected a number"));
    // An array is refused at the path of the whole value, since there is no member to name.
    EXPECT_EQ(failure("[1,2]"), DecodeError("size", "Expected a JSON object"));
}

TEST(ValueReading, StrictBase64TakesOnlyTheAlphabet) {
    std::vector<std::byte> bytes;
    ASSERT_TRUE(decodeStrictBase64("TWFu", bytes));
    EXPECT_EQ(bytes, (std::vector<std::byte>{std::byte{'M'}, std::byte{'a'}, std::byte{'n'}}));
    EXPECT_TRUE(decodeStrictBase64("TQ==", bytes));
    // The buffer held three bytes from the decoding before, so a size of 1 shows that the result
    // replaces its content and is not appended.
    EXPECT_EQ(bytes.size(), 1u);
    EXPECT_TRUE(decodeStrictBase64("", bytes));
    // In order: a space inside, a trailing newline, a length that is not a multiple of four, too
    // much padding, a character of the URL alphabet, and padding before the end.
    for (const char* bad : {"TW Fu", "TWFu\n", "TWF", "T===", "TW-u", "TQ==TQ=="}) {
        EXPECT_FALSE(decodeStrictBase64(bad, bytes)) << bad;
    }
}

TEST(ValueReading, MakeObjectByClassName) {
    // The second argument is the path for an error, so it has no effect when the class exists.
    const auto page = makeObject("TarvoCoreDataPage", "");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "TarvoCoreDataPage");
    try {
        (void)makeObject("TarvoCoreDataNothing", "pages[0]");
        // Reached only if the unknown class name did not throw.
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_EQ(error, DecodeError("pages[0]", "TarvoCore has no class TarvoCoreDataNothing"));
    }
}

} // namespace
