/*
 * Converts between a variant of typed lists and one array of API objects. Reading wraps the list
 * of the active alternative; writing picks the alternative from the first object's class, then
 * replaces the list and caches the objects given. Both walk the kinds by index, so the kind table
 * must follow the variant's order.
 */
#include "TarvoCore/api/TarvoCoreDataSnippetContentVariant.hpp"

#include <typeinfo>
#include <utility>
#include <variant>

namespace Data = TarvoCore::Data;

namespace {

// Taken from the variant, so a new alternative is visited without edits here but needs its own
// kind entry with a Client and an unwrap.
constexpr std::size_t kKinds = std::variant_size_v<Data::SnippetContentVariant>;

template <std::size_t I>
using KindClient = typename TarvoCoreSnippetContentKind<I>::Client;

template <std::size_t I>
[[nodiscard]] TarvoCoreArray<TarvoCoreDataObjectProtocol> wrapList(TarvoCoreCache& cache,
                                                                   Data::SnippetContentVariant& variant)
{
    auto objects = TarvoCoreShallowCopyAndWrapElementsWithCache<KindClient<I>>(cache, std::get<I>(variant));
    // Only the pointers are converted to the common type; the wrapped objects are the same ones.
    return TarvoCoreArray<TarvoCoreDataObjectProtocol>(objects.begin(), objects.end());
}

// Builds the list of kind I first, so that a misfit object leaves the
// content as it was; then the content takes it and the objects are cached.
template <std::size_t I>
void replaceList(TarvoCoreCache& cache, Data::SnippetContentVariant& variant,
                 const TarvoCoreArray<TarvoCoreObject>& objects)
{
    using Element = typename KindClient<I>::ImplType;
    auto list = TarvoCoreShallowCopyAndUnwrapElements<Element>(objects, TarvoCoreSnippetContentKind<I>::unwrap);
    // The cache is keyed by the list's address inside the variant, so the objects can be
    // registered only after emplace has put the list there.
    auto& stored = variant.template emplace<I>(std::move(list));
    cache.setList(&stored, TarvoCoreCache::ObjectList(objects.begin(), objects.end()));
}

} // namespace

std::shared_ptr<Data::MaterialCategory> TarvoCoreDataUnwrapMaterialCategoryListItem(const TarvoCoreObject* object)
{
    return TarvoCoreUnwrapListItem<TarvoCoreDataMaterialCategory>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapMaterialCategoryListItem(id  _Nonnull __strong)",
        object);
}

TarvoCoreArray<TarvoCoreDataObjectProtocol>
TarvoCoreWrapAliasWithCacheSnippetContentVariant(TarvoCoreCache& cache, Data::SnippetContentVariant& variant)
{
    // Without this check no index would match and a valueless variant would read as an empty list.
    if (variant.valueless_by_exception()) {
        throw std::bad_variant_access();
    }
    TarvoCoreArray<TarvoCoreDataObjectProtocol> result;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((variant.index() == I ? (void)(result = wrapList<I>(cache, variant)) : (void)0), ...);
    }(std::make_index_sequence<kKinds>{});
    return result;
}

void TarvoCoreDataUnwrapWithCacheSnippetContentVariant(TarvoCoreCache& cache, Data::SnippetContentVariant& variant,
                                                       const TarvoCoreArray<TarvoCoreObject>& objects)
{
    // An empty array names no kind, so the content keeps its kind, elements and key.
    if (objects.empty()) {
        return;
    }
    const TarvoCoreObject* first = objects.front().get();
    bool replaced = false;
    // The first class equal to the first object's own class picks the kind.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((!replaced && first != nullptr && typeid(*first) == typeid(KindClient<I>)
              ? (void)(replaceList<I>(cache, variant, objects), replaced = true)
              : (void)0),
         ...);
    }(std::make_index_sequence<kKinds>{});
    // Reached for a null first object too, and for a subclass of a client class, as typeid
    // compares exact types.
    if (!replaced) {
        Detail::throwUnwrapFailure(TarvoCoreDataSnippetContentVariant::kUnwrapFunction, first);
    }
}

TarvoCoreArray<TarvoCoreDataObjectProtocol> TarvoCoreDataSnippetContentVariant::object()
{
    const auto variant = impl();
    return TarvoCoreWrapAliasWithCacheSnippetContentVariant(cache(), *variant);
}

const TarvoCorePropertyTable& TarvoCoreDataSnippetContentVariant::properties()
{
    using C = TarvoCoreDataSnippetContentVariant;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::object, &C::template setObject<TarvoCoreObject>>("object"),
    });
    return table;
}
