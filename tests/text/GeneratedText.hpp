// Large texts the text tests make as they run: words of 2 to 7 letters
// separated by spaces, with a line feed after one word in 40 on average.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace TarvoTest {

[[nodiscard]] inline std::string generatedWords(std::size_t bytes, unsigned seed = 31) {
    static char const* const words[] = {"design", "layer", "outline", "glyph", "text", "wraps", "at", "the",
                                        "width", "of", "its", "box", "quick", "brown", "fox", "jumps"};
    std::mt19937 rng(seed);
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += words[rng() % std::size(words)];
        text += rng() % 40 == 0 ? '\n' : ' ';
    }
    return text;
}

} // namespace TarvoTest
