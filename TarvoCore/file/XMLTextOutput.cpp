/*
 * Writes XML as a stream of calls, keeping only a stack of open elements and a fixed buffer. A
 * start tag stays unfinished after open so that attributes can follow; the first child, text or
 * CDATA ends it, and close turns a still pending one into "/>". Indentation is decided per
 * element: children inherit it, and character data switches it off for the rest of that element.
 * All bytes pass through put into the buffer, and flush alone touches the stream buffer and turns
 * its refusals into exceptions.
 */
#include "TarvoCore/file/XMLTextOutput.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace TarvoCore::Action::File::Tarvo {

namespace {
// libxml2 indents two spaces a level, and no deeper than 30 levels.
constexpr std::size_t kIndentStep = 2;
constexpr std::size_t kDeepestIndent = 30;
} // namespace

XMLTextOutput::XMLTextOutput(std::streambuf& target, bool indent)
    : target_(target), indent_(indent), buffer_(std::make_unique<char[]>(kBufferSize)) {}

// Copies in pieces, flushing only when more bytes meet a full buffer. With 65530 bytes used, a 10
// byte text fills the last 6, flushes, then stores the other 4.
void XMLTextOutput::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == kBufferSize) {
            flush();
        }
        const std::size_t count = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, text.data(), count);
        used_ += count;
        text.remove_prefix(count);
    }
}

// Bytes from run up to at are plain and not yet written, so they go out in one piece. For "a<b"
// that gives "a", then "&lt;", then "b" from the last put.
void XMLTextOutput::putEscaped(std::string_view text, bool inAttribute) {
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const char* replacement = nullptr;
        switch (c) {
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '&':
            replacement = "&amp;";
            break;
        // Escaped in text too, because an XML parser turns a literal carriage return into a line
        // feed.
        case '\r':
            replacement = "&#13;";
            break;
        case '"':
            replacement = inAttribute ? "&quot;" : nullptr;
            break;
        // A parser normalises literal line feeds and tabs in attribute values to spaces; in text
        // they survive as they are.
        case '\n':
            replacement = inAttribute ? "&#10;" : nullptr;
            break;
        case '\t':
            replacement = inAttribute ? "&#9;" : nullptr;
            break;
        default:
            break;
        }
        if (replacement != nullptr) {
            put(text.substr(run, at - run));
            put(std::string_view(replacement));
            run = at + 1;
        }
    }
    put(text.substr(run));
}

void XMLTextOutput::putIndent(std::size_t level) {
    static constexpr std::string_view spaces = "                                                            ";
    static_assert(spaces.size() == kIndentStep * kDeepestIndent);
    put(spaces.substr(0, kIndentStep * std::min(level, kDeepestIndent)));
}

void XMLTextOutput::declaration(std::string_view version, std::string_view encoding) {
    put("<?xml version=\"");
    put(version);
    put("\" encoding=\"");
    put(encoding);
    put("\"?>\n");
}

void XMLTextOutput::declareNamespace(std::string_view prefix, std::string_view uri) {
    put(prefix.empty() ? std::string_view(" xmlns") : std::string_view(" xmlns:"));
    put(prefix);
    put("=\"");
    putEscaped(uri, true);
    put('"');
}

// Writes straight into the pending start tag without checking, so it must come before the
// element's first content. The name goes out unescaped.
void XMLTextOutput::attribute(std::string_view qualifiedName, std::string_view value) {
    put(' ');
    put(qualifiedName);
    put("=\"");
    putEscaped(value, true);
    put('"');
}

// Needs an open element, as back() on an empty stack is undefined; text and cdata check this
// before calling.
void XMLTextOutput::endStartTag() {
    Open& top = open_.back();
    if (top.startPending) {
        put('>');
        top.startPending = false;
    }
}

void XMLTextOutput::open(std::string_view name) {
    bool indented = indent_;
    if (!open_.empty()) {
        Open& parent = open_.back();
        endStartTag();
        if (!parent.hasChildren) {
            parent.hasChildren = true;
            if (parent.indented) {
                put('\n');
            }
        }
        // Copied to a local because push_back below may move the stack and leave parent dangling.
        indented = parent.indented;
        if (indented) {
            // The new element is not pushed yet, so the stack size is its depth: a child of the
            // root gets two spaces.
            putIndent(open_.size());
        }
    }
    put('<');
    put(name);
    // The name is kept as an offset into names_, which stays valid when that string grows.
    open_.push_back(Open{names_.size(), name.size(), true, false, indented});
    names_.append(name);
}

void XMLTextOutput::id(std::string_view value) { attribute("id", value); }

void XMLTextOutput::type(std::string_view value) { attribute("xsi:type", value); }

void XMLTextOutput::text(std::string_view characters) {
    // Empty text leaves the start tag pending, so an element given nothing else still closes as
    // "<a/>".
    if (characters.empty() || open_.empty()) {
        return;
    }
    endStartTag();
    Open& top = open_.back();
    top.hasChildren = true;
    // Whitespace added from here on would become part of the content, so later children and the
    // end tag stay on this line.
    top.indented = false;
    putEscaped(characters, false);
}

void XMLTextOutput::cdata(std::string_view characters) {
    if (open_.empty()) {
        return;
    }
    endStartTag();
    Open& top = open_.back();
    top.hasChildren = true;
    top.indented = false;
    // Unlike empty text, an empty section is written and keeps the element from closing as "/>".
    if (characters.empty()) {
        put("<![CDATA[]]>");
        return;
    }
    // As libxml2 splits a section: each "]]>" ends one after its "]]".
    std::size_t start = 0;
    for (std::size_t end = 0; end + 2 < characters.size(); ++end) {
        if (characters[end] == ']' && characters[end + 1] == ']' && characters[end + 2] == '>') {
            // Moves past "]]" so that ">" starts the next section: "a]]>b" becomes
            // "<![CDATA[a]]]]><![CDATA[>b]]>".
            end += 2;
            put("<![CDATA[");
            put(characters.substr(start, end - start));
            put("]]>");
            start = end;
        }
    }
    if (start != characters.size()) {
        put("<![CDATA[");
        put(characters.substr(start));
        put("]]>");
    }
}

void XMLTextOutput::close() {
    if (open_.empty()) {
        return;
    }
    // A copy, since pop_back destroys the entry; the stack size afterwards is the depth of the
    // closing element.
    const Open top = open_.back();
    open_.pop_back();
    if (top.startPending) {
        put("/>");
    } else {
        if (top.hasChildren && top.indented) {
            putIndent(open_.size());
        }
        put("</");
        put(std::string_view(names_).substr(top.nameBegin, top.nameLength));
        put('>');
    }
    // Names nest like the elements, so cutting at this one's start removes exactly the last name.
    names_.resize(top.nameBegin);
    // The break after an element belongs to its parent's layout; the root has no parent and gets
    // its break from finish.
    if (!open_.empty() && open_.back().indented) {
        put('\n');
    }
}

void XMLTextOutput::finish() {
    put('\n');
    flush();
}

namespace Detail {
std::string writeFailureReason(const char* message) {
    // Read before anything else here can change errno.
    const int error = errno;
    if (error != 0) {
        return std::strerror(error);
    }
    return message != nullptr ? std::string(message) : std::string("The output took only part of what was written.");
}
} // namespace Detail

// Only records the reason; the caller throws. A stored reason makes each later flush throw before
// it touches the stream.
void XMLTextOutput::fail(const char* message) { failure_ = Detail::writeFailureReason(message); }

void XMLTextOutput::flush() {
    if (!failure_.empty()) {
        throw XMLTextOutputFailure(failure_);
    }
    if (used_ == 0) {
        return;
    }
    std::streamsize written = 0;
    try {
        // Cleared so that an errno left by earlier, unrelated work is not reported as the reason.
        errno = 0;
        written = target_.sputn(buffer_.get(), static_cast<std::streamsize>(used_));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& caught) {
        fail(caught.what());
        throw XMLTextOutputFailure(failure_);
    } catch (...) {
        fail(nullptr);
        throw XMLTextOutputFailure(failure_);
    }
    // A short count is a failure too: the rest is not retried, and used_ keeps its value.
    if (written != static_cast<std::streamsize>(used_)) {
        fail(nullptr);
        throw XMLTextOutputFailure(failure_);
    }
    used_ = 0;
}

} // namespace TarvoCore::Action::File::Tarvo
