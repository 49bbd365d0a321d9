// The page layers index of a document over several pages and nested groups.

#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;

[[nodiscard]] Data::PageTarvoInclude includeOf(const char* path) {
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString(path);
    return include;
}

// Includes come out depth first: a group's layers precede the group's next sibling, which puts
// inner, two levels below group, ahead of sibling and after. The index hands back pointers into
// the document, so the document has to outlive it and lookups can be checked by address.
TEST(DocumentLayersOf, ListsIncludesInDocumentOrderAcrossPagesAndGroups) {
    Data::Document document;
    Data::Page& first = document.pageList.append();
    Data::PageLayer& before = first.layerList.append();
    before.content = includeOf("file:///before.tarvo");
    Data::PageLayer& group = first.layerList.append();
    Data::PageLayer& outer = group.layerList.append();
    Data::PageLayer& inner = outer.layerList.append();
    inner.content = includeOf("file:///inner.tarvo");
    Data::PageLayer& sibling = group.layerList.append();
    sibling.content = includeOf("file:///sibling.tarvo");
    Data::PageLayer& after = first.layerList.append();
    after.content = includeOf("file:///after.tarvo");
    first.layerList.items.emplace_back();  // an empty slot
    // A null page between two real ones must be stepped over without ending the walk, or other.key
    // would be missing from the list.
    document.pageList.items.emplace_back();
    Data::Page& second = document.pageList.append();
    Data::PageLayer& other = second.layerList.append();
    other.content = includeOf("file:///other.tarvo");
    // A later layer with a key already seen replaces the earlier one.
    Data::PageLayer& repeat = second.layerList.append();
    // repeat has no include as its content, so before.key stays in the include list once while a
    // lookup of that key gives repeat. A key from the list can therefore lead to a layer that is
    // not an include.
    repeat.key = before.key;

    const auto layers = Document::DocumentLayers::of(document);
    EXPECT_EQ(layers.includes,
              (std::vector<Hash::Key>{before.key, inner.key, sibling.key, after.key, other.key}));
    EXPECT_EQ(layers.pageLayer(group.key), &group);
    EXPECT_EQ(layers.pageLayer(inner.key), &inner);
    EXPECT_EQ(layers.pageLayer(other.key), &other);
    EXPECT_EQ(layers.pageLayer(before.key), &repeat);
    EXPECT_EQ(layers.pageLayer(Hash::Key{}), nullptr);

    // Copies share the map.
    const Document::DocumentLayers copy = layers;
    EXPECT_EQ(copy.pageLayer(sibling.key), &sibling);
}

} // namespace
