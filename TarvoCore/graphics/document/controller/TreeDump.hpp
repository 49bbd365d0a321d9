#pragma once
// The text dumps of a document controller: the layer tree (the document as
// the model holds it) and the node tree (the render nodes of the material
// and page trees). Both are made of items (a label, a colon and the value)
// joined by ", ", written on lines of tab-indented labelled lists.
//
//   Detail::formatItem("key", Hash::Key{255})          // "key:FF" (key 0: "")
//   Detail::formatItem("indexPath", IndexPath{0, 2})   // "indexPath:[0 2]"
//   Detail::concat("index:0", "", "name:\"a\"")         // "index:0, name:\"a\""
//   std::string text = Detail::layerTreeDump(document);
//   std::string nodes = Detail::nodeTreeDump(document, controller.materialTree, controller.pageTree);
//
// Nothing is escaped: names, definitions and strings are copied byte for
// byte. Keys print as upper-case hexadecimal without leading zeros, doubles
// in their shortest round-trip form.
//
// Failure contract: each function reads its inputs and returns a new text;
// a valueless content or constant variant throws std::bad_variant_access,
// exhausted memory std::bad_alloc. Reentrant; nothing is kept.

#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace TarvoCore::Graphics::Document::Detail {

namespace Hash = TarvoCore::Foundation::Hash;

// ---- Items -------------------------------------------------------------------

// Empty for key 0, else "label:" and the key in hexadecimal.
[[nodiscard]] std::string formatItem(const char* label, Hash::Key key);
// label:"text", the text unchanged.
[[nodiscard]] std::string formatItem(const char* label, std::string_view text);
[[nodiscard]] std::string formatItem(const char* label, double value);
[[nodiscard]] std::string formatItem(const char* label, std::uint64_t value);
// label:[x y] and label:[x y z].
[[nodiscard]] std::string formatItem(const char* label, const Foundation::Math::Vector::vec<double, 2>& value);
[[nodiscard]] std::string formatItem(const char* label, const Foundation::Math::Vector::vec<double, 3>& value);
// label:[i j k]; label:[] for the empty path.
[[nodiscard]] std::string formatItem(const char* label, const Foundation::Locator::IndexPath& path);
// Empty for Public, else label:Private.
[[nodiscard]] std::string formatItem(const char* label, TarvoCore::Enum::ConstantVisibility visibility);
// Empty without a source, else label:[definition:"..."].
[[nodiscard]] std::string formatItem(const char* label, const std::optional<Data::ConstantSource>& source);
// label: and the type's class name without its namespaces.
[[nodiscard]] std::string formatItem(const char* label, const std::type_info& type);
// The class name of the active kind; a vector group adds its materialKey.
[[nodiscard]] std::string formatItem(const char* label, const Data::MaterialLayerContentVariant& content);
[[nodiscard]] std::string formatItem(const char* label, const Data::PageLayerContentVariant& content);

// The item list: the first item as it is (even empty), then ", " and each
// further item that is not empty.
template <typename... Items>
[[nodiscard]] std::string concat(std::string first, const Items&... items) {
    const auto append = [&first](std::string_view item) {
        if (!item.empty()) {
            first.append(", ").append(item);
        }
    };
    (append(std::string_view(items)), ...);
    return first;
}

// ---- Lines and trees ---------------------------------------------------------

// The constant's line at the depth: index, name, the kind's items,
// visibility and source.
[[nodiscard]] std::string formatItem(std::size_t depth, std::uint64_t index, const char* label,
                                     const Data::ConstantVariant& constant);
// The layer's line (indexPath, key, name, content), then the trees of its
// child layers one deeper, their paths extended by their positions.
[[nodiscard]] std::string formatTree(std::size_t depth, const Foundation::Locator::IndexPath& path, const char* label,
                                     const Data::PageLayer& layer);
// A node line's body without indentation: indexPath, key, name, rasterSize,
// flags, layer (the owner type) and content (the kind type).
template <typename Backend>
[[nodiscard]] std::string formatItem(const Foundation::Locator::IndexPath& path, const char* label,
                                     const Nodes::Node<Backend>& node);
// The node's line, then the trees of its children one deeper.
template <typename Backend>
[[nodiscard]] std::string formatTree(std::size_t depth, const Foundation::Locator::IndexPath& path, const char* label,
                                     const Nodes::Node<Backend>& node);
// The heading and the root trees one deeper (root i at [i]); empty for a
// tree without roots.
template <typename Backend>
[[nodiscard]] std::string formatTree(std::size_t depth, const char* label, const Nodes::NodeTree<Backend>& tree);

// ---- Dumps ---------------------------------------------------------------------

// The document line, then the constant, material and page lists (a list
// without elements leaves no heading).
[[nodiscard]] std::string layerTreeDump(const Data::Document& document);
// The document line, then the trees "materialTree" and "pageTree".
template <typename Backend>
[[nodiscard]] std::string nodeTreeDump(const Data::Document& document, const Nodes::NodeTree<Backend>& materialTree,
                                       const Nodes::NodeTree<Backend>& pageTree);

} // namespace TarvoCore::Graphics::Document::Detail
