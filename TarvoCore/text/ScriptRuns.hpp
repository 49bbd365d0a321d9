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

#include <cstddef>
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

// The same resolution one character after the other, in constant memory: a
// paragraph of any length is read once, ahead of where it is asked. The
// paragraph must outlive the resolver.
class ScriptResolver {
public:
    explicit ScriptResolver(std::u16string_view paragraph = {});

    // What resolveScripts gives for the unit at `index`. Indices are asked in
    // increasing order (the same one may be asked again); an earlier one
    // reads the paragraph again from its start.
    [[nodiscard]] CharacterScript at(std::size_t index);

private:
    struct OpenBracket {
        char32_t closing = 0;
        std::uint32_t script = 0;
    };
    void reset();
    void step();

    std::u16string_view text_;
    std::uint32_t first_ = 0;   // the first real script, or common
    std::uint32_t current_ = 0;
    OpenBracket brackets_[64];
    std::size_t depth_ = 0;
    std::size_t next_ = 0;      // where the next character starts
    std::size_t lastStart_ = 0; // the character last resolved: [lastStart_, next_)
    CharacterScript last_{};
};

} // namespace TarvoCore::Foundation::Text
