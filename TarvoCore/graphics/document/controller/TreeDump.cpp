// The layer-tree and node-tree dumps. The tree functions append every line
// of a subtree to one text, so a dump costs time in proportion to its size
// however deep the tree.

#include "TarvoCore/graphics/document/controller/TreeDump.hpp"

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/VectorText.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <variant>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

namespace String = Foundation::String;
namespace Locator = Foundation::Locator;
namespace Math = Foundation::Math;

// Writes one tab per level, so depth 0 adds nothing.
void indent(std::string& out, std::size_t depth) { out.append(depth, '\t'); }

// "label:[" items "]\n" after the indentation.
void appendLine(std::string& out, std::size_t depth, const char* label, std::string_view items) {
    // Appends in place to the caller's text. Items are written as they come, so an empty list
    // still gives a complete line, "label:[]".
    indent(out, depth);
    out.append(label).append(":[").append(items).append("]\n");
}

// A heading has no brackets: the entries it announces follow on lines of their own, which callers
// write one level deeper.
void appendHeading(std::string& out, std::size_t depth, const char* label) {
    indent(out, depth);
    out.append(label).append(":\n");
}

// The demangled class name with everything up to its last colon removed;
// the stored name when it cannot be demangled.
[[nodiscard]] std::string className(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer is released with std::free,
    // not delete. On failure it returns null, which the deleter is never called for.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    // The view points into the demangled buffer or into the type's stored name. The buffer is
    // released when the function returns, so the result has to be an owning string.
    const std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : type.name();
    const std::size_t colon = name.rfind(':');
    // For "A::B::Page" the last colon is at index 5 and the result is "Page". A name without a
    // colon is kept whole.
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// "label:" and the class name of T: the model's own name of a described
// type, known at compile time, else the demangled run-time name.
template <typename T>
[[nodiscard]] std::string typeItem(const char* label) {
    // Decided at compile time, so a described type needs no demangling at run time, and typeName
    // is not instantiated for types the model does not describe.
    if constexpr (Data::Describe::Described<T>) {
        std::string item(label);
        item.append(":").append(Data::Describe::typeName<T>());
        return item;
    } else {
        return formatItem(label, typeid(T));
    }
}

// The name of the colour's profile from its name tag; "Unspecified"
// without a profile, without the tag or for an unknown value.
[[nodiscard]] std::string_view profileName(const Data::Color& color) {
    namespace Colorimetry = Foundation::Colorimetry;
    // An empty profile is tested first, so its name tag is not asked for.
    return color.profile.empty() ? Colorimetry::toString(Colorimetry::Name::Unspecified)
                                 : Colorimetry::toString(color.profile.name());
}

// The items of each constant kind between its name and its visibility.
[[nodiscard]] std::string kindItems(const Data::ConstantUnit& constant) { return formatItem("scale", constant.scale); }
[[nodiscard]] std::string kindItems(const Data::ConstantBool& constant) {
    return constant.value ? "value:1" : "value:0";
}
[[nodiscard]] std::string kindItems(const Data::ConstantValue& constant) {
    // The value item comes first and is never empty. An absent bound or step count becomes an
    // empty string, which concat drops with its separator: a constant with only steps set to 4
    // gives the value item followed directly by ", steps:4".
    return concat(formatItem("value", constant.value), constant.min ? formatItem("min", *constant.min) : std::string(),
                  constant.max ? formatItem("max", *constant.max) : std::string(),
                  constant.steps ? "steps:" + std::to_string(*constant.steps) : std::string());
}
[[nodiscard]] std::string kindItems(const Data::ConstantVector& constant) {
    return formatItem("vector", constant.vector);
}
[[nodiscard]] std::string kindItems(const Data::ConstantColor& constant) {
    // The profile name and the components share one item, with the components in their own
    // brackets, as in "color:[Unspecified, [...]]", so the component list stays separate from the
    // name.
    std::string item = "color:[";
    item.append(profileName(constant.color)).append(", [");
    item.append(String::toString(constant.color.components, " ")).append("]]");
    return item;
}
[[nodiscard]] std::string kindItems(const Data::ConstantString& constant) {
    return formatItem("string", std::string_view(constant.string));
}

// The indexPath, key and name items of a document element at the path.
template <typename Element>
[[nodiscard]] std::string placeItems(const Locator::IndexPath& path, const Element& element) {
    // The path leads because it is never an empty string, so the list cannot start with a
    // separator. A zero key drops out, while an empty name still prints as name:"".
    return concat(formatItem("indexPath", path), formatItem("key", element.key),
                  formatItem("name", std::string_view(element.name)));
}

// The page layer's line and its descendants' lines; `path` is the layer's
// path and comes back unchanged.
void appendTree(std::string& out, std::size_t depth, Locator::IndexPath& path, const char* label,
                const Data::PageLayer& layer) {
    // The layer's own line is written before its children, so the dump lists parents first and
    // siblings in list order.
    appendLine(out, depth, label, concat(placeItems(path, layer), formatItem("content", layer.content)));
    // One slot is added for the child position and overwritten for each child, so the whole walk
    // shares a single path. Below the layer [0 2], child 1 is written at [0 2 1].
    path.push_back(0);
    for (std::size_t i = 0; i < layer.layerList.size(); ++i) {
        // A null child gets no line but still uses up its position: with children A, null, C the
        // paths end in 0 and 2. Printed paths therefore match the positions in the model's list.
        if (const auto& child = layer.layerList[i]) {
            path.back() = i;
            appendTree(out, depth + 1, path, label, *child);
        }
    }
    // Restores the caller's path. The loop one level up relies on this, since it writes the next
    // position into path.back().
    path.pop_back();
}

// The words of flag bits 0 to 4, in bit order.
constexpr const char* flagWords[] = {"needsRedraw", "badTexture", "pending", "unimplemented", "deferred"};

// Flags 5 has bits 0 and 2 set and gives "flags:[needsRedraw, pending]". Bits above the last word
// are ignored. Without a known bit the result is empty, so the node's line has no flags item.
[[nodiscard]] std::string flagsItem(std::uint8_t flags) {
    std::string words;
    for (std::size_t bit = 0; bit < std::size(flagWords); ++bit) {
        if ((flags & (1u << bit)) != 0) {
            words.append(words.empty() ? "" : ", ").append(flagWords[bit]);
        }
    }
    return words.empty() ? words : "flags:[" + words + "]";
}

// The same walk as for page layers, over render nodes. Children are passed on as the nodes
// themselves, so there is no null entry to skip and the positions have no gaps.
template <typename Backend>
void appendTree(std::string& out, std::size_t depth, Locator::IndexPath& path, const char* label,
                const Nodes::Node<Backend>& node) {
    indent(out, depth);
    // The node's text already ends in a newline but has no indentation, which is why the tabs are
    // written just before it.
    out.append(formatItem(path, label, node));
    path.push_back(0);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        path.back() = i;
        appendTree(out, depth + 1, path, label, node.children[i]);
    }
    path.pop_back();
}

template <typename Backend>
void appendTree(std::string& out, std::size_t depth, const char* label, const Nodes::NodeTree<Backend>& tree) {
    // Returning before the heading keeps a tree without roots out of the dump altogether.
    if (tree.roots.empty()) {
        return;
    }
    appendHeading(out, depth, label);
    // The path starts with one element that the loop overwrites, so the first root is [0], the
    // second [1]. Each root's walk hands the path back at this length.
    Locator::IndexPath path{0};
    for (std::size_t i = 0; i < tree.roots.size(); ++i) {
        path.back() = i;
        appendTree(out, depth + 1, path, "node", tree.roots[i]);
    }
}

[[nodiscard]] std::string documentLine(const Data::Document& document) {
    std::string out;
    // The document line sits at depth 1. The dumps build on that: list and tree headings at 2,
    // their elements at 3, layers inside materials and pages at 4.
    appendLine(out, 1, "document", concat(formatItem("key", document.key), formatItem("size", document.size)));
    return out;
}

} // namespace

// ---- Items -------------------------------------------------------------------

std::string formatItem(const char* label, Hash::Key key) {
    // An empty string for key 0 lets concat leave the item out, so callers need no test of their
    // own.
    return key.value == 0 ? std::string() : std::string(label) + ":" + Hash::SerialiseKey(key);
}

std::string formatItem(const char* label, std::string_view text) {
    std::string item(label);
    item.append(":\"").append(text).append("\"");
    return item;
}

std::string formatItem(const char* label, double value) { return std::string(label) + ":" + String::toString(value); }

std::string formatItem(const char* label, std::uint64_t value) {
    return std::string(label) + ":" + std::to_string(value);
}

std::string formatItem(const char* label, const Math::Vector::vec<double, 2>& value) {
    return std::string(label) + ":[" + String::toString(value, " ") + "]";
}

std::string formatItem(const char* label, const Math::Vector::vec<double, 3>& value) {
    return std::string(label) + ":[" + String::toString(value, " ") + "]";
}

std::string formatItem(const char* label, const Locator::IndexPath& path) {
    return std::string(label) + ":[" + String::toString(path, " ") + "]";
}

std::string formatItem(const char* label, TarvoCore::Enum::ConstantVisibility visibility) {
    return visibility == TarvoCore::Enum::ConstantVisibility::Public ? std::string() : std::string(label) + ":Private";
}

std::string formatItem(const char* label, const std::optional<Data::ConstantSource>& source) {
    // The definition is an item inside the source's brackets, for example source:[definition:"x"].
    return source ? std::string(label) + ":[" + formatItem("definition", std::string_view(source->definition)) + "]"
                  : std::string();
}

std::string formatItem(const char* label, const std::type_info& type) {
    return std::string(label) + ":" + className(type);
}

std::string formatItem(const char* label, const Data::MaterialLayerContentVariant& content) {
    // The visitor uses only the type of the active alternative, not its value, so kinds without
    // printable fields need no special case.
    return std::visit([label]<typename Kind>(const Kind&) { return typeItem<Kind>(label); }, content);
}

std::string formatItem(const char* label, const Data::PageLayerContentVariant& content) {
    return std::visit(
        [label]<typename Kind>(const Kind& kind) {
            // The vector group is the one kind here whose value is read. The test must be a
            // compile-time one, because the other branch is compiled for kinds that need not have
            // a materialKey. A zero materialKey leaves just the class name.
            if constexpr (std::is_same_v<Kind, Data::PageVectorGroup>) {
                return concat(typeItem<Kind>(label), formatItem("materialKey", kind.materialKey));
            } else {
                (void)kind;
                return typeItem<Kind>(label);
            }
        },
        content);
}

// ---- Lines and trees ---------------------------------------------------------

std::string formatItem(std::size_t depth, std::uint64_t index, const char* label,
                       const Data::ConstantVariant& constant) {
    std::string out;
    // The visitor puts the shared items around those of the active kind. A private bool constant
    // at index 2 named a, true and without a source, gives index:2, name:"a", value:1,
    // visibility:Private. Public visibility and a missing source are empty strings and vanish in
    // concat.
    appendLine(out, depth, label, std::visit([index](const auto& kind) {
                   return concat(formatItem("index", index), formatItem("name", std::string_view(kind.name)),
                                 kindItems(kind), formatItem("visibility", kind.visibility),
                                 formatItem("source", kind.source));
               },
               constant));
    return out;
}

std::string formatTree(std::size_t depth, const Locator::IndexPath& path, const char* label,
                       const Data::PageLayer& layer) {
    std::string out;
    // The walk changes its path in place, so it gets a copy and the caller's path stays untouched.
    // This one copy serves the whole subtree.
    Locator::IndexPath walked = path;
    appendTree(out, depth, walked, label, layer);
    return out;
}

// Builds the line by hand instead of through appendLine, because the indentation is left to the
// caller. The trailing newline is included.
template <typename Backend>
std::string formatItem(const Locator::IndexPath& path, const char* label, const Nodes::Node<Backend>& node) {
    std::string body(label);
    body.append(":[");
    // The value under rasterSize is the scale recovered from the linear part of the raster matrix,
    // so the matrix's translation has no influence on it.
    body.append(concat(formatItem("indexPath", path), formatItem("key", node.key()),
                       formatItem("name", std::string_view(node.name())),
                       formatItem("rasterSize", Math::Matrix::recoverScale(Math::Matrix::linearPart(node.rasterMatrix))),
                       flagsItem(node.flags)));
    const std::string kind = std::visit(
        []<typename Content>(const Content& content) {
            // Both names come from types alone: Owner, and the declared type of the content member
            // with its pointer removed. The member is not dereferenced, so the line can be written
            // whatever it points to. Each alternative of the node's content must offer both.
            return concat(typeItem<typename Content::Owner>("layer"),
                          typeItem<std::remove_pointer_t<decltype(content.content)>>("content"));
        },
        node.content);
    // The body already holds at least the indexPath item, so this separator always follows an
    // item.
    body.append(", ").append(kind).append("]\n");
    return body;
}

template <typename Backend>
std::string formatTree(std::size_t depth, const Locator::IndexPath& path, const char* label,
                       const Nodes::Node<Backend>& node) {
    std::string out;
    Locator::IndexPath walked = path;
    appendTree(out, depth, walked, label, node);
    return out;
}

// The tree walk makes its own path, starting at the roots, so none is passed in.
template <typename Backend>
std::string formatTree(std::size_t depth, const char* label, const Nodes::NodeTree<Backend>& tree) {
    std::string out;
    appendTree(out, depth, label, tree);
    return out;
}

// ---- Dumps ---------------------------------------------------------------------

std::string layerTreeDump(const Data::Document& document) {
    std::string out = documentLine(document);
    // The heading depends on the list being non-empty, not on its entries: a list holding only
    // null entries still gets one.
    if (!document.constantList.empty()) {
        appendHeading(out, 2, "constantList");
        for (std::size_t i = 0; i < document.constantList.size(); ++i) {
            // Null entries are skipped without renumbering, so the printed index is the position
            // in constantList.
            if (const auto& constant = document.constantList[i]) {
                out.append(formatItem(3, i, "constant", *constant));
            }
        }
    }
    if (!document.materialList.empty()) {
        appendHeading(out, 2, "materialList");
        for (std::size_t m = 0; m < document.materialList.size(); ++m) {
            const auto& material = document.materialList[m];
            if (!material) {
                continue;
            }
            appendLine(out, 3, "material", placeItems(Locator::IndexPath{m}, *material));
            for (std::size_t j = 0; j < material->layerList.size(); ++j) {
                if (const auto& layer = material->layerList[j]) {
                    // Material layers are written as single lines without descending further,
                    // unlike page layers. Layer 1 of material 0 has the path [0 1].
                    appendLine(out, 4, "layer",
                               concat(placeItems(Locator::IndexPath{m, j}, *layer), formatItem("content", layer->content)));
                }
            }
        }
    }
    if (!document.pageList.empty()) {
        appendHeading(out, 2, "pageList");
        Locator::IndexPath path;
        for (std::size_t p = 0; p < document.pageList.size(); ++p) {
            const auto& page = document.pageList[p];
            // A skipped page keeps its number: if page 0 is null, the next page is still written
            // as [1].
            if (!page) {
                continue;
            }
            appendLine(out, 3, "page", placeItems(Locator::IndexPath{p}, *page));
            for (std::size_t j = 0; j < page->layerList.size(); ++j) {
                if (const auto& layer = page->layerList[j]) {
                    // The walk needs a path it can modify, so the layer's path goes into a named
                    // variable and is set anew for each layer.
                    path = Locator::IndexPath{p, j};
                    appendTree(out, 4, path, "layer", *layer);
                }
            }
        }
    }
    return out;
}

template <typename Backend>
std::string nodeTreeDump(const Data::Document& document, const Nodes::NodeTree<Backend>& materialTree,
                         const Nodes::NodeTree<Backend>& pageTree) {
    // Starts with the same document line as the layer dump. Each tree then adds its heading at
    // depth 2 and its roots at depth 3, or nothing when it has no roots.
    std::string out = documentLine(document);
    appendTree(out, 2, "materialTree", materialTree);
    appendTree(out, 2, "pageTree", pageTree);
    return out;
}

using Backend = Foundation::GPU::DefaultBackend;
// The templates are declared in the header but defined here, so other source files link against
// these instantiations. Another backend, or a new template function used elsewhere, needs its own
// line.
template std::string formatItem(const Locator::IndexPath&, const char*, const Nodes::Node<Backend>&);
template std::string formatTree(std::size_t, const Locator::IndexPath&, const char*, const Nodes::Node<Backend>&);
template std::string formatTree(std::size_t, const char*, const Nodes::NodeTree<Backend>&);
template std::string nodeTreeDump(const Data::Document&, const Nodes::NodeTree<Backend>&,
                                  const Nodes::NodeTree<Backend>&);

} // namespace TarvoCore::Graphics::Document::Detail
