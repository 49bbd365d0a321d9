#pragma once
// The page-layer contents that carry little of their own: the plain, mask
// and vector groups and the line, rectangle and grid guides, viewed live.
//
//   auto group = TarvoCoreDataPageVectorGroup::init();   // no material: materialKey() is null
//   group->setMaterialKey(material->key());              // stored unchecked
//   auto guide = TarvoCoreDataPageLineGuide::init();     // violet (0.47, 0.28, 0.93, 1), extended sRGB
//   guide->color()->setName("Guides");                   // the same colour object on every read
//   guide->setColor(other->color());                     // copies the colour in
//
// A group's children are its layer's own child list; where a guide lies is
// its layer's transform. Every record has its own new key.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): `setColor`
// refuses an empty handle with std::invalid_argument naming "color".

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

class TarvoCoreDataPageGroup final : public TarvoCoreDataWrapper<TarvoCoreDataPageGroup, TarvoCore::Data::PageGroup> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageGroup";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataPageMaskGroup final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageMaskGroup, TarvoCore::Data::PageMaskGroup> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageMaskGroup";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataPageVectorGroup final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageVectorGroup, TarvoCore::Data::PageVectorGroup> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageVectorGroup";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // Null when no material is named; a new key object on every read.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> materialKey() const;
    // Null names no material.
    void setMaterialKey(const std::shared_ptr<TarvoCoreDataKey>& key);
};

// The colour shared by the three guide kinds.
template <typename Derived, typename Element>
class TarvoCoreDataPageGuide : public TarvoCoreDataWrapper<Derived, Element> {
public:
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> color()
    {
        return this->template member<TarvoCoreDataColorVariant>(&Element::color);
    }
    void setColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
    {
        this->setMember(&Element::color, color, "color");
    }

protected:
    [[nodiscard]] static const TarvoCorePropertyTable& guideProperties()
    {
        using C = Derived;
        static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
            TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        });
        return table;
    }
};

class TarvoCoreDataPageLineGuide final
    : public TarvoCoreDataPageGuide<TarvoCoreDataPageLineGuide, TarvoCore::Data::PageLineGuide> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageLineGuide";
    [[nodiscard]] static const TarvoCorePropertyTable& properties() { return guideProperties(); }
};

class TarvoCoreDataPageRectangleGuide final
    : public TarvoCoreDataPageGuide<TarvoCoreDataPageRectangleGuide, TarvoCore::Data::PageRectangleGuide> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageRectangleGuide";
    [[nodiscard]] static const TarvoCorePropertyTable& properties() { return guideProperties(); }
};

class TarvoCoreDataPageGridGuide final
    : public TarvoCoreDataPageGuide<TarvoCoreDataPageGridGuide, TarvoCore::Data::PageGridGuide> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageGridGuide";
    [[nodiscard]] static const TarvoCorePropertyTable& properties() { return guideProperties(); }
};
