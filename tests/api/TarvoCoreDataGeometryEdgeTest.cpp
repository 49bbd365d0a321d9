// Edges: four sides of 0 with their own keys, read live and written by copy.

#include "TarvoCore/api/TarvoCoreDataGeometryEdge.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

using TarvoTest::Api::literal;

TEST(TarvoCoreDataGeometryEdge, ANewEdgeHasFourZeroSidesAndFiveKeys) {
    const auto edge = TarvoCoreDataGeometryEdge::init();
    // Starts with the edge's own key; the loop adds one for each side, and since a set drops
    // duplicates, 5 entries mean that no two are equal.
    std::set<std::uint64_t> keys{edge->key()->impl().value};
    for (const auto& side : {edge->left(), edge->right(), edge->top(), edge->bottom()}) {
        EXPECT_EQ(literal(side), 0.0);
        keys.insert(side->key()->impl().value);
    }
    EXPECT_EQ(keys.size(), 5u);
    // Each side has one wrapper, returned again on the next call.
    EXPECT_EQ(edge->left(), edge->left());
}

TEST(TarvoCoreDataGeometryEdge, SettingASideCopiesItsValueAndKey) {
    const auto edge = TarvoCoreDataGeometryEdge::init();
    const auto other = TarvoCoreDataGeometryEdge::init();
    other->setLeft(TarvoCoreDataExpressionVariant::expressionWithEquation("margin"));
    // Fetched before the assignment to show that setLeft changes the contents of the existing
    // side, here from a value to an equation, and does not swap in another wrapper.
    const auto before = edge->left();
    edge->setLeft(other->left());
    EXPECT_EQ(edge->left(), before);
    EXPECT_TRUE(before->key()->isEqualToKey(other->left()->key().get()));
    const auto equation = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(before->object());
    ASSERT_TRUE(equation);
    EXPECT_EQ(equation->equation(), "margin");

    // Turns the source side back into a value; the edge must keep its equation, since it holds a
    // copy.
    other->setLeft(TarvoCoreDataExpressionVariant::expressionWithValue(7));
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(edge->left()->object()));
    EXPECT_EQ(literal(other->left()), 7.0);
}

TEST(TarvoCoreDataGeometryEdge, EmptySidesAreRefusedNamingTheSide) {
    const auto edge = TarvoCoreDataGeometryEdge::init();
    // A new side is already 0, so 4 is set first: a refused call that reset the side would then be
    // noticed.
    edge->setBottom(TarvoCoreDataExpressionVariant::expressionWithValue(4));
    try {
        edge->setBottom(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "The bottom argument is required.");
    }
    EXPECT_EQ(literal(edge->bottom()), 4.0);
}

} // namespace
