// The clipping attribute: a new record crops with zero insets, and its type
// is stored unchecked and live in a page's record.

#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"

#include "TarvoCore/data/Page.hpp"

#include <gtest/gtest.h>

#include <set>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

[[nodiscard]] bool isZero(const Data::ExpressionVariant& expression)
{
    const auto* value = std::get_if<Data::ExpressionValue>(&expression);
    return value != nullptr && value->value == 0.0;
}

TEST(TarvoCoreDataLayerClipping, ANewRecordCropsWithZeroSides) {
    const auto clipping = TarvoCoreDataLayerClipping::init();
    EXPECT_EQ(clipping->type(), 0u);
    EXPECT_EQ(clipping->type(), TarvoCoreEnumLayerClippingCrop);
    const auto record = clipping->impl();
    for (const Data::GeometryEdge* edge : {&record->padding, &record->slicing}) {
        EXPECT_TRUE(isZero(edge->left));
        EXPECT_TRUE(isZero(edge->right));
        EXPECT_TRUE(isZero(edge->top));
        EXPECT_TRUE(isZero(edge->bottom));
    }
    const std::set<std::uint64_t> keys{clipping->key()->impl().value, record->padding.key.value,
                                       record->slicing.key.value};
    EXPECT_EQ(keys.size(), 3u);
}

TEST(TarvoCoreDataLayerClipping, TheTypeIsLiveAndStoredUnchecked) {
    EXPECT_EQ(TarvoCoreEnumLayerClippingNinePart, 4u);
    EXPECT_EQ(Enum::toNumber(Enum::LayerClipping::NinePart), 4u);
    EXPECT_EQ(TarvoCoreEnumLayerClippingHorizontal, Enum::toNumber(Enum::LayerClipping::Horizontal));

    const auto page = std::make_shared<Data::Page>();
    const auto clipping = TarvoCoreDataLayerClipping::initWithImpl(std::shared_ptr<Data::LayerClipping>(page, &page->clipping));
    clipping->setType(TarvoCoreEnumLayerClippingNinePart);
    EXPECT_EQ(page->clipping.type, Enum::LayerClipping::NinePart);
    clipping->setType(9);
    EXPECT_EQ(clipping->type(), 9u);
    clipping->setType(~NSUInteger{0});
    EXPECT_EQ(clipping->type(), ~NSUInteger{0});
}

} // namespace
