#include "TarvoCore/foundation/HashKey.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Hash::MakeKey;
using TarvoCore::Foundation::Hash::SerialiseKey;
using TarvoCore::Foundation::Hash::UnserialiseKey;
namespace Detail = TarvoCore::Foundation::Hash::Detail;

namespace {

std::vector<std::byte> bytesUpTo(std::size_t n) {
    std::vector<std::byte> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::byte>(i);
    }
    return bytes;
}

// Known fresh keys under the seed 01 02 .. 10: the keyed hash of each
// counter value's 8 little-endian bytes.
struct KnownKey {
    std::uint64_t counter;
    std::uint64_t key;
};
constexpr KnownKey kKnownKeys[] = {
    {0x0ULL, 0x1a988dbdae337fbcULL},   {0x1ULL, 0x6a39895405069cfbULL},   {0x2ULL, 0xd4dfa5fa2949612fULL},
    {0x3ULL, 0xd38a3c38e0f62bc2ULL},   {0xffULL, 0x4ae35af19c715f55ULL},  {0x100ULL, 0x6647e0e6dbf73267ULL},
    {0x101ULL, 0xf243ab6f3eabfc37ULL}, {0x12cULL, 0xfab659c2a0221863ULL}, {0x1ffULL, 0x8695d419ecd74e1aULL},
    {0x22bULL, 0x6e936efce786550fULL}, {0x1234567890abcdefULL, 0x564bbd6dde2a1112ULL},
    {0xffffffffffffffffULL, 0xccb2e77c4ea2a66aULL},
};
constexpr std::array<unsigned char, 16> kKnownSeed{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

} // namespace

// Published SipHash-2-4 test vectors (key 00 01 .. 0F, message 00 01 .. n-1),
// the 8 output bytes read as a little-endian integer.
TEST(HashKey, KeyedHashMatchesPublishedSipHashVectors) {
    struct Case {
        std::size_t length;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {0, 0x726fdb47dd0e0e31ULL},
        {1, 0x74f839c593dc67fdULL},
        {7, 0xab0200f58b01d137ULL},
        {8, 0x93f5f5799a932462ULL},
        {15, 0xa129ca6149be45e5ULL},
    };
    std::array<unsigned char, 16> seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) {
        seed[i] = static_cast<unsigned char>(i);
    }
    for (const Case& c : cases) {
        const auto bytes = bytesUpTo(c.length);
        EXPECT_EQ(Detail::keyedHash(seed, bytes), c.expected) << "message length " << c.length;
    }
}

TEST(HashKey, UnserialiseReadsHexDigitTexts) {
    struct Case {
        const char* text;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"1", 1},
        {"ab", 0xAB},
        {"AB", 0xAB},
        {"aB", 0xAB},
        {"00000000000000FF", 0xFF},
        {"FFFFFFFFFFFFFFFF", std::numeric_limits<std::uint64_t>::max()},
        {"123456789ABCDEF0", 0x123456789ABCDEF0ULL},
        {"8000000000000000", 0x8000000000000000ULL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnserialiseKey(c.text).value, c.expected) << '"' << c.text << '"';
    }
}

TEST(HashKey, UnserialiseHashesTextsThatAreNotKeyTexts) {
    const std::string texts[] = {
        std::string(20, '0'),          // too long, though all digits
        "1FFFFFFFFFFFFFFFF",           // seventeen digits
        "0xAB",                        // C prefix: x is not a digit
        "12 3",                        // blank inside
        " 12",                         // leading blank
        "G",                           // just beyond F
        "\xB0",                        // Latin-1 degree sign, byte 176
        "1\xB0",
        "Layer 1",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(UnserialiseKey(text), MakeKey(text)) << '"' << text << '"';
    }
    // A text of twenty zero digits is not the key 0.
    EXPECT_NE(UnserialiseKey(std::string(20, '0')).value, 0U);
}

TEST(HashKey, SerialiseWritesUpperCaseHexWithoutLeadingZeros) {
    struct Case {
        std::uint64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, ""},
        {1, "1"},
        {0xAB, "AB"},
        {0x10, "10"},
        {0x00F0000000000000ULL, "F0000000000000"},
        {0x123456789ABCDEF0ULL, "123456789ABCDEF0"},
        {std::numeric_limits<std::uint64_t>::max(), "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialiseKey(Key{c.value}), c.expected);
        EXPECT_EQ(UnserialiseKey(c.expected).value, c.value);
    }
}

TEST(HashKey, TextRoundTripOfFreshKeys) {
    for (int i = 0; i < 1000; ++i) {
        const Key key = MakeKey();
        const std::string text = SerialiseKey(key);
        ASSERT_EQ(UnserialiseKey(text), key) << text;
    }
}

TEST(HashKey, TextAndByteSpanGiveTheSameKey) {
    const std::string text = "constant name";
    const auto bytes = std::as_bytes(std::span<const char>(text.data(), text.size()));
    EXPECT_EQ(MakeKey(text), MakeKey(bytes));
    EXPECT_EQ(MakeKey(std::string_view("a\0b", 3)), MakeKey(std::as_bytes(std::span<const char>("a\0b", 3))));
    EXPECT_NE(MakeKey(std::string_view("a\0b", 3)), MakeKey(std::string_view("a", 1)));
    EXPECT_EQ(MakeKey("same"), MakeKey("same"));
    EXPECT_NE(MakeKey("same"), MakeKey("Same"));
}

TEST(HashKey, StandardHashIsTheValue) {
    EXPECT_EQ(std::hash<Key>{}(Key{0x1234}), 0x1234U);
    EXPECT_EQ(std::hash<Key>{}(Key{}), 0U);
    EXPECT_EQ(Key{}.value, 0U);
}

TEST(HashKey, ConcurrentFreshKeysNeverRepeat) {
    constexpr std::size_t perThread = 1'000'000;
    std::vector<std::uint64_t> first(perThread);
    std::vector<std::uint64_t> second(perThread);
    auto fill = [](std::vector<std::uint64_t>& out) {
        for (auto& v : out) {
            v = MakeKey().value;
        }
    };
    std::thread a(fill, std::ref(first));
    std::thread b(fill, std::ref(second));
    a.join();
    b.join();
    std::vector<std::uint64_t> all;
    all.reserve(2 * perThread);
    all.insert(all.end(), first.begin(), first.end());
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// Run in a child process by KeysDifferBetweenProcesses: prints the key of a
// fixed text and one fresh key.
TEST(HashKeyChild, PrintKeys) {
    if (std::getenv("TARVO_HASHKEY_CHILD") == nullptr) {
        GTEST_SKIP() << "helper of KeysDifferBetweenProcesses";
    }
    if (std::getenv("TARVO_HASHKEY_FIXED") != nullptr) {
        EXPECT_TRUE(TarvoCore::Foundation::Hash::Detail::fixSeed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    }
    std::printf("KEYS %s %s\n", SerialiseKey(MakeKey("fixed text")).c_str(), SerialiseKey(MakeKey()).c_str());
    if (std::getenv("TARVO_HASHKEY_FIXED") != nullptr) {
        // With the seed known, a thread's fresh keys across two counter
        // blocks are the keyed hashes of consecutive counter values.
        const std::array<unsigned char, 16> seed{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        std::vector<std::uint64_t> keys(300);
        std::thread([&] {
            for (auto& k : keys) {
                k = MakeKey().value;
            }
        }).join();
        std::uint64_t counter = 0;
        while (counter < (1u << 16) && Detail::keyedHashOfValue(seed, counter) != keys[0]) {
            ++counter;
        }
        ASSERT_LT(counter, 1u << 16);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i], Detail::keyedHashOfValue(seed, counter + i)) << i;
        }
        // The block's keys, hashed together, are the known keys of their values.
        for (const KnownKey& known : kKnownKeys) {
            if (known.counter >= counter && known.counter - counter < keys.size()) {
                EXPECT_EQ(keys[known.counter - counter], known.key) << known.counter;
            }
        }
    }
}

TEST(HashKey, KeysDifferBetweenProcesses) {
    // /proc/self/exe inside popen's shell is the shell, so resolve our own binary first.
    std::array<char, 4096> self{};
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(n, 0);
    const std::string exe(self.data(), static_cast<std::size_t>(n));
    auto run = [&exe](bool fixed = false) {
        const std::string command = std::string("TARVO_HASHKEY_CHILD=1 ") + (fixed ? "TARVO_HASHKEY_FIXED=1 " : "") +
                                    "'" + exe + "' --gtest_filter=HashKeyChild.PrintKeys 2>/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::string line;
        if (pipe == nullptr) {
            return line;
        }
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
            const std::string piece = buffer.data();
            if (piece.starts_with("KEYS ")) {
                line = piece;
            }
        }
        if (::pclose(pipe) != 0) {
            line.clear(); // the child's own checks failed
        }
        return line;
    };
    const std::string one = run();
    const std::string two = run();
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    // Neither child shares this process's seed either.
    EXPECT_EQ(one.find(SerialiseKey(MakeKey("fixed text"))), std::string::npos);

    // A seed fixed before the first key (as fuzz programs do) makes every
    // run's keys alike; once keys exist the seed stays.
    const std::string fixedOne = run(true);
    ASSERT_FALSE(fixedOne.empty());
    ASSERT_FALSE(fixedOne.empty());
    EXPECT_EQ(fixedOne, run(true));
    EXPECT_NE(fixedOne, one);
    EXPECT_FALSE(TarvoCore::Foundation::Hash::Detail::fixSeed({}));
}

// Fresh keys hash one 8-byte value by a shorter path than keyedHash: the two
// agree for every seed and value tried.
TEST(HashKey, FreshKeyHashAgreesWithTheKeyedHash) {
    std::uint64_t state = 0x243F6A8885A308D3ULL;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int s = 0; s < 64; ++s) {
        std::array<unsigned char, 16> seed{};
        for (unsigned char& b : seed) {
            b = static_cast<unsigned char>(s == 0 ? 0 : next());
        }
        for (int i = 0; i < 256; ++i) {
            const std::uint64_t value = i < 4 ? std::uint64_t(i) : (i < 8 ? ~std::uint64_t(i - 4) : next());
            std::array<std::byte, 8> bytes{};
            for (std::size_t b = 0; b < 8; ++b) {
                bytes[b] = static_cast<std::byte>((value >> (8 * b)) & 0xFF);
            }
            ASSERT_EQ(Detail::keyedHashOfValue(seed, value), Detail::keyedHash(seed, bytes)) << s << ' ' << value;
        }
    }
}

// Both hash paths give the known keys of counter values.
TEST(HashKey, KeyedHashOfValueGivesKnownKeys) {
    for (const KnownKey& known : kKnownKeys) {
        std::array<std::byte, 8> bytes{};
        for (std::size_t b = 0; b < 8; ++b) {
            bytes[b] = static_cast<std::byte>((known.counter >> (8 * b)) & 0xFF);
        }
        EXPECT_EQ(Detail::keyedHashOfValue(kKnownSeed, known.counter), known.key) << known.counter;
        EXPECT_EQ(Detail::keyedHash(kKnownSeed, bytes), known.key) << known.counter;
    }
}
