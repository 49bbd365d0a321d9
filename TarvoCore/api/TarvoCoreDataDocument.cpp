/*
 * Finds the parts of a live document in both directions: from an index or index path to a wrapper
 * object, and from an object or key back to its place. Index look-ups take the current list and
 * check bounds before reading it. Key look-ups reduce the key to a value, ask keyIndex_ for a path
 * within the current element, and use the path's length to tell a page or material from a layer
 * inside one. The path is then returned or walked by the index look-ups, so both routes end in the
 * same objects.
 */
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <algorithm>

namespace Hash = TarvoCore::Foundation::Hash;

namespace {

// The objects at the indexes below the count, in ascending order; nil when
// none is.
template <typename Client>
[[nodiscard]] std::optional<TarvoCoreArray<Client>> objectsAtIndexes(const TarvoCoreArray<Client>& all,
                                                                     const TarvoCoreIndexSet& indexes)
{
    TarvoCoreArray<Client> found;
    for (const NSUInteger index : indexes) {
        // An index past the end is skipped and does not spoil the rest: with 3 objects and the
        // indexes {1, 5} the result holds the object at 1 alone.
        if (index < all.size()) {
            found.push_back(all[index]);
        }
    }
    // An empty index set and one that lies wholly past the end give the same nil, so a caller that
    // gets an array may count on at least one object in it.
    if (found.empty()) {
        return std::nullopt;
    }
    return found;
}

// The index of that very object, or TarvoCoreNotFound (nil included).
template <typename Client>
[[nodiscard]] NSUInteger indexOfObject(const TarvoCoreArray<Client>& all, const std::shared_ptr<Client>& object)
{
    // This compares handles, not contents: a second wrapper with equal data is not found, only the
    // pointer that the list itself holds.
    const auto found = std::find(all.begin(), all.end(), object);
    // A null object is refused whatever the search gave, since it would compare equal to a null
    // entry.
    if (!object || found == all.end()) {
        return static_cast<NSUInteger>(TarvoCoreNotFound);
    }
    return static_cast<NSUInteger>(found - all.begin());
}

[[nodiscard]] TarvoCoreIndexPath oneIndexPath(NSUInteger index)
{
    // The marker must be caught before the path is built, or "not found" would turn into a
    // one-index path with a huge index that looks like a real answer.
    if (index == static_cast<NSUInteger>(TarvoCoreNotFound)) {
        return std::nullopt;
    }
    return TarvoCoreDataDocument::IndexPath{static_cast<std::size_t>(index)};
}

} // namespace

// The array is made anew on each call and belongs to the caller. Adding to it or removing from it
// leaves buildGroupList as it was; the change reaches the document through setBuildGroups.
TarvoCoreArray<TarvoCoreDataBuildGroup> TarvoCoreDataDocument::buildGroups()
{
    const auto element = impl();
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataBuildGroup>(cache(), element->buildGroupList);
}

TarvoCoreArray<TarvoCoreDataPage> TarvoCoreDataDocument::pages()
{
    const auto element = impl();
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataPage>(cache(), element->pageList);
}

// The whole material list is fetched to read one entry, so a loop over many indexes does less work
// on one array from materials().
std::shared_ptr<TarvoCoreDataMaterial> TarvoCoreDataDocument::materialAtIndex(NSUInteger index)
{
    const auto all = materials();
    return index < all.size() ? all[index] : nullptr;
}

std::optional<TarvoCoreArray<TarvoCoreDataMaterial>>
TarvoCoreDataDocument::materialsAtIndexes(const TarvoCoreIndexSet& indexes)
{
    return objectsAtIndexes(materials(), indexes);
}

std::shared_ptr<TarvoCoreDataMaterialLayer>
TarvoCoreDataDocument::materialLayerAtIndexPath(const TarvoCoreIndexPath& path)
{
    // The length is tested before either index is read. {2} and {2, 0, 1} both give null, as
    // material layers are addressed one level deep here.
    if (!path || path->size() != 2) {
        return nullptr;
    }
    const auto material = materialAtIndex((*path)[0]);
    if (!material) {
        return nullptr;
    }
    const auto layers = material->layers();
    const std::size_t index = (*path)[1];
    return index < layers.size() ? layers[index] : nullptr;
}

TarvoCoreArray<TarvoCoreDataMaterialLayer>
TarvoCoreDataDocument::materialLayersAtIndexPaths(const std::vector<IndexPath>& paths)
{
    TarvoCoreArray<TarvoCoreDataMaterialLayer> found;
    for (const IndexPath& path : paths) {
        // A path that leads to no layer is dropped without a gap, so the result can be shorter
        // than paths and position i in one need not match position i in the other. A path given
        // twice yields its layer twice.
        if (auto layer = materialLayerAtIndexPath(path)) {
            found.push_back(std::move(layer));
        }
    }
    return found;
}

NSUInteger TarvoCoreDataDocument::indexOfMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material)
{
    return indexOfObject(materials(), material);
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material)
{
    return oneIndexPath(indexOfMaterial(material));
}

TarvoCoreIndexPath
TarvoCoreDataDocument::indexPathOfMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer)
{
    // A null layer is passed on as a null key. The value 0 stands for "no key" in all the key
    // look-ups here and ends them before the index is asked.
    const Hash::Key value = TarvoCoreKeyValue(layer ? layer->key() : nullptr);
    if (value.value == 0) {
        return std::nullopt;
    }
    IndexPath path = keyIndex_.materialPathOf(*impl(), value);
    // The same index call also finds materials, whose paths have one index. Testing for two keeps
    // out a key that belongs to a material, and lets callers read both indexes.
    if (path.size() != 2) {
        return std::nullopt;
    }
    return path;
}

TarvoCoreIndexPath
TarvoCoreDataDocument::indexPathOfMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer,
                                                NSUInteger materialIndex)
{
    TarvoCoreIndexPath path = indexPathOfMaterialLayer(layer);
    // The search covers all materials and the result is filtered afterwards: a layer at {2, 0}
    // gives its path for materialIndex 2 and nil for 1. The nil test has to come first, as the
    // path is read right after it.
    if (!path || (*path)[0] != materialIndex) {
        return std::nullopt;
    }
    return path;
}

std::shared_ptr<TarvoCoreDataPage> TarvoCoreDataDocument::pageAtIndex(NSUInteger index)
{
    const auto all = pages();
    return index < all.size() ? all[index] : nullptr;
}

std::optional<TarvoCoreArray<TarvoCoreDataPage>> TarvoCoreDataDocument::pagesAtIndexes(const TarvoCoreIndexSet& indexes)
{
    return objectsAtIndexes(pages(), indexes);
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataDocument::pageLayerAtIndexPath(const TarvoCoreIndexPath& path)
{
    // A lone page index names no layer, so at least two are needed; this also means that the loop
    // below runs at least once and sets layer.
    if (!path || path->size() < 2) {
        return nullptr;
    }
    const auto page = pageAtIndex((*path)[0]);
    if (!page) {
        return nullptr;
    }
    auto layers = page->layers();
    std::shared_ptr<TarvoCoreDataPageLayer> layer;
    // Index 0 of the path chose the page, so the walk starts at 1. For {0, 1, 0} the first round
    // takes layer 1 of page 0 and the second takes layer 0 of that layer. From the second round
    // on, the list comes from the layer that the round before has set.
    for (std::size_t i = 1; i < path->size(); ++i) {
        if (i > 1) {
            layers = layer->layers();
        }
        const std::size_t index = (*path)[i];
        // Each level has its own bound. One index past the end makes the whole answer null; the
        // parent reached so far is not returned in its place.
        if (index >= layers.size()) {
            return nullptr;
        }
        layer = layers[index];
    }
    return layer;
}

TarvoCoreArray<TarvoCoreDataPageLayer> TarvoCoreDataDocument::pageLayersAtIndexPaths(const std::vector<IndexPath>& paths)
{
    TarvoCoreArray<TarvoCoreDataPageLayer> found;
    for (const IndexPath& path : paths) {
        if (auto layer = pageLayerAtIndexPath(path)) {
            found.push_back(std::move(layer));
        }
    }
    return found;
}

NSUInteger TarvoCoreDataDocument::indexOfPage(const std::shared_ptr<TarvoCoreDataPage>& page)
{
    return indexOfObject(pages(), page);
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPage(const std::shared_ptr<TarvoCoreDataPage>& page)
{
    return oneIndexPath(indexOfPage(page));
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer)
{
    // The search goes by key and not by handle, unlike indexOfPage, so a different wrapper that
    // carries the same key finds the same path.
    return indexPathOfPageLayerWithKey(layer ? layer->key() : nullptr);
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                                               NSUInteger pageIndex)
{
    TarvoCoreIndexPath path = indexPathOfPageLayer(layer);
    // Only the page is compared, at whatever depth the layer lies: {3, 0, 2} passes for pageIndex
    // 3.
    if (!path || (*path)[0] != pageIndex) {
        return std::nullopt;
    }
    return path;
}

std::shared_ptr<TarvoCoreDataPage> TarvoCoreDataDocument::pageWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const Hash::Key value = TarvoCoreKeyValue(key);
    if (value.value == 0) {
        return nullptr;
    }
    const IndexPath path = keyIndex_.pagePathOf(*impl(), value);
    // A page's path has one index. The key of a layer gives a longer path and so null, not the
    // page around that layer.
    return path.size() == 1 ? pageAtIndex(path[0]) : nullptr;
}

std::shared_ptr<TarvoCoreDataPageLayer>
TarvoCoreDataDocument::pageLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const TarvoCoreIndexPath path = indexPathOfPageLayerWithKey(key);
    return path ? pageLayerAtIndexPath(path) : nullptr;
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPageLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const Hash::Key value = TarvoCoreKeyValue(key);
    if (value.value == 0) {
        return std::nullopt;
    }
    IndexPath path = keyIndex_.pagePathOf(*impl(), value);
    // The key of a page is found too, but with a one-index path, and is turned away here. Callers
    // can therefore read the page index and at least one layer index.
    if (path.size() < 2) {
        return std::nullopt;
    }
    return path;
}

std::unordered_map<Hash::Key, TarvoCoreDataDocument::IndexPath>
TarvoCoreDataDocument::indexPathsOfPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
    // The usable keys are gathered first so that the index is asked once for all of them and not
    // once for each.
    TarvoCore::Data::DocumentKeyIndex::KeySet set;
    for (const auto& key : keys) {
        const Hash::Key value = TarvoCoreKeyValue(key);
        if (value.value != 0) {
            set.insert(value);
        }
    }
    std::unordered_map<Hash::Key, IndexPath> found;
    if (set.empty()) {
        return found;
    }
    for (auto& [key, path] : keyIndex_.pagePathsOf(*impl(), set)) {
        // A page key among the input is found by the index but has a path of one, so it is left
        // out like an unknown key.
        if (path.size() >= 2) {
            found.emplace(key, std::move(path));
        }
    }
    return found;
}

std::shared_ptr<TarvoCoreDataMaterial> TarvoCoreDataDocument::materialWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const Hash::Key value = TarvoCoreKeyValue(key);
    if (value.value == 0) {
        return nullptr;
    }
    const IndexPath path = keyIndex_.materialPathOf(*impl(), value);
    return path.size() == 1 ? materialAtIndex(path[0]) : nullptr;
}

std::shared_ptr<TarvoCoreDataMaterialLayer>
TarvoCoreDataDocument::materialLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const Hash::Key value = TarvoCoreKeyValue(key);
    if (value.value == 0) {
        return nullptr;
    }
    const IndexPath path = keyIndex_.materialPathOf(*impl(), value);
    // Here the length must be 2 where materialWithKey wants 1, so for a given key at most one of
    // the two look-ups returns an object.
    return path.size() == 2 ? materialLayerAtIndexPath(path) : nullptr;
}

std::shared_ptr<TarvoCoreDataImageVariant> TarvoCoreDataDocument::imageWithKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    const Hash::Key value = TarvoCoreKeyValue(key);
    if (value.value == 0) {
        return nullptr;
    }
    const std::optional<std::size_t> index = keyIndex_.imageIndexOf(*impl(), value);
    if (!index) {
        return nullptr;
    }
    const auto all = images();
    // The position comes from the key index and the array from images(), so it is checked against
    // the array that is really read.
    return *index < all.size() ? all[*index] : nullptr;
}

const TarvoCorePropertyTable& TarvoCoreDataDocument::properties()
{
    using C = TarvoCoreDataDocument;
    // The table is built on the first call and shared by all later ones, which is why a reference
    // can be returned. The list setters are templates, so each entry has to name one instance,
    // here the one for TarvoCoreObject.
    static const TarvoCorePropertyTable table = makeTable({
        TarvoCoreProperty::make<&C::buildGroups, &C::template setBuildGroups<TarvoCoreObject>>("buildGroups"),
        TarvoCoreProperty::make<&C::pages, &C::template setPages<TarvoCoreObject>>("pages"),
    });
    return table;
}

