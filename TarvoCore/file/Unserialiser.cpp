#include "TarvoCore/file/Unserialiser.hpp"

#include "TarvoCore/file/UnserialiserState.hpp"
#include "TarvoCore/file/XMLPointers.hpp"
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
// space may stand there.
class PrologGuard {
public:
    // False once the bytes have opened a declaration other than a comment.
    bool feed(const char* data, std::size_t count) noexcept {
        for (std::size_t i = 0; i < count && state_ != State::Done; ++i) {
            step(static_cast<unsigned char>(data[i]));
            if (state_ == State::Refused) {
                return false;
            }
        }
        return state_ != State::Refused;
    }

private:
    enum class State { Start, Between, Open, Bang, BangDash, Comment, Instruction, Done, Refused };

    void step(unsigned char c) noexcept {
        switch (state_) {
        case State::Start:
            if (bom_ < 3 && c == kBOM[bom_]) {
                ++bom_;
                return;
            }
            state_ = State::Between;
            [[fallthrough]];
        case State::Between:
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                return;
            }
            state_ = c == '<' ? State::Open : State::Done;
            return;
        case State::Open:
            state_ = c == '?' ? State::Instruction : c == '!' ? State::Bang : State::Done;
            previous_ = 0;
            return;
        case State::Bang:
            state_ = c == '-' ? State::BangDash : State::Refused;
            return;
        case State::BangDash:
            state_ = c == '-' ? State::Comment : State::Refused;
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
            }
            previous_ = c;
            return;
        case State::Done:
        case State::Refused:
            return;
        }
    }

    static constexpr unsigned char kBOM[3] = {0xEF, 0xBB, 0xBF};
    State state_ = State::Start;
    int bom_ = 0;
    int dashes_ = 0;
    unsigned char previous_ = 0;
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
    if (!load->guard.feed(buffer, static_cast<std::size_t>(count))) {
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
