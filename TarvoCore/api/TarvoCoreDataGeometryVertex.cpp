/*
 * Implements the vertex wrapper by handing the frame a pointer to the matching
 * Data::GeometryVertex field. Getters go through member, which gives a live view, so a change made
 * through position() lands in this vertex. Setters go through setMember, which copies value and
 * key into the field. The property table pairs the same getters and setters under their names.
 */
#include "TarvoCore/api/TarvoCoreDataGeometryVertex.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataExpressionVector> TarvoCoreDataGeometryVertex::position()
{
    return member<TarvoCoreDataExpressionVector>(&Data::GeometryVertex::position);
}

void TarvoCoreDataGeometryVertex::setPosition(const std::shared_ptr<TarvoCoreDataExpressionVector>& position)
{
    // The string is the member name carried by the std::invalid_argument that an empty handle
    // raises, so it has to follow the member if that is renamed.
    setMember(&Data::GeometryVertex::position, position, "position");
}

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataGeometryVertex::color()
{
    return member<TarvoCoreDataColorVariant>(&Data::GeometryVertex::color);
}

void TarvoCoreDataGeometryVertex::setColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
{
    setMember(&Data::GeometryVertex::color, color, "color");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryVertex::radius()
{
    // Radius, exponent and blobbiness share one wrapper type; only the member pointer tells their
    // accessors apart.
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryVertex::radius);
}

void TarvoCoreDataGeometryVertex::setRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& radius)
{
    setMember(&Data::GeometryVertex::radius, radius, "radius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryVertex::exponent()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryVertex::exponent);
}

void TarvoCoreDataGeometryVertex::setExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& exponent)
{
    setMember(&Data::GeometryVertex::exponent, exponent, "exponent");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryVertex::blobbiness()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryVertex::blobbiness);
}

void TarvoCoreDataGeometryVertex::setBlobbiness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& blobbiness)
{
    setMember(&Data::GeometryVertex::blobbiness, blobbiness, "blobbiness");
}

const TarvoCorePropertyTable& TarvoCoreDataGeometryVertex::properties()
{
    using C = TarvoCoreDataGeometryVertex;
    // Built once, on the first call; C++ makes that initialization safe across threads, and later
    // calls return the same table.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::position, &C::setPosition>("position"),
        TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        TarvoCoreProperty::make<&C::radius, &C::setRadius>("radius"),
        TarvoCoreProperty::make<&C::exponent, &C::setExponent>("exponent"),
        TarvoCoreProperty::make<&C::blobbiness, &C::setBlobbiness>("blobbiness"),
    });
    return table;
}
