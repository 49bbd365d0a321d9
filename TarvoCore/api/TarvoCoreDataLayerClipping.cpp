/*
 * Exposes the cut type as a plain number and the two edge insets as objects tied to the wrapped
 * record. The inset accessors name their field by member pointer and leave the wrapping and
 * copying to the base class.
 */
#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"

namespace Data = TarvoCore::Data;

NSUInteger TarvoCoreDataLayerClipping::type() const
{
    return TarvoCoreFromEnum(impl()->type);
}

void TarvoCoreDataLayerClipping::setType(NSUInteger type)
{
    // Only the low 32 bits survive: 4294967300 is stored as 4.
    impl()->type = TarvoCoreToEnum<TarvoCore::Enum::LayerClipping>(type);
}

std::shared_ptr<TarvoCoreDataGeometryEdge> TarvoCoreDataLayerClipping::padding()
{
    return member<TarvoCoreDataGeometryEdge>(&Data::LayerClipping::padding);
}

void TarvoCoreDataLayerClipping::setPadding(const std::shared_ptr<TarvoCoreDataGeometryEdge>& padding)
{
    // Padding and slicing have the same type, so a swapped member pointer would still compile. The
    // string names the member in the error for an empty handle.
    setMember(&Data::LayerClipping::padding, padding, "padding");
}

std::shared_ptr<TarvoCoreDataGeometryEdge> TarvoCoreDataLayerClipping::slicing()
{
    return member<TarvoCoreDataGeometryEdge>(&Data::LayerClipping::slicing);
}

void TarvoCoreDataLayerClipping::setSlicing(const std::shared_ptr<TarvoCoreDataGeometryEdge>& slicing)
{
    setMember(&Data::LayerClipping::slicing, slicing, "slicing");
}

const TarvoCorePropertyTable& TarvoCoreDataLayerClipping::properties()
{
    using C = TarvoCoreDataLayerClipping;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::type, &C::setType>("type"),
        TarvoCoreProperty::make<&C::padding, &C::setPadding>("padding"),
        TarvoCoreProperty::make<&C::slicing, &C::setSlicing>("slicing"),
    });
    return table;
}
