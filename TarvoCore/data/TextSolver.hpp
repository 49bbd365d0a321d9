#pragma once
// The text solver: fills constant references, a constant's name in braces,
// into the texts of a document, plain UTF-8 or RTF.
//
//   Action::TextSolver solver;
//   solver.setConstants(document.constantList);        // city = "Oslo"
//   solver(Data::CDATA("{city} time"), Enum::MediaType::UTF8);     // "Oslo time"
//   solver(Data::CDATA("\\{city\\}"), Enum::MediaType::RTF);       // braces escaped in RTF
//   auto ok = solver.validate(Data::CDATA("{town}"), Enum::MediaType::UTF8);
//   // !ok: "Reference to an unknown constant name \"town\""
//
// A reference is an opening brace ("\{" in RTF), a name, and the first
// closing brace after it ("\}" in RTF); the name may hold at most one line
// break character (line feed or carriage return). A known name (ignoring
// case) is replaced by its constant's text: a string as it is, a number in
// its shortest form (1e+21, negative zero as 0), a flag as true or false, a
// vector as "x, y, z"; colour constants are not entered. In RTF the
// replacement is escaped: backslash and braces get a backslash, tab and line
// feed become \tab and \line, every other non-ASCII character a Unicode
// escape ({\uc0\u233 }); invalid UTF-8 (stray or cut-short sequences,
// overlong forms, surrogates, code points above U+10FFFF, bytes F8 to FF)
// becomes U+FFFD. Unknown references stay as written.
//
// Scanning is linear in the text's length and uses no recursion, so texts of
// any length are safe.
//
// Failure contract: solving never fails; an unsupported media type gives the
// stored result for that text (empty when never solved). validate reports the
// first unknown reference or the unsupported media type. The reference
// returned by operator() stays valid until the next setConstants or
// clearCache. One thread at a time.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoCore::Action {

// A document's constant list, as every solver takes it.
using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;

class TextSolver {
public:
    class Impl;

    // Empty tables.
    TextSolver();
    ~TextSolver();

    // A moved-from solver is valid and behaves like a new one.
    TextSolver(TextSolver&& other) noexcept;
    TextSolver& operator=(TextSolver&& other) noexcept;
    TextSolver(const TextSolver&) = delete;
    TextSolver& operator=(const TextSolver&) = delete;

    // Replaces the text table with the texts of the list's constants and
    // empties the results.
    void setConstants(const ConstantList& constants);

    // The text with its known references replaced (see above).
    [[nodiscard]] const std::string& operator()(const Data::CDATA& text, Enum::MediaType mediaType);

    // The given text when every reference is known, else the message
    // "Reference to an unknown constant name \"<name>\"" (a name of word
    // characters only), "Constant name contains bad characters or style
    // data: '<display form>'" (any other name) or "Unsupported media type:
    // <MIME name>".
    [[nodiscard]] std::expected<std::reference_wrapper<const Data::CDATA>, std::string>
    validate(const Data::CDATA& text, Enum::MediaType mediaType) const;

    // Empties the results.
    void clearCache() noexcept;

    // A new solver with copies of the text table and of the results.
    [[nodiscard]] TextSolver copy() const;

private:
    [[nodiscard]] Impl& impl();
    std::unique_ptr<Impl> impl_;
};

namespace Detail {

// One reference found in a text: the whole match [begin, end) and the name
// [nameBegin, nameEnd), offsets into the text.
struct TextReference {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t nameBegin = 0;
    std::size_t nameEnd = 0;
};

// Finds the references of a text one after the other, left to right, each
// starting after the previous one ended. Plain text: "{" name "}"; RTF:
// "\{" name "\}". The closing token is the first one after the opening; a
// name holding two or more line break characters (line feed, carriage
// return) makes no reference at that opening, and the search goes on at the
// next character. Linear in the text's length over the whole walk.
class TextReferenceScanner {
public:
    // Nothing is found for media types other than RTF and UTF8.
    TextReferenceScanner(std::string_view text, Enum::MediaType mediaType) noexcept;

    // The next reference, or nothing when there is none.
    [[nodiscard]] std::optional<TextReference> next() noexcept;

private:
    std::string_view text_;
    std::string_view open_;
    std::string_view close_;
    std::size_t position_ = 0;
    // The next closing token at or after the content start of the last
    // opening looked at, and the first two line breaks at or after it.
    std::size_t closeAt_ = std::string_view::npos;
    bool closeKnown_ = false;
    std::size_t breaks_[2] = {std::string_view::npos, std::string_view::npos};
    bool breaksKnown_ = false;
};

// Appends "{\uc0\u" + the code unit as a signed 16-bit decimal + " }".
void appendUnicodeEscape(std::string& text, std::uint16_t codeUnit);

// Appends the UTF-8 text escaped for RTF (see the top of this file).
void appendRTFEscaped(std::string& out, std::string_view text);

// The display form of a name in messages: its leading run of word characters
// (ASCII letters, digits, underscore), U+FFFD, and its trailing run of word
// characters when that is not the leading run; a name holding two or more
// line break characters is given unchanged.
[[nodiscard]] std::string displayName(std::string_view name);

// The text of a constant, or nothing for a colour constant.
[[nodiscard]] std::optional<std::string> constantText(const Data::ConstantVariant& constant);

} // namespace Detail

} // namespace TarvoCore::Action
