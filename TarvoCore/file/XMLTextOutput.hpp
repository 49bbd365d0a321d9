#pragma once
// The text of an XML document written straight into a stream buffer, in the
// layout libxml2's saving gives a tree of the same elements (so files are
// byte for byte what the tree writer wrote): the declaration and a line
// break, empty elements as "<a/>", attributes in the order given, text
// escaping "<", ">", "&" and carriage returns, attribute values escaping
// those, quotes, tabs and line feeds, CDATA split where the text holds "]]>",
// and a line break after the root. Indented, every element that holds
// elements puts each on a line of its own, two spaces a level (at most 60),
// while elements holding text stay on one line. Included only by the sources
// of the file unit.
//
//   XMLTextOutput out(streambuf, indent);
//   out.declaration("1.0", "utf-8");
//   out.open("tarvo"); out.declareNamespace("", uri); out.attribute("xsi:schemaLocation", location);
//   ... the writers' elements ...
//   out.close(); out.finish();                       // the last line break, then everything to the stream
//
// Bytes are gathered in a 64 KiB buffer and handed on when it fills, so a
// save allocates nothing per element.
//
// Failure contract: when the stream buffer refuses bytes (takes fewer, or
// throws) the output throws XMLTextOutputFailure with the reason (the
// system's text for errno, the stream's own message, or "The output took
// only part of what was written."), and every later call throws it again.
// Nothing else is thrown but std::bad_alloc.

#include "TarvoCore/file/ElementSink.hpp"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Action::File::Tarvo {

namespace Detail {
// Why a write failed: the system's text for errno when it is set, else the
// message, else "The output took only part of what was written.".
[[nodiscard]] std::string writeFailureReason(const char* message);
} // namespace Detail

class XMLTextOutputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XMLTextOutput final : public ElementSink {
public:
    XMLTextOutput(std::streambuf& target, bool indent);

    // `<?xml version="V" encoding="E"?>` and a line break.
    void declaration(std::string_view version, std::string_view encoding);
    // On the element just opened: xmlns (an empty prefix) or xmlns:prefix.
    void declareNamespace(std::string_view prefix, std::string_view uri);
    // On the element just opened: any attribute, by its written name.
    void attribute(std::string_view qualifiedName, std::string_view value);

    void open(std::string_view name) override;
    void id(std::string_view value) override;
    void type(std::string_view value) override;
    void text(std::string_view characters) override;
    void cdata(std::string_view characters) override;
    void close() override;

    // The line break after the root, then all bytes to the stream buffer.
    void finish();

    // The reason of the first refused write, empty while none was.
    [[nodiscard]] const std::string& failure() const noexcept { return failure_; }

private:
    struct Open {
        std::size_t nameBegin = 0;
        std::size_t nameLength = 0;
        bool startPending = true;
        bool hasChildren = false;
        bool indented = false;
    };

    void put(char c) {
        if (used_ == kBufferSize) {
            flush();
        }
        buffer_[used_++] = c;
    }
    void put(std::string_view text);
    void putEscaped(std::string_view text, bool inAttribute);
    void putIndent(std::size_t level);
    // Ends a pending start tag of the innermost element.
    void endStartTag();
    void flush();
    void fail(const char* message);

    static constexpr std::size_t kBufferSize = 64 * 1024;

    std::streambuf& target_;
    bool indent_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::vector<Open> open_{};
    std::string names_{};
    std::string failure_{};
};

} // namespace TarvoCore::Action::File::Tarvo
