/*
 * Turns a document or snippet into a sequence of element events (open, id, type, text, close) and
 * sends them to the sink that sink_ points to. The same writers therefore serve two outputs: a
 * sink handed in by the caller, or a libxml2 tree that build() collects. Call prepare() first,
 * since it loads the constants and the set of used images for the source about to be written. The
 * write methods are const yet change sink_ and the waiting type names, so one state must not write
 * on two threads at once. Keys are XORed with the salt and text is made valid for XML on the way
 * to the sink.
 */
#include "TarvoCore/file/SerialiserState.hpp"

#include "TarvoCore/data/DocumentSearch.hpp"
#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/ChildElementInserter.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/ElementName.hpp"
#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace TarvoCore::Action::File::Tarvo {

namespace Debug = TarvoCore::Foundation::Debug;
namespace String = TarvoCore::Foundation::String;
using namespace Common;

namespace Detail {
// Initialises libxml2 once, before any thread uses it, so saves and loads
// may run at once on different threads.
void initialiseXML() {
    // A thread that arrives while another is still inside the call waits for it to return, so
    // neither goes on with a half-initialised library.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Registers libxml2's global clean-up to run at process exit, once.
void registerXMLCleanup() {
    // xmlCleanupParser frees libxml2's global memory, so it has to wait for the end of the
    // process: run at the end of one save, it would pull that memory away from another still at
    // work.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { xmlCleanupParser(); }); });
}
} // namespace Detail

// The comma expression makes initialiseXML() run before xmlNewDoc within the same initialiser, so
// the library is ready before the document is allocated.
SerialiserState::SerialiserState(const Data::SerialiserOptions& options)
    : options_(options), document_((Detail::initialiseXML(), xmlNewDoc(xmlText(AttributeData::XML::version)))) {
    if (!document_) {
        throw std::bad_alloc();
    }
    colorSolver_.setOutputProfile(TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB());
}

// The once flag turns later registrations into no-ops, so creating and destroying many states adds
// a single exit handler.
SerialiserState::~SerialiserState() { Detail::registerXMLCleanup(); }

// Replaces what an earlier prepare() left, so the used keys of one source cannot filter the images
// of the next. The keys are gathered only when unused images are to be left out, because that
// takes a search through the document.
void SerialiserState::prepare(const Data::Document& document) {
    colorSolver_.replaceConstants(document.constantList);
    usedImageKeys_.reset();
    if (options_.omitUnusedImages) {
        usedImageKeys_ = collectUsedKeys(document);
    }
}

// A snippet gets no set of used keys, so omitUnusedImages has no effect on it and writesImage()
// answers true for each key.
void SerialiserState::prepare(const Data::Snippet& snippet) {
    colorSolver_.replaceConstants(snippet.constantList);
    usedImageKeys_.reset();
}

// No set and an empty set differ: without a set each image is written, with an empty one none is.
// The key is the document's own, before the salt is applied.
bool SerialiserState::writesImage(Hash::Key key) const noexcept {
    return !usedImageKeys_ || usedImageKeys_->contains(key);
}

// Must run before setType() or build(), which pass xsiNameSpace_ on to libxml2. The root element
// owns that namespace record and the state only points to it, so it must not be used once the root
// is freed.
XMLElementNodePtr SerialiserState::makeRoot() {
    XMLElementNodePtr root = makeElement(ElementName::XML::tarvo);
    xmlNs* own = xmlNewNs(root.get(), xmlText(AttributeData::Tarvo::nameSpaceURI), nullptr);
    xsiNameSpace_ = xmlNewNs(root.get(), xmlText(AttributeData::XSI::nameSpaceURI),
                             xmlText(AttributeName::XSI::xsiPrefix));
    if (own == nullptr || xsiNameSpace_ == nullptr) {
        throw std::bad_alloc();
    }
    // xmlNewNs only declares the namespace on the element; this call puts the element in it. Child
    // elements are created with no namespace, but they are written without a prefix, so a reader
    // finds them in this default one.
    xmlSetNs(root.get(), own);
    xmlNewNsProp(root.get(), xsiNameSpace_, xmlText(AttributeName::XSI::schemaLocation),
                 xmlText(AttributeData::XSI::schemaLocationURI));
    return root;
}

XMLElementNodePtr SerialiserState::makeElement(std::string_view name) const {
    // A string_view need not end in a NUL, which libxml2 relies on, hence the copy. The new
    // element refers to the document but is not linked into it, so the returned pointer owns it
    // until it is inserted somewhere.
    const std::string text(name);
    XMLElementNodePtr element(xmlNewDocNode(document_.get(), nullptr, xmlText(text.c_str()), nullptr));
    if (!element) {
        throw std::bad_alloc();
    }
    return element;
}

namespace Detail {

// The length of the UTF-8 sequence at the start of `text` when it encodes a
// character that XML 1.0 allows (tab, line feed, carriage return, U+0020 to
// U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF); 0 otherwise.
[[nodiscard]] std::size_t xmlCharacterLength(std::string_view text) noexcept {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and would
    // pass the ASCII test below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so the text must not be empty; both loops in xmlSafeText()
    // ensure that.
    const unsigned char first = byte(0);
    if (first < 0x80) {
        return first >= 0x20 || first == '\t' || first == '\n' || first == '\r' ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The lead byte gives the length and the top bits of the code, and each further byte adds six
    // bits. For E2 82 AC the length is 3 and the code goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
    } else {
        // A continuation byte without a lead byte (0x80 to 0xBF), or a byte from 0xF8 up, starts
        // no sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is rejected here, before the loop would read past
    // it.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes; it rejects overlong forms.
    // C0 AF decodes to 0x2F, below 0x80, so it is not accepted as a slash.
    static constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF) {
        return 0;
    }
    return length;
}

// The text with every byte sequence that is not an XML character (invalid
// UTF-8, C0 controls other than tab, line feed and carriage return, NUL,
// U+FFFE, U+FFFF) replaced by U+FFFD, so that a saved file always reads
// back; nothing when the text is already clean.
[[nodiscard]] std::optional<std::string> xmlSafeText(std::string_view text) {
    // The first pass only looks for the first bad byte, so valid text is never copied and the
    // callers go on with their own view.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = xmlCharacterLength(text.substr(at));
        if (length == 0) {
            break;
        }
        at += length;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    std::string clean(text.substr(0, at));
    while (at < text.size()) {
        const std::size_t length = xmlCharacterLength(text.substr(at));
        if (length == 0) {
            // Only one byte is skipped, so that reading can pick up again at the very next valid
            // character. An encoded surrogate such as ED A0 80 becomes three replacement
            // characters, since A0 and 80 fail on their own as well.
            clean += "\xEF\xBF\xBD";
            ++at;
        } else {
            clean.append(text.substr(at, length));
            at += length;
        }
    }
    return clean;
}

} // namespace Detail

namespace {
// libxml2 measures texts in int: a longer text could be neither written
// nor read back, so the save fails instead of writing a broken file.
void checkTextLength(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Debug::Exception(TARVO_DEBUG_ERROR, "An element's text of ", text.size(),
                               " bytes is longer than a document can hold.\n");
    }
}
} // namespace

namespace {

// Builds libxml2 elements of the state's document from what the writers write.
class ElementNodeBuilder final : public ElementSink {
public:
    // Both pointers are borrowed, so the document and the element that holds the namespace must
    // outlive the builder.
    ElementNodeBuilder(xmlDoc* document, xmlNs* xsi) noexcept : document_(document), xsi_(xsi) {}

    // Null when the writer opened no element.
    [[nodiscard]] XMLElementNodePtr take() noexcept { return std::move(root_); }

    void open(std::string_view name) override {
        const std::string text(name);
        XMLElementNodePtr element(xmlNewDocNode(document_, nullptr, xmlText(text.c_str()), nullptr));
        if (!element) {
            throw std::bad_alloc();
        }
        // The plain pointer is taken first because the owning one is moved away, into root_ or
        // into the parent.
        xmlNode* node = element.get();
        // With nothing open, the element becomes the root. A writer should thus open just one
        // outermost element, as a second would take the place of the first.
        if (open_.empty()) {
            root_ = std::move(element);
        } else {
            ChildElementInserter(open_.back()) += std::move(element);
        }
        open_.push_back(node);
    }
    void id(std::string_view value) override {
        const std::string text(value);
        // Goes to the innermost open element, so one must be open. libxml2 appends attributes, so
        // the order of the calls is their order in the file.
        xmlNewProp(open_.back(), xmlText(AttributeName::Common::key), xmlText(text.c_str()));
    }
    void type(std::string_view value) override {
        const std::string text(value);
        xmlNewNsProp(open_.back(), xsi_, xmlText(AttributeName::XSI::type), xmlText(text.c_str()));
    }
    void text(std::string_view characters) override {
        if (!characters.empty()) {
            xmlNodeAddContentLen(open_.back(), reinterpret_cast<const xmlChar*>(characters.data()),
                                 static_cast<int>(characters.size()));
        }
    }
    void cdata(std::string_view characters) override {
        xmlNode* block = xmlNewCDataBlock(document_, reinterpret_cast<const xmlChar*>(characters.data()),
                                          static_cast<int>(characters.size()));
        if (block == nullptr || xmlAddChild(open_.back(), block) == nullptr) {
            // The block still belongs to this method when it could not be added, so it is freed
            // here; xmlFreeNode ignores null. Once added, it belongs to the tree.
            xmlFreeNode(block);
            throw std::bad_alloc();
        }
    }
    void close() override { open_.pop_back(); }

private:
    xmlDoc* document_;
    xmlNs* xsi_;
    XMLElementNodePtr root_{};
    // The path from the root to the innermost open element. The pointers own nothing; the tree
    // under root_ does.
    std::vector<xmlNode*> open_{};
};

// Points the state's writers at a sink while it lives.
class SinkScope {
public:
    // Keeps the former sink rather than assuming there was none, so a build() started in the
    // middle of another write gives the outer sink back, also when the writer throws.
    SinkScope(ElementSink*& slot, ElementSink& sink) noexcept : slot_(slot), previous_(std::exchange(slot, &sink)) {}
    ~SinkScope() { slot_ = previous_; }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    ElementSink*& slot_;
    ElementSink* previous_;
};

// The key's text into a buffer of 16 characters: upper-case hexadecimal
// without leading zeros, as Hash::SerialiseKey writes it.
[[nodiscard]] std::string_view keyDigits(std::uint64_t value, std::array<char, 16>& buffer) noexcept {
    // Fills the buffer from its end: 0x1F puts F at 15 and 1 at 14 and returns the two characters
    // from 14. Zero gives an empty view. A 64-bit value has at most 16 digits, so the index cannot
    // pass the front. The view points into the buffer, which must outlive it.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::size_t at = buffer.size();
    for (; value != 0; value >>= 4) {
        buffer[--at] = digits[value & 0xF];
    }
    return std::string_view(buffer.data() + at, buffer.size() - at);
}

} // namespace

XMLElementNodePtr SerialiserState::build(const std::function<void()>& writer) const {
    ElementNodeBuilder builder(document_.get(), xsiNameSpace_);
    {
        // The inner block ends the scope before the tree is handed over, so sink_ never points to
        // the builder after its life ends.
        SinkScope scope(sink_, builder);
        writer();
    }
    return builder.take();
}

void SerialiserState::write(const Data::Document& document, ElementSink& sink) const {
    // The one-argument writers reach their output only through sink_, so they need a scope like
    // this one around them.
    SinkScope scope(sink_, sink);
    write(document);
}

void SerialiserState::write(const Data::Snippet& snippet, ElementSink& sink) const {
    SinkScope scope(sink_, sink);
    write(snippet);
}

void SerialiserState::writePendingType() const {
    // The exchange empties the pending type as it is sent, so it is written once however many
    // calls follow.
    if (!pendingType_.empty()) {
        sink_->type(std::exchange(pendingType_, std::string_view()));
    }
}

void SerialiserState::open(std::string_view name) const {
    // A type still waiting belongs to the parent, and it has to go out as an attribute before the
    // child begins.
    writePendingType();
    sink_->open(name);
    // A type name left in nextType_ is meant for the element opened next. Moving it on clears it,
    // so a later sibling does not inherit it.
    pendingType_ = std::exchange(nextType_, std::string_view());
}

// Call it right after open(), before text or children. The type is held back until here so that
// the id comes first among the attributes. With a salt of 0xFF, the key 0xA1 is written as 5E.
void SerialiserState::writeID(Hash::Key key) const {
    std::array<char, 16> buffer;
    sink_->id(keyDigits(key.value ^ options_.salt.value, buffer));
    writePendingType();
}

void SerialiserState::writeText(std::string_view text) const {
    // Done before the test for empty text, so that an element with a type but no text still gets
    // its type.
    writePendingType();
    if (text.empty()) {
        return;
    }
    checkTextLength(text);
    const std::optional<std::string> clean = Detail::xmlSafeText(text);
    // The view may point into the cleaned copy, which lives until the sink has returned.
    sink_->text(clean ? std::string_view(*clean) : text);
}

// Unlike writeText(), empty text still reaches the sink, as an empty section.
void SerialiserState::writeCDATA(std::string_view text) const {
    writePendingType();
    checkTextLength(text);
    const std::optional<std::string> clean = Detail::xmlSafeText(text);
    sink_->cdata(clean ? std::string_view(*clean) : text);
}

void SerialiserState::close() const {
    // The last chance for the type of an element that had no id, text or child.
    writePendingType();
    sink_->close();
}

// Works on a given tree node and bypasses sink_, as do the other methods here that take an
// xmlNode.
void SerialiserState::setText(xmlNode* element, std::string_view text) const {
    if (text.empty()) {
        return;
    }
    checkTextLength(text);
    const std::optional<std::string> clean = Detail::xmlSafeText(text);
    const std::string_view content = clean ? std::string_view(*clean) : text;
    // Raw text: libxml2 escapes what XML reserves when it writes the tree.
    xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(content.data()), static_cast<int>(content.size()));
}

void SerialiserState::setCDATA(xmlNode* element, std::string_view text) const {
    checkTextLength(text);
    const std::optional<std::string> clean = Detail::xmlSafeText(text);
    const std::string_view content = clean ? std::string_view(*clean) : text;
    xmlNode* block = xmlNewCDataBlock(document_.get(), reinterpret_cast<const xmlChar*>(content.data()),
                                      static_cast<int>(content.size()));
    if (block == nullptr || xmlAddChild(element, block) == nullptr) {
        xmlFreeNode(block);
        throw std::bad_alloc();
    }
}

void SerialiserState::setType(xmlNode* element, std::string_view typeName) const {
    const std::string text(typeName);
    xmlNewNsProp(element, xsiNameSpace_, xmlText(AttributeName::XSI::type), xmlText(text.c_str()));
}

std::string SerialiserState::keyText(Hash::Key key) const {
    return Hash::SerialiseKey(Hash::Key{key.value ^ options_.salt.value});
}

void SerialiserState::setAttributeID(Hash::Key key, xmlNode* element) const {
    const std::string text = keyText(key);
    xmlNewProp(element, xmlText(AttributeName::Common::key), xmlText(text.c_str()));
}

// This and the following overloads each write one leaf element: open() picks up a waiting type,
// the text follows, then close().
void SerialiserState::write(bool value, std::string_view name) const {
    open(name);
    writeText(value ? "1" : "0");
    close();
}

void SerialiserState::write(std::int32_t value, std::string_view name) const {
    open(name);
    writeText(std::to_string(value));
    close();
}

void SerialiserState::write(std::uint32_t value, std::string_view name) const {
    open(name);
    writeText(std::to_string(value));
    close();
}

void SerialiserState::write(double value, std::string_view name) const {
    open(name);
    writeText(String::toString(value));
    close();
}

void SerialiserState::write(Hash::Key reference, std::string_view name) const {
    std::array<char, 16> buffer;
    open(name);
    // A reference equal to the salt XORs to zero and has no digits, so its element is written
    // without text.
    writeText(keyDigits(reference.value ^ options_.salt.value, buffer));
    close();
}

void SerialiserState::write(const std::array<int, 3>& version, std::string_view name) const {
    open(name);
    writeText(String::toString(version, "."));
    close();
}

namespace {
template <std::size_t N>
[[nodiscard]] std::string vectorText(const Math::Vector::vec<double, N>& value) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        // The blank goes in front of each component but the first, so three components give "a b
        // c" with none at either end.
        if (i > 0) {
            text += ' ';
        }
        text += String::toString(value[i]);
    }
    return text;
}
} // namespace

void SerialiserState::write(const Math::Vector::vec<double, 2>& value, std::string_view name) const {
    open(name);
    writeText(vectorText(value));
    close();
}

void SerialiserState::write(const Math::Vector::vec<double, 3>& value, std::string_view name) const {
    open(name);
    writeText(vectorText(value));
    close();
}

void SerialiserState::write(const Math::Vector::vec<double, 4>& value, std::string_view name) const {
    open(name);
    writeText(vectorText(value));
    close();
}

void SerialiserState::write(const Locator::URI& uri, std::string_view name) const {
    open(name);
    writeText(uri.string());
    close();
}

void SerialiserState::write(const std::string& text, std::string_view name) const {
    open(name);
    writeText(text);
    close();
}

void SerialiserState::write(const Data::Name& text, std::string_view name) const {
    open(name);
    writeText(text);
    close();
}

// The argument's type alone decides between a CDATA section and escaped text, so changing a member
// from one string type to the other changes the file.
void SerialiserState::write(const Data::CDATA& text, std::string_view name) const {
    open(name);
    writeCDATA(text);
    close();
}

// ---------------------------------------------------------------------------
// Used keys: what the key search finds in the pages and in the materials.

std::unordered_set<Hash::Key> collectUsedKeys(const Data::Document& document) {
    Action::Detail::KeySearchVisitor search;
    std::unordered_set<Hash::Key> keys = search.find(document.pageList);
    // Materials are searched too, so an image that only a material refers to is kept. The keys
    // stay unsalted, as writesImage() expects.
    return keys + search.find(document.materialList);
}

} // namespace TarvoCore::Action::File::Tarvo
