#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <algorithm>

namespace Hash = TarvoCore::Foundation::Hash;

TarvoCoreDataVersion TarvoCoreDataDocument::version() const
{
    const auto& v = impl()->version;
    return {v[0], v[1], v[2]};
}

TarvoCoreSize TarvoCoreDataDocument::size() const
{
    return TarvoCoreToCGSize(impl()->size);
}

void TarvoCoreDataDocument::setSize(const TarvoCoreSize& size)
{
    impl()->size = {size.width, size.height};
}

TarvoCoreArray<TarvoCoreDataImageVariant> TarvoCoreDataDocument::images()
{
    const auto element = impl();
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataImageVariant>(cache(), element->imageList);
}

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

std::shared_ptr<TarvoCoreDataPage> TarvoCoreDataDocument::pageAtIndex(NSUInteger index)
{
    const auto all = pages();
    return index < all.size() ? all[index] : nullptr;
}

std::optional<TarvoCoreArray<TarvoCoreDataPage>> TarvoCoreDataDocument::pagesAtIndexes(const TarvoCoreIndexSet& indexes)
{
    const auto all = pages();
    TarvoCoreArray<TarvoCoreDataPage> found;
    for (const NSUInteger index : indexes) {
        if (index < all.size()) {
            found.push_back(all[index]);
        }
    }
    if (found.empty()) {
        return std::nullopt;
    }
    return found;
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataDocument::pageLayerAtIndexPath(const TarvoCoreIndexPath& path)
{
    if (!path || path->size() < 2) {
        return nullptr;
    }
    const auto page = pageAtIndex((*path)[0]);
    if (!page) {
        return nullptr;
    }
    auto layers = page->layers();
    std::shared_ptr<TarvoCoreDataPageLayer> layer;
    for (std::size_t i = 1; i < path->size(); ++i) {
        if (i > 1) {
            layers = layer->layers();
        }
        const std::size_t index = (*path)[i];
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
    const auto all = pages();
    const auto found = std::find(all.begin(), all.end(), page);
    if (!page || found == all.end()) {
        return static_cast<NSUInteger>(TarvoCoreNotFound);
    }
    return static_cast<NSUInteger>(found - all.begin());
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPage(const std::shared_ptr<TarvoCoreDataPage>& page)
{
    const NSUInteger index = indexOfPage(page);
    if (index == static_cast<NSUInteger>(TarvoCoreNotFound)) {
        return std::nullopt;
    }
    return IndexPath{static_cast<std::size_t>(index)};
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer)
{
    return indexPathOfPageLayerWithKey(layer ? layer->key() : nullptr);
}

TarvoCoreIndexPath TarvoCoreDataDocument::indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                                               NSUInteger pageIndex)
{
    TarvoCoreIndexPath path = indexPathOfPageLayer(layer);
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
    if (path.size() < 2) {
        return std::nullopt;
    }
    return path;
}

std::unordered_map<Hash::Key, TarvoCoreDataDocument::IndexPath>
TarvoCoreDataDocument::indexPathsOfPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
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
        if (path.size() >= 2) {
            found.emplace(key, std::move(path));
        }
    }
    return found;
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
    return *index < all.size() ? all[*index] : nullptr;
}

const TarvoCorePropertyTable& TarvoCoreDataDocument::properties()
{
    using C = TarvoCoreDataDocument;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::version>("version"),
        TarvoCoreProperty::make<&C::size, &C::setSize>("size"),
        TarvoCoreProperty::make<&C::constants, &C::template setConstants<TarvoCoreObject>>("constants"),
        TarvoCoreProperty::make<&C::images, &C::template setImages<TarvoCoreObject>>("images"),
        TarvoCoreProperty::make<&C::buildGroups, &C::template setBuildGroups<TarvoCoreObject>>("buildGroups"),
        TarvoCoreProperty::make<&C::pages, &C::template setPages<TarvoCoreObject>>("pages"),
    });
    return table;
}

TarvoCoreArray<TarvoCoreDataConstantVariant> TarvoCoreDataDocument::constants()
{
    const auto element = impl();
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataConstantVariant>(cache(), element->constantList);
}
