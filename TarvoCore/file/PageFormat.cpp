/*
 * Writes and reads the page records that need more than the generic rules. On the way out, shapes
 * compare each member with a default instance, while distant lights and paths have writers of
 * their own. On the way in, a layer matches child elements to its members and loads them in member
 * order, going down through nested layer lists under a per-thread depth count. A page can be read
 * whole, or in steps: loadPageBeforeLayers first, then loadPageLayer for each layer element in
 * turn.
 */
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

// Counts one level for as long as it lives, so the depth is restored on every way out, an
// exception included. A copy would count down twice for one count up, hence no copying.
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
void writeShapeMembers(const SerialiserState& state, const Shape& value) {
    Data::Describe::forEachMemberPair(
        value, defaultInstance<Shape>(), [&](std::string_view name, const auto& member, const auto& fallback) {
            bool write = state.options().saveAllNodes;
            if (!write) {
                // Take a default of 5: a member holding plain 5 is left out, while 0 is written,
                // because a missing element would read back as 5. Where the default is 0 or not a
                // plain number, the member is left out when empty.
                const std::optional<double> standard = Data::literalValue(fallback);
                if (standard && !isEmpty(*standard)) {
                    write = !Data::isValue(member, *standard);
                } else {
                    write = !isEmpty(member);
                }
            }
            if (write) {
                state.write(member, name);
            }
        });
}

} // namespace

} // namespace Detail

template <>
void SerialiserState::writeMembers<Data::PageRectangleShape>(const Data::PageRectangleShape& value) const {
    Detail::writeShapeMembers(*this, value);
}

template <>
void SerialiserState::writeMembers<Data::PageSuperellipseShape>(const Data::PageSuperellipseShape& value) const {
    Detail::writeShapeMembers(*this, value);
}

template <>
void SerialiserState::writeMembers<Data::PagePolygonShape>(const Data::PagePolygonShape& value) const {
    Detail::writeShapeMembers(*this, value);
}

template <>
void SerialiserState::writeMembers<Data::PageStarShape>(const Data::PageStarShape& value) const {
    Detail::writeShapeMembers(*this, value);
}

template <>
void SerialiserState::writeMembers<Data::PageDistantLight>(const Data::PageDistantLight& value) const {
    writeWithZ(value.direction, "direction");
    write(value.intensity, "intensity");
    write(value.specularColor, "specularColor");
    write(value.diffuseColor, "diffuseColor");
    // Only this colour is tested here; the members above are handed on whatever they hold.
    if (options_.saveAllNodes || !Detail::isEmpty(value.ambientColor)) {
        write(value.ambientColor, "ambientColor");
    }
}

template <>
void SerialiserState::writeMembers<Data::PagePathShape>(const Data::PagePathShape& value) const {
    if (options_.saveAllNodes || !value.path.subpaths.empty()) {
        open("path");
        // The id belongs to the path element just opened, so it is written before the text.
        if (options_.saveAllKeys) {
            writeID(value.path.key);
        }
        writeText(value.path.serialise());
        close();
    }
}

template <>
void UnserialiserState::loadRecord<Data::PagePathShape>(Element element, Data::PagePathShape& value) {
    value.key = getAttributeID(element);
    static const std::uint16_t pathName = KnownElementNames::find("path");
    // Without a path child, value.path keeps what it held.
    if (const Element path = getChildElement(element, pathName)) {
        value.path.key = getAttributeID(path);
        value.path.unserialise(getElementContent(path));
    }
}

template <>
void UnserialiserState::loadRecord<Data::PageLayer>(Element element, Data::PageLayer& value) {
    // Made before any member is loaded, so a page's own layers see depth 1 and the layers nested
    // in them 2.
    Detail::PageLayerDepthGuard depth;
    readKey(element, value.key);
    const auto children = Detail::firstChildrenNamed(element, Detail::memberNameNumbers<Data::PageLayer>());
    std::size_t index = 0;
    Data::Describe::forEachMember(value, [&](std::string_view, auto& member) {
        // The children stand in member order, null where an element is missing. The index must
        // advance for those too, or later members would load from the wrong element.
        const Element child = children[index++];
        if (!child) {
            return;
        }
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::is_same_v<Member, PageLayerList>) {
            // A layer at level 255 still loads its list, which gives level 256; at 256 the list is
            // skipped while the layer's other members load as usual. The warning is kept for lists
            // with a child, since an empty one loses nothing.
            if (Detail::pageLayerDepth >= kMaxPageLayerDepth) {
                if (child.firstChild()) {
                    report(Debug::Message(
                        Debug::makeInformation(Debug::Level::warning,
                                               "void TarvoCore::Action::File::Tarvo::UnserialiserState::loadRecord("
                                               "const xmlNodePtr, Data::PageLayer &)"),
                        "Page layers nested more than 256 levels deep were left out.\n"));
                }
                return;
            }
        }
        load(child, member);
    });
}

void writeList(const SerialiserState& state, const PageList& list, std::string_view name) { state.write(list, name); }

void writeList(const SerialiserState& state, const PageLayerList& list, std::string_view name) {
    state.write(list, name);
}

void loadList(UnserialiserState& state, Element element, PageList& list) { state.load(element, list); }

void UnserialiserState::loadPage(Element element, Data::Page& page) { load(element, page); }

void UnserialiserState::loadPageBeforeLayers(Element element, Data::Page& page) {
    readKey(element, page.key);
    const auto children = Detail::firstChildrenNamed(element, Detail::memberNameNumbers<Data::Page>());
    std::size_t index = 0;
    Data::Describe::forEachMember(page, [&](std::string_view, auto& member) {
        const Element child = children[index++];
        if (!child) {
            return;
        }
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, PageLayerList>) {
            // Only the list's key is taken here; its items come later through loadPageLayer.
            member.key = getAttributeID(child);
        } else {
            load(child, member);
        }
    });
}

void UnserialiserState::loadPageLayer(Element element, Data::Page& page) {
    static const std::uint16_t itemName = KnownElementNames::find(Detail::ItemName<Data::PageLayer>::name);
    if (element.name() != itemName) {
        return;
    }
    // The layer is loaded before it joins the list, so an exception while loading leaves the list
    // as it was.
    auto item = makeItem<Data::PageLayer>();
    load(element, *item);
    page.layerList.push_back(std::move(item));
}

void loadList(UnserialiserState& state, Element element, PageLayerList& list) { state.load(element, list); }

} // namespace TarvoCore::Action::File::Tarvo
