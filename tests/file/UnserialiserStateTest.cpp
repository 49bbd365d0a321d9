#include "TarvoCore/file/UnserialiserState.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Detail = TarvoCore::Action::File::Tarvo::Detail;

TEST(UnserialiserState, ReadsBooleanTexts) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"TRUE", true},   {" true ", true}, {"7", true},     {"1", true},      {"0", false},
        {"abc", false},   {" 1", false},    {"", false},     {"False", false}, {"x true", true},
        {"18446744073709551615", true},     {"18446744073709551616", false},   {"12abc", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::readBool(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(UnserialiserState, ReadsVersionTexts) {
    struct Case {
        const char* text;
        std::array<int, 3> expected;
    };
    const Case cases[] = {
        {"2", {2, 0, 0}},         {"1..5", {1, 5, 0}},        {"1.2.3.4", {1, 2, 3}}, {"-1.2x.y", {-1, 2, 0}},
        {"", {0, 0, 0}},          {".3", {3, 0, 0}},          {"99.0.0", {99, 0, 0}},
        {"99999999999.1", {0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::readVersion(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(UnserialiserState, ReadsUnsignedAndSignedNumbers) {
    struct Case {
        const char* text;
        std::uint32_t unsignedValue;
        std::int32_t signedValue;
    };
    const Case cases[] = {
        {"007", 7, 7},          {"-1", 0, -1},          {" 5", 0, 0},        {"4294967296", 0, 0},
        {"12ab", 12, 12},       {"4294967295", 4294967295u, 0},             {"high", 0, 0},
        {"85%", 85, 85},        {"-2147483648", 0, -2147483647 - 1},        {"2147483648", 2147483648u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::readUnsigned32(c.text), c.unsignedValue) << "text: \"" << c.text << "\"";
        EXPECT_EQ(Detail::readSigned32(c.text), c.signedValue) << "text: \"" << c.text << "\"";
    }
}

TEST(UnserialiserState, ReadsIdsAsHexadecimalOrHashedText) {
    Tarvo::UnserialiserState state(Data::UnserialiserOptions{});
    ParsedElement lower(R"(<a id="abc"/>)");
    EXPECT_EQ(state.getAttributeID(lower.element()), Hash::Key{0xABC});

    Tarvo::UnserialiserState other(Data::UnserialiserOptions{});
    ParsedElement upper(R"(<a id="ABC"/>)");
    EXPECT_EQ(other.getAttributeID(upper.element()), Hash::Key{0xABC});

    ParsedElement long17(R"(<a id="123456789ABCDEF01"/>)");
    EXPECT_EQ(other.getAttributeID(long17.element()), Hash::MakeKey(std::string_view("123456789ABCDEF01")));

    // Character references and predefined entities read as their characters.
    auto loaded = loadText(R"(<tarvo><document><buildGroupList><group id="&#x41;B"/><group id="a&amp;b"/>)"
                           R"(</buildGroupList></document></tarvo>)");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(std::get<Data::Document>(*loaded).buildGroupList[0]->key, Hash::Key{0xAB});
    EXPECT_EQ(std::get<Data::Document>(*loaded).buildGroupList[1]->key, Hash::MakeKey(std::string_view("a&b")));

    ParsedElement named(R"(<a id="layer one"/>)");
    EXPECT_EQ(other.getAttributeID(named.element()), Hash::MakeKey(std::string_view("layer one")));
}

TEST(UnserialiserState, GivesFreshKeysForMissingOrEmptyIds) {
    Tarvo::UnserialiserState state(Data::UnserialiserOptions{});
    ParsedElement missing("<a/>");
    ParsedElement empty(R"(<a id=""/>)");
    const Hash::Key a = state.getAttributeID(missing.element());
    const Hash::Key b = state.getAttributeID(empty.element());
    EXPECT_NE(a, Hash::Key{});
    EXPECT_NE(b, Hash::Key{});
    EXPECT_NE(a, b);
    // An id naming key 0 (no key, which saves as an empty id) is fresh too,
    // with or without a salt that brings it there.
    ParsedElement zero(R"(<a id="0"/>)");
    EXPECT_NE(state.getAttributeID(zero.element()), Hash::Key{});
    Data::UnserialiserOptions salted;
    salted.salt = Hash::Key{0xC5};
    Tarvo::UnserialiserState saltedState(salted);
    ParsedElement toZero(R"(<a id="C5"/>)");
    EXPECT_NE(saltedState.getAttributeID(toZero.element()), Hash::Key{});
}

TEST(UnserialiserState, XorsIdsAndReferencesWithTheSalt) {
    Data::UnserialiserOptions options;
    options.salt = Hash::Key{0xFF};
    Tarvo::UnserialiserState state(options);
    ParsedElement element(R"(<a id="C5"/>)");
    EXPECT_EQ(state.getAttributeID(element.element()), Hash::Key{0x3A});
    EXPECT_EQ(readAs<Hash::Key>("<k>C5</k>", Hash::Key{}, options), Hash::Key{0x3A});
    // An empty reference is 0 before the salt is applied.
    EXPECT_EQ(readAs<Hash::Key>("<k/>", Hash::Key{7}, options), Hash::Key{0xFF});
    EXPECT_EQ(readAs<Hash::Key>("<k/>", Hash::Key{7}), Hash::Key{});
}

TEST(UnserialiserState, WarnsOfRepeatedIdsAndGivesFreshKeys) {
    ErrorLogCapture log;
    Tarvo::UnserialiserState state(Data::UnserialiserOptions{});
    ParsedElement element(R"(<a id="1F"/>)");
    EXPECT_EQ(state.getAttributeID(element.element()), Hash::Key{0x1F});
    const Hash::Key second = state.getAttributeID(element.element());
    const Hash::Key third = state.getAttributeID(element.element());
    EXPECT_NE(second, Hash::Key{0x1F});
    EXPECT_NE(third, Hash::Key{0x1F});
    EXPECT_NE(second, third);
    const std::string text = log.text();
    EXPECT_EQ(countOf(text, "warning: Duplicate id attribute was found [1F].\n"), 2u) << text;
    EXPECT_NE(text.find("\tFunction: Data::Key TarvoCore::Action::File::Tarvo::UnserialiserState::getAttributeID("
                        "const xmlNodePtr)\n"),
              std::string::npos)
        << text;
}

TEST(UnserialiserState, JoinsTextAndCDATAOnly) {
    ParsedElement element("<a>one<![CDATA[ <two> ]]><!-- no --><b>three</b><?pi no?></a>");
    EXPECT_EQ(Tarvo::UnserialiserState::getElementContent(element.element()), "one <two> three");
    EXPECT_EQ(Tarvo::UnserialiserState::getElementContent(nullptr), "");
}

TEST(UnserialiserState, FindsChildrenInAnyLetterCase) {
    ParsedElement element("<a><x/><PageList>1</PageList><pagelist>2</pagelist></a>");
    const xmlNode* child = Tarvo::UnserialiserState::getChildElement(element.element(), "pageList");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Tarvo::UnserialiserState::getElementContent(child), "1");
    EXPECT_EQ(Tarvo::UnserialiserState::getChildElement(element.element(), "page"), nullptr);
}

TEST(UnserialiserState, ReadsVectorsWithMissingPartsAsZero) {
    using Vec2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
    const Vec2 one = readAs<Vec2>("<size>640</size>", Vec2{1.0, 2.0});
    EXPECT_EQ(one[0], 640.0);
    EXPECT_EQ(one[1], 0.0);
    const Vec2 spaced = readAs<Vec2>("<size>\t1e2 \r\n 2.5px  </size>");
    EXPECT_EQ(spaced[0], 100.0);
    EXPECT_EQ(spaced[1], 2.5);
}

TEST(UnserialiserState, ReadsHugeAndOddNumbersWithoutFailing) {
    EXPECT_EQ(readAs<double>("<v>1e999999</v>"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readAs<double>("<v>-1e-999999</v>"), 0.0);
    EXPECT_EQ(readAs<double>("<v>abc</v>"), 0.0);
    EXPECT_EQ(readAs<double>("<v>  -2.5e3xyz</v>"), -2500.0);
    EXPECT_EQ(readAs<double>("<v>" + std::string(5000, '9') + "</v>"), std::numeric_limits<double>::infinity());
}

} // namespace
