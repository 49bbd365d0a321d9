/*
 * Reads and writes the four sides of a box as expressions held in one GeometryEdge element. Each
 * getter goes through member and each setter through setMember, with a field pointer that picks
 * the side, so the four pairs differ in that pointer and in the name alone.
 */
#include "TarvoCore/api/TarvoCoreDataGeometryEdge.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryEdge::left()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryEdge::left);
}

void TarvoCoreDataGeometryEdge::setLeft(const std::shared_ptr<TarvoCoreDataExpressionVariant>& left)
{
    // The pointer, the argument and the text must all name the same side; a wrong text would still
    // compile and would blame another side when an empty handle is refused.
    setMember(&Data::GeometryEdge::left, left, "left");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryEdge::right()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryEdge::right);
}

void TarvoCoreDataGeometryEdge::setRight(const std::shared_ptr<TarvoCoreDataExpressionVariant>& right)
{
    setMember(&Data::GeometryEdge::right, right, "right");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryEdge::top()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryEdge::top);
}

void TarvoCoreDataGeometryEdge::setTop(const std::shared_ptr<TarvoCoreDataExpressionVariant>& top)
{
    setMember(&Data::GeometryEdge::top, top, "top");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataGeometryEdge::bottom()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::GeometryEdge::bottom);
}

void TarvoCoreDataGeometryEdge::setBottom(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottom)
{
    setMember(&Data::GeometryEdge::bottom, bottom, "bottom");
}

const TarvoCorePropertyTable& TarvoCoreDataGeometryEdge::properties()
{
    using C = TarvoCoreDataGeometryEdge;
    // Each entry ties a name to one getter and setter pair, so a side added to the class needs its
    // own line to be reachable by name.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::left, &C::setLeft>("left"),
        TarvoCoreProperty::make<&C::right, &C::setRight>("right"),
        TarvoCoreProperty::make<&C::top, &C::setTop>("top"),
        TarvoCoreProperty::make<&C::bottom, &C::setBottom>("bottom"),
    });
    return table;
}
