// Groups and guides: the violet guide colour, the vector group's optional
// material key, live colours written by copy, and copies.

#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;

// Reads guides and groups through their wrapper objects and, for one colour, through the
// implementation behind the wrapper, to prove that a write reaches the stored model. A guide's
// colour is one object that stays the same between reads, whereas a group's material key comes
// back as a separate object each time. The helper here goes from the colour variant to its colour
// and checks the colour space and the components; a failed ASSERT leaves the helper only, so the
// calling test goes on.
void expectViolet(const std::shared_ptr<TarvoCoreDataColorVariant>& variant)
{
    ASSERT_TRUE(variant);
    const TarvoCoreColor color = variant->color();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpace()->name(), std::string("kCGColorSpaceExtendedSRGB"));
    const std::vector<double> components(color->components().begin(), color->components().end());
    // One vector comparison covers the count of four as well as the values, which are compared
    // exactly and without a tolerance.
    EXPECT_EQ(components, (std::vector<double>{0.47, 0.28, 0.93, 1.0}));
}

TEST(TarvoCoreDataPageLineGuide, TheThreeGuidesReadVioletInExtendedSRGB) {
    expectViolet(TarvoCoreDataPageLineGuide::init()->color());
    expectViolet(TarvoCoreDataPageRectangleGuide::init()->color());
    expectViolet(TarvoCoreDataPageGridGuide::init()->color());
}

TEST(TarvoCoreDataPageRectangleGuide, TheColourIsLiveAndCopiedIn) {
    const auto first = TarvoCoreDataPageRectangleGuide::init();
    const auto second = TarvoCoreDataPageRectangleGuide::init();
    const auto color = first->color();
    EXPECT_EQ(color, first->color());
    color->setName("Guides");
    ASSERT_TRUE(std::holds_alternative<Data::Name>(first->impl()->color));  // written into the guide
    EXPECT_EQ(std::string(std::get<Data::Name>(first->impl()->color)), "Guides");
    // The argument is first's own live colour object. The setter has to copy its value, or the
    // later rename to "Other" would show in second too.
    second->setColor(first->color());
    EXPECT_EQ(second->color()->name(), "Guides");
    first->color()->setName("Other");
    EXPECT_EQ(second->color()->name(), "Guides");
    EXPECT_THROW(second->setColor(nullptr), std::invalid_argument);
    EXPECT_EQ(second->color()->name(), "Guides");
    const auto copy = second->copy();
    // A copy keeps the key, so equal keys do not mean that two guides are the same object.
    EXPECT_TRUE(copy->key()->isEqualToKey(second->key().get()));
    EXPECT_EQ(copy->color()->name(), "Guides");
}

TEST(TarvoCoreDataPageVectorGroup, TheMaterialKeyIsOptional) {
    const auto group = TarvoCoreDataPageVectorGroup::init();
    EXPECT_FALSE(group->materialKey());
    const auto key = TarvoCoreDataKey::uniqueKey();  // names no material: stored all the same
    group->setMaterialKey(key);
    ASSERT_TRUE(group->materialKey());
    EXPECT_TRUE(group->materialKey()->isEqualToKey(key.get()));
    // Both results live until the comparison ends, so a reused address cannot make them look
    // equal.
    EXPECT_NE(group->materialKey(), group->materialKey());  // a value, not a view
    const auto copy = group->copy();
    EXPECT_TRUE(copy->materialKey()->isEqualToKey(key.get()));
    EXPECT_TRUE(copy->key()->isEqualToKey(group->key().get()));
    // Null clears this key, unlike setColor on a guide, which throws on null.
    group->setMaterialKey(nullptr);
    EXPECT_FALSE(group->materialKey());
}

TEST(TarvoCoreDataPageGroup, GroupsCarryOnlyTheirKey) {
    const auto group = TarvoCoreDataPageGroup::init();
    const auto mask = TarvoCoreDataPageMaskGroup::init();
    EXPECT_EQ(group->properties().properties().size(), 1u);
    EXPECT_EQ(mask->properties().properties().size(), 1u);
    EXPECT_FALSE(group->key()->isEqualToKey(mask->key().get()));
    // Two groups of the same class differ as well, so the key is made per object and not per
    // class.
    EXPECT_FALSE(group->key()->isEqualToKey(TarvoCoreDataPageGroup::init()->key().get()));
}

} // namespace
