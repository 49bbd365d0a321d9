#pragma once
// Helpers shared by the tests of the document file: saving to text and
// loading from text, and capturing the error log.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <cstddef>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoTest::File {

namespace Data = TarvoCore::Data;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;

inline std::string saveText(const Data::Document& document, const Data::SerialiserOptions& options = {}) {
    const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(document), options);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline std::string saveText(const Data::Snippet& snippet, const Data::SerialiserOptions& options = {}) {
    const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(snippet), options);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline Unserialiser::Result loadText(std::string_view text, const Data::UnserialiserOptions& options = {}) {
    return Unserialiser::Load(std::as_bytes(std::span(text.data(), text.size())), options);
}

// The body of a document element between the root's start and end tags
// written by the default options, for comparing exact text.
inline std::string wrap(std::string_view body) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<tarvo xmlns=\"https://dravik.com/tarvo\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:schemaLocation=\"https://dravik.com/tarvo/schema/tarvo.xsd\">") +
           std::string(body) + "</tarvo>\n";
}

// Collects what is written to the error log while it lives.
class ErrorLogCapture {
public:
    ErrorLogCapture() { TarvoCore::Foundation::Debug::Error.redirect(&stream_).wait(); }
    ~ErrorLogCapture() { TarvoCore::Foundation::Debug::Error.redirect(nullptr).wait(); }
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

    [[nodiscard]] std::string text() {
        TarvoCore::Foundation::Debug::Error.barrier().wait();
        return stream_.str();
    }

private:
    std::ostringstream stream_;
};

// Occurrences of a text in another.
inline std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace TarvoTest::File
