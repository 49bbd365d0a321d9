#include "TarvoCore/graphics/interaction/LayerChangeCollector.hpp"

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/graphics/interaction/LayerChangeTracker.hpp"

#include <tuple>
#include <type_traits>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

bool IndexPathComparator::operator()(const IndexPath& recorded, const IndexPath& given) const noexcept {
    if (recorded == given) {
        return true;
    }
    return !given.empty() && given.size() < recorded.size() &&
           std::equal(given.begin(), given.end(), recorded.begin());
}

void eraseDescendant(Data::PageLayer& layer, const IndexPath& path, std::size_t start) {
    auto* list = &layer.layerList;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (path[i] >= list->size()) {
            return;
        }
        if (i + 1 == path.size()) {
            Data::Detail::deleteItem(*list, path[i]);
            return;
        }
        list = &(*list)[path[i]]->layerList;
    }
}

void eraseDescendantFromItem(MaterialItem& item, const IndexPath& relative) {
    auto* material = std::get_if<0>(&item);
    if (material == nullptr || !material->has_value()) {
        return;
    }
    auto& layers = (*material)->layerList;
    if (relative.size() == 1 && relative.front() < layers.size()) {
        Data::Detail::deleteItem(layers, relative.front());
    }
}

void eraseDescendantFromItem(PageItem& item, const IndexPath& relative) {
    if (relative.empty()) {
        return;
    }
    if (auto* page = std::get_if<0>(&item); page != nullptr && page->has_value()) {
        auto& layers = (*page)->layerList;
        if (relative.front() >= layers.size()) {
            return;
        }
        if (relative.size() == 1) {
            Data::Detail::deleteItem(layers, relative.front());
        } else {
            eraseDescendant(*layers[relative.front()], relative, 1);
        }
    } else if (auto* layer = std::get_if<1>(&item); layer != nullptr && layer->has_value()) {
        eraseDescendant(**layer, relative, 0);
    }
}

namespace {

using Data::ExpressionVariant;

// Whether a copy of one expression over the other keeps its kind.
[[nodiscard]] inline bool sameKind(const ExpressionVariant& a, const ExpressionVariant& b) noexcept {
    return a.index() == b.index() && !a.valueless_by_exception();
}

// The equation case of assignSameKind, kept out of line so that the
// literal case stays a plain copy where it is written.
[[gnu::noinline]] void assignEquation(ExpressionVariant& to, const ExpressionVariant& from) {
    auto& equation = *std::get_if<Data::ExpressionEquation>(&to);
    const auto& given = *std::get_if<Data::ExpressionEquation>(&from);
    equation.key = given.key;
    equation.equation = given.equation;
}

// As `to = from` for two expressions of one kind: the alternative's own
// assignment, without the variant's dispatch.
[[gnu::always_inline]] inline void assignSameKind(ExpressionVariant& to, const ExpressionVariant& from) {
    if (auto* const value = std::get_if<Data::ExpressionValue>(&to)) {
        *value = *std::get_if<Data::ExpressionValue>(&from);
        return;
    }
    assignEquation(to, from);
}

template <typename... Members>
[[nodiscard]] constexpr bool allExpressions(const std::tuple<Members...>*) noexcept {
    return (std::is_same_v<typename Members::member_type, ExpressionVariant> && ...);
}

// A record of its key and listed expressions and nothing else: its size
// leaves no room for a member the list leaves out (every member is 8-byte
// aligned, so any other member would add at least 8 bytes).
template <typename T>
concept ExpressionRecord =
    Data::Describe::Described<T> && requires(T& t) {
        { t.key } -> std::same_as<Foundation::Hash::Key&>;
    } && allExpressions(static_cast<const std::remove_cvref_t<decltype(Data::Describe::membersOf<T>)>*>(nullptr)) &&
    sizeof(T) == sizeof(Foundation::Hash::Key) + Data::Describe::memberCount<T> * sizeof(ExpressionVariant);

template <ExpressionRecord T>
[[nodiscard]] bool sameKinds(const T& a, const T& b) noexcept {
    bool same = true;
    Data::Describe::forEachMemberPair(a, b, [&same](std::string_view, const ExpressionVariant& x,
                                                    const ExpressionVariant& y) { same = same && sameKind(x, y); });
    return same;
}

// As `to = from` for such a record whose expressions are of the same kinds:
// the key, then the expressions in order.
template <ExpressionRecord T>
void assignSameKinds(T& to, const T& from) {
    to.key = from.key;
    Data::Describe::forEachMemberPair(to, from, [](std::string_view, ExpressionVariant& a,
                                                   const ExpressionVariant& b) { assignSameKind(a, b); });
}

// Content whose copy is written member by member: expression records, and
// records of keys and plain values.
template <typename T>
concept PlainContent = ExpressionRecord<T> || std::is_trivially_copy_assignable_v<T>;

// The layouts the copy below was written for: a member added to one of
// these records stops the build here until the copy writes it too.
struct TransformMembers {
    decltype(Data::LayerTransform::key) key;
    decltype(Data::LayerTransform::scale) scale;
    decltype(Data::LayerTransform::centerShear) centerShear;
    decltype(Data::LayerTransform::centerRotate) centerRotate;
    decltype(Data::LayerTransform::translate) translate;
};
static_assert(sizeof(TransformMembers) == sizeof(Data::LayerTransform) &&
              Data::Describe::memberCount<Data::LayerTransform> == 4);
static_assert(ExpressionRecord<Data::TransformScale> && ExpressionRecord<Data::TransformCenterShear> &&
              ExpressionRecord<Data::TransformCenterRotate> && ExpressionRecord<Data::TransformTranslate> &&
              ExpressionRecord<Data::GeometryEdge>);

struct CompositingMembers {
    decltype(Data::LayerCompositing::key) key;
    decltype(Data::LayerCompositing::alpha) alpha;
    decltype(Data::LayerCompositing::color) color;
    decltype(Data::LayerCompositing::legacy) legacy;
    decltype(Data::LayerCompositing::opacity) opacity;
    decltype(Data::LayerCompositing::sharpness) sharpness;
};
static_assert(sizeof(CompositingMembers) == sizeof(Data::LayerCompositing) &&
              Data::Describe::memberCount<Data::LayerCompositing> == 5);

struct ClippingMembers {
    decltype(Data::LayerClipping::key) key;
    decltype(Data::LayerClipping::type) type;
    decltype(Data::LayerClipping::padding) padding;
    decltype(Data::LayerClipping::slicing) slicing;
};
static_assert(sizeof(ClippingMembers) == sizeof(Data::LayerClipping) &&
              Data::Describe::memberCount<Data::LayerClipping> == 3);

using LayerList = decltype(Data::PageLayer::layerList);
struct LayerListMembers {
    decltype(LayerList::key) key;
    decltype(LayerList::items) items;
};
static_assert(sizeof(LayerListMembers) == sizeof(LayerList));

struct LayerMembers {
    decltype(Data::PageLayer::key) key;
    decltype(Data::PageLayer::name) name;
    decltype(Data::PageLayer::hidden) hidden;
    decltype(Data::PageLayer::locked) locked;
    decltype(Data::PageLayer::expanded) expanded;
    decltype(Data::PageLayer::transform) transform;
    decltype(Data::PageLayer::compositing) compositing;
    decltype(Data::PageLayer::building) building;
    decltype(Data::PageLayer::clipping) clipping;
    decltype(Data::PageLayer::content) content;
    decltype(Data::PageLayer::layerList) layerList;
};
static_assert(sizeof(LayerMembers) == sizeof(Data::PageLayer) && Data::Describe::memberCount<Data::PageLayer> == 10);

// Whether the member-by-member copy below can write `from` over `to`.
[[nodiscard]] bool sameShape(const Data::PageLayer& to, const Data::PageLayer& from) noexcept {
    if (!to.layerList.empty() || !from.layerList.empty() || to.content.index() != from.content.index() ||
        to.content.valueless_by_exception()) {
        return false;
    }
    const bool sameContent = std::visit(
        [&from](const auto& alternative) {
            using T = std::remove_cvref_t<decltype(alternative)>;
            if constexpr (ExpressionRecord<T>) {
                return sameKinds(alternative, *std::get_if<T>(&from.content));
            } else {
                return PlainContent<T>;
            }
        },
        to.content);
    const Data::LayerTransform& a = to.transform;
    const Data::LayerTransform& b = from.transform;
    return sameContent && sameKinds(a.scale, b.scale) && sameKinds(a.centerShear, b.centerShear) &&
           sameKinds(a.centerRotate, b.centerRotate) && sameKinds(a.translate, b.translate) &&
           sameKind(to.compositing.opacity, from.compositing.opacity) &&
           sameKind(to.compositing.sharpness, from.compositing.sharpness) &&
           sameKinds(to.clipping.padding, from.clipping.padding) && sameKinds(to.clipping.slicing, from.clipping.slicing);
}

} // namespace

// Anything else is left to the caller's `=`, on purpose: this file links
// early, so the variants' assignment and move code instantiated here would
// be the copies the linker keeps for the whole library, and the compiler
// makes slower ones here than where they were instantiated so far.
bool assignLayerCopy(Data::PageLayer& to, const Data::PageLayer& from) {
    if (&to == &from) {
        return true;
    }
    if (!sameShape(to, from)) {
        return false;
    }
    to.key = from.key;
    to.name = from.name;
    to.hidden = from.hidden;
    to.locked = from.locked;
    to.expanded = from.expanded;
    Data::LayerTransform& transform = to.transform;
    transform.key = from.transform.key;
    assignSameKinds(transform.scale, from.transform.scale);
    assignSameKinds(transform.centerShear, from.transform.centerShear);
    assignSameKinds(transform.centerRotate, from.transform.centerRotate);
    assignSameKinds(transform.translate, from.transform.translate);
    Data::LayerCompositing& compositing = to.compositing;
    compositing.key = from.compositing.key;
    compositing.alpha = from.compositing.alpha;
    compositing.color = from.compositing.color;
    compositing.legacy = from.compositing.legacy;
    assignSameKind(compositing.opacity, from.compositing.opacity);
    assignSameKind(compositing.sharpness, from.compositing.sharpness);
    to.building = from.building;
    Data::LayerClipping& clipping = to.clipping;
    clipping.key = from.clipping.key;
    clipping.type = from.clipping.type;
    assignSameKinds(clipping.padding, from.clipping.padding);
    assignSameKinds(clipping.slicing, from.clipping.slicing);
    std::visit(
        [&from](auto& alternative) {
            using T = std::remove_cvref_t<decltype(alternative)>;
            if constexpr (ExpressionRecord<T>) {
                assignSameKinds(alternative, *std::get_if<T>(&from.content));
            } else if constexpr (PlainContent<T>) {
                alternative = *std::get_if<T>(&from.content);
            }
        },
        to.content);
    // Both lists are empty: their copy is the key's.
    to.layerList.key = from.layerList.key;
    return true;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
