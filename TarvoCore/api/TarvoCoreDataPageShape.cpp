/*
 * Gives access to the numbers that define rectangle, superellipse, polygon and star shapes, each
 * held as an expression and not as a plain number. Getters return a live view through member, and
 * setters copy a value in through setMember, with a pointer to member naming the field in both
 * cases. After its accessors, each class pairs them up by name in a property table that is built
 * once. Several classes use the same names, such as startAngle, but each works on its own element
 * type, so the shapes share no state.
 */
#include "TarvoCore/api/TarvoCoreDataPageShape.hpp"

namespace Data = TarvoCore::Data;

// Rectangle shapes.

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::topLeftRadius()
{
    // All the radii use the same wrapper type, so a pointer to the wrong corner would still
    // compile. When these lines are copied, check the field name against the method name.
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::topLeftRadius);
}

// Sets this corner alone. To round all four alike, call the four radius setters; each copies the
// expression, so the corners can still be changed separately afterwards.
void TarvoCoreDataPageRectangleShape::setTopLeftRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& topLeftRadius)
{
    // The last argument is the name that appears in the std::invalid_argument thrown for an empty
    // handle, so it should stay equal to the row name in the table.
    setMember(&Data::PageRectangleShape::topLeftRadius, topLeftRadius, "topLeftRadius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::topRightRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::topRightRadius);
}

void TarvoCoreDataPageRectangleShape::setTopRightRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& topRightRadius)
{
    setMember(&Data::PageRectangleShape::topRightRadius, topRightRadius, "topRightRadius");
}

// The corners run left then right for the top and again for the bottom, not round the outline, and
// the table keeps that order.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::bottomLeftRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::bottomLeftRadius);
}

void TarvoCoreDataPageRectangleShape::setBottomLeftRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottomLeftRadius)
{
    setMember(&Data::PageRectangleShape::bottomLeftRadius, bottomLeftRadius, "bottomLeftRadius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::bottomRightRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::bottomRightRadius);
}

void TarvoCoreDataPageRectangleShape::setBottomRightRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& bottomRightRadius)
{
    setMember(&Data::PageRectangleShape::bottomRightRadius, bottomRightRadius, "bottomRightRadius");
}

// One exponent serves the whole rectangle, while the radii are set corner by corner.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::cornerExponent()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::cornerExponent);
}

void TarvoCoreDataPageRectangleShape::setCornerExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerExponent)
{
    setMember(&Data::PageRectangleShape::cornerExponent, cornerExponent, "cornerExponent");
}

// To change the number, go through the returned object:
// startAngle()->setObject(TarvoCoreDataExpressionValue::initWithValue(90)) writes into this shape
// with no call to setStartAngle.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::startAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::startAngle);
}

void TarvoCoreDataPageRectangleShape::setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle)
{
    setMember(&Data::PageRectangleShape::startAngle, startAngle, "startAngle");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageRectangleShape::endAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageRectangleShape::endAngle);
}

// Does not look at startAngle, so the two angles can be set in either order.
void TarvoCoreDataPageRectangleShape::setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle)
{
    setMember(&Data::PageRectangleShape::endAngle, endAngle, "endAngle");
}

// A new field needs a getter, a setter and a row here. Without the row the accessors still work,
// but the table does not list the field.
const TarvoCorePropertyTable& TarvoCoreDataPageRectangleShape::properties()
{
    using C = TarvoCoreDataPageRectangleShape;
    // A function-local static is initialised on the first call, and only once even if several
    // threads arrive together. The rows are seven: four radii, the exponent and two angles.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::topLeftRadius, &C::setTopLeftRadius>("topLeftRadius"),
        TarvoCoreProperty::make<&C::topRightRadius, &C::setTopRightRadius>("topRightRadius"),
        TarvoCoreProperty::make<&C::bottomLeftRadius, &C::setBottomLeftRadius>("bottomLeftRadius"),
        TarvoCoreProperty::make<&C::bottomRightRadius, &C::setBottomRightRadius>("bottomRightRadius"),
        TarvoCoreProperty::make<&C::cornerExponent, &C::setCornerExponent>("cornerExponent"),
        TarvoCoreProperty::make<&C::startAngle, &C::setStartAngle>("startAngle"),
        TarvoCoreProperty::make<&C::endAngle, &C::setEndAngle>("endAngle"),
    });
    return table;
}

// Superellipse shapes.

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageSuperellipseShape::exponent()
{
    // A separate field from the rectangle's cornerExponent, in another element type; setting one
    // has no effect on the other.
    return member<TarvoCoreDataExpressionVariant>(&Data::PageSuperellipseShape::exponent);
}

void TarvoCoreDataPageSuperellipseShape::setExponent(const std::shared_ptr<TarvoCoreDataExpressionVariant>& exponent)
{
    setMember(&Data::PageSuperellipseShape::exponent, exponent, "exponent");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageSuperellipseShape::startAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageSuperellipseShape::startAngle);
}

// Replaces the whole expression, whatever kind it held before, whereas startAngle()->setObject
// changes the one already in place.
void TarvoCoreDataPageSuperellipseShape::setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle)
{
    setMember(&Data::PageSuperellipseShape::startAngle, startAngle, "startAngle");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageSuperellipseShape::endAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageSuperellipseShape::endAngle);
}

void TarvoCoreDataPageSuperellipseShape::setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle)
{
    setMember(&Data::PageSuperellipseShape::endAngle, endAngle, "endAngle");
}

// Three rows, in the order of the accessors above. Each name is a plain string, so renaming a
// method does not rename its row.
const TarvoCorePropertyTable& TarvoCoreDataPageSuperellipseShape::properties()
{
    using C = TarvoCoreDataPageSuperellipseShape;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::exponent, &C::setExponent>("exponent"),
        TarvoCoreProperty::make<&C::startAngle, &C::setStartAngle>("startAngle"),
        TarvoCoreProperty::make<&C::endAngle, &C::setEndAngle>("endAngle"),
    });
    return table;
}

// Polygon shapes.

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePolygonShape::points()
{
    // The count is an expression like the other values, so its type does not hold it to whole
    // numbers, and no rounding is done here.
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePolygonShape::points);
}

// Useful for taking over another shape's count. For a fixed count of six,
// points()->setObject(TarvoCoreDataExpressionValue::initWithValue(6)) is enough.
void TarvoCoreDataPagePolygonShape::setPoints(const std::shared_ptr<TarvoCoreDataExpressionVariant>& points)
{
    setMember(&Data::PagePolygonShape::points, points, "points");
}

// A single radius for the whole polygon, unlike the rectangle with its four.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePolygonShape::cornerRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePolygonShape::cornerRadius);
}

void TarvoCoreDataPagePolygonShape::setCornerRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerRadius)
{
    setMember(&Data::PagePolygonShape::cornerRadius, cornerRadius, "cornerRadius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePolygonShape::startAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePolygonShape::startAngle);
}

void TarvoCoreDataPagePolygonShape::setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle)
{
    setMember(&Data::PagePolygonShape::startAngle, startAngle, "startAngle");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPagePolygonShape::endAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PagePolygonShape::endAngle);
}

// Passing this shape's own startAngle() copies the value it has at that moment; later edits to the
// start do not move the end.
void TarvoCoreDataPagePolygonShape::setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle)
{
    setMember(&Data::PagePolygonShape::endAngle, endAngle, "endAngle");
}

// Four rows, with the count first and the angles last, as in the star's table.
const TarvoCorePropertyTable& TarvoCoreDataPagePolygonShape::properties()
{
    using C = TarvoCoreDataPagePolygonShape;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::points, &C::setPoints>("points"),
        TarvoCoreProperty::make<&C::cornerRadius, &C::setCornerRadius>("cornerRadius"),
        TarvoCoreProperty::make<&C::startAngle, &C::setStartAngle>("startAngle"),
        TarvoCoreProperty::make<&C::endAngle, &C::setEndAngle>("endAngle"),
    });
    return table;
}

// Star shapes.

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::points()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::points);
}

void TarvoCoreDataPageStarShape::setPoints(const std::shared_ptr<TarvoCoreDataExpressionVariant>& points)
{
    setMember(&Data::PageStarShape::points, points, "points");
}

// Stored as its own expression and not worked out from the points or the other radii, so changing
// those leaves it as it was.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::incircleRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::incircleRadius);
}

void TarvoCoreDataPageStarShape::setIncircleRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& incircleRadius)
{
    setMember(&Data::PageStarShape::incircleRadius, incircleRadius, "incircleRadius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::cornerRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::cornerRadius);
}

void TarvoCoreDataPageStarShape::setCornerRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& cornerRadius)
{
    setMember(&Data::PageStarShape::cornerRadius, cornerRadius, "cornerRadius");
}

// Independent of cornerRadius: a star whose two radii should match needs both setters called, and
// a later change to one has to be repeated for the other.
std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::wedgeRadius()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::wedgeRadius);
}

void TarvoCoreDataPageStarShape::setWedgeRadius(const std::shared_ptr<TarvoCoreDataExpressionVariant>& wedgeRadius)
{
    setMember(&Data::PageStarShape::wedgeRadius, wedgeRadius, "wedgeRadius");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::startAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::startAngle);
}

void TarvoCoreDataPageStarShape::setStartAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& startAngle)
{
    setMember(&Data::PageStarShape::startAngle, startAngle, "startAngle");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataPageStarShape::endAngle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::PageStarShape::endAngle);
}

// The copy is complete when the call returns, so the caller can go on changing its own expression
// without altering the star.
void TarvoCoreDataPageStarShape::setEndAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& endAngle)
{
    setMember(&Data::PageStarShape::endAngle, endAngle, "endAngle");
}

// Six rows, in accessor order. The three radii stand between the count and the angles, and
// incircleRadius comes before the two rounding radii.
const TarvoCorePropertyTable& TarvoCoreDataPageStarShape::properties()
{
    using C = TarvoCoreDataPageStarShape;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::points, &C::setPoints>("points"),
        TarvoCoreProperty::make<&C::incircleRadius, &C::setIncircleRadius>("incircleRadius"),
        TarvoCoreProperty::make<&C::cornerRadius, &C::setCornerRadius>("cornerRadius"),
        TarvoCoreProperty::make<&C::wedgeRadius, &C::setWedgeRadius>("wedgeRadius"),
        TarvoCoreProperty::make<&C::startAngle, &C::setStartAngle>("startAngle"),
        TarvoCoreProperty::make<&C::endAngle, &C::setEndAngle>("endAngle"),
    });
    // The reference is to the static table, so it stays valid after the call and each call gives
    // the same one.
    return table;
}
