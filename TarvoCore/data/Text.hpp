#pragma once
// The text and byte types of the document model that carry a meaning of
// their own. Plain texts are std::string (UTF-8).
//
//   Data::Name ref{"Accent"};      // names a constant; solvers compare it ignoring case
//   Data::CDATA text{"{\\rtf1}"};  // a payload written in a CDATA section
//   Data::Buffer bytes;            // encoded image bytes, written in Base64
//
// Name and CDATA are std::string with a type of their own, so overloads and
// variants can tell them from plain texts.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoCore::Data {

struct Name : std::string {
    using std::string::string;
    Name() noexcept = default;
    explicit Name(std::string text) noexcept : std::string(std::move(text)) {}
    explicit Name(std::string_view text) : std::string(text) {}
};

struct CDATA : std::string {
    using std::string::string;
    CDATA() noexcept = default;
    explicit CDATA(std::string text) noexcept : std::string(std::move(text)) {}
    explicit CDATA(std::string_view text) : std::string(text) {}
};

using Buffer = std::vector<std::byte>;

} // namespace TarvoCore::Data
