#pragma once
// The change records: one change that an interaction or a document action
// made (or would make) to an image, material, material layer, page or page
// layer, and the conversion of a core change list into them.
//
//   auto changes = TarvoCoreToLayerChangeArray(result.changes);   // one record per change, in order
//   auto change = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(changes[0]);
//   change->layer();       // a detached copy of the changed layer, or null
//   change->key();         // the changed layer's key
//   change->parentKey();   // null when the change names no parent
//   change->index();       // the last index of the layer's path, 0 for an empty path
//   change->action();      // 0 inserted, 1 modified, 2 deleted
//
// Plain property bags: a new record has null objects and zero numbers. The
// object properties keep the given object itself (not a copy) and are read
// and written atomically; the numbers are plain stored values. The element
// objects that the conversion makes own copies, so edits through them never
// reach a document and later edits of the document never reach them.
//
// Failure contract: nothing throws except std::bad_alloc (and
// std::bad_variant_access for a valueless change).

#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/data/DocumentChange.hpp"

#include <memory>
#include <string_view>

// What every change record holds: the element object, its key, its index and
// the kind of change.
template <typename Derived, typename Element>
class TarvoCoreDataChangeRecord : public TarvoCoreObject {
public:
    using ElementClass = Element;

    [[nodiscard]] static std::shared_ptr<Derived> init() { return std::make_shared<Derived>(); }
    [[nodiscard]] std::string_view className() const noexcept override { return Derived::kClassName; }

    [[nodiscard]] NSUInteger index() const noexcept { return index_; }
    void setIndex(NSUInteger index) noexcept { index_ = index; }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> key() const { return key_.get(); }
    void setKey(std::shared_ptr<TarvoCoreDataKey> key) { key_.set(std::move(key)); }
    // A TarvoCore::Graphics::Message::ChangeAction: 0 inserted, 1 modified, 2 deleted.
    [[nodiscard]] NSUInteger action() const noexcept { return action_; }
    void setAction(NSUInteger action) noexcept { action_ = action; }

    // The element object under its class's own name (imageVariant, material,
    // layer, page), for code that handles every kind alike.
    [[nodiscard]] std::shared_ptr<Element> element() const { return element_.get(); }
    void setElement(std::shared_ptr<Element> element) { element_.set(std::move(element)); }

private:
    TarvoCoreAtomic<std::shared_ptr<Element>> element_{};
    NSUInteger index_ = 0;
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> key_{};
    NSUInteger action_ = 0;
};

// A layer change also names the layer's parent.
template <typename Derived, typename Element>
class TarvoCoreDataLayerChangeRecord : public TarvoCoreDataChangeRecord<Derived, Element> {
public:
    [[nodiscard]] std::shared_ptr<Element> layer() const { return this->element(); }
    void setLayer(std::shared_ptr<Element> layer) { this->setElement(std::move(layer)); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> parentKey() const { return parentKey_.get(); }
    void setParentKey(std::shared_ptr<TarvoCoreDataKey> key) { parentKey_.set(std::move(key)); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> parentKey_{};
};

class TarvoCoreDataImageChange final : public TarvoCoreDataChangeRecord<TarvoCoreDataImageChange, TarvoCoreDataImageVariant> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageChange";
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageVariant> imageVariant() const { return element(); }
    void setImageVariant(std::shared_ptr<TarvoCoreDataImageVariant> image) { setElement(std::move(image)); }
};

class TarvoCoreDataMaterialChange final : public TarvoCoreDataChangeRecord<TarvoCoreDataMaterialChange, TarvoCoreDataMaterial> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialChange";
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterial> material() const { return element(); }
    void setMaterial(std::shared_ptr<TarvoCoreDataMaterial> material) { setElement(std::move(material)); }
};

class TarvoCoreDataMaterialLayerChange final
    : public TarvoCoreDataLayerChangeRecord<TarvoCoreDataMaterialLayerChange, TarvoCoreDataMaterialLayer> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialLayerChange";
};

class TarvoCoreDataPageChange final : public TarvoCoreDataChangeRecord<TarvoCoreDataPageChange, TarvoCoreDataPage> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageChange";
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPage> page() const { return element(); }
    void setPage(std::shared_ptr<TarvoCoreDataPage> page) { setElement(std::move(page)); }
};

class TarvoCoreDataPageLayerChange final
    : public TarvoCoreDataLayerChangeRecord<TarvoCoreDataPageLayerChange, TarvoCoreDataPageLayer> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageLayerChange";
};

// One record per change, in order, of the class of the change's kind.
[[nodiscard]] TarvoCoreArray<TarvoCoreObject>
TarvoCoreToLayerChangeArray(const TarvoCore::Graphics::Interaction::Support::ChangeList& changes);
