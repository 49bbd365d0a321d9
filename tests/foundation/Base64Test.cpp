#include "TarvoCore/foundation/Base64.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace Codec = TarvoCore::Foundation::Codec;
using Codec::Detail::base64DecodeTable;
using Codec::Detail::base64EncodeTable;

namespace {

std::vector<std::byte> bytesOf(std::string_view text) {
    std::vector<std::byte> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

std::string textOf(const std::vector<std::byte>& bytes) {
    std::string text;
    for (const std::byte b : bytes) {
        text.push_back(static_cast<char>(b));
    }
    return text;
}

} // namespace

TEST(Base64, EncodeTableIsTheStandardAlphabet) {
    EXPECT_EQ(std::string(base64EncodeTable.begin(), base64EncodeTable.end()),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Base64, DecodeTableEntries) {
    struct Case {
        unsigned char byte;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {'A', 0},       {'Z', 25},      {'a', 26},      {'z', 51},      {'0', 52},      {'9', 61},
        {'+', 62},      {'/', 63},      {'=', 0xFFFD},  {' ', 0xFFFE},  {'\t', 0xFFFE}, {'\n', 0xFFFE},
        {'\v', 0xFFFE}, {'\f', 0xFFFE}, {'\r', 0xFFFE}, {'-', 0xFFFF},  {'_', 0xFFFF},  {'.', 0xFFFF},
        {0, 0xFFFF},    {0x7F, 0xFFFF}, {0x80, 0xFFFF}, {0xA0, 0xFFFF}, {0xFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64DecodeTable[c.byte], c.expected) << "byte " << int(c.byte);
    }
    for (int b = 128; b < 256; ++b) {
        EXPECT_EQ(base64DecodeTable[b], 0xFFFFU) << "byte " << b;
    }
}

// Known answers of RFC 4648, section 10, and the classic "Man" examples.
TEST(Base64, EncodeKnownAnswers) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Man", "TWFu"},
        {"Ma", "TWE="},
        {"M", "TQ=="},
        {std::string("\xFB\xFF", 2), "+/8="},
        {std::string("\xFF\xFF\xFF", 3), "////"},
        {std::string(3, '\0'), "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Codec::base64Encode(bytesOf(c.bytes)), c.text);
        std::vector<std::byte> decoded{std::byte{0x42}};
        EXPECT_TRUE(Codec::base64Decode(c.text, decoded)) << c.text;
        EXPECT_EQ(textOf(decoded), c.bytes) << c.text;
    }
}

TEST(Base64, DecodeSkipsWhiteSpaceAndRejectsMalformedGroups) {
    struct Case {
        const char* text;
        bool ok;
        const char* kept;
    };
    const Case cases[] = {
        {"   ", true, ""},
        {"TW\nFu", true, "Man"},
        {" T W F u \r\n", true, "Man"},
        {"TWFu\tTWE=\n", true, "ManMa"},
        {"TQ== \n", true, "M"},
        {"TQ", false, ""},
        {"TWFuTQ", false, "Man"},
        {"TWFuTQ=", false, "Man"},
        {"TWFu!!!!", false, "Man"},
        {"TWFu-A==", false, "Man"},
        {"T=Fu", false, ""},
        {"=WFu", false, ""},
        {"TW=u", false, ""},
        {"TQ==TWFu", false, ""},
        {"TWFuTQ==TWFu", false, "Man"},
        {"TWE=A", false, ""},
        {"TW\xC3\xA9", false, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> decoded;
        EXPECT_EQ(Codec::base64Decode(c.text, decoded), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(textOf(decoded), c.kept) << '"' << c.text << '"';
    }
}

TEST(Base64, RoundTripOfRandomBytes) {
    std::mt19937 random(4648);
    for (std::size_t length = 0; length < 200; ++length) {
        std::vector<std::byte> bytes(length);
        for (auto& b : bytes) {
            b = static_cast<std::byte>(random() & 0xFF);
        }
        const std::string text = Codec::base64Encode(bytes);
        ASSERT_EQ(text.size(), 4 * ((length + 2) / 3));
        std::vector<std::byte> decoded;
        ASSERT_TRUE(Codec::base64Decode(text, decoded)) << text;
        ASSERT_EQ(decoded, bytes) << "length " << length;
    }
}

namespace {

// The decoding rules read one significant character at a time, as the
// header states them: what the fast group path must agree with.
bool referenceDecode(std::string_view text, std::vector<std::byte>& bytes) {
    bytes.clear();
    std::size_t position = 0;
    auto next = [&](std::uint32_t& entry) {
        while (position < text.size()) {
            entry = base64DecodeTable[static_cast<unsigned char>(text[position++])];
            if (entry != Codec::Detail::base64Space) {
                return true;
            }
        }
        return false;
    };
    constexpr std::uint32_t pad = Codec::Detail::base64Padding;
    std::uint32_t a = 0;
    while (next(a)) {
        std::uint32_t b = 0;
        std::uint32_t c = 0;
        std::uint32_t d = 0;
        if (!next(b) || !next(c) || !next(d) || a > 63 || b > 63 || (c > 63 && c != pad) || (d > 63 && d != pad) ||
            (c == pad && d != pad)) {
            return false;
        }
        std::uint32_t after = 0;
        if (d == pad && next(after)) {
            return false;
        }
        bytes.push_back(static_cast<std::byte>(((a << 2) | (b >> 4)) & 0xFF));
        if (c != pad) {
            bytes.push_back(static_cast<std::byte>((((b & 15U) << 4) | (c >> 2)) & 0xFF));
        }
        if (d != pad) {
            bytes.push_back(static_cast<std::byte>((((c & 3U) << 6) | d) & 0xFF));
        }
    }
    return true;
}

} // namespace

// Runs of whole groups decode four characters at a time; white space,
// padding and bad characters anywhere (inside a group or between groups)
// must give the same answer and the same kept bytes as the rules above.
TEST(Base64, GroupsInARowDecodeLikeTheCharacterRules) {
    std::mt19937 random(2045);
    const std::string inserts[] = {" ", "\n", "\r\n", "\t\v\f", "=", "==", "!", "-", "\xC3\xA9", "A"};
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::byte> bytes(random() % 120);
        for (auto& b : bytes) {
            b = static_cast<std::byte>(random() & 0xFF);
        }
        std::string text = Codec::base64Encode(bytes);
        const int edits = round % 4 == 0 ? 0 : static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::string& insert = inserts[random() % std::size(inserts)];
            text.insert(random() % (text.size() + 1), insert);
        }
        std::vector<std::byte> expected;
        const bool expectedOK = referenceDecode(text, expected);
        std::vector<std::byte> decoded{std::byte{7}};
        ASSERT_EQ(Codec::base64Decode(text, decoded), expectedOK) << '"' << text << '"';
        ASSERT_EQ(decoded, expected) << '"' << text << '"';
        if (edits == 0) {
            ASSERT_EQ(decoded, bytes);
        }
    }
}
