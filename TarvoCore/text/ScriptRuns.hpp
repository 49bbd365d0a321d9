// The script of every character of a paragraph, with the characters that
// belong to no script resolved from their neighbours.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   std::vector<Text::CharacterScript> scripts = Text::resolveScripts(paragraph);
//   // scripts[i].resolved: the script the character is shaped with
//
// Scripts are HarfBuzz script tags (ISO 15924, "Latn" as 'Latn'). Common and
// inherited characters (spaces, digits, punctuation, combining marks) and
// characters of unknown script take the script of the character before them,
// the characters before the first real script take that script, and a
// closing bracket takes the script of its opening bracket (brackets nested
// up to 64 deep are paired). A paragraph without any real script stays
// common throughout. Time is linear in the text.
//
// Failure contract: never throws (memory exhaustion aside); unpaired
// surrogates count as characters of unknown script.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Text {

struct CharacterScript {
    std::uint32_t resolved = 0;   // the script after resolution
    bool real = false;            // the character's own script is neither common, inherited nor unknown
    bool mark = false;            // a combining mark (general category M)

    [[nodiscard]] friend bool operator==(CharacterScript, CharacterScript) noexcept = default;
};

// One entry per UTF-16 unit; both units of a surrogate pair get the same.
[[nodiscard]] std::vector<CharacterScript> resolveScripts(std::u16string_view paragraph);

} // namespace TarvoCore::Foundation::Text
