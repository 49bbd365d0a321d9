/*
 * Gives the snippet its content accessors and property table; the shared members come from the
 * root template.
 */
#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataSnippetContentVariant> TarvoCoreDataSnippet::content()
{
    return member<TarvoCoreDataSnippetContentVariant>(&Data::Snippet::content);
}

void TarvoCoreDataSnippet::setContent(const std::shared_ptr<TarvoCoreDataSnippetContentVariant>& content)
{
    // Handled before setMember, because the frame's setters refuse an empty handle.
    if (!content) {
        impl()->content = Data::SnippetContentVariant{};
        return;
    }
    setMember(&Data::Snippet::content, content, "content");
}

const TarvoCorePropertyTable& TarvoCoreDataSnippet::properties()
{
    using C = TarvoCoreDataSnippet;
    // Built once, on the first call; content follows the shared rows.
    static const TarvoCorePropertyTable table = makeTable({
        TarvoCoreProperty::make<&C::content, &C::setContent>("content"),
    });
    return table;
}
