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

bool base64Decode(std::string_view text, std::vector<std::byte>& bytes) {
    using Detail::base64DecodeTable;
    using Detail::base64Padding;
    using Detail::base64Space;
    bytes.clear();
    bytes.reserve(3 * (text.size() / 4));

    std::size_t position = 0;
    // The next significant (non-white) character's table entry, or nothing at the end.
    auto next = [&](std::uint32_t& entry) {
        while (position < text.size()) {
            entry = base64DecodeTable[static_cast<unsigned char>(text[position++])];
            if (entry != base64Space) {
                return true;
            }
        }
        return false;
    };

    std::uint32_t a = 0;
    while (next(a)) {
        std::uint32_t b = 0;
        std::uint32_t c = 0;
        std::uint32_t d = 0;
        if (!next(b) || !next(c) || !next(d)) {
            return false;
        }
        if (a > 63 || b > 63) {
            return false;
        }
        if ((c > 63 && c != base64Padding) || (d > 63 && d != base64Padding)) {
            return false;
        }
        if (c == base64Padding && d != base64Padding) {
            return false;
        }
        if (d == base64Padding) {
            std::uint32_t after = 0;
            if (next(after)) {
                return false;
            }
        }
        bytes.push_back(static_cast<std::byte>(((a << 2) | (b >> 4)) & 0xFF));
        if (c != base64Padding) {
            bytes.push_back(static_cast<std::byte>((((b & 15U) << 4) | (c >> 2)) & 0xFF));
        }
        if (d != base64Padding) {
            bytes.push_back(static_cast<std::byte>((((c & 3U) << 6) | d) & 0xFF));
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::Codec
