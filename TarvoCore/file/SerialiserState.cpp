#include "TarvoCore/file/SerialiserState.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/ElementName.hpp"
#include "TarvoCore/file/RecordFormat.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <mutex>

namespace TarvoCore::Action::File::Tarvo {

namespace Debug = TarvoCore::Foundation::Debug;
namespace String = TarvoCore::Foundation::String;
using namespace Common;

namespace Detail {
// Initialises libxml2 once, before any thread uses it, so saves and loads
// may run at once on different threads.
void initialiseXML() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Registers libxml2's global clean-up to run at process exit, once.
void registerXMLCleanup() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { xmlCleanupParser(); }); });
}
} // namespace Detail

SerialiserState::SerialiserState(const Data::SerialiserOptions& options)
    : options_(options), document_((Detail::initialiseXML(), xmlNewDoc(xmlText(AttributeData::XML::version)))) {
    if (!document_) {
        throw std::bad_alloc();
    }
    colorSolver_.setOutputProfile(TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB());
}

SerialiserState::~SerialiserState() { Detail::registerXMLCleanup(); }

void SerialiserState::prepare(const Data::Document& document) {
    colorSolver_.replaceConstants(document.constantList);
    usedImageKeys_.reset();
    if (options_.omitUnusedImages) {
        usedImageKeys_ = collectUsedKeys(document);
    }
}

void SerialiserState::prepare(const Data::Snippet& snippet) {
    colorSolver_.replaceConstants(snippet.constantList);
    usedImageKeys_.reset();
}

bool SerialiserState::writesImage(Hash::Key key) const noexcept {
    return !usedImageKeys_ || usedImageKeys_->contains(key);
}

XMLElementNodePtr SerialiserState::makeRoot() {
    XMLElementNodePtr root = makeElement(ElementName::XML::tarvo);
    xmlNs* own = xmlNewNs(root.get(), xmlText(AttributeData::Tarvo::nameSpaceURI), nullptr);
    xsiNameSpace_ = xmlNewNs(root.get(), xmlText(AttributeData::XSI::nameSpaceURI),
                             xmlText(AttributeName::XSI::xsiPrefix));
    if (own == nullptr || xsiNameSpace_ == nullptr) {
        throw std::bad_alloc();
    }
    xmlSetNs(root.get(), own);
    xmlNewNsProp(root.get(), xsiNameSpace_, xmlText(AttributeName::XSI::schemaLocation),
                 xmlText(AttributeData::XSI::schemaLocationURI));
    return root;
}

XMLElementNodePtr SerialiserState::makeElement(std::string_view name) const {
    const std::string text(name);
    XMLElementNodePtr element(xmlNewDocNode(document_.get(), nullptr, xmlText(text.c_str()), nullptr));
    if (!element) {
        throw std::bad_alloc();
    }
    return element;
}

void SerialiserState::setText(xmlNode* element, std::string_view text) const {
    if (text.empty()) {
        return;
    }
    // Raw text: libxml2 escapes what XML reserves when it writes the tree.
    xmlNodeAddContentLen(element, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
}

void SerialiserState::setCDATA(xmlNode* element, std::string_view text) const {
    xmlNode* block = xmlNewCDataBlock(document_.get(), reinterpret_cast<const xmlChar*>(text.data()),
                                      static_cast<int>(text.size()));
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

XMLElementNodePtr SerialiserState::save(bool value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), value ? "1" : "0");
    return element;
}

XMLElementNodePtr SerialiserState::save(std::int32_t value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), std::to_string(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(std::uint32_t value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), std::to_string(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(double value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), String::toString(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(Hash::Key reference, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), keyText(reference));
    return element;
}

XMLElementNodePtr SerialiserState::save(const std::array<int, 3>& version, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), String::toString(version, "."));
    return element;
}

namespace {
template <std::size_t N>
[[nodiscard]] std::string vectorText(const Math::Vector::vec<double, N>& value) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += String::toString(value[i]);
    }
    return text;
}
} // namespace

XMLElementNodePtr SerialiserState::save(const Math::Vector::vec<double, 2>& value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), vectorText(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(const Math::Vector::vec<double, 3>& value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), vectorText(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(const Math::Vector::vec<double, 4>& value, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), vectorText(value));
    return element;
}

XMLElementNodePtr SerialiserState::save(const Locator::URI& uri, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), uri.string());
    return element;
}

XMLElementNodePtr SerialiserState::save(const std::string& text, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), text);
    return element;
}

XMLElementNodePtr SerialiserState::save(const Data::Name& text, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setText(element.get(), text);
    return element;
}

XMLElementNodePtr SerialiserState::save(const Data::CDATA& text, std::string_view name) const {
    XMLElementNodePtr element = makeElement(name);
    setCDATA(element.get(), text);
    return element;
}

// ---------------------------------------------------------------------------
// Used keys: every Hash::Key member (a reference, never an identity key)
// found below the pages and materials.

namespace {

template <typename Node, typename F>
void walkReferences(const Node& node, F& f) {
    using Plain = std::remove_cv_t<Node>;
    if constexpr (std::is_same_v<Plain, Hash::Key>) {
        f(node);
    } else if constexpr (Data::Detail::IsArray<Plain>::value) {
        for (const auto& item : node.items) {
            walkReferences(item, f);
        }
    } else if constexpr (Data::Detail::IsClonePtr<Plain>::value) {
        if (node) {
            walkReferences(*node, f);
        }
    } else if constexpr (Data::Detail::IsOptional<Plain>::value) {
        if (node) {
            walkReferences(*node, f);
        }
    } else if constexpr (Data::Detail::IsVariant<Plain>::value) {
        std::visit([&](const auto& alternative) { walkReferences(alternative, f); }, node);
    } else if constexpr (Data::Describe::Described<Plain>) {
        Data::Describe::forEachMember(node, [&](std::string_view, const auto& member) { walkReferences(member, f); });
    }
}

} // namespace

std::unordered_set<Hash::Key> collectUsedKeys(const Data::Document& document) {
    std::unordered_set<Hash::Key> keys;
    auto add = [&](Hash::Key key) { keys.insert(key); };
    walkReferences(document.pageList, add);
    walkReferences(document.materialList, add);
    keys.erase(Hash::Key{});
    return keys;
}

} // namespace TarvoCore::Action::File::Tarvo
