// The client canvas's document editing groups: inserts at list positions,
// the document size and its deletion, layers inserted under a key, and the
// modifications and deletions by key. Every element is copied on the
// caller's thread, so the canvas never shares one with a client object.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cstdint>

namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

namespace {

// The variant's current alternative, copied; the unwrap failure for nil.
[[nodiscard]] Data::ImageVariant unwrapImage(const std::shared_ptr<TarvoCoreDataImageVariant>& image)
{
    // A nil handle and a variant without an object both end up as a null pointer, so the unwrap
    // call handles them alike. The local keeps hold of the object while its raw pointer is in use.
    const auto object = image ? image->object() : nullptr;
    return TarvoCoreDataUnwrapImageVariant(object.get());
}

// The element of a required client object.
template <typename Client>
[[nodiscard]] const auto& elementOf(const std::shared_ptr<Client>& object, std::string_view name)
{
    // Returns a reference to the element inside the client object, not a copy. The callers use it
    // only as an argument of a canvas call, while their own shared pointer still holds the object;
    // storing it for longer would risk a dangling reference.
    return *TarvoCoreRequired(object, name)->impl();
}

// A nil key isn't an error, unlike a nil element: it becomes the default-constructed key, and the
// canvas decides what that means.
[[nodiscard]] Key keyOf(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    return key ? key->impl() : Key{};
}

} // namespace

// ---- At list positions ------------------------------------------------------------------

void TarvoCoreActionCanvas::insertImage(const std::shared_ptr<TarvoCoreDataImageVariant>& image, NSUInteger index)
{
    const auto canvas = impl();
    // Images take the plain index, whereas materials and pages take an index path.
    canvas->insertImageAt(index, unwrapImage(image));
}

void TarvoCoreActionCanvas::insertMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material, NSUInteger index)
{
    const auto canvas = impl();
    // The path has the index as its single component, so 3 becomes the path {3}. If the material
    // is nil, elementOf fails while the arguments are being evaluated and nothing is inserted.
    canvas->insertMaterialAt(IndexPath{index}, elementOf(material, "material"));
}

void TarvoCoreActionCanvas::insertPage(const std::shared_ptr<TarvoCoreDataPage>& page, NSUInteger index)
{
    const auto canvas = impl();
    canvas->insertPageAt(IndexPath{index}, elementOf(page, "page"));
}

void TarvoCoreActionCanvas::setDocumentSize(const TarvoCoreSize& size)
{
    impl()->setDocumentSize({size.width, size.height});
}

void TarvoCoreActionCanvas::deleteDocument()
{
    impl()->deleteDocument();
}

// ---- By key ----------------------------------------------------------------------------------

void TarvoCoreActionCanvas::insertMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer,
                                                const std::shared_ptr<TarvoCoreDataKey>& materialKey,
                                                NSUInteger index)
{
    const auto canvas = impl();
    // The core takes the key, the index and then the layer, while the client's order is layer,
    // key, index.
    canvas->insertMaterialLayerInto(keyOf(materialKey), index, elementOf(layer, "layer"));
}

void TarvoCoreActionCanvas::insertPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                            const std::shared_ptr<TarvoCoreDataKey>& parentKey, NSUInteger index)
{
    const auto canvas = impl();
    // The parent key may be nil and is then passed as the default key; the layer may not.
    canvas->insertPageLayerInto(keyOf(parentKey), index, elementOf(layer, "layer"));
}

void TarvoCoreActionCanvas::modifyImage(const std::shared_ptr<TarvoCoreDataImageVariant>& image)
{
    const auto canvas = impl();
    // Neither a key nor a position goes along, so the element itself has to identify what it
    // modifies. The same holds for the other modify methods.
    canvas->modifyImage(unwrapImage(image));
}

void TarvoCoreActionCanvas::modifyMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material)
{
    const auto canvas = impl();
    canvas->modifyMaterial(elementOf(material, "material"));
}

void TarvoCoreActionCanvas::modifyMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer)
{
    const auto canvas = impl();
    canvas->modifyMaterialLayer(elementOf(layer, "layer"));
}

void TarvoCoreActionCanvas::modifyPage(const std::shared_ptr<TarvoCoreDataPage>& page)
{
    const auto canvas = impl();
    canvas->modifyPage(elementOf(page, "page"));
}

void TarvoCoreActionCanvas::modifyPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer)
{
    const auto canvas = impl();
    canvas->modifyPageLayer(elementOf(layer, "layer"));
}

// The client and core methods share one name, so a single argument serves for both. The key list
// is converted in full before the canvas is called, so a failure there deletes nothing.
#define TARVO_DEFINE(name)                                                          \
    void TarvoCoreActionCanvas::name(const TarvoCoreArray<TarvoCoreDataKey>& keys) \
    {                                                                               \
        const auto canvas = impl();                                                 \
        canvas->name(TarvoCoreToKeyList(keys));                                     \
    }
// Expands to deleteImagesWithKeys(keys), which makes one core call for the whole list and not one
// per key. An empty array isn't filtered out here and still makes that call.
TARVO_DEFINE(deleteImagesWithKeys)
TARVO_DEFINE(deleteMaterialsWithKeys)
TARVO_DEFINE(deleteMaterialLayersWithKeys)
TARVO_DEFINE(deletePagesWithKeys)
TARVO_DEFINE(deletePageLayersWithKeys)
#undef TARVO_DEFINE
