/*
 * Reads a collection file into a tree of groups and documents, using libxml2's event callbacks and
 * no document tree. `read` loads the bytes of a regular file within the size limit and passes them
 * to `parse`, which installs the callbacks and attaches a ReadState to the parser context. The
 * callbacks track the open elements, collect text and move finished groups into their parents. A
 * document type declaration or the first fatal error stops the parse, and `parse` then turns the
 * state into either the tree or one error text.
 */
#include "TarvoCLI/collection/CollectionReader.hpp"

#include "TarvoCLI/collection/CollectionWriter.hpp"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// libxml2's one initialisation, shared with the document file's reader and
// writer (the file unit), so that reads on several threads never race it.
namespace TarvoCore::Action::File::Tarvo::Detail {
void initialiseXML();
} // namespace TarvoCore::Action::File::Tarvo::Detail

namespace TarvoCLI::Collection::CollectionReader {

namespace {

// What the parser's events build, as the reader's state table names it.
struct ReadState {
    xmlParserCtxtPtr context = nullptr;
    std::vector<CollectionItem> rootItems;
    bool foundCollection = false;
    // Names of the open elements, outermost first. While a start tag is handled its own name is
    // not yet on it, so the last entry is the parent.
    std::vector<std::string> path;
    // Groups whose end tag has not come yet, innermost last; each is moved into its parent's items
    // when it ends.
    std::vector<CollectionGroup> openGroups;
    // Characters since the last start or end tag, because both clear it.
    std::string text;
    // A document type declaration stops the parse at its line.
    std::optional<int> declarationLine;
    // The first fatal error, line and text, which stops the parse too (what
    // the parser reports after the stop follows from the stop).
    std::optional<std::pair<int, std::string>> firstError;

    // Tells whether a child of the current last path entry counts as an item. It must be asked
    // while that entry is the parent: before the push at a start tag and after the pop at an end
    // tag.
    [[nodiscard]] bool insideItems() const
    {
        if (!foundCollection || path.empty()) return false;
        return path.back() == "documents" || (path.back() == "group" && !openGroups.empty());
    }

    [[nodiscard]] std::vector<CollectionItem>& innermostItems()
    {
        return openGroups.empty() ? rootItems : openGroups.back().items;
    }
};

[[nodiscard]] ReadState& stateOf(void* context)
{
    // Relies on `parse` having set both `userData` to the context and `_private` to the state
    // before parsing begins.
    return *static_cast<ReadState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The prefix stays part of the name, so an element written "x:group" does not match "group".
[[nodiscard]] std::string writtenName(const xmlChar* localName, const xmlChar* prefix)
{
    std::string name;
    if (prefix != nullptr) {
        name = reinterpret_cast<const char*>(prefix);
        name.push_back(':');
    }
    name += reinterpret_cast<const char*>(localName);
    return name;
}

void elementStarted(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes)
{
    ReadState& state = stateOf(context);
    std::string name = writtenName(localName, prefix);
    // Counts only as a direct child of the root element "tarvo", and stays set for the rest of the
    // file.
    if (state.path.size() == 1 && state.path.front() == "tarvo" && name == "collection") state.foundCollection = true;
    if (state.insideItems()) {
        if (name == "document") {
            std::string location;
            for (int index = 0; index < attributeCount; ++index) {
                // libxml2 passes five pointers for each attribute: local name, prefix, namespace,
                // value start and value end. The second attribute therefore begins at offset 5.
                // The value has no terminating zero, so its length comes from the last two
                // pointers.
                const xmlChar** attribute = attributes + 5 * index;
                if (writtenName(attribute[0], attribute[1]) != "location") continue;
                location.assign(reinterpret_cast<const char*>(attribute[3]),
                                static_cast<std::size_t>(attribute[4] - attribute[3]));
                break;
            }
            // A document without a location attribute is kept, with an empty location.
            state.innermostItems().push_back(CollectionItem{CollectionDocument{std::move(location)}});
        } else if (name == "group") {
            state.openGroups.emplace_back();
        }
    }
    // Pushed only now, since the checks above need the parent at the end of the path.
    state.path.push_back(std::move(name));
    state.text.clear();
}

void elementEnded(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*)
{
    ReadState& state = stateOf(context);
    const std::string name = writtenName(localName, prefix);
    // Removes the ended element first, so that the checks below see its parent.
    if (!state.path.empty()) state.path.pop_back();
    if (!state.path.empty() && state.path.back() == "group" && !state.openGroups.empty()) {
        // The name is stored with its spaces as written; only the flag's text is trimmed.
        if (name == "name") state.openGroups.back().name = state.text;
        if (name == "expanded") state.openGroups.back().isExpanded = flagValue(CollectionWriter::trimmed(state.text));
    }
    if (name == "group" && state.insideItems() && !state.openGroups.empty()) {
        CollectionGroup group = std::move(state.openGroups.back());
        // The group must leave the stack before `innermostItems` is asked, or it would be given
        // its own list and not its parent's. With "Icons" inside "Art", the pop leaves "Art" last,
        // and "Icons" goes into its items; a group without a parent goes to the root items.
        state.openGroups.pop_back();
        state.innermostItems().push_back(CollectionItem{std::move(group)});
    }
    state.text.clear();
}

void charactersRead(void* context, const xmlChar* characters, int length)
{
    if (length <= 0) return;
    // Appends, because the parser may deliver one run of text in several calls.
    stateOf(context).text.append(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
}

// CDATA sections are not collected.
void cdataRead(void*, const xmlChar*, int) {}

void documentTypeDeclared(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    stateOf(context).declarationLine = xmlSAX2GetLineNumber(parser);
    xmlStopParser(parser);
}

[[nodiscard]] CollectionReadError invalidXML(int line, std::string description)
{
    return CollectionReadError{"The file is not valid XML (line " + std::to_string(line) + "): " + description};
}

// Parser messages usually end in a line feed, which would break the single-line description.
[[nodiscard]] std::string trimmedMessage(const char* message)
{
    if (message == nullptr) return "";
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Reports stay with the parser context; nothing is printed. The first
// fatal error ends the parse: nothing after it is read (no recovery that
// could still declare or expand entities), and its report is the one kept.
void errorReported(void* context, xmlErrorPtr error)
{
    // Warnings and recoverable errors are passed over, so they do not make a file unreadable.
    if (error == nullptr || error->level != XML_ERR_FATAL) return;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    ReadState& state = stateOf(context);
    if (!state.firstError) {
        // A report without a line of its own takes the parser's current line.
        state.firstError.emplace(error->line > 0 ? error->line : xmlSAX2GetLineNumber(parser), trimmedMessage(error->message));
    }
    xmlStopParser(parser);
}

[[nodiscard]] std::string systemText(int error)
{
    return std::strerror(error);
}

[[nodiscard]] xmlSAXHandler eventHandler()
{
    xmlSAXHandler handler;
    // Callbacks left null are not called, which is why no tree is built from elements and text.
    std::memset(&handler, 0, sizeof handler);
    // Without this mark libxml2 would ignore the namespace-aware element callbacks and the
    // structured error callback.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = elementStarted;
    handler.endElementNs = elementEnded;
    handler.characters = charactersRead;
    handler.ignorableWhitespace = charactersRead;
    handler.cdataBlock = cdataRead;
    handler.internalSubset = documentTypeDeclared;
    handler.serror = errorReported;
    return handler;
}

[[nodiscard]] CollectionReadError tooLarge(std::size_t size)
{
    return CollectionReadError{"The file has " + std::to_string(size) + " bytes, more than the " +
                               std::to_string(byteLimit) + " bytes a collection can have"};
}

} // namespace

// Skips white space, one sign and leading zeros, then judges by the next character alone. " +007"
// reaches "7" and is true, "yes" is true at "y", "no" is false at "n", and "00" is false because
// nothing is left.
bool flagValue(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t' || text[index] == '\n' ||
                                   text[index] == '\r' || text[index] == '\f' || text[index] == '\v')) {
        ++index;
    }
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) ++index;
    while (index < text.size() && text[index] == '0') ++index;
    if (index == text.size()) return false;
    const char next = text[index];
    return next == 'Y' || next == 'y' || next == 'T' || next == 't' || (next >= '1' && next <= '9');
}

std::expected<CollectionFile, CollectionReadError> parse(std::string_view bytes)
{
    // Comes before the size is narrowed to int for the parser call.
    if (bytes.size() > byteLimit) return std::unexpected(tooLarge(bytes.size()));
    TarvoCore::Action::File::Tarvo::Detail::initialiseXML();
    ReadState state;
    // Declared after the state, so it is destroyed first and never outlives the state its
    // `_private` points to.
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())), xmlFreeParserCtxt);
    // The memory parser takes no empty input; an empty file is what it calls one.
    if (!context) return std::unexpected(invalidXML(1, bytes.empty() ? "Document is empty" : "unknown error"));
    // Predefined entities and character references only: a document type,
    // the one place other entities could come from, stops the parse.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NOENT | XML_PARSE_NONET);
    // The context owns its handler and frees it with itself.
    auto* handler = static_cast<xmlSAXHandler*>(xmlMalloc(sizeof(xmlSAXHandler)));
    if (handler == nullptr) throw std::bad_alloc();
    *handler = eventHandler();
    // The context came with a handler of its own, which has to be freed before the pointer is
    // replaced.
    xmlFree(context->sax);
    context->sax = handler;
    context->userData = context.get();
    context->_private = &state;
    state.context = context.get();
    const int parsed = xmlParseDocument(context.get());
    // A tree the parser made on its own (declarations it kept while the
    // events were off) is not the reader's.
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    // The specific causes are checked before the general one: a stopped parse also counts as
    // failed, and the last check would report it only as "unknown error".
    if (state.declarationLine) {
        return std::unexpected(invalidXML(*state.declarationLine, "A collection file has no document type declaration"));
    }
    if (state.firstError) {
        std::string description = std::move(state.firstError->second);
        if (description.empty()) description = "unknown error";
        return std::unexpected(invalidXML(state.firstError->first, std::move(description)));
    }
    if (parsed != 0 || context->wellFormed == 0) return std::unexpected(invalidXML(xmlSAX2GetLineNumber(context.get()), "unknown error"));
    // Well-formed XML without a "collection" directly below "tarvo" ends here; a collection
    // without items is valid and gives an empty tree.
    if (!state.foundCollection) return std::unexpected(CollectionReadError{"The file is not a Tarvo collection"});
    return CollectionFile{std::move(state.rootItems)};
}

std::expected<CollectionFile, CollectionReadError> read(const std::filesystem::path& file)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the type
    // check below then turns down.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::unexpected(CollectionReadError{systemText(errno)});
    // Closes the descriptor on every way out, the error returns included.
    const std::unique_ptr<int, void (*)(int*)> closer(new int(descriptor), [](int* held) {
        ::close(*held);
        delete held;
    });
    struct stat status {};
    // Asks about the opened descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) return std::unexpected(CollectionReadError{systemText(errno)});
    if (!S_ISREG(status.st_mode)) return std::unexpected(CollectionReadError{systemText(S_ISDIR(status.st_mode) ? EISDIR : EINVAL)});
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > byteLimit) {
        return std::unexpected(tooLarge(static_cast<std::size_t>(status.st_size)));
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // One byte past the stated size shows a file that grew meanwhile.
    while (true) {
        // For a file of 100 bytes the first read may fill the buffer; it then grows to 4196, the
        // next read returns 0, and the text is cut back to 100. A growing file is stopped once a
        // full buffer exceeds the limit.
        if (done == bytes.size()) {
            if (bytes.size() > byteLimit) return std::unexpected(tooLarge(bytes.size()));
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            // A signal interrupted the read before any data came, so it is tried again.
            if (errno == EINTR) continue;
            return std::unexpected(CollectionReadError{systemText(errno)});
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    // Drops the unused rest of the buffer, whose zero bytes would otherwise reach the parser as
    // content.
    bytes.resize(done);
    return parse(bytes);
}

} // namespace TarvoCLI::Collection::CollectionReader
