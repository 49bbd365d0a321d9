/*
 * Backs the text box and vector path contents of a page layer, reading and writing the wrapped
 * element directly. Enumerations cross as plain integers, padding and path as wrapped members of
 * the element, and text as raw bytes. No setter looks at another property, so they can be called
 * in any order.
 */
#include "TarvoCore/api/TarvoCoreDataPageFreeShape.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Text shapes.

NSUInteger TarvoCoreDataPageTextShape::rendering() const
{
    return TarvoCoreFromEnum(impl()->rendering);
}

void TarvoCoreDataPageTextShape::setRendering(NSUInteger rendering)
{
    // Only the low 32 bits survive the cast: 4294967297, which is 2^32 + 1, reads back as 1.
    impl()->rendering = TarvoCoreToEnum<Enum::PageTextRendering>(rendering);
}

std::shared_ptr<TarvoCoreDataGeometryEdge> TarvoCoreDataPageTextShape::padding()
{
    return member<TarvoCoreDataGeometryEdge>(&Data::PageTextShape::padding);
}

void TarvoCoreDataPageTextShape::setPadding(const std::shared_ptr<TarvoCoreDataGeometryEdge>& padding)
{
    // The last argument is the name that the error carries when the handle is empty.
    setMember(&Data::PageTextShape::padding, padding, "padding");
}

NSUInteger TarvoCoreDataPageTextShape::verticalAlignment() const
{
    return TarvoCoreFromEnum(impl()->verticalAlignment);
}

void TarvoCoreDataPageTextShape::setVerticalAlignment(NSUInteger verticalAlignment)
{
    // A number without an enumerator is kept too: 3 lies past Bottom (2) and still reads back as
    // 3, so readers of the element must cope with unknown values.
    impl()->verticalAlignment = TarvoCoreToEnum<Enum::PageTextVerticalAlignment>(verticalAlignment);
}

NSUInteger TarvoCoreDataPageTextShape::mediaType() const
{
    return TarvoCoreFromEnum(impl()->mediaType);
}

void TarvoCoreDataPageTextShape::setMediaType(NSUInteger mediaType)
{
    // Changing the media type leaves the stored bytes alone; they are not converted to the new
    // type.
    impl()->mediaType = TarvoCoreToEnum<Enum::MediaType>(mediaType);
}

TarvoCoreData TarvoCoreDataPageTextShape::text() const
{
    const auto element = impl();
    // Viewing the characters as std::byte is a cast the language allows for any object, and it
    // changes no value.
    const auto* bytes = reinterpret_cast<const std::byte*>(element->text.data());
    // The length comes from size(), not from a terminator, so zero bytes inside the text are kept.
    // Five stored bytes give the range bytes to bytes + 5; an empty text gives two equal pointers
    // and so empty data.
    return TarvoCoreData(bytes, bytes + element->text.size());
}

void TarvoCoreDataPageTextShape::setText(const TarvoCoreData& text)
{
    const auto element = impl();
    element->text = TarvoCoreToCDATA(&text);
}

const TarvoCorePropertyTable& TarvoCoreDataPageTextShape::properties()
{
    using C = TarvoCoreDataPageTextShape;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::rendering, &C::setRendering>("rendering"),
        TarvoCoreProperty::make<&C::padding, &C::setPadding>("padding"),
        TarvoCoreProperty::make<&C::verticalAlignment, &C::setVerticalAlignment>("verticalAlignment"),
        TarvoCoreProperty::make<&C::mediaType, &C::setMediaType>("mediaType"),
        TarvoCoreProperty::make<&C::text, &C::setText>("text"),
    });
    return table;
}

// Path shapes.

std::shared_ptr<TarvoCoreDataGeometryPath> TarvoCoreDataPagePathShape::path()
{
    return member<TarvoCoreDataGeometryPath>(&Data::PagePathShape::path);
}

void TarvoCoreDataPagePathShape::setPath(const std::shared_ptr<TarvoCoreDataGeometryPath>& path)
{
    setMember(&Data::PagePathShape::path, path, "path");
}

const TarvoCorePropertyTable& TarvoCoreDataPagePathShape::properties()
{
    using C = TarvoCoreDataPagePathShape;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::path, &C::setPath>("path"),
    });
    return table;
}
