// Gradient vertices: the default vertex and its members, read live and
// written by copy.

#include "TarvoCore/api/TarvoCoreDataGeometryVertex.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using TarvoTest::Api::literal;

// Each member is read through its own expression, so a default that is not a plain number would
// show up here as well as one that is not zero.
TEST(TarvoCoreDataGeometryVertex, ANewVertexIsAtTheOriginInOpaqueBlack) {
    const auto vertex = TarvoCoreDataGeometryVertex::init();
    const auto position = vertex->position();
    EXPECT_EQ(literal(position->x()), 0.0);
    EXPECT_EQ(literal(position->y()), 0.0);
    EXPECT_EQ(literal(position->z()), 0.0);
    EXPECT_EQ(literal(vertex->radius()), 0.0);
    EXPECT_EQ(literal(vertex->exponent()), 0.0);
    EXPECT_EQ(literal(vertex->blobbiness()), 0.0);

    TarvoTest::Api::expectOpaqueBlackInExtendedSRGB(vertex->color()->color());

    // The set drops duplicates, so a size of 8 means that the vertex, its position, the three
    // coordinates, the radius, the exponent and the blobbiness carry eight different keys. The
    // color's key is not part of the count.
    const std::set<std::uint64_t> keys{vertex->key()->impl().value,          position->key()->impl().value,
                                       position->x()->key()->impl().value,   position->y()->key()->impl().value,
                                       position->z()->key()->impl().value,   vertex->radius()->key()->impl().value,
                                       vertex->exponent()->key()->impl().value,
                                       vertex->blobbiness()->key()->impl().value};
    EXPECT_EQ(keys.size(), 8u);
}

// The wrappers are fetched before the setters run. If a setter swapped in the given object instead
// of writing into the existing member, these early wrappers would still show the old values.
TEST(TarvoCoreDataGeometryVertex, MembersAreLiveAndSettersCopy) {
    const auto vertex = TarvoCoreDataGeometryVertex::init();
    const auto color = vertex->color();
    const auto position = vertex->position();
    // This compares pointers, not contents: a second read has to return the very same wrapper.
    EXPECT_EQ(vertex->color(), color);

    vertex->setColor(TarvoCoreDataColorVariant::colorWithName("Accent"));
    EXPECT_EQ(color->name(), "Accent");

    const auto other = TarvoCoreDataGeometryVertex::init();
    other->position()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(0.5));
    vertex->setPosition(other->position());
    EXPECT_EQ(vertex->position(), position);
    EXPECT_EQ(literal(position->x()), 0.5);
    // The copy takes the key along with the coordinates, so afterwards two separate positions
    // carry equal keys.
    EXPECT_TRUE(position->key()->isEqualToKey(other->position()->key().get()));
    // Writing 0.75 to the source after the copy must leave the vertex at 0.5, which shows that the
    // two share no expression.
    other->position()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(0.75));
    EXPECT_EQ(literal(position->x()), 0.5);

    vertex->setBlobbiness(TarvoCoreDataExpressionVariant::expressionWithEquation("soft"));
    // The cast gives null for another class, so this checks the kind of expression held and not
    // its text.
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(vertex->blobbiness()->object()));
}

TEST(TarvoCoreDataGeometryVertex, EmptyMembersAreRefusedNamingTheMember) {
    const auto vertex = TarvoCoreDataGeometryVertex::init();
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // The name in each row is also the word expected in the error text, so a setter that reports
    // another member's name fails its row.
    const Case cases[] = {
        {"position", [&] { vertex->setPosition(nullptr); }},
        {"color", [&] { vertex->setColor(nullptr); }},
        {"radius", [&] { vertex->setRadius(nullptr); }},
        {"exponent", [&] { vertex->setExponent(nullptr); }},
        {"blobbiness", [&] { vertex->setBlobbiness(nullptr); }},
    };
    for (const Case& entry : cases) {
        try {
            entry.call();
            // Reached only when the setter returns without throwing. The failure is not fatal, so
            // the remaining setters are still tried.
            ADD_FAILURE() << entry.name;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "The " + std::string(entry.name) + " argument is required.");
        }
    }
    EXPECT_TRUE(vertex->color()->color());
}

} // namespace
