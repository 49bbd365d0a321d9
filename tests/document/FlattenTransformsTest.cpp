// Flattening group transforms into the leaves below them.

#include "TarvoCore/document/FlattenTransforms.hpp"

#include "DocumentTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;
using TarvoTest::Document::Matrix4;

// Throws if the expression is still an equation, so a test using it also checks that a value was
// written.
double valueOf(const Data::ExpressionVariant& expression) { return std::get<Data::ExpressionValue>(expression).value; }

// Replaces the two expressions but not the key of the translation, so tests take their reference
// keys after calling it.
void translate(Data::PageLayer& layer, double x, double y) {
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
}

// Looks at the parts these tests set and at the z scale; it is not a comparison of the complete
// transform.
bool isDefault(const Data::LayerTransform& t) {
    auto is = [](const Data::ExpressionVariant& e, double v) { return Data::isValue(e, v); };
    return is(t.scale.x, 1) && is(t.scale.y, 1) && is(t.scale.z, 1) && is(t.translate.x, 0) && is(t.translate.y, 0) &&
           is(t.centerRotate.angle, 0) && is(t.centerShear.yx, 0);
}

// The group's offset is added to the leaf's: 10 + 5 = 15 and 20 + 5 = 25. Only the part that
// changes may get a new key.
TEST(FlattenTransforms, MovesAGroupTranslationIntoItsLeaf) {
    Data::Document document;
    Data::PageLayer& group = document.pageList.append().layerList.append();
    translate(group, 10, 20);
    Data::PageLayer& leaf = group.layerList.append();
    leaf.content = Data::PageRectangleShape{};
    translate(leaf, 5, 5);
    leaf.transform.scale.x = Data::makeExpression(30.0);
    // A copy taken before the call, because flattening writes to the leaf in place.
    const Data::LayerTransform before = leaf.transform;
    const Hash::Key groupTransformKey = group.transform.key;

    Detail::flattenTransforms(document, {0}, 20);
    EXPECT_TRUE(isDefault(group.transform));
    // A reset group gets a new key for its transform, while the leaf keeps the key of its
    // transform and renews just that of the translation.
    EXPECT_NE(group.transform.key, groupTransformKey);
    EXPECT_EQ(valueOf(leaf.transform.translate.x), 15.0);
    EXPECT_EQ(valueOf(leaf.transform.translate.y), 25.0);
    EXPECT_NE(leaf.transform.translate.key, before.translate.key);
    // The other parts keep their keys and values.
    EXPECT_EQ(leaf.transform.scale.key, before.scale.key);
    EXPECT_EQ(Data::keyOf(leaf.transform.scale.x), Data::keyOf(before.scale.x));
    EXPECT_EQ(leaf.transform.centerShear.key, before.centerShear.key);
    EXPECT_EQ(leaf.transform.centerRotate.key, before.centerRotate.key);
    EXPECT_EQ(leaf.transform.key, before.key);
}

// Covers the paths on which no leaf is rewritten: a leaf directly on the page, an identity leaf
// and paths that lead nowhere.
TEST(FlattenTransforms, LeavesWithoutGroupsAboveThemStay) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    Data::PageLayer& a = page.layerList.append();
    translate(a, 3, 4);
    Data::PageLayer& group = page.layerList.append();
    Data::PageLayer& identity = group.layerList.append();  // identity leaf in a transformed group
    translate(group, 7, 0);
    const Hash::Key aKey = a.transform.translate.key;
    const Hash::Key identityKey = identity.transform.translate.key;
    // Page 0, layer 0 is the leaf `a` itself, so there is no group to take a transform from.
    Detail::flattenTransforms(document, {0, 0}, 20);  // a single leaf
    EXPECT_EQ(a.transform.translate.key, aKey);
    Detail::flattenTransforms(document, {0}, 20);
    EXPECT_EQ(a.transform.translate.key, aKey);
    // The group is reset although its identity leaf is not given the offset of 7; the leaf keeps
    // its old translation key.
    EXPECT_EQ(identity.transform.translate.key, identityKey);
    EXPECT_TRUE(isDefault(group.transform));
    // An index past the end and the empty path below must both return without an exception and
    // without a change.
    Detail::flattenTransforms(document, {0, 9}, 20);  // names nothing
    Detail::flattenTransforms(document, {}, 20);
}

// Starts in the middle of a nest, so that groups at and below the path are reset while the one
// above keeps its transform and still acts on the leaf.
TEST(FlattenTransforms, KeepsWorldMatricesOfNestedAndRotatedGroups) {
    Data::Document document;
    Data::PageLayer& outer = document.pageList.append().layerList.append();
    translate(outer, 100, 0);
    Data::PageLayer& middle = outer.layerList.append();
    middle.transform.centerRotate.angle = Data::makeExpression(30.0);
    middle.transform.scale.x = Data::makeExpression(2.0);
    Data::PageLayer& inner = middle.layerList.append();
    translate(inner, 0, 40);
    Data::PageLayer& leaf = inner.layerList.append();
    leaf.transform.scale.x = Data::makeExpression(10.0);
    leaf.transform.translate.x = Data::makeEquation("1 + 1");  // unchanged parts stay equations
    const Hash::Key outerKey = outer.transform.key;
    // Has to be taken before flattening, which changes the document in place.
    const auto before = TarvoTest::Document::worldMatrices(document);

    Detail::flattenTransforms(document, {0, 0, 0}, 20);  // the middle group
    EXPECT_EQ(outer.transform.key, outerKey);             // its ancestor stays
    EXPECT_TRUE(isDefault(middle.transform));
    EXPECT_TRUE(isDefault(inner.transform));
    const auto after = TarvoTest::Document::worldMatrices(document);
    // The combined transform is split into scale, rotation and translation again, so the parts may
    // differ in rounding. The matrix is what must stay the same.
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(after.at(leaf.key)(r, c), before.at(leaf.key)(r, c), 1e-9) << r << "," << c;
        }
    }
    // The middle group holds the only rotation, so its 30 degrees move to the leaf unchanged.
    EXPECT_NEAR(valueOf(leaf.transform.centerRotate.angle), 30.0, 1e-9);
    // Decomposition noise writes no shears.
    EXPECT_EQ(valueOf(leaf.transform.centerShear.yx), 0.0);
}

// The group scales x by 2, which turns the leaf's scale of 3 into 6 but leaves its y translation
// at 5. As that result equals what "k" evaluates to, the equation must not be replaced by a
// number.
TEST(FlattenTransforms, AnEquationThatStaysTheSameIsKept) {
    Data::Document document;
    document.constantList.append(Data::ConstantValue{.name = "k", .value = 5.0});
    Data::PageLayer& group = document.pageList.append().layerList.append();
    group.transform.scale.x = Data::makeExpression(2.0);
    Data::PageLayer& leaf = group.layerList.append();
    leaf.transform.translate.y = Data::makeEquation("k");
    leaf.transform.scale.x = Data::makeExpression(3.0);
    Detail::flattenTransforms(document, {0}, 20);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(leaf.transform.translate.y).equation, "k");
    EXPECT_EQ(valueOf(leaf.transform.scale.x), 6.0);
}

// The intact leaf comes before the broken one. If leaves were written as they are read, the first
// would already be changed when the exception arises, so unchanged keys show that reading is
// completed before writing begins.
TEST(FlattenTransforms, AValuelessVariantThrowsWithNothingChanged) {
    Data::Document document;
    Data::PageLayer& group = document.pageList.append().layerList.append();
    translate(group, 10, 20);
    Data::PageLayer& first = group.layerList.append();
    translate(first, 1, 1);
    Data::PageLayer& broken = group.layerList.append();
    // Reading this scale is what raises `std::bad_variant_access` during the call.
    TarvoTest::Document::makeValueless(broken.transform.scale.y);
    const Hash::Key groupKey = group.transform.key;
    const Hash::Key firstKey = first.transform.translate.key;
    EXPECT_THROW(Detail::flattenTransforms(document, {0}, 20), std::bad_variant_access);
    EXPECT_EQ(group.transform.key, groupKey);
    EXPECT_EQ(first.transform.translate.key, firstKey);
}

// Two groups on one page show that a bad number has a limited effect: an infinite scale keeps its
// group and the child below as they are, while a NaN in a leaf keeps only that leaf from being
// written.
TEST(FlattenTransforms, NonFiniteMatricesAreLeftAlone) {
    Data::Document document;
    document.constantList.append(Data::ConstantValue{.name = "big", .value = 1e308});
    Data::Page& page = document.pageList.append();
    Data::PageLayer& group = page.layerList.append();
    group.transform.scale.x = Data::makeExpression(std::numeric_limits<double>::infinity());
    Data::PageLayer& child = group.layerList.append();
    translate(child, 1, 1);
    Data::PageLayer& other = page.layerList.append();
    translate(other, 2, 2);
    Data::PageLayer& leaf = other.layerList.append();
    leaf.transform.scale.x = Data::makeExpression(std::numeric_limits<double>::quiet_NaN());
    const Hash::Key groupKey = group.transform.key;
    const Hash::Key childKey = child.transform.translate.key;
    const Hash::Key leafKey = leaf.transform.translate.key;
    // A single call handles both groups, so the first one being left alone must not stop the
    // second from being processed.
    Detail::flattenTransforms(document, {0}, 20);
    EXPECT_EQ(group.transform.key, groupKey);
    EXPECT_EQ(child.transform.translate.key, childKey);
    // The scale that is not a number belongs to the leaf, so this group's own matrix is finite and
    // the group is still reset.
    EXPECT_TRUE(isDefault(other.transform));
    EXPECT_EQ(leaf.transform.translate.key, leafKey);
}

} // namespace
