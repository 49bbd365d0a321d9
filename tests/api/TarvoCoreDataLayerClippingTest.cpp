// The clipping attribute: a new record crops with zero sides, its type is
// stored unchecked, and its edges are read live and copied in through a
// page's record.

#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"

#include "TarvoCore/data/Page.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using namespace TarvoTest::Api;

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Padding and slicing are checked by the same loop, since both edges start with four literal
// zeros.
TEST(TarvoCoreDataLayerClipping, ANewRecordCropsWithZeroSides) {
    const auto clipping = TarvoCoreDataLayerClipping::init();
    EXPECT_EQ(clipping->type(), 0u);
    EXPECT_EQ(clipping->type(), TarvoCoreEnumLayerClippingCrop);
    for (const auto& edge : {clipping->padding(), clipping->slicing()}) {
        EXPECT_EQ(literal(edge->left()), 0.0);
        EXPECT_EQ(literal(edge->right()), 0.0);
        EXPECT_EQ(literal(edge->top()), 0.0);
        EXPECT_EQ(literal(edge->bottom()), 0.0);
    }
    const std::set<std::uint64_t> keys{clipping->key()->impl().value, clipping->padding()->key()->impl().value,
                                       clipping->slicing()->key()->impl().value};
    EXPECT_EQ(keys.size(), 3u);
    // Three different keys could still include one zero, the invalid value, so that is excluded on
    // its own.
    EXPECT_EQ(keys.count(0), 0u);
}

// The type is written through the wrapper and read from the page, then set to numbers such as 9,
// which come back unchanged instead of being rejected.
TEST(TarvoCoreDataLayerClipping, TheTypeIsLiveAndStoredUnchecked) {
    EXPECT_EQ(TarvoCoreEnumLayerClippingNinePart, 4u);
    EXPECT_EQ(Enum::toNumber(Enum::LayerClipping::NinePart), 4u);
    EXPECT_EQ(TarvoCoreEnumLayerClippingHorizontal, Enum::toNumber(Enum::LayerClipping::Horizontal));

    const auto page = std::make_shared<Data::Page>();
    // This form of shared_ptr points at the clipping inside the page but shares ownership of the
    // whole page. Writes land directly in the page's record, and the page lives at least as long
    // as the wrapper.
    const auto clipping = TarvoCoreDataLayerClipping::initWithImpl(std::shared_ptr<Data::LayerClipping>(page, &page->clipping));
    clipping->setType(TarvoCoreEnumLayerClippingNinePart);
    EXPECT_EQ(page->clipping.type, Enum::LayerClipping::NinePart);
    clipping->setType(9);
    EXPECT_EQ(clipping->type(), 9u);
    clipping->setType(~NSUInteger{0});
    EXPECT_EQ(clipping->type(), ~NSUInteger{0});
}

// Reads and writes differ: an edge fetched from the record writes straight through to the page,
// while an edge passed to a setter is copied and stays independent.
TEST(TarvoCoreDataLayerClipping, EdgesAreLiveAndCopiedInKeysIncluded) {
    const auto page = std::make_shared<Data::Page>();
    const auto clipping = TarvoCoreDataLayerClipping::initWithImpl(std::shared_ptr<Data::LayerClipping>(page, &page->clipping));
    const auto slicing = clipping->slicing();
    EXPECT_EQ(clipping->slicing(), slicing);
    slicing->setTop(TarvoCoreDataExpressionVariant::expressionWithValue(8));
    // std::get throws when another kind of expression is held, so this checks that top is a plain
    // value as well as that it is 8.
    EXPECT_EQ(std::get<Data::ExpressionValue>(page->clipping.slicing.top).value, 8.0);

    const auto other = TarvoCoreDataGeometryEdge::init();
    other->setLeft(TarvoCoreDataExpressionVariant::expressionWithEquation("margin"));
    clipping->setPadding(other);
    EXPECT_TRUE(clipping->padding()->key()->isEqualToKey(other->key().get()));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(page->clipping.padding.left).equation, "margin");
    // The given edge changes from an equation to the value 1. The page must keep "margin", so the
    // copy covers the kind of expression too.
    other->setLeft(TarvoCoreDataExpressionVariant::expressionWithValue(1));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(page->clipping.padding.left).equation, "margin");

    const char* const names[] = {"padding", "slicing"};
    for (const char* name : names) {
        try {
            // An empty value is passed through the access by name, which has to end in the same
            // kind of refusal, naming the member, as a missing argument.
            clipping->setValueForKey(TarvoCoreValue{}, name);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), "The " + std::string(name) + " argument is required.");
        }
    }
    // Read again after both refusals: the padding's equation and the slicing's 8 are still there,
    // so a refused call writes nothing.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(page->clipping.padding.left).equation, "margin");
    EXPECT_EQ(std::get<Data::ExpressionValue>(page->clipping.slicing.top).value, 8.0);
}

} // namespace
