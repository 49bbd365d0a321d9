#include "TarvoCore/file/Unserialiser.hpp"

#include "TarvoCore/file/UnserialiserState.hpp"
#include "TarvoCore/file/XMLPointers.hpp"
#include "TarvoCore/foundation/ASCIICase.hpp"
#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace TarvoCore::Action::File::Tarvo::Unserialiser {

namespace Debug = TarvoCore::Foundation::Debug;
namespace Stream = TarvoCore::Foundation::Stream;
namespace Locator = TarvoCore::Foundation::Locator;

namespace {

constexpr const char* kCreateFunction =
    "XMLLoadContextPtr TarvoCore::Action::File::Tarvo::UnserialiserState::createLoadContext(std::streambuf &)";
constexpr const char* kDocumentFunction =
    "XMLDocumentNodePtr TarvoCore::Action::File::Tarvo::UnserialiserState::getDocumentNode(const XMLLoadContextPtr &)";
constexpr const char* kErrorFunction =
    "void TarvoCore::Action::File::Tarvo::ErrorCallback(void *, const char *, const xmlParserSeverities, const "
    "xmlTextReaderLocatorPtr)";

// Recover mode is left out on purpose: text that is not well formed fails
// the load instead of giving a partial document. No entity substitution, no
// DTD loading, no network.
constexpr int kParserOptions = XML_PARSE_COMPACT | XML_PARSE_HUGE | XML_PARSE_NONET;

// Watches the prolog (before the root element) for a document type
// declaration, which would bring entity declarations and their expansion.
// Only the XML declaration, processing instructions, comments and white
// space may stand there. The guard reads the characters the parser reads: it
// tells UTF-16 from its first bytes and reads it by code units, and it
// refuses an XML declaration naming any encoding but UTF-8, UTF-16 or ASCII
// (the parser would switch to it, and a declaration in that encoding would
// pass a guard of bytes) and texts that open as UCS-4 or EBCDIC.
class PrologGuard {
public:
    enum class Verdict { Open, Accepted, DocumentType, Encoding };

    // Accepted or still open until the text shows a refused construct.
    Verdict feed(const char* data, std::size_t count) noexcept {
        for (std::size_t i = 0; i < count && verdict_ == Verdict::Open; ++i) {
            take(static_cast<unsigned char>(data[i]));
        }
        return verdict_;
    }

    [[nodiscard]] bool refused() const noexcept {
        return verdict_ == Verdict::DocumentType || verdict_ == Verdict::Encoding;
    }

private:
    enum class Form { Unknown, Bytes, LittleEndian16, BigEndian16 };
    enum class State { Between, Open, Bang, BangDash, Comment, Instruction };

    // Bytes until the form is known, then characters (code units above
    // 0x7F count as one non-ASCII character).
    void take(unsigned char byte) noexcept {
        if (form_ == Form::Unknown) {
            head_[headCount_++] = byte;
            if (headCount_ < 4) {
                return;
            }
            chooseForm();
            const unsigned char* head = head_;
            std::size_t skip = bomLength_;
            for (std::size_t i = skip; i < 4 && verdict_ == Verdict::Open; ++i) {
                unit(head[i]);
            }
            return;
        }
        unit(byte);
    }

    void chooseForm() noexcept {
        const unsigned char* b = head_;
        const auto is = [&](unsigned char a0, unsigned char a1, unsigned char a2, unsigned char a3) {
            return b[0] == a0 && b[1] == a1 && b[2] == a2 && b[3] == a3;
        };
        if (is(0x00, 0x00, 0x00, 0x3C) || is(0x3C, 0x00, 0x00, 0x00) || is(0x00, 0x00, 0xFE, 0xFF) ||
            is(0xFF, 0xFE, 0x00, 0x00) || is(0x00, 0x00, 0x3C, 0x00) || is(0x00, 0x3C, 0x00, 0x00) ||
            is(0x4C, 0x6F, 0xA7, 0x94)) {
            verdict_ = Verdict::Encoding;
            return;
        }
        if (b[0] == 0xFF && b[1] == 0xFE) {
            form_ = Form::LittleEndian16;
            bomLength_ = 2;
        } else if (b[0] == 0xFE && b[1] == 0xFF) {
            form_ = Form::BigEndian16;
            bomLength_ = 2;
        } else if (b[0] == 0x3C && b[1] == 0x00) {
            form_ = Form::LittleEndian16;
        } else if (b[0] == 0x00 && b[1] == 0x3C) {
            form_ = Form::BigEndian16;
        } else {
            form_ = Form::Bytes;
            bomLength_ = b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        }
    }

    void unit(unsigned char byte) noexcept {
        if (form_ == Form::Bytes) {
            step(byte);
            return;
        }
        if (!halfTaken_) {
            half_ = byte;
            halfTaken_ = true;
            return;
        }
        halfTaken_ = false;
        const unsigned value = form_ == Form::LittleEndian16 ? (unsigned{byte} << 8) | half_ : (unsigned{half_} << 8) | byte;
        step(value < 0x80 ? static_cast<unsigned char>(value) : 0x80);
    }

    void step(unsigned char c) noexcept {
        switch (state_) {
        case State::Between:
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                return;
            }
            if (c == '<') {
                state_ = State::Open;
            } else {
                verdict_ = Verdict::Accepted;
            }
            return;
        case State::Open:
            if (c == '?') {
                state_ = State::Instruction;
                instructionLength_ = 0;
            } else if (c == '!') {
                state_ = State::Bang;
            } else {
                verdict_ = Verdict::Accepted;
            }
            previous_ = 0;
            return;
        case State::Bang:
            if (c != '-') {
                verdict_ = Verdict::DocumentType;
                return;
            }
            state_ = State::BangDash;
            return;
        case State::BangDash:
            if (c != '-') {
                verdict_ = Verdict::DocumentType;
                return;
            }
            state_ = State::Comment;
            dashes_ = 0;
            return;
        case State::Comment:
            if (c == '>' && dashes_ >= 2) {
                state_ = State::Between;
            }
            dashes_ = c == '-' ? dashes_ + 1 : 0;
            return;
        case State::Instruction:
            if (c == '>' && previous_ == '?') {
                state_ = State::Between;
                if (first_) {
                    checkDeclaration();
                }
                first_ = false;
                return;
            }
            if (first_ && instructionLength_ < sizeof instruction_) {
                instruction_[instructionLength_++] = static_cast<char>(c);
            }
            previous_ = c;
            return;
        }
    }

    // The first instruction, when it is the XML declaration: its encoding
    // pseudo-attribute, if any, must name UTF-8, UTF-16 or ASCII.
    void checkDeclaration() noexcept {
        const std::string_view text(instruction_, instructionLength_);
        if (text.size() < 4 || text.substr(0, 3) != "xml" ||
            !(text[3] == ' ' || text[3] == '\t' || text[3] == '\n' || text[3] == '\r')) {
            return;
        }
        const std::size_t at = text.find("encoding");
        if (at == std::string_view::npos) {
            return;
        }
        std::size_t i = at + 8;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '=')) {
            ++i;
        }
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) {
            verdict_ = Verdict::Encoding;
            return;
        }
        const char quote = text[i];
        const std::size_t close = text.find(quote, i + 1);
        if (close == std::string_view::npos) {
            verdict_ = Verdict::Encoding;
            return;
        }
        const std::string_view name = text.substr(i + 1, close - i - 1);
        static constexpr std::string_view kAccepted[] = {"utf-8", "utf8", "utf-16", "utf16", "utf-16le",
                                                         "utf-16be", "us-ascii", "ascii"};
        for (const std::string_view accepted : kAccepted) {
            if (Foundation::String::equalIgnoringASCIICase(name, accepted)) {
                return;
            }
        }
        verdict_ = Verdict::Encoding;
    }

    Verdict verdict_ = Verdict::Open;
    Form form_ = Form::Unknown;
    State state_ = State::Between;
    unsigned char head_[4] = {};
    std::size_t headCount_ = 0;
    std::size_t bomLength_ = 0;
    unsigned char half_ = 0;
    bool halfTaken_ = false;
    bool first_ = true;
    int dashes_ = 0;
    unsigned char previous_ = 0;
    char instruction_[512] = {};
    std::size_t instructionLength_ = 0;
};

struct LoadContext {
    std::streambuf* source = nullptr;
    std::uint64_t limit = 0;
    std::uint64_t total = 0;
    PrologGuard guard{};
    bool refused = false;
    bool tooLarge = false;
    std::string streamFailure{};
};

[[nodiscard]] std::string errorText(const char* level, const char* function, const std::string& text) {
    return Debug::Message(Debug::makeInformation(level, function), text);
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

Result Load(std::streambuf& source, const Data::UnserialiserOptions& options) {
    try {
        UnserialiserState state(options);
        Stream::FilteringInStreambufPtr decoder = Stream::MakeEntropyDecoderStreambuf(source);
        LoadContext context;
        context.source = decoder.get();
        context.limit = options.maxDocumentBytes;

        XMLDocumentNodePtr tree;
        XMLLoadContextPtr reader(
            xmlReaderForIO(LoadCallback, CloseCallback, &context, nullptr, "utf-8", kParserOptions));
        if (!reader) {
            return std::unexpected(errorText(Debug::Level::critical, kCreateFunction, "xmlReaderForIO failed.\n"));
        }
        xmlTextReaderSetErrorHandler(reader.get(), ErrorCallback, &state);

        if (!options.schemaURI.empty()) {
            const Locator::URI schema =
                options.schemaURI.hasScheme("bundle") ? Stream::ResolveBundleURI(options.schemaURI) : options.schemaURI;
            std::string location = schema.fileSystemPath();
            if (location.empty()) {
                location = schema.string();
            }
            if (location.empty() || xmlTextReaderSchemaValidate(reader.get(), location.c_str()) < 0) {
                Debug::Error(Debug::makeInformation(Debug::Level::warning, kCreateFunction),
                             "xmlTextReaderSchemaValidate failed.\n");
            }
        }

        if (xmlTextReaderPreservePattern(reader.get(), reinterpret_cast<const xmlChar*>("*"), nullptr) < 0) {
            return std::unexpected(
                errorText(Debug::Level::error, kDocumentFunction, "xmlTextReaderPreservePattern failed.\n"));
        }

        int status = 0;
        bool tooDeep = false;
        while ((status = xmlTextReaderRead(reader.get())) == 1) {
            if (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_DOCUMENT_TYPE) {
                context.refused = true;
                status = -1;
                break;
            }
            const int depth = xmlTextReaderDepth(reader.get());
            if (depth < 0 || static_cast<std::uint64_t>(depth) > options.maxElementDepth) {
                tooDeep = depth >= 0;
                status = -1;
                break;
            }
        }
        if (!context.streamFailure.empty()) {
            return std::unexpected(context.streamFailure);
        }
        if (context.refused && context.guard.feed(nullptr, 0) == PrologGuard::Verdict::Encoding) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document declares an encoding other than UTF-8, UTF-16 or "
                                             "ASCII, which is not accepted.\n"));
        }
        if (context.refused) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document declares a document type, which is not accepted.\n"));
        }
        if (context.tooLarge) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document exceeds the size limit of " +
                                                 std::to_string(options.maxDocumentBytes) + " bytes.\n"));
        }
        if (tooDeep) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document nests elements deeper than " +
                                                 std::to_string(options.maxElementDepth) + " levels.\n"));
        }
        if (status < 0) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction, "Failed to parse XML document.\n"));
        }
        tree.reset(xmlTextReaderCurrentDoc(reader.get()));
        if (!tree) {
            return std::unexpected(
                errorText(Debug::Level::error, kDocumentFunction, "xmlTextReaderCurrentDoc failed.\n"));
        }
        reader.reset();
        if (tree->intSubset != nullptr || tree->extSubset != nullptr) {
            return std::unexpected(errorText(Debug::Level::error, kDocumentFunction,
                                             "The document declares a document type, which is not accepted.\n"));
        }

        Data::TarvoDocumentVariant result{std::in_place_type<Data::Document>};
        state.load(xmlDocGetRootElement(tree.get()), result);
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
