#pragma once
// The members that a document and a snippet share, written once: the
// version, the size, and the user-note, constant, image and material lists.
//
//   class TarvoCoreDataSnippet final : public TarvoCoreDataRoot<TarvoCoreDataSnippet, Data::Snippet> {...};
//   snippet->setSize({640, 480});                    // both sides stored as given
//   snippet->setMaterials(materials);                // shares the elements; new list key
//   snippet->materials();                            // the same objects until the list changes
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the list setters
// throw the unwrap failure of their item class, leaving the list and its
// key as they were.

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataUserNote.hpp"

#include <initializer_list>
#include <vector>

template <typename Derived, typename Element>
class TarvoCoreDataRoot : public TarvoCoreDataWrapper<Derived, Element> {
public:
    [[nodiscard]] TarvoCoreDataVersion version() const
    {
        const auto& v = this->impl()->version;
        return {v[0], v[1], v[2]};
    }
    [[nodiscard]] TarvoCoreSize size() const { return TarvoCoreToCGSize(this->impl()->size); }
    void setSize(const TarvoCoreSize& size) { this->impl()->size = {size.width, size.height}; }

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataUserNote> userNotes() { return list<TarvoCoreDataUserNote>(&Element::userNoteList); }
    template <typename Object>
    void setUserNotes(const TarvoCoreArray<Object>& notes)
    {
        setList(notes, &Element::userNoteList, &TarvoCoreDataUnwrapUserNoteListItem);
    }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataConstantVariant> constants()
    {
        return list<TarvoCoreDataConstantVariant>(&Element::constantList);
    }
    template <typename Object>
    void setConstants(const TarvoCoreArray<Object>& constants)
    {
        setList(constants, &Element::constantList, &TarvoCoreDataUnwrapConstantListItem);
    }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataImageVariant> images()
    {
        return list<TarvoCoreDataImageVariant>(&Element::imageList);
    }
    template <typename Object>
    void setImages(const TarvoCoreArray<Object>& images)
    {
        setList(images, &Element::imageList, &TarvoCoreDataUnwrapImageListItem);
    }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataMaterial> materials() { return list<TarvoCoreDataMaterial>(&Element::materialList); }
    template <typename Object>
    void setMaterials(const TarvoCoreArray<Object>& materials)
    {
        setList(materials, &Element::materialList, &TarvoCoreDataUnwrapMaterialListItem);
    }

protected:
    // The class's table: "key", the shared properties in this order, then
    // the class's own.
    [[nodiscard]] static TarvoCorePropertyTable makeTable(std::initializer_list<TarvoCoreProperty> own)
    {
        using C = TarvoCoreDataRoot;
        std::vector<TarvoCoreProperty> rows{
            TarvoCoreProperty::make<&C::version>("version"),
            TarvoCoreProperty::make<&C::size, &C::setSize>("size"),
            TarvoCoreProperty::make<&C::userNotes, &C::template setUserNotes<TarvoCoreObject>>("userNotes"),
            TarvoCoreProperty::make<&C::constants, &C::template setConstants<TarvoCoreObject>>("constants"),
            TarvoCoreProperty::make<&C::images, &C::template setImages<TarvoCoreObject>>("images"),
            TarvoCoreProperty::make<&C::materials, &C::template setMaterials<TarvoCoreObject>>("materials"),
        };
        rows.insert(rows.end(), own.begin(), own.end());
        return TarvoCoreMakePropertyTable<Derived>(rows);
    }

    template <typename Client>
    using ListOf = TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<typename Client::ImplType>>;

    // The list getter and setter over a list member of the element.
    template <typename Client>
    [[nodiscard]] TarvoCoreArray<Client> list(ListOf<Client> Element::*field)
    {
        const auto element = this->impl();
        return TarvoCoreShallowCopyAndWrapElementsWithCache<Client>(this->cache(), (*element).*field);
    }
    template <typename Object, typename List, typename Unwrap>
    void setList(const TarvoCoreArray<Object>& objects, List Element::*field, Unwrap unwrap)
    {
        const auto element = this->impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(this->cache(), objects, (*element).*field, unwrap);
    }
};
