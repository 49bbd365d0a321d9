// Material filters: the defaults of the four filters, the mixer's twenty
// coefficients in their order, input keys, expressions and vectors read live
// and written by copy, and the gradient map's vertex list.

#include "TarvoCore/api/TarvoCoreDataMaterialFilter.hpp"

#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
using Mixer = TarvoCoreDataMaterialColorMixerFilter;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;
using TarvoTest::Api::literal;

using Coefficient = std::shared_ptr<TarvoCoreDataExpressionVariant> (Mixer::*)();

// Pairs a property name with the getter for it and its default. The tests below use the table's
// order as well as its contents: entry i must match field i of the record and property i + 2.
struct MixerCase {
    const char* name;
    // A pointer to a member function, so one loop can call all the getters on whichever mixer a
    // test has made.
    Coefficient coefficient;
    double value;
};

// The twenty coefficients in the record's order with their defaults.
constexpr MixerCase kMixerCases[] = {
    {"redFromRed", &Mixer::redFromRed, 1},         {"redFromGreen", &Mixer::redFromGreen, 0},
    {"redFromBlue", &Mixer::redFromBlue, 0},       {"redFromAlpha", &Mixer::redFromAlpha, 0},
    {"redOffset", &Mixer::redOffset, 0},           {"greenFromRed", &Mixer::greenFromRed, 0},
    {"greenFromGreen", &Mixer::greenFromGreen, 1}, {"greenFromBlue", &Mixer::greenFromBlue, 0},
    {"greenFromAlpha", &Mixer::greenFromAlpha, 0}, {"greenOffset", &Mixer::greenOffset, 0},
    {"blueFromRed", &Mixer::blueFromRed, 0},       {"blueFromGreen", &Mixer::blueFromGreen, 0},
    {"blueFromBlue", &Mixer::blueFromBlue, 1},     {"blueFromAlpha", &Mixer::blueFromAlpha, 0},
    {"blueOffset", &Mixer::blueOffset, 0},         {"alphaFromRed", &Mixer::alphaFromRed, 0},
    {"alphaFromGreen", &Mixer::alphaFromGreen, 0}, {"alphaFromBlue", &Mixer::alphaFromBlue, 0},
    {"alphaFromAlpha", &Mixer::alphaFromAlpha, 1}, {"alphaOffset", &Mixer::alphaOffset, 0},
};

// The identity shows as 1 where a channel is taken from itself, and 0 for the other factors and
// the offsets.
TEST(TarvoCoreDataMaterialColorMixerFilter, ANewMixerIsTheIdentityWithTwentyKeys) {
    const auto mixer = Mixer::init();
    EXPECT_FALSE(mixer->input());
    std::set<std::uint64_t> keys;
    for (const MixerCase& entry : kMixerCases) {
        SCOPED_TRACE(entry.name);
        // The inner parentheses are required, since a call binds more tightly than the .*
        // operator.
        const auto coefficient = ((*mixer).*entry.coefficient)();
        // Makes sure the expression holds a plain value before literal() reads it. The trace above
        // names the coefficient if this stops the test.
        ASSERT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(coefficient->object()));
        EXPECT_EQ(literal(coefficient), entry.value);
        keys.insert(keyOf(coefficient));
    }
    // Twenty different keys show that no two getters return the same expression. The next test
    // relies on this when it identifies fields by key.
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys.count(0), 0u);
}

TEST(TarvoCoreDataMaterialColorMixerFilter, PropertiesByNameFollowTheRecordOrder) {
    const auto properties = Mixer::properties().properties();
    // The count is key, input and the twenty coefficients. It is asserted because the loop below
    // indexes up to properties[21].
    ASSERT_EQ(properties.size(), 22u);
    EXPECT_EQ(properties[0].name, "key");
    EXPECT_EQ(properties[1].name, "input");
    const auto mixer = Mixer::init();
    // A reference to the mixer's own record, not a copy, so the keys read from its fields are the
    // ones its getters should return.
    const Data::MaterialColorMixerFilter& record = *mixer->impl();
    // Each coefficient reads the field at its place in the record.
    const Data::ExpressionVariant* fields[] = {
        &record.redFromRed,   &record.redFromGreen,   &record.redFromBlue,   &record.redFromAlpha,
        &record.redOffset,    &record.greenFromRed,   &record.greenFromGreen, &record.greenFromBlue,
        &record.greenFromAlpha, &record.greenOffset,  &record.blueFromRed,   &record.blueFromGreen,
        &record.blueFromBlue, &record.blueFromAlpha,  &record.blueOffset,    &record.alphaFromRed,
        &record.alphaFromGreen, &record.alphaFromBlue, &record.alphaFromAlpha, &record.alphaOffset};
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(kMixerCases[i].name);
        // The first two properties are skipped: i = 0 compares properties[2] with redFromRed, and
        // i = 19 compares properties[21] with alphaOffset.
        EXPECT_EQ(properties[i + 2].name, kMixerCases[i].name);
        // Keys are compared, not values, because most defaults are 0. Two getters with their
        // fields swapped would pass a comparison of values but fail this one.
        EXPECT_EQ(keyOf(((*mixer).*kMixerCases[i].coefficient)()), Data::keyOf(*fields[i]).value);
    }
}

TEST(TarvoCoreDataMaterialColorMixerFilter, AnEquationSetIntoAnOffsetShowsThroughTheObjectReadBefore) {
    const auto mixer = Mixer::init();
    // Held from before the write. The checks after setRedOffset go through this object, which
    // proves that the setter changed it in place.
    const auto offset = mixer->redOffset();
    EXPECT_EQ(mixer->redOffset(), offset);
    const auto equation = TarvoCoreDataExpressionVariant::expressionWithEquation("time / 2");
    mixer->setRedOffset(equation);
    // The expression held a value object until now, so the inner object is fetched again after the
    // write and must be of the equation class.
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(offset->object());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->equation(), "time / 2");
    // The key travels with the content. It is checked on the object and again in the record's
    // field, where the equation alternative stores it.
    EXPECT_EQ(keyOf(offset), keyOf(equation));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(mixer->impl()->redOffset).key.value, keyOf(equation));
    EXPECT_THROW(mixer->setAlphaOffset(nullptr), std::invalid_argument);
}

TEST(TarvoCoreDataMaterialColorAdjustFilter, ANewAdjustmentChangesNothing) {
    const auto filter = TarvoCoreDataMaterialColorAdjustFilter::init();
    EXPECT_FALSE(filter->input());
    EXPECT_EQ(literal(filter->hue()), 0.0);
    EXPECT_EQ(literal(filter->saturation()), 0.0);
    EXPECT_EQ(literal(filter->brightness()), 0.0);
    EXPECT_EQ(literal(filter->contrast()), 0.0);
    // Brightness is read as well, to show that setting one expression leaves its neighbour at 0.
    filter->setContrast(TarvoCoreDataExpressionVariant::expressionWithValue(0.5));
    EXPECT_EQ(std::get<Data::ExpressionValue>(filter->impl()->contrast).value, 0.5);
    EXPECT_EQ(std::get<Data::ExpressionValue>(filter->impl()->brightness).value, 0.0);
}

TEST(TarvoCoreDataMaterialBlurFilter, ANewBlurIsGaussianAtTheOrigin) {
    const auto filter = TarvoCoreDataMaterialBlurFilter::init();
    EXPECT_FALSE(filter->input());
    EXPECT_EQ(filter->blur(), 0u);
    // Both vectors start at zero, so their values cannot tell them apart. The comparison of keys
    // after the loop shows that they are separate.
    for (const auto& vector : {filter->radius(), filter->offset()}) {
        EXPECT_EQ(literal(vector->x()), 0.0);
        EXPECT_EQ(literal(vector->y()), 0.0);
        EXPECT_EQ(literal(vector->z()), 0.0);
    }
    EXPECT_NE(keyOf(filter->radius()), keyOf(filter->offset()));
    filter->setBlur(5);  // unchecked
    EXPECT_EQ(filter->blur(), 5u);

    const auto radius = filter->radius();
    // The new radius comes from a second filter. Its components and key are copied, so afterwards
    // the two filters have equal radius keys, while the first still returns the radius object it
    // returned before.
    const auto other = TarvoCoreDataMaterialBlurFilter::init();
    other->radius()->setY(TarvoCoreDataExpressionVariant::expressionWithValue(8));
    filter->setRadius(other->radius());
    EXPECT_EQ(filter->radius(), radius);
    EXPECT_EQ(literal(radius->y()), 8.0);
    EXPECT_EQ(keyOf(radius), keyOf(other->radius()));
    EXPECT_THROW(filter->setOffset(nullptr), std::invalid_argument);
}

TEST(TarvoCoreDataMaterialFilters, InputKeysReadNilForZeroAndAreStoredAsGiven) {
    const auto key = TarvoCoreDataKey::uniqueKey();
    // A real key object whose value is zero, which is a different input from a null pointer. The
    // getters must read both as nil.
    const auto zero = TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{});
    // Hides the filter's class behind two functions, so one loop can run the same steps on four
    // unrelated types.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TarvoCoreDataKey>()> get;
        std::function<void(const std::shared_ptr<TarvoCoreDataKey>&)> set;
    };
    const auto adjust = TarvoCoreDataMaterialColorAdjustFilter::init();
    const auto mixer = Mixer::init();
    const auto blur = TarvoCoreDataMaterialBlurFilter::init();
    const auto map = TarvoCoreDataMaterialGradientMapFilter::init();
    // The lambdas capture the filters by reference, so the filters are declared before the table
    // and outlive it.
    const Case cases[] = {
        {"adjust", [&] { return adjust->input(); }, [&](const auto& k) { adjust->setInput(k); }},
        {"mixer", [&] { return mixer->input(); }, [&](const auto& k) { mixer->setInput(k); }},
        {"blur", [&] { return blur->input(); }, [&](const auto& k) { blur->setInput(k); }},
        {"map", [&] { return map->input(); }, [&](const auto& k) { map->setInput(k); }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.set(key);
        ASSERT_TRUE(entry.get());
        EXPECT_TRUE(entry.get()->isEqualToKey(key.get()));
        // The comparison is between pointers. The getter returns another object than the one
        // given, although the key values are equal.
        EXPECT_NE(entry.get(), key);
        entry.set(zero);
        EXPECT_FALSE(entry.get());
        // A key is stored again first, so that the null that follows has something to clear.
        // Without this step the input would already be nil from the zero key.
        entry.set(key);
        entry.set(nullptr);
        EXPECT_FALSE(entry.get());
    }
    // Null is stored as the number 0, not merely reported as nil by the getter.
    EXPECT_EQ(map->impl()->input.value, 0u);
}

TEST(TarvoCoreDataMaterialGradientMapFilter, ANewMapIsLinearWithNoVertices) {
    const auto map = TarvoCoreDataMaterialGradientMapFilter::init();
    // The map starts at interpolation 1, whereas the gradient generator starts at 0.
    EXPECT_EQ(map->interpolation(), 1u);
    EXPECT_FALSE(map->isLegacy());
    EXPECT_TRUE(map->vertices().empty());
    map->setInterpolation(TarvoCoreEnumColorInterpolationSibson);
    EXPECT_EQ(map->impl()->interpolation, Enum::ColorInterpolation::Sibson);
}

TEST(TarvoCoreDataMaterialGradientMapFilter, AMaterialLayerInTheVerticesIsRefused) {
    const auto map = TarvoCoreDataMaterialGradientMapFilter::init();
    const auto vertex = TarvoCoreDataGeometryVertex::init();
    map->setVertices(TarvoCoreArray<TarvoCoreDataGeometryVertex>{vertex});
    // Taken by value after a valid list was set, as a mark to show whether the refused calls
    // replace the list.
    const auto listKey = map->impl()->vertexList.key;
    // The array is typed by the common base class, which lets a material layer reach the setter.
    // The check on the element's class happens at run time, in the list-item unwrap.
    expectUnwrapFailure(
        [&] { map->setVertices(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataMaterialLayer::init()}); },
        "TarvoCoreDataMaterialLayer", "TarvoCoreDataUnwrapGeometryVertexListItem");
    expectUnwrapFailure([&] { map->setVertices(TarvoCoreArray<TarvoCoreObject>{nullptr}); }, "(null)",
                        "TarvoCoreDataUnwrapGeometryVertexListItem");
    // An unchanged list key and the same single vertex show that neither the foreign object nor
    // the null altered the list.
    EXPECT_EQ(map->impl()->vertexList.key, listKey);
    EXPECT_EQ(map->vertices(), TarvoCoreArray<TarvoCoreDataGeometryVertex>{vertex});
}

TEST(TarvoCoreDataMaterialFilters, AFilterReadThroughALayerWritesIntoItAndAGivenOneIsCopied) {
    const auto given = TarvoCoreDataMaterialColorAdjustFilter::init();
    // The filter is copied into the layer here. The hue of 30 set on the given filter afterwards
    // does not arrive, and the stored hue stays 0.
    const auto layer = TarvoCoreDataMaterialLayer::initWithContent(given);
    given->setHue(TarvoCoreDataExpressionVariant::expressionWithValue(30));
    // This reference points into the variant and holds only while the content keeps the same
    // alternative. The live write below changes the filter in place, so the reference then reads
    // 45.
    const auto& stored = std::get<Data::MaterialColorAdjustFilter>(layer->impl()->content);
    EXPECT_EQ(std::get<Data::ExpressionValue>(stored.hue).value, 0.0);

    // Reading the content back gives a filter bound to the layer's record, unlike the one passed
    // in. The cast picks out the concrete class.
    const auto live = std::dynamic_pointer_cast<TarvoCoreDataMaterialColorAdjustFilter>(layer->content()->object());
    ASSERT_TRUE(live);
    live->setHue(TarvoCoreDataExpressionVariant::expressionWithValue(45));
    EXPECT_EQ(std::get<Data::ExpressionValue>(stored.hue).value, 45.0);
}

} // namespace
