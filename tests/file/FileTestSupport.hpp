#pragma once
// Helpers shared by the tests of the document file: saving to text and
// loading from text, capturing the error log, and checking saved text
// against the schema.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/SerialiserState.hpp"
#include "TarvoCore/file/UnserialiserState.hpp"
#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <libxml/xmlschemas.h>

#include <cstddef>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "TestPaths.hpp"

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

namespace Tarvo = TarvoCore::Action::File::Tarvo;

// The text of one element as the writer puts it into a file (no
// indentation; the xsi prefix is declared by the root the element would
// belong to, so it is shown as written).
inline std::string dump(const Tarvo::XMLElementNodePtr& element) {
    if (!element) {
        return "(none)";
    }
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, element->doc, element.get(), 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// An element given as text, parsed inside a root that declares the xsi
// prefix; the tree lives as long as the returned value.
class ParsedElement {
public:
    explicit ParsedElement(std::string_view text) {
        const std::string document = "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
                                     std::string(text) + "</r>";
        tree_.reset(xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "utf-8", 0));
    }
    [[nodiscard]] const xmlNode* element() const {
        const xmlNode* root = tree_ ? xmlDocGetRootElement(tree_.get()) : nullptr;
        for (const xmlNode* child = root != nullptr ? root->children : nullptr; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                return child;
            }
        }
        return nullptr;
    }

private:
    Tarvo::XMLDocumentNodePtr tree_;
};

// Reads a value of T from element text with the given options.
template <typename T>
T readAs(std::string_view text, T value = T{}, const Data::UnserialiserOptions& options = {}) {
    ParsedElement parsed(text);
    Tarvo::UnserialiserState state(options);
    state.load(parsed.element(), value);
    return value;
}

// Writes a value as an element with the given options.
template <typename T>
std::string writeAs(const T& value, std::string_view name, const Data::SerialiserOptions& options = {}) {
    Tarvo::SerialiserState state(options);
    Tarvo::XMLElementNodePtr root = state.makeRoot();
    Tarvo::XMLElementNodePtr element = state.save(value, name);
    return dump(element);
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

// The problems the schema of the resources folder finds in a saved text;
// empty when the text is valid.
inline std::string schemaErrors(const std::string& text) {
    const std::string path = std::string(TARVO_SOURCE_DIR) + "/resources/schema/tarvo.xsd";
    xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(path.c_str());
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (schema == nullptr) {
        return "schema did not parse";
    }
    std::string errors;
    xmlSchemaValidCtxt* context = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(
        context,
        [](void* out, xmlError* error) { *static_cast<std::string*>(out) += error->message; },
        &errors);
    xmlDoc* tree = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", 0);
    const int status = tree != nullptr ? xmlSchemaValidateDoc(context, tree) : -1;
    xmlFreeDoc(tree);
    xmlSchemaFreeValidCtxt(context);
    xmlSchemaFree(schema);
    return status == 0 ? std::string() : (errors.empty() ? std::string("invalid") : errors);
}

} // namespace TarvoTest::File
