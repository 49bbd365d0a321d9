#include "TarvoCore/foundation/Base64.hpp"

namespace TarvoCore::Foundation::Codec {

namespace Detail {

namespace {

constexpr std::array<char, 64> makeEncodeTable() {
    std::array<char, 64> table{};
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = alphabet[i];
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> makeDecodeTable() {
    std::array<std::uint32_t, 256> table{};
    for (auto& entry : table) {
        entry = base64Invalid;
    }
    const std::array<char, 64> encode = makeEncodeTable();
    for (std::size_t i = 0; i < encode.size(); ++i) {
        table[static_cast<unsigned char>(encode[i])] = static_cast<std::uint32_t>(i);
    }
    table[static_cast<unsigned char>('=')] = base64Padding;
    // White space of the C locale; it reports none among bytes 128 to 255.
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        table[static_cast<unsigned char>(c)] = base64Space;
    }
    return table;
}

} // namespace

constinit const std::array<char, 64> base64EncodeTable = makeEncodeTable();
constinit const std::array<std::uint32_t, 256> base64DecodeTable = makeDecodeTable();

} // namespace Detail

std::string base64Encode(std::span<const std::byte> bytes) {
    const auto& alphabet = Detail::base64EncodeTable;
    const std::size_t n = bytes.size();
    std::string text;
    text.reserve(4 * ((n + 2) / 3));
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const auto b0 = std::to_integer<unsigned>(bytes[i]);
        const auto b1 = std::to_integer<unsigned>(bytes[i + 1]);
        const auto b2 = std::to_integer<unsigned>(bytes[i + 2]);
        text.push_back(alphabet[b0 >> 2]);
        text.push_back(alphabet[((b0 & 3U) << 4) | (b1 >> 4)]);
        text.push_back(alphabet[((b1 & 15U) << 2) | (b2 >> 6)]);
        text.push_back(alphabet[b2 & 63U]);
    }
    if (n - i == 1) {
        const auto b0 = std::to_integer<unsigned>(bytes[i]);
        text.push_back(alphabet[b0 >> 2]);
        text.push_back(alphabet[(b0 & 3U) << 4]);
        text.append("==");
    } else if (n - i == 2) {
        const auto b0 = std::to_integer<unsigned>(bytes[i]);
        const auto b1 = std::to_integer<unsigned>(bytes[i + 1]);
        text.push_back(alphabet[b0 >> 2]);
        text.push_back(alphabet[((b0 & 3U) << 4) | (b1 >> 4)]);
        text.push_back(alphabet[(b1 & 15U) << 2]);
        text.push_back('=');
    }
    return text;
}

namespace {

// Four tables, one for each place of a group, that give a character's six
// bits already moved to their place in the group's 24 bits, and kNotAlphabet
// for any character outside the alphabet (white space and "=" included), so
// that a group of four alphabet characters decodes with four look-ups and
// one test.
constexpr std::uint32_t kNotAlphabet = std::uint32_t{1} << 24;

using PlaceTable = std::array<std::uint32_t, 256>;

constexpr std::array<PlaceTable, 4> makePlaceTables() {
    std::array<PlaceTable, 4> tables{};
    for (std::size_t place = 0; place < 4; ++place) {
        for (std::size_t c = 0; c < 256; ++c) {
            const std::uint32_t entry = Detail::base64DecodeTable[c];
            tables[place][c] = entry > 63 ? kNotAlphabet : entry << (6 * (3 - place));
        }
    }
    return tables;
}

constinit const std::array<PlaceTable, 4> placeTables = makePlaceTables();

} // namespace

bool base64Decode(std::string_view text, std::vector<std::byte>& bytes) {
    using Detail::base64DecodeTable;
    using Detail::base64Padding;
    using Detail::base64Space;
    // Every group of four characters gives at most three bytes, so the bytes
    // fit in this size, which is cut down to what was decoded at the end.
    bytes.clear();
    bytes.resize(3 * (text.size() / 4));
    std::byte* const out = bytes.data();
    std::size_t written = 0;
    const auto* const in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t position = 0;

    // The next significant (non-white) character's table entry, or nothing at the end.
    auto next = [&](std::uint32_t& entry) {
        while (position < size) {
            entry = base64DecodeTable[in[position++]];
            if (entry != base64Space) {
                return true;
            }
        }
        return false;
    };
    const auto finish = [&](bool ok) {
        bytes.resize(written);
        return ok;
    };

    for (;;) {
        // Groups of four alphabet characters in a row.
        const auto& [first, second, third, fourth] = placeTables;
        for (; position + 4 <= size; position += 4) {
            const std::uint32_t group =
                first[in[position]] | second[in[position + 1]] | third[in[position + 2]] | fourth[in[position + 3]];
            if ((group & kNotAlphabet) != 0) {
                break;
            }
            out[written] = static_cast<std::byte>(group >> 16);
            out[written + 1] = static_cast<std::byte>((group >> 8) & 0xFF);
            out[written + 2] = static_cast<std::byte>(group & 0xFF);
            written += 3;
        }
        // One group read character by character: white space, padding, or
        // a text that does not decode.
        std::uint32_t a = 0;
        if (!next(a)) {
            return finish(true);
        }
        std::uint32_t b = 0;
        std::uint32_t c = 0;
        std::uint32_t d = 0;
        if (!next(b) || !next(c) || !next(d)) {
            return finish(false);
        }
        if (a > 63 || b > 63) {
            return finish(false);
        }
        if ((c > 63 && c != base64Padding) || (d > 63 && d != base64Padding)) {
            return finish(false);
        }
        if (c == base64Padding && d != base64Padding) {
            return finish(false);
        }
        if (d == base64Padding) {
            std::uint32_t after = 0;
            if (next(after)) {
                return finish(false);
            }
        }
        out[written++] = static_cast<std::byte>(((a << 2) | (b >> 4)) & 0xFF);
        if (c != base64Padding) {
            out[written++] = static_cast<std::byte>((((b & 15U) << 4) | (c >> 2)) & 0xFF);
        }
        if (d != base64Padding) {
            out[written++] = static_cast<std::byte>((((c & 3U) << 6) | d) & 0xFF);
        }
    }
}

} // namespace TarvoCore::Foundation::Codec
