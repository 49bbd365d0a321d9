// The content of a render node: which document element it mirrors, which of
// the 28 content kinds that element has, and the values a kind works out once
// and reuses at every draw.
//
//   Nodes::NodeContentVariant<Backend> c = Nodes::makeNodeContent<Backend>(pageLayer);
//   c.index()                                   // 10 + the layer's own content index
//   Nodes::kindIndex<Data::PageStarShape>       // 24
//   auto& star = std::get<Nodes::NodeContent<Backend, Data::PageStarShape>>(c);
//   star.layer, star.content, star.points       // owner, kind record, evaluated state
//
// Kinds: 0 to 8 the material-layer kinds in the order of the material-layer
// content variant, 9 Material, 10 to 26 the page-layer kinds in the order of
// the page-layer content variant, 27 Page. Every content holds a pointer to
// its owner element (`layer`: the material layer, material, page layer or
// page) and to the kind's record (`content`: the alternative inside the
// layer's own content variant; the element itself for Material and Page).
// Neither is owned: the document must outlive the nodes or be rebound first.
// Only the shape kinds 21 to 26 carry state; its defaults are below.
//
// Failure contract: making a content from a layer whose content variant is
// valueless throws std::bad_variant_access; nothing else throws except for
// exhausted memory.
#pragma once

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/graphics/renderer/BufferStorage.hpp"
#include "TarvoCore/math/Vector.hpp"
#include "TarvoCore/text/AttributedString.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Math = TarvoCore::Foundation::Math;

// The kind records, by kind index.
using NodeKinds = std::tuple<
    Data::MaterialColorGenerator, Data::MaterialGradientGenerator, Data::MaterialImageGenerator,
    Data::MaterialColorAdjustFilter, Data::MaterialColorMixerFilter, Data::MaterialBlurFilter,
    Data::MaterialGradientMapFilter, Data::MaterialLambertModel, Data::MaterialPhongModel, Data::Material,
    Data::PageGroup, Data::PageMaskGroup, Data::PageVectorGroup, Data::PageLineGuide, Data::PageRectangleGuide,
    Data::PageGridGuide, Data::PageTarvoInclude, Data::PageImageInclude, Data::PageDistantLight, Data::PagePointLight,
    Data::PageIrradianceLight, Data::PageRectangleShape, Data::PageSuperellipseShape, Data::PagePolygonShape,
    Data::PageStarShape, Data::PageTextShape, Data::PagePathShape, Data::Page>;

inline constexpr std::size_t nodeKindCount = std::tuple_size_v<NodeKinds>;
static_assert(nodeKindCount == 28);

// The first kind index of the material-layer and page-layer kinds.
inline constexpr std::size_t materialLayerKindBase = 0;
inline constexpr std::size_t materialKind = 9;
inline constexpr std::size_t pageLayerKindBase = 10;
inline constexpr std::size_t pageKind = 27;

namespace Detail {
template <typename Kind, std::size_t... I>
consteval std::size_t kindIndexOf(std::index_sequence<I...>) {
    std::size_t index = nodeKindCount;
    ((std::is_same_v<Kind, std::tuple_element_t<I, NodeKinds>> ? (index = I) : 0), ...);
    return index;
}
} // namespace Detail

// The kind index of a kind record.
template <typename Kind>
inline constexpr std::size_t kindIndex = Detail::kindIndexOf<Kind>(std::make_index_sequence<nodeKindCount>{});

// The owner element type of a kind index.
template <std::size_t Index>
using OwnerOfKind = std::conditional_t<
    (Index < materialKind), Data::MaterialLayer,
    std::conditional_t<Index == materialKind, Data::Material,
                       std::conditional_t<(Index < pageKind), Data::PageLayer, Data::Page>>>;

// The layer and kind pointers every content holds.
template <typename Kind>
struct NodeContentPointers {
    using Owner = OwnerOfKind<kindIndex<Kind>>;
    Owner* layer = nullptr;
    Kind* content = nullptr;
};

// The content of a kind without state of its own.
template <typename Backend, typename Kind>
struct NodeContent : NodeContentPointers<Kind> {};

// Lengths are document units times the solver controller's scale; angles are
// degrees.
template <typename Backend>
struct NodeContent<Backend, Data::PageRectangleShape> : NodeContentPointers<Data::PageRectangleShape> {
    double topLeftRadius = 0.0;
    double topRightRadius = 0.0;
    double bottomLeftRadius = 0.0;
    double bottomRightRadius = 0.0;
    double cornerExponent = 2.0;
    double startAngle = 0.0;
    double endAngle = 360.0;
};

template <typename Backend>
struct NodeContent<Backend, Data::PageSuperellipseShape> : NodeContentPointers<Data::PageSuperellipseShape> {
    double exponent = 2.0;
    double startAngle = 0.0;
    double endAngle = 360.0;
};

template <typename Backend>
struct NodeContent<Backend, Data::PagePolygonShape> : NodeContentPointers<Data::PagePolygonShape> {
    std::int32_t points = 3;
    double cornerRadius = 0.0;
    double startAngle = 0.0;
    double endAngle = 360.0;
};

template <typename Backend>
struct NodeContent<Backend, Data::PageStarShape> : NodeContentPointers<Data::PageStarShape> {
    std::int32_t points = 5;
    // A ratio of the outer radius, not a length.
    double incircleRadius = 0.618034;
    double cornerRadius = 0.0;
    double wedgeRadius = 0.0;
    double startAngle = 0.0;
    double endAngle = 360.0;
};

template <typename Backend>
struct NodeContent<Backend, Data::PageTextShape> : NodeContentPointers<Data::PageTextShape> {
    // Null until initialised, and when the text could not be read.
    std::shared_ptr<Foundation::Text::AttributedString const> attributedString{};
    double textScale = 1.0;
    // Left, top, right, bottom, in document units.
    std::array<double, 4> padding{};
    // 0 top, 1 middle, 2 bottom.
    std::uint32_t verticalAlignment = 0;
};

template <typename Backend>
struct NodeContent<Backend, Data::PagePathShape> : NodeContentPointers<Data::PagePathShape> {
    // The GPU copy of one drawable subpath of the layer's geometry.
    struct Subpath {
        Renderer::BufferStorage<Backend, Math::double2> vertices{};
        Renderer::BufferStorage<Backend, Math::uint2> segments{};
        Renderer::BufferStorage<Backend, std::uint8_t> commands{};
        bool closed = false;
    };

    std::vector<Subpath> subpaths{};
    // The hash of the geometry the subpaths were made from; 0 when none are.
    std::uint64_t geometryHash = 0;
    // Made and kept by the node's drawing.
    typename Backend::Texture coverageTexture{};
};

namespace Detail {
template <typename Backend, typename Kinds>
struct ContentVariantOf;
template <typename Backend, typename... Kinds>
struct ContentVariantOf<Backend, std::tuple<Kinds...>> {
    using type = std::variant<NodeContent<Backend, Kinds>...>;
};
} // namespace Detail

// One content per kind; the variant index is the kind index.
template <typename Backend>
using NodeContentVariant = typename Detail::ContentVariantOf<Backend, NodeKinds>::type;

// The content of kind index I with both pointers set and the default state.
template <typename Backend, std::size_t I>
[[nodiscard]] NodeContentVariant<Backend> makeNodeContentAt(OwnerOfKind<I>& owner,
                                                            std::tuple_element_t<I, NodeKinds>& record) {
    NodeContent<Backend, std::tuple_element_t<I, NodeKinds>> content;
    content.layer = &owner;
    content.content = &record;
    return NodeContentVariant<Backend>(std::in_place_index<I>, std::move(content));
}

// A page layer's content: kind 10 plus the index of its content alternative.
template <typename Backend>
[[nodiscard]] NodeContentVariant<Backend> makeNodeContent(Data::PageLayer& layer) {
    return std::visit(
        [&layer]<typename Kind>(Kind& record) {
            return makeNodeContentAt<Backend, kindIndex<Kind>>(layer, record);
        },
        layer.content);
}

// A material layer's content: kind 0 plus the index of its content alternative.
template <typename Backend>
[[nodiscard]] NodeContentVariant<Backend> makeNodeContent(Data::MaterialLayer& layer) {
    return std::visit(
        [&layer]<typename Kind>(Kind& record) {
            return makeNodeContentAt<Backend, kindIndex<Kind>>(layer, record);
        },
        layer.content);
}

// A material's content (kind 9) and a page's (kind 27): both pointers the element.
template <typename Backend>
[[nodiscard]] NodeContentVariant<Backend> makeNodeContent(Data::Material& material) {
    return makeNodeContentAt<Backend, materialKind>(material, material);
}
template <typename Backend>
[[nodiscard]] NodeContentVariant<Backend> makeNodeContent(Data::Page& page) {
    return makeNodeContentAt<Backend, pageKind>(page, page);
}

} // namespace TarvoCore::Graphics::Document::Nodes
