#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataSnippetContentVariant> TarvoCoreDataSnippet::content()
{
    return member<TarvoCoreDataSnippetContentVariant>(&Data::Snippet::content);
}

void TarvoCoreDataSnippet::setContent(const std::shared_ptr<TarvoCoreDataSnippetContentVariant>& content)
{
    if (!content) {
        impl()->content = Data::SnippetContentVariant{};
        return;
    }
    setMember(&Data::Snippet::content, content, "content");
}

const TarvoCorePropertyTable& TarvoCoreDataSnippet::properties()
{
    using C = TarvoCoreDataSnippet;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::version>("version"),
        TarvoCoreProperty::make<&C::size, &C::setSize>("size"),
        TarvoCoreProperty::make<&C::userNotes, &C::template setUserNotes<TarvoCoreObject>>("userNotes"),
        TarvoCoreProperty::make<&C::constants, &C::template setConstants<TarvoCoreObject>>("constants"),
        TarvoCoreProperty::make<&C::images, &C::template setImages<TarvoCoreObject>>("images"),
        TarvoCoreProperty::make<&C::materials, &C::template setMaterials<TarvoCoreObject>>("materials"),
        TarvoCoreProperty::make<&C::content, &C::setContent>("content"),
    });
    return table;
}
