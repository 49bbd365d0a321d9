/*
 * Reads and writes a user note's name and content as TarvoCoreString, converting on each call, so
 * the element's own strings stay the one stored value.
 */
#include "TarvoCore/api/TarvoCoreDataUserNote.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

std::shared_ptr<TarvoCore::Data::UserNote> TarvoCoreDataUnwrapUserNoteListItem(const TarvoCoreObject* object)
{
    // Gives a shared pointer to the element, not a copy of its strings, so later edits through
    // setName or setContent show in whatever holds the result.
    return TarvoCoreUnwrapListItem<TarvoCoreDataUserNote>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapUserNoteListItem(id  _Nonnull __strong)", object);
}

TarvoCoreString TarvoCoreDataUserNote::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataUserNote::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

TarvoCoreString TarvoCoreDataUserNote::content() const
{
    return TarvoCoreToNSString(impl()->content);
}

void TarvoCoreDataUserNote::setContent(const TarvoCoreString& content)
{
    impl()->content = TarvoCoreToString(content);
}

const TarvoCorePropertyTable& TarvoCoreDataUserNote::properties()
{
    using C = TarvoCoreDataUserNote;
    // Filled on the first call only; a new member appears in the table only with its own row.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::content, &C::setContent>("content"),
    });
    return table;
}
