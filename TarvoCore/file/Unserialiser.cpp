#include "TarvoCore/file/Unserialiser.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/ElementName.hpp"
#include "TarvoCore/file/ElementTree.hpp"
#include "TarvoCore/file/KnownElementNames.hpp"
#include "TarvoCore/file/PrologGuard.hpp"
#include "TarvoCore/file/UnserialiserState.hpp"
#include "TarvoCore/file/XMLErrorRouting.hpp"
#include "TarvoCore/file/XMLPointers.hpp"
#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Action::File::Tarvo::Unserialiser {

namespace Debug = TarvoCore::Foundation::Debug;
namespace Stream = TarvoCore::Foundation::Stream;
namespace Locator = TarvoCore::Foundation::Locator;

namespace {

constexpr const char* kCreateFunction =
    "XMLLoadContextPtr TarvoCore::Action::File::Tarvo::UnserialiserState::createLoadContext(std::streambuf &)";
constexpr const char* kDocumentFunction =
    "XMLDocumentNodePtr TarvoCore::Action::File::Tarvo::UnserialiserState::getDocumentNode(const XMLLoadContextPtr &)";
constexpr const char* kRootFunction =
    "bool TarvoCore::Action::File::Tarvo::UnserialiserState::load(const xmlNodePtr, TarvoDocumentVariant &)";
constexpr const char* kErrorFunction =
    "void TarvoCore::Action::File::Tarvo::ErrorCallback(void *, const char *, const xmlParserSeverities, const "
    "xmlTextReaderLocatorPtr)";

// Recover mode is left out on purpose: text that is not well formed fails
// the load instead of giving a partial document. No entity substitution, no
// DTD loading, no network.
constexpr int kParserOptions = XML_PARSE_COMPACT | XML_PARSE_HUGE | XML_PARSE_NONET;

// The stream is read in large blocks and handed to the parser in the small
// pieces the streaming reader of libxml2 uses, so that a text which is not
// well formed stops the parser where that reader stopped it (and the same
// messages are reported).
constexpr int kReadSize = 64 * 1024;
constexpr int kParseSize = 512;

struct LoadContext {
    std::streambuf* source = nullptr;
    std::uint64_t limit = 0;
    std::uint64_t total = 0;
    PrologGuard guard{};
    bool refused = false;
    bool tooLarge = false;
    std::string streamFailure{};
};

// A failure's own message for the caller; the log gets the whole record
// (time, level and function) with it.
[[nodiscard]] std::string errorText(const char* level, const char* function, std::string text) {
    Debug::Error(Debug::makeInformation(level, function), text);
    return text;
}

} // namespace

int LoadCallback(void* context, char* buffer, int length) {
    auto* load = static_cast<LoadContext*>(context);
    if (load == nullptr || buffer == nullptr) {
        return -1;
    }
    if (length < 1) {
        return 0;
    }
    if (load->refused || load->tooLarge || !load->streamFailure.empty()) {
        return -1;
    }
    std::streamsize count = 0;
    try {
        count = load->source->sgetn(buffer, length);
    } catch (const std::exception& caught) {
        load->streamFailure = caught.what();
        return -1;
    } catch (...) {
        load->streamFailure = "Failed to read the document stream.";
        return -1;
    }
    if (count < 0) {
        count = 0;
    }
    if (count < length) {
        std::memset(buffer + count, 0, static_cast<std::size_t>(length - count));
    }
    load->total += static_cast<std::uint64_t>(count);
    if (load->total > load->limit) {
        load->tooLarge = true;
        return -1;
    }
    load->guard.feed(buffer, static_cast<std::size_t>(count));
    if (load->guard.refused()) {
        load->refused = true;
        return -1;
    }
    return static_cast<int>(count);
}

int CloseCallback(void* context) {
    auto* load = static_cast<LoadContext*>(context);
    if (load == nullptr) {
        return -1;
    }
    try {
        return load->source->pubsync();
    } catch (...) {
        return -1;
    }
}

void ErrorCallback(void* /*argument*/, const char* message, xmlParserSeverities severity,
                   xmlTextReaderLocatorPtr /*locator*/) {
    try {
        std::string text = message != nullptr ? std::string(message) : std::string("Unknown error.\n");
        if (text.empty() || (text.back() != '\n' && text.back() != '\r')) {
            text += '\n';
        }
        const bool error = severity == XML_PARSER_SEVERITY_ERROR || severity == XML_PARSER_SEVERITY_VALIDITY_ERROR;
        Debug::Error(Debug::makeInformation(error ? Debug::Level::error : Debug::Level::warning, kErrorFunction),
                     text);
    } catch (...) {
    }
}

namespace {

// Builds the element tree from the parser's events. Elements whose names the
// format does not know are skipped with everything inside them (their text
// still joins the content around them); the root is always kept, so that a
// wrong root can be named.
class TreeBuilder {
public:
    TreeBuilder(ElementTree& tree, std::uint64_t maxDepth) noexcept : tree_(tree), maxDepth_(maxDepth) {}

    void attach(xmlParserCtxt* parser) noexcept { parser_ = parser; }

    [[nodiscard]] bool tooDeep() const noexcept { return tooDeep_; }
    [[nodiscard]] bool tooLarge() const noexcept { return tooLarge_; }
    [[nodiscard]] bool documentType() const noexcept { return documentType_; }
    [[nodiscard]] bool stopped() const noexcept { return tooDeep_ || tooLarge_ || documentType_ || failed_; }
    [[nodiscard]] bool failed() const noexcept { return failed_; }

    static void start(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                      int attributeCount, int, const xmlChar** attributes) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        if (self.stopped() || !self.checkDepth()) {
            return;
        }
        ++self.depth_;
        if (self.skipping_ > 0) {
            ++self.skipping_;
            return;
        }
        const std::uint16_t name = self.nameOf(localName);
        if (name == KnownElementNames::unknown && self.tree_.depth() > 0) {
            self.skipping_ = 1;
            return;
        }
        try {
            if (!self.tree_.open(name)) {
                self.stop(self.tooLarge_);
                return;
            }
            self.readAttributes(attributeCount, attributes);
        } catch (...) {
            self.stop(self.failed_);
        }
    }

    static void end(void* context, const xmlChar*, const xmlChar*, const xmlChar*) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        if (self.stopped()) {
            return;
        }
        --self.depth_;
        if (self.skipping_ > 0) {
            --self.skipping_;
            return;
        }
        self.tree_.close();
    }

    static void characters(void* context, const xmlChar* text, int length) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        if (self.stopped() || !self.checkDepth() || self.tree_.depth() == 0 || length <= 0) {
            return;
        }
        try {
            if (!self.tree_.text(std::string_view(reinterpret_cast<const char*>(text),
                                                  static_cast<std::size_t>(length)))) {
                self.stop(self.tooLarge_);
            }
        } catch (...) {
            self.stop(self.failed_);
        }
    }

    static void comment(void* context, const xmlChar*) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        if (!self.stopped()) {
            (void)self.checkDepth();
        }
    }

    static void instruction(void* context, const xmlChar*, const xmlChar*) noexcept { comment(context, nullptr); }

    // A document type declaration (the guard before the parser lets none
    // through; this is the second line of defence).
    static void subset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        self.stop(self.documentType_);
    }

private:
    // The node at the current depth must lie within the limit.
    [[nodiscard]] bool checkDepth() noexcept {
        if (depth_ > maxDepth_) {
            stop(tooDeep_);
            return false;
        }
        return true;
    }

    void stop(bool& reason) noexcept {
        reason = true;
        if (parser_ != nullptr) {
            xmlStopParser(parser_);
        }
    }

    // The parser hands every name out of its dictionary, so a name's
    // number is looked up once per distinct name.
    [[nodiscard]] std::uint16_t nameOf(const xmlChar* name) noexcept {
        const auto key = reinterpret_cast<std::uintptr_t>(name);
        std::size_t at = static_cast<std::size_t>((key >> 4) * 0x9E3779B97F4A7C15ULL >> 54) & (kCacheSize - 1);
        for (std::size_t probe = 0; probe < 8; ++probe, at = (at + 1) & (kCacheSize - 1)) {
            Cached& slot = cache_[at];
            if (slot.name == name) {
                return slot.number;
            }
            if (slot.name == nullptr) {
                slot.name = name;
                slot.number = KnownElementNames::find(reinterpret_cast<const char*>(name));
                return slot.number;
            }
        }
        return KnownElementNames::find(reinterpret_cast<const char*>(name));
    }

    // `id` without a namespace and `type` in the XML Schema instance
    // namespace; the first of each counts.
    void readAttributes(int count, const xmlChar** attributes) {
        bool haveID = false;
        bool haveType = false;
        for (int i = 0; i < count; ++i) {
            const xmlChar* const* attribute = attributes + 5 * i;
            const char* localName = reinterpret_cast<const char*>(attribute[0]);
            const char* nameSpace = reinterpret_cast<const char*>(attribute[2]);
            const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                         static_cast<std::size_t>(attribute[4] - attribute[3]));
            if (!haveID && nameSpace == nullptr && std::strcmp(localName, Common::AttributeName::Common::key) == 0) {
                haveID = true;
                tree_.setID(decoded(value));
            } else if (!haveType && nameSpace != nullptr &&
                       std::strcmp(localName, Common::AttributeName::XSI::type) == 0 &&
                       std::strcmp(nameSpace, Common::AttributeData::XSI::nameSpaceURI) == 0) {
                haveType = true;
                tree_.setType(decoded(value));
            }
        }
    }

    // Without entity substitution the parser hands an ampersand in an
    // attribute value on as "&#38;" (for the tree builder to read again);
    // nothing else in a value starts with one.
    [[nodiscard]] std::string_view decoded(std::string_view value) {
        if (value.find('&') == std::string_view::npos) {
            return value;
        }
        scratch_.clear();
        for (std::size_t at = 0; at < value.size();) {
            if (value.compare(at, 5, "&#38;") == 0) {
                scratch_ += '&';
                at += 5;
            } else {
                scratch_ += value[at++];
            }
        }
        return scratch_;
    }

    static constexpr std::size_t kCacheSize = 1024;
    struct Cached {
        const xmlChar* name = nullptr;
        std::uint16_t number = KnownElementNames::unknown;
    };

    ElementTree& tree_;
    std::uint64_t maxDepth_;
    xmlParserCtxt* parser_ = nullptr;
    std::uint64_t depth_ = 0;
    std::uint64_t skipping_ = 0;
    bool tooDeep_ = false;
    bool tooLarge_ = false;
    bool documentType_ = false;
    bool failed_ = false;
    std::string scratch_{};
    std::array<Cached, kCacheSize> cache_{};
};

// Parser and validator reports, through the reader's error handler.
void reportError(void* argument, xmlError* error) noexcept {
    if (error == nullptr) {
        return;
    }
    const bool validity = error->domain == XML_FROM_SCHEMASV || error->domain == XML_FROM_SCHEMASP ||
                          error->domain == XML_FROM_VALID;
    xmlParserSeverities severity = XML_PARSER_SEVERITY_ERROR;
    if (error->level == XML_ERR_WARNING) {
        severity = validity ? XML_PARSER_SEVERITY_VALIDITY_WARNING : XML_PARSER_SEVERITY_WARNING;
    } else if (validity) {
        severity = XML_PARSER_SEVERITY_VALIDITY_ERROR;
    }
    ErrorCallback(argument, error->message, severity, nullptr);
}

// The schema to validate against, or none (a warning is logged when it
// cannot be used).
struct Validation {
    XMLSchemaPtr schema{};
    XMLSchemaValidatorPtr validator{};
    xmlSchemaSAXPlugPtr plug = nullptr;

    Validation() = default;
    Validation(const Validation&) = delete;
    Validation& operator=(const Validation&) = delete;
    ~Validation() {
        if (plug != nullptr) {
            xmlSchemaSAXUnplug(plug);
        }
    }
};

void prepareValidation(const Locator::URI& schemaURI, void* state, Validation& validation, xmlSAXHandler*& sax,
                       void*& user) {
    const Locator::URI schema = schemaURI.hasScheme("bundle") ? Stream::ResolveBundleURI(schemaURI) : schemaURI;
    std::string location = schema.fileSystemPath();
    if (location.empty()) {
        location = schema.string();
    }
    if (!location.empty()) {
        if (xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(location.c_str())) {
            xmlSchemaSetParserStructuredErrors(parser, reportError, state);
            validation.schema.reset(xmlSchemaParse(parser));
            xmlSchemaFreeParserCtxt(parser);
        }
    }
    if (validation.schema) {
        validation.validator.reset(xmlSchemaNewValidCtxt(validation.schema.get()));
    }
    if (validation.validator) {
        xmlSchemaSetValidStructuredErrors(validation.validator.get(), reportError, state);
        validation.plug = xmlSchemaSAXPlug(validation.validator.get(), &sax, &user);
    }
    if (validation.plug == nullptr) {
        Debug::Error(Debug::makeInformation(Debug::Level::warning, kCreateFunction),
                     "xmlTextReaderSchemaValidate failed.\n");
    }
}

} // namespace

Result Load(std::streambuf& source, const Data::UnserialiserOptions& options) {
    try {
        UnserialiserState state(options);
        Stream::FilteringInStreambufPtr decoder = Stream::MakeEntropyDecoderStreambuf(source);
        LoadContext context;
        context.source = decoder.get();
        context.limit = options.maxDocumentBytes;
        // Reports without a parser of their own (schema loading) go to the log too.
        ScopedXMLErrorHandler route(&state, reportError);

        ElementTree tree;
        TreeBuilder builder(tree, options.maxElementDepth);
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = TreeBuilder::start;
        handler.endElementNs = TreeBuilder::end;
        handler.characters = TreeBuilder::characters;
        handler.ignorableWhitespace = TreeBuilder::characters;
        handler.cdataBlock = TreeBuilder::characters;
        handler.comment = TreeBuilder::comment;
        handler.processingInstruction = TreeBuilder::instruction;
        handler.internalSubset = TreeBuilder::subset;
        handler.externalSubset = TreeBuilder::subset;
        handler.serror = reportError;

        xmlSAXHandler* sax = &handler;
        void* user = &builder;
        Validation validation;
        if (!options.schemaURI.empty()) {
            prepareValidation(options.schemaURI, &state, validation, sax, user);
        }

        // The parser is made with the first bytes, as libxml2's streaming
        // reader makes its own (they tell a byte order mark), then set to
        // read UTF-8 whatever the text declares later.
        std::vector<char> block(kReadSize);
        int count = LoadCallback(&context, block.data(), kReadSize);
        const int head = std::clamp(count, 0, 4);
        XMLParserPtr parser(
            xmlCreatePushParserCtxt(sax, user, head > 0 ? block.data() : nullptr, head, nullptr));
        if (!parser) {
            return std::unexpected(errorText(Debug::Level::critical, kCreateFunction, "xmlReaderForIO failed.\n"));
        }
        (void)xmlCtxtUseOptions(parser.get(), kParserOptions);
        if (xmlCharEncodingHandler* utf8 = xmlFindCharEncodingHandler("utf-8")) {
            (void)xmlSwitchToEncoding(parser.get(), utf8);
        }
        builder.attach(parser.get());

        bool ended = false;
        int at = head;
        while (parser->wellFormed && !builder.stopped()) {
            if (count < 0) {
                break;
            }
            if (count == 0) {
                (void)xmlParseChunk(parser.get(), nullptr, 0, 1);
                ended = true;
                break;
            }
            for (; at < count && parser->wellFormed && !builder.stopped(); at += kParseSize) {
                (void)xmlParseChunk(parser.get(), block.data() + at, std::min(kParseSize, count - at), 0);
            }
            count = LoadCallback(&context, block.data(), kReadSize);
            at = 0;
        }
        (void)CloseCallback(&context);
        const bool wellFormed = ended && parser->wellFormed != 0 && !builder.stopped();
        parser.reset();

        if (!context.streamFailure.empty()) {
            return std::unexpected(context.streamFailure);
        }
        if (context.refused && context.guard.feed(nullptr, 0) == PrologGuard::Verdict::Encoding) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document declares an encoding other than UTF-8, UTF-16 or "
                                             "ASCII, which is not accepted.\n"));
        }
        if (context.refused || builder.documentType()) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document declares a document type, which is not accepted.\n"));
        }
        if (context.tooLarge || builder.tooLarge()) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document exceeds the size limit of " +
                                                 std::to_string(options.maxDocumentBytes) + " bytes.\n"));
        }
        if (builder.tooDeep()) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document nests elements deeper than " +
                                                 std::to_string(options.maxElementDepth) + " levels.\n"));
        }
        if (!wellFormed) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction, "Failed to parse XML document.\n"));
        }

        static const std::uint16_t tarvoName = KnownElementNames::find(Common::ElementName::XML::tarvo);
        if (!tree.root() || tree.root().name() != tarvoName) {
            return std::unexpected(errorText(Debug::Level::error, kRootFunction,
                                             "XML root element does not correspond to a Tarvo document.\n"));
        }
        Data::TarvoDocumentVariant result{std::in_place_type<Data::Document>};
        state.load(tree.root(), result);
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& caught) {
        return std::unexpected(std::string(caught.what()));
    }
}

Result Load(const Locator::URI& uri, const Data::UnserialiserOptions& options) {
    auto source = Stream::MakeURIInStreambuf(uri);
    if (!source) {
        return std::unexpected(source.error());
    }
    return Load(**source, options);
}

Result Load(std::span<const std::byte> bytes, const Data::UnserialiserOptions& options) {
    Stream::FilteringInStreambufPtr source = Stream::MakeContainerInStreambuf(bytes);
    return Load(*source, options);
}

template <>
std::expected<Data::Document, std::string> Load<Data::Document>(std::span<const std::byte> bytes) {
    Result result = Load(bytes, Data::UnserialiserOptions{});
    if (!result) {
        return std::unexpected(std::move(result.error()));
    }
    if (auto* document = std::get_if<Data::Document>(&*result)) {
        return std::move(*document);
    }
    return std::unexpected(std::string("The unserialised document was not of the requested type."));
}

} // namespace TarvoCore::Action::File::Tarvo::Unserialiser
