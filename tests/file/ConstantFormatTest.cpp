// The file form of constants, expressions and colours.

#include "FileTestSupport.hpp"

#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Enum = TarvoCore::Enum;

std::string constantText(const Data::ConstantVariant& constant, const Data::SerialiserOptions& options = {}) {
    return writeAs(constant, "constant", options);
}

TEST(ConstantFormat, WritesConstantsByTheOmissionRules) {
    struct Case {
        Data::ConstantVariant constant;
        const char* expected;
    };
    Data::ConstantValue bounded{.name = "gap", .value = 0.0, .min = 0.0};
    Data::ConstantValue stepped{.name = "n", .value = 2.5, .max = 10.0, .steps = 4u};
    const Case cases[] = {
        {Data::ConstantUnit{}, R"(<constant xsi:type="Data.ConstantUnit"><scale>1</scale></constant>)"},
        {Data::ConstantUnit{.name = "mm", .scale = 1.0},
         R"(<constant xsi:type="Data.ConstantUnit"><name>mm</name><scale>1</scale></constant>)"},
        {Data::ConstantValue{.name = "zero"}, R"(<constant xsi:type="Data.ConstantValue"><name>zero</name></constant>)"},
        {bounded, R"(<constant xsi:type="Data.ConstantValue"><name>gap</name><min>0</min></constant>)"},
        {stepped,
         R"(<constant xsi:type="Data.ConstantValue"><name>n</name><value>2.5</value><max>10</max><steps>4</steps></constant>)"},
        {Data::ConstantBool{.name = "on", .value = true},
         R"(<constant xsi:type="Data.ConstantBool"><name>on</name><value>1</value></constant>)"},
        {Data::ConstantBool{.name = "off"}, R"(<constant xsi:type="Data.ConstantBool"><name>off</name></constant>)"},
        {Data::ConstantVector{.name = "v", .vector = {1.0, 0.0, -2.0}},
         R"(<constant xsi:type="Data.ConstantVector"><name>v</name><vector>1 0 -2</vector></constant>)"},
        {Data::ConstantVector{.name = "v"}, R"(<constant xsi:type="Data.ConstantVector"><name>v</name></constant>)"},
        {Data::ConstantString{.name = "s", .string = "x & y", .visibility = Enum::ConstantVisibility::Private},
         R"(<constant xsi:type="Data.ConstantString"><name>s</name><string>x &amp; y</string><visibility>Private</visibility></constant>)"},
        {Data::ConstantColor{.name = "black"}, R"(<constant xsi:type="Data.ConstantColor"><name>black</name></constant>)"},
        {Data::ConstantColor{.name = "red", .color = Data::makeColor(1, 0, 0, 1)},
         R"(<constant xsi:type="Data.ConstantColor"><name>red</name><color><components>1 0 0 1</components></color></constant>)"},
        {Data::ConstantString{.name = "o", .source = Data::ConstantSource{.definition = "{a}"}},
         R"(<constant xsi:type="Data.ConstantString"><name>o</name><source><definition>{a}</definition></source></constant>)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(constantText(c.constant), c.expected);
    }
}

TEST(ConstantFormat, SavingAllNodesNeverWritesAbsentOptionals) {
    Data::SerialiserOptions options;
    options.saveAllNodes = true;
    EXPECT_EQ(constantText(Data::ConstantValue{}, options),
              R"(<constant xsi:type="Data.ConstantValue"><name/><value>0</value><visibility>Public</visibility></constant>)");
    options.saveAllKeys = true;
    Data::ConstantUnit unit{.key = Hash::Key{0x12}};
    EXPECT_EQ(constantText(unit, options),
              R"(<constant id="12" xsi:type="Data.ConstantUnit"><name/><scale>1</scale><visibility>Public</visibility></constant>)");
}

TEST(ConstantFormat, WritesExpressions) {
    EXPECT_EQ(writeAs(Data::makeExpression(2.5), "x"), "<x>2.5</x>");
    EXPECT_EQ(writeAs(Data::makeExpression(std::numeric_limits<double>::quiet_NaN()), "x"), "<x>nan</x>");
    EXPECT_EQ(writeAs(Data::makeExpression(-std::numeric_limits<double>::infinity()), "x"), "<x>-inf</x>");
    EXPECT_EQ(writeAs(Data::makeEquation("width / 2 < 3"), "x"), "<x>width / 2 &lt; 3</x>");
    Data::SerialiserOptions keys;
    keys.saveAllKeys = true;
    EXPECT_EQ(writeAs(Data::ExpressionVariant{Data::ExpressionValue{.key = Hash::Key{0xA}, .value = 1}}, "x", keys),
              R"(<x id="A">1</x>)");
}

TEST(ConstantFormat, WritesExpressionVectors) {
    EXPECT_EQ(writeAs(Data::makeExpressionVector(0, 0, 0), "offset"), "<offset><x>0</x><y>0</y></offset>");
    EXPECT_EQ(writeAs(Data::makeExpressionVector(1, 2, 3), "offset"), "<offset><x>1</x><y>2</y><z>3</z></offset>");
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    EXPECT_EQ(writeAs(Data::makeExpressionVector(0, 0, 0), "offset", all), "<offset><x>0</x><y>0</y><z>0</z></offset>");
}

TEST(ConstantFormat, ReadsExpressionsAsValuesOrEquations) {
    struct Case {
        const char* text;
        bool isValue;
        double value;       // when a value
        const char* equation; // when an equation
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"<x>2</x>", true, 2.0, ""},        {"<x>inf</x>", true, inf, ""},       {"<x>-INF</x>", true, -inf, ""},
        {"<x> 3 </x>", true, 3.0, ""},      {"<x/>", true, 0.0, ""},             {"<x>- 4</x>", true, -4.0, ""},
        {"<x>nan</x>", false, 0.0, "nan"},  {"<x>3 m</x>", false, 0.0, "3 m"},   {"<x>a+b</x>", false, 0.0, "a+b"},
        {"<x>1e999</x>", true, inf, ""},
    };
    for (const Case& c : cases) {
        const Data::ExpressionVariant e = readAs<Data::ExpressionVariant>(c.text);
        if (c.isValue) {
            ASSERT_TRUE(std::holds_alternative<Data::ExpressionValue>(e)) << c.text;
            EXPECT_EQ(std::get<Data::ExpressionValue>(e).value, c.value) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<Data::ExpressionEquation>(e)) << c.text;
            EXPECT_EQ(std::get<Data::ExpressionEquation>(e).equation, c.equation) << c.text;
        }
    }
}

TEST(ConstantFormat, WritesColours) {
    Data::Color p3 = Data::makeColor(0.5, 0.25, 1, 1);
    p3.profile = Colorimetry::Profile::DisplayP3();
    EXPECT_EQ(writeAs(Data::ColorVariant{p3}, "color"),
              R"(<color xsi:type="Data.Color"><profile>DisplayP3</profile><components>0.5 0.25 1 1</components></color>)");
    EXPECT_EQ(writeAs(Data::ColorVariant{Data::Color{}}, "color"),
              R"(<color xsi:type="Data.Color"><components>0 0 0 1</components></color>)");
    Data::Color formatted = Data::makeColor(1, 1, 1, 0.5);
    formatted.format = "#%02x";
    EXPECT_EQ(writeAs(formatted, "color"),
              R"(<color><components>1 1 1 0.5</components><format>#%02x</format></color>)");
    EXPECT_EQ(writeAs(Data::ColorVariant{Data::Name("Accent")}, "color"),
              R"(<color xsi:type="Data.ColorName">Accent</color>)");
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    EXPECT_EQ(writeAs(Data::Color{}, "color", all),
              R"(<color><profile>ExtendedSRGB</profile><components>0 0 0 1</components></color>)");
}

TEST(ConstantFormat, WritesGreyColoursConvertedToExtendedSRGB) {
    Data::Color grey = Data::makeColor(1, 0, 0, 0.25);
    grey.profile = Colorimetry::Profile::ExtendedGrey();
    // Full-intensity grey is white in sRGB; the alpha stays.
    const std::string text = writeAs(grey, "color");
    EXPECT_EQ(text.find("<profile>"), std::string::npos) << text;
    const Data::Color back = readAs<Data::Color>(text);
    EXPECT_EQ(back.profile.name(), Colorimetry::Name::ExtendedSRGB);
    EXPECT_NEAR(back.components[0], 1.0, 1e-3);
    EXPECT_NEAR(back.components[1], 1.0, 1e-3);
    EXPECT_NEAR(back.components[2], 1.0, 1e-3);
    EXPECT_EQ(back.components[3], 0.25);
}

TEST(ConstantFormat, ReadsColours) {
    const Data::Color red = readAs<Data::Color>("<c><components>1 0 0</components></c>");
    EXPECT_EQ(red.components[0], 1.0);
    EXPECT_EQ(red.components[3], 0.0);
    const Data::Color five = readAs<Data::Color>("<c><components>0.5 0.5\n0.5 1 9</components></c>");
    EXPECT_EQ(five.components[2], 0.5);
    EXPECT_EQ(five.components[3], 1.0);
    const Data::Color lower = readAs<Data::Color>("<c><profile>displayp3</profile></c>");
    EXPECT_EQ(lower.profile.name(), Colorimetry::Name::ExtendedSRGB);
    const Data::Color exact = readAs<Data::Color>("<c><profile>DisplayP3</profile><format>f</format></c>");
    EXPECT_EQ(exact.profile.name(), Colorimetry::Name::DisplayP3);
    EXPECT_EQ(exact.format, "f");
    EXPECT_EQ(exact.components[3], 1.0);
}

TEST(ConstantFormat, ReadsColourVariantsByType) {
    const Data::ColorVariant name = readAs<Data::ColorVariant>(R"(<c xsi:type="data.colorname">Accent</c>)");
    ASSERT_TRUE(std::holds_alternative<Data::Name>(name));
    EXPECT_EQ(std::get<Data::Name>(name), "Accent");
    const Data::ColorVariant untyped =
        readAs<Data::ColorVariant>("<c>Accent</c>", Data::ColorVariant{Data::makeColor(0, 1, 0, 1)});
    ASSERT_TRUE(std::holds_alternative<Data::Color>(untyped));
    EXPECT_EQ(std::get<Data::Color>(untyped).components[1], 1.0);
    const Data::ColorVariant typed =
        readAs<Data::ColorVariant>(R"(<c xsi:type="Data.Color"><components>0 0 1 1</components></c>)");
    ASSERT_TRUE(std::holds_alternative<Data::Color>(typed));
    EXPECT_EQ(std::get<Data::Color>(typed).components[2], 1.0);
}

TEST(ConstantFormat, ReadsConstantLists) {
    using List = Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>;
    const List list = readAs<List>(R"(<constantList>
        <constant xsi:type="Data.ConstantValue"><name>a</name><steps>007</steps><min>-1</min></constant>
        <constant xsi:type="Data.Nothing"><name>dropped</name></constant>
        <constant><name>untyped</name></constant>
        <other xsi:type="Data.ConstantBool"/>
        <CONSTANT xsi:type="data.constantbool"><NAME>b</NAME><value> TRUE </value></CONSTANT>
        <constant xsi:type="Data.ConstantValue"><steps> 5</steps></constant>
        <constant xsi:type="Data.ConstantValue"><steps>4294967296</steps></constant>
        <constant xsi:type="Data.ConstantValue"><steps>12ab</steps></constant>
        <constant xsi:type="Data.ConstantVector"><vector>1 2</vector><visibility>PRIVATE</visibility></constant>
        <constant xsi:type="Data.ConstantString"><source/><visibility>Hidden</visibility></constant>
      </constantList>)");
    ASSERT_EQ(list.size(), 7u);
    const auto& a = std::get<Data::ConstantValue>(*list[0]);
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.steps, std::optional<std::uint32_t>(7u));
    EXPECT_EQ(a.min, std::optional<double>(-1.0));
    EXPECT_FALSE(a.max.has_value());
    const auto& b = std::get<Data::ConstantBool>(*list[1]);
    EXPECT_EQ(b.name, "b");
    EXPECT_TRUE(b.value);
    EXPECT_EQ(std::get<Data::ConstantValue>(*list[2]).steps, std::optional<std::uint32_t>(0u));
    EXPECT_EQ(std::get<Data::ConstantValue>(*list[3]).steps, std::optional<std::uint32_t>(0u));
    EXPECT_EQ(std::get<Data::ConstantValue>(*list[4]).steps, std::optional<std::uint32_t>(12u));
    const auto& v = std::get<Data::ConstantVector>(*list[5]);
    EXPECT_EQ(v.vector[1], 2.0);
    EXPECT_EQ(v.vector[2], 0.0);
    EXPECT_EQ(v.visibility, Enum::ConstantVisibility::Private);
    const auto& s = std::get<Data::ConstantString>(*list[6]);
    ASSERT_TRUE(s.source.has_value());
    EXPECT_EQ(s.source->definition, "");
    EXPECT_EQ(s.visibility, Enum::ConstantVisibility::Public);
}

} // namespace
