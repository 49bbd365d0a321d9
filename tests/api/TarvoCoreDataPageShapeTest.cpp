// Parametric shapes: the defaults of the four kinds with a key for every
// number, live expression members that see every write, and copies.

#include "TarvoCore/api/TarvoCoreDataPageShape.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>
#include <string>
#include <vector>

namespace {

using TarvoTest::Api::literal;

// Each member's value and key, read by name in table order.
template <typename Shape>
void expectNumbers(const std::shared_ptr<Shape>& shape, const std::vector<std::pair<const char*, double>>& expected)
{
    // The set starts with the shape's own key, so a member that reused it would be noticed too.
    std::unordered_set<TarvoCore::Foundation::Hash::Key> keys{shape->key()->impl()};
    for (const auto& [name, number] : expected) {
        SCOPED_TRACE(name);
        // Looking members up by name also checks that each expected name is registered as a
        // property, which a typed getter would not show.
        const auto value = shape->valueForKey(name);
        // Two checks are stacked here: std::get throws if the property doesn't hold an object, and
        // the cast gives null if the object is of another class.
        const auto expression =
            std::dynamic_pointer_cast<TarvoCoreDataExpressionVariant>(std::get<std::shared_ptr<TarvoCoreObject>>(value));
        // A failed ASSERT returns from this helper only, so the calling test carries on. It guards
        // the dereferences that follow.
        ASSERT_TRUE(expression);
        ASSERT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(expression->object()));
        // The comparison is exact, with no tolerance, so a default has to be stored as the very
        // double listed.
        EXPECT_EQ(literal(expression), number);
        keys.insert(expression->key()->impl());
    }
    // A set drops duplicates, so any repeated key makes it too small. For the rectangle, seven
    // numbers and the shape's key must give 8.
    EXPECT_EQ(keys.size(), expected.size() + 1);  // every key differs
}

// The four radii are listed one by one because each has its own expression and key. The sweep runs
// from 0 to 360.
TEST(TarvoCoreDataPageRectangleShape, ANewShapeReadsSevenNumbersUnderEightKeys) {
    expectNumbers(TarvoCoreDataPageRectangleShape::init(), {{"topLeftRadius", 0.0},
                                                            {"topRightRadius", 0.0},
                                                            {"bottomLeftRadius", 0.0},
                                                            {"bottomRightRadius", 0.0},
                                                            {"cornerExponent", 2.0},
                                                            {"startAngle", 0.0},
                                                            {"endAngle", 360.0}});
}

TEST(TarvoCoreDataPageSuperellipseShape, ANewShapeReadsItsDefaults) {
    expectNumbers(TarvoCoreDataPageSuperellipseShape::init(),
                  {{"exponent", 2.0}, {"startAngle", 0.0}, {"endAngle", 360.0}});
}

TEST(TarvoCoreDataPagePolygonShape, ANewShapeReadsItsDefaults) {
    expectNumbers(TarvoCoreDataPagePolygonShape::init(),
                  {{"points", 5.0}, {"cornerRadius", 0.0}, {"startAngle", 0.0}, {"endAngle", 360.0}});
}

TEST(TarvoCoreDataPageStarShape, ANewShapeReadsTheIncircleRadiusExactly) {
    // The radius is expected as the six-decimal literal, since the helper compares doubles
    // exactly.
    expectNumbers(TarvoCoreDataPageStarShape::init(), {{"points", 5.0},
                                                       {"incircleRadius", 0.618034},
                                                       {"cornerRadius", 0.0},
                                                       {"wedgeRadius", 0.0},
                                                       {"startAngle", 0.0},
                                                       {"endAngle", 360.0}});
    // Guards against replacing the short literal with the longer one. The two differ by about
    // 1.1e-8, which is enough to make the doubles unequal.
    EXPECT_NE(literal(TarvoCoreDataPageStarShape::init()->incircleRadius()), 0.6180339887498949);
}

TEST(TarvoCoreDataPagePolygonShape, AnEquationSetIntoPointsShowsThroughTheObjectReadBefore) {
    const auto polygon = TarvoCoreDataPagePolygonShape::init();
    // This handle is taken before the setter runs, so the checks below show whether the setter
    // updates the existing object or swaps in a new one.
    const auto points = polygon->points();
    const auto sides = TarvoCoreDataExpressionVariant::expressionWithEquation("sides + 1");
    polygon->setPoints(sides);
    EXPECT_EQ(polygon->points(), points);
    // The inner object is fetched after the set because its kind has changed: points began as a
    // plain value and now holds an equation.
    const auto equation = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(points->object());
    ASSERT_TRUE(equation);
    // Only the equation's text is compared. Nothing here evaluates it, so sides needs no
    // definition.
    EXPECT_EQ(equation->equation(), "sides + 1");
    // The setter brings over the argument's key along with its content, so points no longer has
    // the key it was created with.
    EXPECT_TRUE(points->key()->isEqualToKey(sides->key().get()));
    // The argument stays apart from the shape.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(sides->object())->setEquation("3");
    // The argument now says 3, yet the shape keeps the earlier text, so the setter must have
    // copied the equation rather than kept a reference to it.
    EXPECT_EQ(std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(points->object())->equation(), "sides + 1");
}

TEST(TarvoCoreDataPageRectangleShape, AnAngleCopiedFromAnotherShapeStaysApartFromIt) {
    const auto first = TarvoCoreDataPageRectangleShape::init();
    const auto second = TarvoCoreDataPageRectangleShape::init();
    // Changes the source in place from 0 to 45 first, so that a copy can be told apart from the
    // target's own default.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(second->startAngle()->object())->setValue(45.0);
    first->setStartAngle(second->startAngle());
    EXPECT_EQ(literal(first->startAngle()), 45.0);
    EXPECT_TRUE(first->startAngle()->key()->isEqualToKey(second->startAngle()->key().get()));
    // The source moves on to 90 after the copy. Reading 45 from the first shape shows that the two
    // expressions share a key but no storage.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(second->startAngle()->object())->setValue(90.0);
    EXPECT_EQ(literal(first->startAngle()), 45.0);
    // Identity check: one member returns the same object each time, while two members with
    // different roles never share one.
    EXPECT_EQ(first->startAngle(), first->startAngle());
    EXPECT_NE(first->startAngle(), first->endAngle());
    // An empty handle changes nothing.
    EXPECT_THROW(first->setEndAngle(nullptr), std::invalid_argument);
    EXPECT_EQ(literal(first->endAngle()), 360.0);
}

TEST(TarvoCoreDataPageStarShape, ACopyKeepsTheKeysAndStaysApart) {
    const auto star = TarvoCoreDataPageStarShape::init();
    const auto copy = star->copy();
    // A copy keeps the original's identity keys, for the shape as well as for its members, so a
    // key alone can't tell the two apart.
    EXPECT_TRUE(copy->key()->isEqualToKey(star->key().get()));
    EXPECT_TRUE(copy->wedgeRadius()->key()->isEqualToKey(star->wedgeRadius()->key().get()));
    // Edits the copy in place, from 5 to 8. The original must stay at 5, so the copy has to reach
    // down to the nested expressions and not stop at the shape.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(copy->points()->object())->setValue(8.0);
    EXPECT_EQ(literal(star->points()), 5.0);
    EXPECT_EQ(literal(copy->points()), 8.0);
}

} // namespace
