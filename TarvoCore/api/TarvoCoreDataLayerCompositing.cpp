/*
 * Gives clients numbers for the two operators, a plain flag, and live expression objects for
 * opacity and sharpness, backed by one wrapped record. The operators and the flag go directly
 * through impl(), the expressions through member() and setMember().
 */
#include "TarvoCore/api/TarvoCoreDataLayerCompositing.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

NSUInteger TarvoCoreDataLayerCompositing::alpha() const
{
    return TarvoCoreFromEnum(impl()->alpha);
}

void TarvoCoreDataLayerCompositing::setAlpha(NSUInteger alpha)
{
    // The template argument picks the numbering, and the two operators differ: 3 is AboveOver here
    // but Below in setColor().
    impl()->alpha = TarvoCoreToEnum<Enum::AlphaCompositing>(alpha);
}

NSUInteger TarvoCoreDataLayerCompositing::color() const
{
    return TarvoCoreFromEnum(impl()->color);
}

void TarvoCoreDataLayerCompositing::setColor(NSUInteger color)
{
    impl()->color = TarvoCoreToEnum<Enum::ColorCompositing>(color);
}

bool TarvoCoreDataLayerCompositing::isLegacy() const
{
    return impl()->legacy;
}

void TarvoCoreDataLayerCompositing::setLegacy(bool legacy)
{
    impl()->legacy = legacy;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataLayerCompositing::opacity()
{
    // The returned expression is a live view, so writing to it changes this layer without a call
    // to setOpacity().
    return member<TarvoCoreDataExpressionVariant>(&Data::LayerCompositing::opacity);
}

void TarvoCoreDataLayerCompositing::setOpacity(const std::shared_ptr<TarvoCoreDataExpressionVariant>& opacity)
{
    // An empty handle is refused, so opacity cannot be cleared by passing null.
    setMember(&Data::LayerCompositing::opacity, opacity, "opacity");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataLayerCompositing::sharpness()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::LayerCompositing::sharpness);
}

void TarvoCoreDataLayerCompositing::setSharpness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& sharpness)
{
    setMember(&Data::LayerCompositing::sharpness, sharpness, "sharpness");
}

const TarvoCorePropertyTable& TarvoCoreDataLayerCompositing::properties()
{
    using C = TarvoCoreDataLayerCompositing;
    // The name "legacy" is separate text from isLegacy(), so renaming the method leaves the
    // property name as it is.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::alpha, &C::setAlpha>("alpha"),
        TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        TarvoCoreProperty::make<&C::isLegacy, &C::setLegacy>("legacy"),
        TarvoCoreProperty::make<&C::opacity, &C::setOpacity>("opacity"),
        TarvoCoreProperty::make<&C::sharpness, &C::setSharpness>("sharpness"),
    });
    return table;
}
