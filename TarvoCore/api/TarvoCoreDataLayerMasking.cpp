/*
 * Maps the masking settings onto one wrapped record by two routes. Enumerations and the overflow
 * flag are read and written in place through impl(), while offset, thickness and blur are handed
 * out as live objects by member() and replaced through setMember(). No setter here consults
 * another setting, so they may be called in any order.
 */
#include "TarvoCore/api/TarvoCoreDataLayerMasking.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

NSUInteger TarvoCoreDataLayerMasking::type() const
{
    return TarvoCoreFromEnum(impl()->type);
}

void TarvoCoreDataLayerMasking::setType(NSUInteger type)
{
    // Writes the type and nothing else: after a change from Stroke to Fill, thickness, cap and
    // join keep their stored values.
    impl()->type = TarvoCoreToEnum<Enum::LayerMasking>(type);
}

std::shared_ptr<TarvoCoreDataExpressionVector> TarvoCoreDataLayerMasking::offset()
{
    return member<TarvoCoreDataExpressionVector>(&Data::LayerMasking::offset);
}

void TarvoCoreDataLayerMasking::setOffset(const std::shared_ptr<TarvoCoreDataExpressionVector>& offset)
{
    // Replaces the whole vector; to change x alone, go through offset()->setX().
    setMember(&Data::LayerMasking::offset, offset, "offset");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataLayerMasking::thickness()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::LayerMasking::thickness);
}

void TarvoCoreDataLayerMasking::setThickness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& thickness)
{
    // Thickness and blur share a type, so the compiler would not catch the wrong member pointer
    // here; pointer and name have to agree.
    setMember(&Data::LayerMasking::thickness, thickness, "thickness");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataLayerMasking::blur()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::LayerMasking::blur);
}

void TarvoCoreDataLayerMasking::setBlur(const std::shared_ptr<TarvoCoreDataExpressionVariant>& blur)
{
    setMember(&Data::LayerMasking::blur, blur, "blur");
}

bool TarvoCoreDataLayerMasking::isOverflow() const
{
    return impl()->overflow;
}

void TarvoCoreDataLayerMasking::setOverflow(bool overflow)
{
    impl()->overflow = overflow;
}

NSUInteger TarvoCoreDataLayerMasking::cap() const
{
    return TarvoCoreFromEnum(impl()->cap);
}

void TarvoCoreDataLayerMasking::setCap(NSUInteger cap)
{
    impl()->cap = TarvoCoreToEnum<Enum::LayerStrokeCap>(cap);
}

NSUInteger TarvoCoreDataLayerMasking::join() const
{
    return TarvoCoreFromEnum(impl()->join);
}

void TarvoCoreDataLayerMasking::setJoin(NSUInteger join)
{
    // Cap and join number their cases differently: 2 is Square for a cap but Bevel for a join, and
    // 3, the Triangle cap, names no join yet would be stored.
    impl()->join = TarvoCoreToEnum<Enum::LayerStrokeJoin>(join);
}

const TarvoCorePropertyTable& TarvoCoreDataLayerMasking::properties()
{
    using C = TarvoCoreDataLayerMasking;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::type, &C::setType>("type"),
        TarvoCoreProperty::make<&C::offset, &C::setOffset>("offset"),
        TarvoCoreProperty::make<&C::thickness, &C::setThickness>("thickness"),
        TarvoCoreProperty::make<&C::blur, &C::setBlur>("blur"),
        TarvoCoreProperty::make<&C::isOverflow, &C::setOverflow>("overflow"),
        TarvoCoreProperty::make<&C::cap, &C::setCap>("cap"),
        TarvoCoreProperty::make<&C::join, &C::setJoin>("join"),
    });
    return table;
}
