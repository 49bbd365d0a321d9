#pragma once
// The folded form of constant names, in which every part of the system
// compares and collects them, and the scans that find constant names in
// equation texts and in texts with names between braces.
//
//   Action::ConstantNames::folded("Layer_2.X");        // "layer_2.x"
//   Action::ConstantNames::folded("\xC3\x89t\xC3\xA9"); // unchanged: only A to Z fold
//
//   Action::ConstantNames::forEachEquationName("2*'w' + h.x", [](std::size_t at, std::size_t length) {
//       // called once, for "h.x" at 8
//   });
//   Action::ConstantNames::forEachBracedName("{a{b}", [](std::size_t at, std::size_t length) {
//       // called for "a{b" at 1, then "b" at 3
//   });
//
// Folding lower-cases the 26 ASCII capitals through a fixed table and keeps
// every other byte, whatever the process locale: the result has exactly as
// many bytes as the name, and non-ASCII letters keep their case.
//
// The equation scan reads the text one token at a time: a single quote skips
// to just after the next one (or to the end); an ASCII digit starts a number
// (digits, then "." and digits, then an exponent letter with an optional sign
// only when a digit follows it; otherwise the number ends before the letter);
// an ASCII letter or "_" starts a name that runs over letters, digits and "_"
// and over a "." directly followed by one of them; every other byte is
// skipped. Functions and built-in constants count as names; "a.b" is one name.
//
// The brace scan: every "{" starts a candidate running to the next "}" after
// it (raw bytes, maybe empty); the next "{" is looked for just after the
// current one; a "{" without a later "}" ends the scan.
//
// Failure contract: folding fails only by allocation; the scans never fail
// and call back with positions inside the text.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace TarvoCore::Action::ConstantNames {

namespace Detail {

[[nodiscard]] constexpr std::array<char, 256> makeFoldTable() noexcept {
    std::array<char, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto byte = static_cast<unsigned char>(i);
        table[i] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    return table;
}

inline constexpr std::array<char, 256> kFoldTable = makeFoldTable();

[[nodiscard]] constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool isLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] constexpr bool continuesName(char c) noexcept { return isLetter(c) || isDigit(c) || c == '_'; }

} // namespace Detail

// The byte with A to Z lowered.
[[nodiscard]] constexpr char foldedByte(char c) noexcept {
    return Detail::kFoldTable[static_cast<unsigned char>(c)];
}

// The folded name: A to Z become a to z, every other byte stays.
[[nodiscard]] std::string folded(std::string_view name);

// Calls f(position, length) for every name of the equation text, in order.
template <typename F>
constexpr void forEachEquationName(std::string_view text, F&& f) {
    using Detail::continuesName;
    using Detail::isDigit;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else if (isDigit(c)) {
            while (i < n && isDigit(text[i])) {
                ++i;
            }
            if (i < n && text[i] == '.') {
                ++i;
                while (i < n && isDigit(text[i])) {
                    ++i;
                }
            }
            if (i < n && (text[i] == 'e' || text[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (text[j] == '+' || text[j] == '-')) {
                    ++j;
                }
                if (j < n && isDigit(text[j])) {
                    while (j < n && isDigit(text[j])) {
                        ++j;
                    }
                    i = j;
                }
            }
        } else if (Detail::isLetter(c) || c == '_') {
            const std::size_t start = i;
            ++i;
            while (i < n) {
                if (continuesName(text[i])) {
                    ++i;
                } else if (text[i] == '.' && i + 1 < n && continuesName(text[i + 1])) {
                    i += 2;
                } else {
                    break;
                }
            }
            f(start, i - start);
        } else {
            ++i;
        }
    }
}

// Calls f(position, length) for the raw bytes between every "{" and the
// next "}" after it, in order.
template <typename F>
constexpr void forEachBracedName(std::string_view text, F&& f) {
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            return;
        }
        f(open + 1, close - open - 1);
    }
}

} // namespace TarvoCore::Action::ConstantNames
