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
#include "TarvoCore/foundation/FileStreambuf.hpp"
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
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sys/stat.h>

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

// How a reading goes: the first reading of a text that can be read again
// pulls the bytes through the parser in one call, streaming pages; a text
// that then fails in any way is read again pushed in the pieces above, so
// that its messages are those of the pushed reading; a text whose document
// members come out of order is read again as a whole tree.
enum class Reading { pulledPages, pushedPages, pushedWhole };

struct LoadContext {
    std::streambuf* source = nullptr;
    std::uint64_t limit = 0;
    std::uint64_t total = 0;
    // The first block, read before the parser is made (pulled readings
    // take it from here before reading on from the source).
    const char* head = nullptr;
    int headCount = 0;
    bool ended = false;
    // A pulled reading stops at the first carriage return: the pulled
    // parser turns line ends in character data sections into line feeds,
    // the pushed one hands them on as they stand (a note's content keeps
    // its "\r\n"), so such a text is read pushed.
    bool pulled = false;
    bool carriageReturn = false;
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
    if (load->headCount > 0) {
        const int count = std::min(length, load->headCount);
        std::memcpy(buffer, load->head, static_cast<std::size_t>(count));
        load->head += count;
        load->headCount -= count;
        return count;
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
    if (count <= 0) {
        count = 0;
        load->ended = true;
    }
    if (count < length) {
        std::memset(buffer + count, 0, static_cast<std::size_t>(length - count));
    }
    load->total += static_cast<std::uint64_t>(count);
    if (load->total > load->limit) {
        load->tooLarge = true;
        return -1;
    }
    if (load->pulled && std::memchr(buffer, '\r', static_cast<std::size_t>(count)) != nullptr) {
        load->carriageReturn = true;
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
        std::string line = Debug::Message(
            Debug::makeInformation(error ? Debug::Level::error : Debug::Level::warning, kErrorFunction), text);
        if (UnserialiserState* state = UnserialiserState::holdingOnThisThread()) {
            state->reportParser(std::move(line));
        } else {
            Debug::Error(std::move(line));
        }
    } catch (...) {
    }
}

namespace {

// Reads the pages of a document as they stream in (see TreeBuilder).
class PageReader {
public:
    PageReader(UnserialiserState& state) noexcept : state_(state) {}

    // The page list opened: the document's members before it, then the
    // list's own key.
    void begin(Element document, Element pageList) {
        state_.loadBeforePages(document, document_);
        document_.pageList.key = state_.getAttributeID(pageList);
        started_ = true;
    }
    // One page of that list, complete.
    void page(Element element) {
        auto item = Data::Memory::ClonePtr<Data::Page>::make();
        state_.loadPage(element, *item);
        document_.pageList.push_back(std::move(item));
    }
    // A page whose layers stream: its layer list opened, then each child
    // of that list, complete, then the page's end.
    void beginLayers(Element element) {
        page_ = Data::Memory::ClonePtr<Data::Page>::make();
        state_.loadPageBeforeLayers(element, *page_);
    }
    void layer(Element element) { state_.loadPageLayer(element, *page_); }
    void endPage() { document_.pageList.push_back(std::move(page_)); }

    [[nodiscard]] bool started() const noexcept { return started_; }
    [[nodiscard]] Data::Document& document() noexcept { return document_; }

private:
    UnserialiserState& state_;
    Data::Document document_{};
    Data::Memory::ClonePtr<Data::Page> page_{};
    bool started_ = false;
};

// Builds the element tree from the parser's events. Elements whose names the
// format does not know are skipped with everything inside them (their text
// still joins the content around them); the root is always kept, so that a
// wrong root can be named.
//
// With a page reader, the pages of the document that will be read (the first
// document or snippet under a tarvo root, when it is a document, and its
// first page list) are read one at a time as each ends, each built in a
// small tree of its own that is then cleared, so the whole text is never
// held. Reading order stays the format's: the members read before the page
// list are read when it opens, and a document member that would have been
// read before the pages but comes after the page list (where this writer
// never puts one) stops the parse as out of order, for the caller to read
// the text again without streaming. Within a page, the layers of its layer
// list stream the same way: the page's other members (all read before the
// list) are read when the list opens, and each child of the list is read
// when it ends and then dropped from the page's tree.
class TreeBuilder {
public:
    TreeBuilder(ElementTree& tree, std::uint64_t maxDepth, PageReader* pages) noexcept
        : tree_(tree), maxDepth_(maxDepth), pages_(pages), current_(&tree) {}

    void attach(xmlParserCtxt* parser) noexcept { parser_ = parser; }

    [[nodiscard]] bool tooDeep() const noexcept { return tooDeep_; }
    [[nodiscard]] bool tooLarge() const noexcept { return tooLarge_; }
    [[nodiscard]] bool documentType() const noexcept { return documentType_; }
    [[nodiscard]] bool outOfOrder() const noexcept { return outOfOrder_; }
    [[nodiscard]] bool stopped() const noexcept {
        return tooDeep_ || tooLarge_ || documentType_ || failed_ || outOfOrder_;
    }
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
        if (name == KnownElementNames::unknown && self.current_->depth() > 0) {
            self.skipping_ = 1;
            return;
        }
        try {
            const bool inPage = self.current_ == &self.page_;
            const bool beginsPages = self.pages_ != nullptr && !inPage && self.follow(name);
            const bool beginsLayers = inPage && self.page_.depth() == 1 && self.followPage(name);
            const bool beginsLayer = inPage && self.page_.depth() == 2 && self.pagePhase_ == Phase::reading;
            if (self.outOfOrder_) {
                self.stop(self.outOfOrder_);
                return;
            }
            if (beginsLayer) {
                self.layerMark_ = self.page_.mark();
            }
            if (!self.current_->open(name)) {
                self.stop(self.tooLarge_);
                return;
            }
            self.readAttributes(attributeCount, attributes);
            if (self.current_ == &self.tree_ && self.tree_.depth() == 2 && self.inDocument_) {
                self.document_ = self.tree_.innermost();
            }
            if (beginsPages) {
                self.pages_->begin(self.document_, self.tree_.innermost());
            }
            if (beginsLayers) {
                self.pages_->beginLayers(self.page_.root());
            }
            if (beginsLayer) {
                self.layer_ = self.page_.innermost();
            }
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
        self.current_->close();
        if (self.current_ == &self.page_) {
            const std::size_t depth = self.page_.depth();
            try {
                if (depth == 0) {
                    if (self.pagePhase_ == Phase::waiting) {
                        self.pages_->page(self.page_.root());
                    } else {
                        self.pages_->endPage();
                    }
                } else if (depth == 2 && self.pagePhase_ == Phase::reading) {
                    self.pages_->layer(self.layer_);
                    self.page_.dropSince(self.layerMark_);
                } else if (depth == 1 && self.pagePhase_ == Phase::reading) {
                    self.pagePhase_ = Phase::done;
                }
            } catch (...) {
                self.stop(self.failed_);
            }
            if (depth == 0) {
                self.page_.clear();
                self.current_ = &self.tree_;
                self.pagePhase_ = Phase::waiting;
                self.pageSeen_ = 0;
            }
            return;
        }
        if (self.pages_ != nullptr) {
            const std::size_t depth = self.tree_.depth();
            if (depth == 1) {
                self.inDocument_ = false;
            } else if (depth == 2 && self.phase_ == Phase::reading) {
                self.phase_ = Phase::done;
            }
        }
    }

    static void characters(void* context, const xmlChar* text, int length) noexcept {
        auto& self = *static_cast<TreeBuilder*>(context);
        if (self.stopped() || !self.checkDepth() || self.current_->depth() == 0 || length <= 0) {
            return;
        }
        try {
            if (!self.current_->text(std::string_view(reinterpret_cast<const char*>(text),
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
                current_->setID(decoded(value));
            } else if (!haveType && nameSpace != nullptr &&
                       std::strcmp(localName, Common::AttributeName::XSI::type) == 0 &&
                       std::strcmp(nameSpace, Common::AttributeData::XSI::nameSpaceURI) == 0) {
                haveType = true;
                current_->setType(decoded(value));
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

    // Follows the elements of the main tree that decide the streamed pages,
    // before the element of this name opens: true when it is the page list
    // to stream. A page of that list switches to the page's own tree; a
    // document member read before the pages that first comes after them
    // marks the text out of order.
    [[nodiscard]] bool follow(std::uint16_t name) {
        static const std::uint16_t tarvo = KnownElementNames::find(Common::ElementName::XML::tarvo);
        static const std::uint16_t document = KnownElementNames::find(Common::ElementName::Tarvo::document);
        static const std::uint16_t snippet = KnownElementNames::find(Common::ElementName::Tarvo::snippet);
        static const std::uint16_t pageList = KnownElementNames::find("pageList");
        static const std::uint16_t page = KnownElementNames::find(Common::ElementName::Tarvo::page);
        static const std::array<std::uint16_t, 7> before = {
            KnownElementNames::find("version"),      KnownElementNames::find("size"),
            KnownElementNames::find("userNoteList"), KnownElementNames::find("constantList"),
            KnownElementNames::find("imageList"),    KnownElementNames::find("materialList"),
            KnownElementNames::find("buildGroupList")};
        const std::size_t depth = tree_.depth();
        if (depth == 0) {
            rootIsTarvo_ = name == tarvo;
        } else if (depth == 1) {
            if (rootIsTarvo_ && !rootChosen_ && (name == document || name == snippet)) {
                rootChosen_ = true;
                inDocument_ = name == document;
            }
        } else if (depth == 2 && inDocument_) {
            return followMember(name, pageList, before, phase_, seenBefore_);
        } else if (depth == 3 && inDocument_ && phase_ == Phase::reading && name == page) {
            current_ = &page_;
        }
        return false;
    }

    // The same within a streamed page, before a child of the page opens:
    // true when it is the page's first layer list. The page's members that
    // are read before its layers (all but the list) must come before it.
    [[nodiscard]] bool followPage(std::uint16_t name) {
        static const std::uint16_t layerList = KnownElementNames::find("layerList");
        static const auto before = [] {
            std::array<std::uint16_t, Data::Describe::memberCount<Data::Page>> numbers{};
            std::size_t i = 0;
            std::apply(
                [&](const auto&... member) {
                    ((numbers[i++] = std::string_view(member.name) == "layerList" ? KnownElementNames::unknown
                                                                                  : KnownElementNames::find(member.name)),
                     ...);
                },
                Data::Describe::membersOf<Data::Page>);
            return numbers;
        }();
        return followMember(name, layerList, before, pagePhase_, pageSeen_);
    }

    enum class Phase { waiting, reading, done };

    // A child of a record whose list streams, as it opens: true when it is
    // the list (the first of its name). The members read before the list
    // are noted while it has not opened; one of them that first comes after
    // it marks the text out of order.
    template <std::size_t N>
    [[nodiscard]] bool followMember(std::uint16_t name, std::uint16_t list, const std::array<std::uint16_t, N>& before,
                                    Phase& phase, std::uint32_t& seen) noexcept {
        static_assert(N <= 32, "the members read before a list are noted in 32 bits");
        const auto member = std::find(before.begin(), before.end(), name);
        const std::uint32_t bit = member == before.end() ? 0 : 1u << (member - before.begin());
        if (phase == Phase::waiting) {
            if (name == list) {
                phase = Phase::reading;
                return true;
            }
            seen |= bit;
        } else if (bit != 0 && (seen & bit) == 0) {
            outOfOrder_ = true;
        }
        return false;
    }

    static constexpr std::size_t kCacheSize = 1024;
    struct Cached {
        const xmlChar* name = nullptr;
        std::uint16_t number = KnownElementNames::unknown;
    };

    ElementTree& tree_;
    std::uint64_t maxDepth_;
    PageReader* pages_ = nullptr;
    ElementTree* current_ = nullptr;
    ElementTree page_{};
    Element document_{};
    Phase phase_ = Phase::waiting;
    std::uint32_t seenBefore_ = 0;
    Phase pagePhase_ = Phase::waiting;
    std::uint32_t pageSeen_ = 0;
    ElementTree::Mark layerMark_{};
    Element layer_{};
    bool rootIsTarvo_ = false;
    bool rootChosen_ = false;
    bool inDocument_ = false;
    bool outOfOrder_ = false;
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

namespace {

// One reading of the text. Streaming pages (see TreeBuilder), every report
// is held until the text has parsed: a text that fails to parse logs only
// the parser's reports, and a text whose document members come out of order
// logs nothing and answers nothing, for the caller to read it again without
// streaming. A pulled reading that fails, or meets a carriage return, logs
// nothing and answers nothing either, for the caller to read it again
// pushed. `reading` is set to how the next reading must go.
std::optional<Result> loadOnce(std::streambuf& source, const Data::UnserialiserOptions& options, Reading& reading) {
    try {
        UnserialiserState state(options);
        bool streamPages = reading != Reading::pushedWhole && options.schemaURI.empty();
        bool pulled = reading == Reading::pulledPages && streamPages;
        if (streamPages) {
            state.holdReports();
        }
        Stream::FilteringInStreambufPtr decoder = Stream::MakeEntropyDecoderStreambuf(source);
        LoadContext context;
        context.source = decoder.get();
        context.limit = options.maxDocumentBytes;
        // Reports without a parser of their own (schema loading) go to the log too.
        ScopedXMLErrorHandler route(&state, reportError);

        ElementTree tree;
        PageReader pages(state);
        TreeBuilder builder(tree, options.maxElementDepth, streamPages ? &pages : nullptr);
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
        // Only a text of bytes (no UTF-16 byte order) is pulled: the pushed
        // parser reads the byte order before it is set to UTF-8, the pulled
        // one after, and they would read UTF-16 differently.
        if (pulled) {
            const xmlCharEncoding form =
                head == 4 ? xmlDetectCharEncoding(reinterpret_cast<const xmlChar*>(block.data()), head)
                          : XML_CHAR_ENCODING_ERROR;
            pulled = (form == XML_CHAR_ENCODING_NONE || form == XML_CHAR_ENCODING_UTF8) &&
                     std::memchr(block.data(), '\r', static_cast<std::size_t>(count)) == nullptr;
        }
        XMLParserPtr parser;
        if (pulled) {
            context.head = block.data();
            context.headCount = count;
            context.pulled = true;
            parser.reset(xmlCreateIOParserCtxt(sax, user, LoadCallback, nullptr, &context, XML_CHAR_ENCODING_NONE));
        } else {
            parser.reset(xmlCreatePushParserCtxt(sax, user, head > 0 ? block.data() : nullptr, head, nullptr));
        }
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
        if (pulled) {
            (void)xmlParseDocument(parser.get());
            ended = context.ended;
            count = -1;
        }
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

        if (builder.outOfOrder()) {
            state.releaseReports(false, false);
            reading = Reading::pushedWhole;
            return std::nullopt;
        }
        const bool parsed = context.streamFailure.empty() && !context.refused && !context.tooLarge &&
                            !builder.documentType() && !builder.tooLarge() && !builder.tooDeep() && wellFormed;
        if (pulled && (!parsed || context.carriageReturn)) {
            state.releaseReports(false, false);
            reading = Reading::pushedPages;
            return std::nullopt;
        }
        if (streamPages) {
            state.releaseReports(true, parsed);
        }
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
        if (pages.started()) {
            Data::Document& document = pages.document();
            state.check(document);
            return Result(std::move(document));
        }
        Data::TarvoDocumentVariant result{std::in_place_type<Data::Document>};
        state.load(tree.root(), result);
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& caught) {
        return Result(std::unexpected(std::string(caught.what())));
    }
}

} // namespace

Result Load(std::streambuf& source, const Data::UnserialiserOptions& options) {
    // Pages stream only from a source that can be read again from here.
    std::streampos start(std::streamoff(-1));
    try {
        start = source.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    } catch (...) {
    }
    Reading reading = Reading::pushedWhole;
    if (start != std::streampos(std::streamoff(-1))) {
        reading = Reading::pulledPages;
        while (reading != Reading::pushedWhole) {
            if (std::optional<Result> result = loadOnce(source, options, reading)) {
                return std::move(*result);
            }
            std::streampos back(std::streamoff(-1));
            try {
                back = source.pubseekpos(start, std::ios_base::in);
            } catch (...) {
            }
            if (back != start) {
                return std::unexpected(std::string("Failed to read the document stream."));
            }
        }
    }
    return std::move(*loadOnce(source, options, reading));
}

Result Load(const Locator::URI& uri, const Data::UnserialiserOptions& options) {
    if (uri.isPlainPath() || uri.hasScheme("file") || uri.hasScheme("bundle")) {
        const Locator::URI file = uri.hasScheme("bundle") ? Stream::ResolveBundleURI(uri) : uri;
        const std::string path = file.fileSystemPath();
        // Something at the path that is not a regular file (a folder, a named
        // pipe, a device, a socket) is no document, and is never opened: a
        // pipe would hold the open, a device would never end.
        struct stat status {};
        if (!path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            return std::unexpected(noDocumentAt(path));
        }
        if (!file.empty()) {
            auto source = Stream::MakeFileInStreambuf(file, Stream::FileKind::Regular);
            if (!source) {
                return std::unexpected(source.error());
            }
            return Load(**source, options);
        }
    }
    auto source = Stream::MakeURIInStreambuf(uri);
    if (!source) {
        return std::unexpected(source.error());
    }
    return Load(**source, options);
}

Result Load(std::span<const std::byte> bytes, const Data::UnserialiserOptions& options) {
    Reading reading = Reading::pulledPages;
    while (reading != Reading::pushedWhole) {
        Stream::FilteringInStreambufPtr source = Stream::MakeContainerInStreambuf(bytes);
        if (std::optional<Result> result = loadOnce(*source, options, reading)) {
            return std::move(*result);
        }
    }
    Stream::FilteringInStreambufPtr source = Stream::MakeContainerInStreambuf(bytes);
    return std::move(*loadOnce(*source, options, reading));
}

std::string noDocumentAt(const std::string& path) { return "No Tarvo document at " + path; }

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
