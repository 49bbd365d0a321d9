#include "TarvoCore/file/PageFormat.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <optional>
#include <type_traits>

namespace TarvoCore::Action::File::Tarvo {

namespace Debug = TarvoCore::Foundation::Debug;
using namespace Common;

namespace Detail {

template <>
void prepareForReading<Data::PageTarvoInclude>(Data::PageTarvoInclude& include) noexcept {
    include.imageFit = Enum::ImageFit::Fill;
}

namespace {

// The nesting level of the page layer being read on this thread (a load
// runs on one thread; loads on other threads count their own).
thread_local std::size_t pageLayerDepth = 0;

class PageLayerDepthGuard {
public:
    PageLayerDepthGuard() noexcept { ++pageLayerDepth; }
    ~PageLayerDepthGuard() { --pageLayerDepth; }
    PageLayerDepthGuard(const PageLayerDepthGuard&) = delete;
    PageLayerDepthGuard& operator=(const PageLayerDepthGuard&) = delete;
};

// Shape members: a member whose default is a non-zero plain value is left
// out while it holds that value; the others follow the general rule.
template <typename Shape>
void saveShapeMembers(const SerialiserState& state, const Shape& value, xmlNode* element) {
    ChildElementInserter children(element);
    Data::Describe::forEachMemberPair(
        value, defaultInstance<Shape>(), [&](std::string_view name, const auto& member, const auto& fallback) {
            bool write = state.options().saveAllNodes;
            if (!write) {
                const std::optional<double> standard = Data::literalValue(fallback);
                if (standard && !isEmpty(*standard)) {
                    write = !Data::isValue(member, *standard);
                } else {
                    write = !isEmpty(member);
                }
            }
            if (write) {
                children += state.save(member, name);
            }
        });
}

} // namespace

} // namespace Detail

template <>
void SerialiserState::saveMembers<Data::PageRectangleShape>(const Data::PageRectangleShape& value,
                                                            xmlNode* element) const {
    Detail::saveShapeMembers(*this, value, element);
}

template <>
void SerialiserState::saveMembers<Data::PageSuperellipseShape>(const Data::PageSuperellipseShape& value,
                                                               xmlNode* element) const {
    Detail::saveShapeMembers(*this, value, element);
}

template <>
void SerialiserState::saveMembers<Data::PagePolygonShape>(const Data::PagePolygonShape& value,
                                                          xmlNode* element) const {
    Detail::saveShapeMembers(*this, value, element);
}

template <>
void SerialiserState::saveMembers<Data::PageStarShape>(const Data::PageStarShape& value, xmlNode* element) const {
    Detail::saveShapeMembers(*this, value, element);
}

template <>
void SerialiserState::saveMembers<Data::PageDistantLight>(const Data::PageDistantLight& value,
                                                          xmlNode* element) const {
    ChildElementInserter children(element);
    XMLElementNodePtr direction = save(value.direction, "direction");
    if (!options_.saveAllNodes && Detail::isEmpty(value.direction.z)) {
        ChildElementInserter(direction.get()) += save(value.direction.z, "z");
    }
    children += std::move(direction);
    children += save(value.intensity, "intensity");
    children += save(value.specularColor, "specularColor");
    children += save(value.diffuseColor, "diffuseColor");
    if (options_.saveAllNodes || !Detail::isEmpty(value.ambientColor)) {
        children += save(value.ambientColor, "ambientColor");
    }
}

template <>
void SerialiserState::saveMembers<Data::PagePathShape>(const Data::PagePathShape& value, xmlNode* element) const {
    ChildElementInserter children(element);
    if (options_.saveAllNodes || !value.path.subpaths.empty()) {
        XMLElementNodePtr path = makeElement("path");
        if (options_.saveAllKeys) {
            setAttributeID(value.path.key, path.get());
        }
        setText(path.get(), value.path.serialise());
        children += std::move(path);
    }
}

template <>
void UnserialiserState::loadRecord<Data::PagePathShape>(Element element, Data::PagePathShape& value) {
    value.key = getAttributeID(element);
    if (const Element path = getChildElement(element, "path")) {
        value.path.key = getAttributeID(path);
        value.path.unserialise(getElementContent(path));
    }
}

template <>
void UnserialiserState::loadRecord<Data::PageLayer>(Element element, Data::PageLayer& value) {
    Detail::PageLayerDepthGuard depth;
    readKey(element, value.key);
    const auto& names = Detail::memberNameNumbers<Data::PageLayer>();
    std::size_t index = 0;
    Data::Describe::forEachMember(value, [&](std::string_view, auto& member) {
        const Element child = getChildElement(element, names[index++]);
        if (!child) {
            return;
        }
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<Member, PageLayerList>) {
            if (Detail::pageLayerDepth >= kMaxPageLayerDepth) {
                if (child.firstChild()) {
                    Debug::Error(
                        Debug::makeInformation(Debug::Level::warning,
                                               "void TarvoCore::Action::File::Tarvo::UnserialiserState::loadRecord("
                                               "const xmlNodePtr, Data::PageLayer &)"),
                        "Page layers nested more than 256 levels deep were left out.\n");
                }
                return;
            }
        }
        load(child, member);
    });
}

XMLElementNodePtr saveList(const SerialiserState& state, const PageList& list, std::string_view name) {
    return state.save(list, name);
}

XMLElementNodePtr saveList(const SerialiserState& state, const PageLayerList& list, std::string_view name) {
    return state.save(list, name);
}

void loadList(UnserialiserState& state, Element element, PageList& list) { state.load(element, list); }

void loadList(UnserialiserState& state, Element element, PageLayerList& list) { state.load(element, list); }

} // namespace TarvoCore::Action::File::Tarvo
