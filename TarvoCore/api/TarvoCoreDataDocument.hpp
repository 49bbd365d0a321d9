#pragma once
// A whole document, viewed live: its version, size, user notes, constants,
// images, materials, build groups and pages, with look-ups of materials, material
// layers, pages and page layers by index, index path and key, and of images
// by key.
//
//   auto document = TarvoCoreDataDocument::init();      // 1920 x 1080, empty lists, fresh keys
//   document->setSize({128, 64});
//   auto page = document->pageAtIndex(0);               // null past the end
//   auto layer = document->pageLayerAtIndexPath(IndexPath{0, 1, 0});
//   auto path = document->indexPathOfPageLayerWithKey(layer->key());   // {0, 1, 0}
//   document->setBuildGroups(groups);  document->setPages(pages);      // share the elements
//   auto image = document->imageWithKey(key);        // the very object `images` holds, or null
//   auto fill = document->materialLayerAtIndexPath(IndexPath{2, 0});   // material 2, layer 0
//   document->setUserNotes({note});                  // shares the note's element; new list key
//
// The version, size and the user-note, constant, image and material lists
// are the members a snippet has too (TarvoCoreDataRoot.hpp).
//
// Each document object keeps its own key index; every answer is checked
// against the current document, so edits never give stale paths.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the list setters
// throw the unwrap failure of their item class.

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataRoot.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentKeyIndex.hpp"

#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// NSIndexSet: ascending indexes.
using TarvoCoreIndexSet = std::set<NSUInteger>;

class TarvoCoreDataDocument final : public TarvoCoreDataRoot<TarvoCoreDataDocument, TarvoCore::Data::Document> {
public:
    using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

    static constexpr std::string_view kClassName = "TarvoCoreDataDocument";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataBuildGroup> buildGroups();
    template <typename Object>
    void setBuildGroups(const TarvoCoreArray<Object>& groups)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), groups, element->buildGroupList,
                                                       &TarvoCoreDataUnwrapBuildGroupListItem);
    }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataPage> pages();
    template <typename Object>
    void setPages(const TarvoCoreArray<Object>& pages)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), pages, element->pageList,
                                                       &TarvoCoreDataUnwrapPageListItem);
    }

    // Query.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterial> materialAtIndex(NSUInteger index);
    // Nil when no index of the set is below the material count.
    [[nodiscard]] std::optional<TarvoCoreArray<TarvoCoreDataMaterial>>
    materialsAtIndexes(const TarvoCoreIndexSet& indexes);
    // Paths of exactly two indexes: a material, then one of its layers.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterialLayer> materialLayerAtIndexPath(const TarvoCoreIndexPath& path);
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataMaterialLayer>
    materialLayersAtIndexPaths(const std::vector<IndexPath>& paths);
    // The index of that very object in the array `materials` hands out, or
    // TarvoCoreNotFound.
    [[nodiscard]] NSUInteger indexOfMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material);
    [[nodiscard]] TarvoCoreIndexPath indexPathOfMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material);
    // By the layer's key: (material, layer), or nil.
    [[nodiscard]] TarvoCoreIndexPath
    indexPathOfMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer);
    [[nodiscard]] TarvoCoreIndexPath
    indexPathOfMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer, NSUInteger materialIndex);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPage> pageAtIndex(NSUInteger index);
    // Nil when no index of the set is below the page count.
    [[nodiscard]] std::optional<TarvoCoreArray<TarvoCoreDataPage>> pagesAtIndexes(const TarvoCoreIndexSet& indexes);
    // Paths of two or more indexes: a page, then a layer at each level.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPageLayer> pageLayerAtIndexPath(const TarvoCoreIndexPath& path);
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataPageLayer> pageLayersAtIndexPaths(const std::vector<IndexPath>& paths);
    // The index of that very object in the array `pages` hands out, or
    // TarvoCoreNotFound.
    [[nodiscard]] NSUInteger indexOfPage(const std::shared_ptr<TarvoCoreDataPage>& page);
    [[nodiscard]] TarvoCoreIndexPath indexPathOfPage(const std::shared_ptr<TarvoCoreDataPage>& page);
    [[nodiscard]] TarvoCoreIndexPath indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer);
    [[nodiscard]] TarvoCoreIndexPath indexPathOfPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                                          NSUInteger pageIndex);

    // KeyQuery.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterial> materialWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterialLayer>
    materialLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPage> pageWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPageLayer> pageLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    [[nodiscard]] TarvoCoreIndexPath indexPathOfPageLayerWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);
    // Each found page-layer key (by value) to its path; pages and keys not
    // found are left out.
    [[nodiscard]] std::unordered_map<TarvoCore::Foundation::Hash::Key, IndexPath>
    indexPathsOfPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    // The object of `images` whose image carries the key; null for nil, an
    // invalid key and a key of anything but an image.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageVariant> imageWithKey(const std::shared_ptr<TarvoCoreDataKey>& key);

private:
    TarvoCore::Data::DocumentKeyIndex keyIndex_{};
};
