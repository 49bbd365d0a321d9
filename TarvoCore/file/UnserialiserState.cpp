#include "TarvoCore/file/UnserialiserState.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/KnownElementNames.hpp"
#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <cstdint>
#include <limits>

namespace TarvoCore::Action::File::Tarvo {

namespace Debug = TarvoCore::Foundation::Debug;
namespace String = TarvoCore::Foundation::String;
using namespace Common;

namespace Detail {
void initialiseXML();
void registerXMLCleanup();

namespace {
[[nodiscard]] bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
[[nodiscard]] bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The pieces of a text between runs of blank, tab, line feed and carriage return.
template <typename F>
void forEachPiece(std::string_view text, F&& f) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) {
            ++at;
        }
        if (at > start && !f(text.substr(start, at - start))) {
            return;
        }
    }
}
} // namespace

bool readBool(std::string_view text) noexcept {
    std::optional<bool> word;
    forEachPiece(text, [&](std::string_view piece) {
        if (equalIgnoringCase(piece, "true")) {
            word = true;
        } else if (equalIgnoringCase(piece, "false")) {
            word = false;
        }
        return !word.has_value();
    });
    if (word) {
        return *word;
    }
    std::uint64_t value = 0;
    std::size_t at = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return false; // does not fit in 64 bits
        }
        value = value * 10 + digit;
    }
    return value != 0;
}

std::array<int, 3> readVersion(std::string_view text) noexcept {
    std::array<int, 3> version{0, 0, 0};
    std::size_t index = 0;
    std::size_t at = 0;
    while (at <= text.size() && index < 3) {
        std::size_t end = text.find('.', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(at, end - at);
        if (!part.empty()) {
            version[index++] = readSigned32(part);
        }
        at = end + 1;
    }
    return version;
}

std::uint32_t readUnsigned32(std::string_view text) noexcept {
    std::uint64_t value = 0;
    std::size_t at = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return 0;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t readSigned32(std::string_view text) noexcept {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    std::int64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::int64_t{1} << 31) {
            return 0;
        }
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace Detail

UnserialiserState::UnserialiserState(const Data::UnserialiserOptions& options) : options_(options) {
    Detail::initialiseXML();
}

namespace {
// The state holding the reports of the loads on this thread, if any.
thread_local UnserialiserState* holding = nullptr;
} // namespace

UnserialiserState::~UnserialiserState() {
    if (holding == this) {
        holding = nullptr;
    }
    Detail::registerXMLCleanup();
}

void UnserialiserState::report(std::string line) {
    if (holding_) {
        heldReaderReports_.push_back(std::move(line));
    } else {
        Debug::Error(std::move(line));
    }
}

void UnserialiserState::reportParser(std::string line) {
    if (holding_) {
        heldParserReports_.push_back(std::move(line));
    } else {
        Debug::Error(std::move(line));
    }
}

void UnserialiserState::holdReports() noexcept {
    holding_ = true;
    holding = this;
}

void UnserialiserState::releaseReports(bool withParser, bool withReaders) {
    holding_ = false;
    if (holding == this) {
        holding = nullptr;
    }
    if (withParser) {
        for (std::string& line : heldParserReports_) {
            Debug::Error(std::move(line));
        }
    }
    if (withReaders) {
        for (std::string& line : heldReaderReports_) {
            Debug::Error(std::move(line));
        }
    }
    heldParserReports_.clear();
    heldReaderReports_.clear();
}

UnserialiserState* UnserialiserState::holdingOnThisThread() noexcept { return holding; }

namespace {
constexpr const char* kAttributeIDFunction =
    "Data::Key TarvoCore::Action::File::Tarvo::UnserialiserState::getAttributeID(const xmlNodePtr)";
} // namespace

Hash::Key UnserialiserState::getAttributeID(Element element) {
    const std::string_view text = element ? element.id() : std::string_view();
    const std::uint64_t salt = options_.salt.value;
    if (text.empty()) {
        return Hash::Key{Hash::MakeKey().value ^ salt};
    }
    const Hash::Key key{Hash::UnserialiseKey(text).value ^ salt};
    // Key 0 is no key at all (it saves as an empty id): an id that comes to
    // it, such as "0", is as good as a missing one.
    if (key.value == 0) {
        return Hash::Key{Hash::MakeKey().value ^ salt};
    }
    if (!keys_.insert(key.value)) {
        report(Debug::Message(Debug::makeInformation(Debug::Level::warning, kAttributeIDFunction),
                              "Duplicate id attribute was found [", text, "].\n"));
        return Hash::Key{Hash::MakeKey().value ^ salt};
    }
    return key;
}

Hash::Key UnserialiserState::getAttributeID(const xmlNode* element) {
    const ElementTree tree = ElementTree::fromNode(element);
    return getAttributeID(tree.root());
}

Element UnserialiserState::getChildElement(Element element, std::string_view name) noexcept {
    if (!element) {
        return {};
    }
    return getChildElement(element, KnownElementNames::find(name));
}

Element UnserialiserState::getChildElement(Element element, std::uint16_t wanted) noexcept {
    if (!element || wanted == KnownElementNames::unknown) {
        return {};
    }
    for (Element child = element.firstChild(); child; child = child.nextSibling()) {
        if (child.name() == wanted) {
            return child;
        }
    }
    return {};
}

std::string_view UnserialiserState::getElementContent(Element element) noexcept {
    return element ? element.content() : std::string_view();
}

std::string_view UnserialiserState::getType(Element element) noexcept {
    return element ? element.type() : std::string_view();
}

const xmlNode* UnserialiserState::getChildElement(const xmlNode* element, std::string_view name) noexcept {
    if (element == nullptr) {
        return nullptr;
    }
    for (const xmlNode* child : ChildElementRange(element)) {
        if (nameEquals(child->name, name)) {
            return child;
        }
    }
    return nullptr;
}

std::string UnserialiserState::getElementContent(const xmlNode* element) {
    std::string text;
    if (element == nullptr) {
        return text;
    }
    // Depth-first over the descendants, without recursion; only text and
    // CDATA nodes contribute (entity references and the like never do).
    const xmlNode* node = element->children;
    while (node != nullptr) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr) {
            text += reinterpret_cast<const char*>(node->content);
        }
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr) {
            node = node->parent;
            if (node == element) {
                return text;
            }
        }
        if (node != nullptr) {
            node = node->next;
        }
    }
    return text;
}

std::string UnserialiserState::getType(const xmlNode* element) {
    std::string text;
    if (element == nullptr) {
        return text;
    }
    if (xmlChar* value = xmlGetNsProp(element, xmlText(AttributeName::XSI::type),
                                      xmlText(AttributeData::XSI::nameSpaceURI))) {
        text = reinterpret_cast<const char*>(value);
        xmlFree(value);
    }
    return text;
}

void UnserialiserState::load(Element element, bool& value) {
    value = Detail::readBool(getElementContent(element));
}

void UnserialiserState::load(Element element, std::int32_t& value) {
    value = Detail::readSigned32(getElementContent(element));
}

void UnserialiserState::load(Element element, std::uint32_t& value) {
    value = Detail::readUnsigned32(getElementContent(element));
}

void UnserialiserState::load(Element element, double& value) {
    value = String::toNumeric<double>(getElementContent(element));
}

void UnserialiserState::load(Element element, Hash::Key& reference) {
    reference = Hash::Key{Hash::UnserialiseKey(getElementContent(element)).value ^ options_.salt.value};
}

void UnserialiserState::load(Element element, std::array<int, 3>& version) {
    version = Detail::readVersion(getElementContent(element));
}

namespace {
template <std::size_t N>
void readVector(std::string_view text, Math::Vector::vec<double, N>& value) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < N; ++i) {
        value[i] = 0.0;
    }
    Detail::forEachPiece(text, [&](std::string_view piece) {
        value[index++] = String::toNumeric<double>(piece);
        return index < N;
    });
}
} // namespace

void UnserialiserState::load(Element element, Math::Vector::vec<double, 2>& value) {
    readVector(getElementContent(element), value);
}

void UnserialiserState::load(Element element, Math::Vector::vec<double, 3>& value) {
    readVector(getElementContent(element), value);
}

void UnserialiserState::load(Element element, Math::Vector::vec<double, 4>& value) {
    readVector(getElementContent(element), value);
}

void UnserialiserState::load(Element element, Locator::URI& uri) {
    uri = Locator::URIFromEscapedString(getElementContent(element));
}

void UnserialiserState::load(Element element, std::string& text) { text = getElementContent(element); }

void UnserialiserState::load(Element element, Data::Name& text) { text = Data::Name(getElementContent(element)); }

void UnserialiserState::load(Element element, Data::CDATA& text) {
    text = Data::CDATA(getElementContent(element));
}

} // namespace TarvoCore::Action::File::Tarvo
