// Page-layer contents: the seventeen factories and the kind each holds,
// the live object of the active kind across same-kind and kind-changing
// writes, the refusals that change nothing, keys, copies and unwrapping.

#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <unordered_set>
#include <string>
#include <variant>

namespace {

using Content = TarvoCoreDataPageLayerContentVariant;

using TarvoTest::Api::literal;

// Drives the content wrapper, whose implementation is a std::variant with an alternative for each
// kind of content. object() hands out a wrapper for the active alternative; setObject copies the
// argument's value in, keeps that wrapper while the kind stays the same and gives a new one when
// the kind changes. The content's key is that of the active alternative. Each factory case pairs a
// factory with the variant index and class name it must produce, and the refusal tests check that
// a failed write leaves index, key and object as they were.
struct FactoryCase {
    std::shared_ptr<Content> (*factory)();
    // Position of the alternative in the variant, not of the row in the table: the point light is
    // listed before the distant light but has index 9 against 8.
    std::size_t index;
    // Serves both as the expected className() and as the trace label that tells which row failed.
    const char* className;
};

// The indices 0 to 16 each occur once, and the order of the rows does not matter. A new kind needs
// a row here: the key count below follows the table's size, so it would not notice a missing one.
const FactoryCase kFactories[] = {
    {&Content::contentWithGroup, 0, "TarvoCoreDataPageGroup"},
    {&Content::contentWithMaskGroup, 1, "TarvoCoreDataPageMaskGroup"},
    {&Content::contentWithVectorGroup, 2, "TarvoCoreDataPageVectorGroup"},
    {&Content::contentWithLineGuide, 3, "TarvoCoreDataPageLineGuide"},
    {&Content::contentWithRectangleGuide, 4, "TarvoCoreDataPageRectangleGuide"},
    {&Content::contentWithGridGuide, 5, "TarvoCoreDataPageGridGuide"},
    {&Content::contentWithTarvoInclude, 6, "TarvoCoreDataPageTarvoInclude"},
    {&Content::contentWithImageInclude, 7, "TarvoCoreDataPageImageInclude"},
    {&Content::contentWithPointLight, 9, "TarvoCoreDataPagePointLight"},
    {&Content::contentWithDistantLight, 8, "TarvoCoreDataPageDistantLight"},
    {&Content::contentWithIrradianceLight, 10, "TarvoCoreDataPageIrradianceLight"},
    {&Content::contentWithRectangleShape, 11, "TarvoCoreDataPageRectangleShape"},
    {&Content::contentWithSuperellipseShape, 12, "TarvoCoreDataPageSuperellipseShape"},
    {&Content::contentWithPolygonShape, 13, "TarvoCoreDataPagePolygonShape"},
    {&Content::contentWithStarShape, 14, "TarvoCoreDataPageStarShape"},
    {&Content::contentWithTextShape, 15, "TarvoCoreDataPageTextShape"},
    {&Content::contentWithPathShape, 16, "TarvoCoreDataPagePathShape"},
};

TEST(TarvoCoreDataPageLayerContentVariant, ANewContentHoldsAGroupUnderANewKey) {
    const auto first = Content::init();
    const auto second = Content::init();
    EXPECT_EQ(first->impl()->index(), 0u);
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageGroup>(first->object()));
    EXPECT_FALSE(first->key()->isEqualToKey(second->key().get()));
}

TEST(TarvoCoreDataPageLayerContentVariant, EachFactoryHoldsItsOwnKindUnderThatKindsKey) {
    // Gathers the keys of all rows, to compare them across kinds after the loop.
    std::unordered_set<TarvoCore::Foundation::Hash::Key> keys;
    for (const FactoryCase& c : kFactories) {
        SCOPED_TRACE(c.className);
        const auto content = c.factory();
        EXPECT_EQ(content->impl()->index(), c.index);
        const auto object = content->object();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), c.className);
        EXPECT_TRUE(content->key()->isEqualToKey(object->key().get()));
        // Pointer equality: object() must return the same wrapper on each read, since callers hold
        // on to it to see later writes.
        EXPECT_EQ(content->object(), object);
        keys.insert(content->key()->impl());
    }
    // Equal keys would collapse in the set, so 17 entries for 17 rows prove that no two contents
    // share a key.
    EXPECT_EQ(keys.size(), std::size(kFactories));
    // The initialisers make the same kinds.
    EXPECT_EQ(Content::initWithPointLight()->impl()->index(), 9u);
    // The two lights are the pair whose table order and variant order differ, so a mix-up between
    // them would show here.
    EXPECT_EQ(Content::initWithDistantLight()->impl()->index(), 8u);
    const auto light = std::dynamic_pointer_cast<TarvoCoreDataPagePointLight>(Content::contentWithPointLight()->object());
    ASSERT_TRUE(light);
    // An attenuation of 1 shows that the factory fills in a default instead of leaving a zero.
    EXPECT_EQ(literal(light->quadraticAttenuation()), 1.0);
}

TEST(TarvoCoreDataPageLayerContentVariant, AKindChangeGivesANewObjectAndTheNewKey) {
    const auto content = Content::init();
    // Kept alive past the kind change. It reads the same variant as content, so once a guide is
    // stored there its key() throws instead of taking the guide's data for a group's.
    const auto group = content->object();
    const auto guide = TarvoCoreDataPageRectangleGuide::init();
    content->setObject(guide);
    const auto object = content->object();
    // The old object is still held here, so the new one cannot have been given the same address.
    EXPECT_NE(object, group);
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageRectangleGuide>(object));
    EXPECT_TRUE(content->key()->isEqualToKey(guide->key().get()));
    // The group object no longer reads the storage as its own kind.
    EXPECT_THROW((void)group->key(), std::bad_variant_access);
}

TEST(TarvoCoreDataPageLayerContentVariant, TheSameKindKeepsTheObjectWhichShowsTheNewValues) {
    const auto content = Content::contentWithStarShape();
    // The cast shares ownership with the object it came from, so star can be compared with later
    // results of object().
    const auto star = std::dynamic_pointer_cast<TarvoCoreDataPageStarShape>(content->object());
    ASSERT_TRUE(star);
    const auto other = TarvoCoreDataPageStarShape::init();
    other->setPoints(TarvoCoreDataExpressionVariant::expressionWithValue(9.0));
    // Overwrites the star inside the variant: the points and the key come from other, while the
    // wrapper stays.
    content->setObject(other);
    EXPECT_EQ(content->object(), star);
    EXPECT_EQ(literal(star->points()), 9.0);
    EXPECT_TRUE(star->key()->isEqualToKey(other->key().get()));
    // The argument is not kept; the object read is live.
    other->setPoints(TarvoCoreDataExpressionVariant::expressionWithValue(3.0));
    EXPECT_EQ(literal(star->points()), 9.0);
    star->setPoints(TarvoCoreDataExpressionVariant::expressionWithValue(4.0));
    // Reads the model directly to show that a write through the wrapper lands in the variant. The
    // inner get picks the star, the outer one the literal expression; either would throw if
    // another alternative were active.
    EXPECT_EQ(std::get<TarvoCore::Data::ExpressionValue>(
                  std::get<TarvoCore::Data::PageStarShape>(*content->impl()).points).value,
              4.0);
    // After a text shape, a new object of that class.
    content->setObject(TarvoCoreDataPageTextShape::init());
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataPageTextShape>(content->object()));
}

TEST(TarvoCoreDataPageLayerContentVariant, ObjectsOfNoKindAreRefusedAndChangeNothing) {
    // A polygon has index 13, so a refusal that fell back to the default group at index 0 would be
    // noticed.
    const auto content = Content::contentWithPolygonShape();
    const auto object = content->object();
    const auto key = content->key();
    struct Case {
        std::shared_ptr<TarvoCoreObject> given;
        const char* name;
    };
    // A page is a data object but no kind of content. A content variant is refused too, so
    // setObject does not look inside one for the object it holds. Null is reported by the name
    // "(null)".
    const Case cases[] = {
        {TarvoCoreDataPage::init(), "TarvoCoreDataPage"},
        {Content::contentWithGroup(), "TarvoCoreDataPageLayerContentVariant"},
        {nullptr, "(null)"},
    };
    for (const Case& c : cases) {
        // The setter, the initialiser and the free unwrap function must all report this one
        // function name.
        const std::string function = Content::kUnwrapFunction;
        TarvoTest::Api::expectUnwrapFailure([&] { content->setObject(c.given); }, c.name, function);
        TarvoTest::Api::expectUnwrapFailure([&] { (void)Content::initWithObject(c.given); }, c.name, function);
        TarvoTest::Api::expectUnwrapFailure(
            [&] { (void)TarvoCoreDataUnwrapPageLayerContentVariant(c.given.get()); }, c.name, function);
        EXPECT_EQ(content->impl()->index(), 13u);
        EXPECT_TRUE(content->key()->isEqualToKey(key.get()));
        // Pointer equality again: the wrapper handed out before the refusal must still be the
        // current one.
        EXPECT_EQ(content->object(), object);
    }
}

TEST(TarvoCoreDataPageLayerContentVariant, TheKeyIsTheActiveKindsKey) {
    const auto content = Content::contentWithTextShape();
    const auto text = content->object();
    const auto key = TarvoCoreDataKey::uniqueKey();
    // Writes the key of the active alternative, so the text object fetched earlier shows it at
    // once.
    content->setKey(key);
    EXPECT_TRUE(text->key()->isEqualToKey(key.get()));
    EXPECT_EQ(std::get<TarvoCore::Data::PageTextShape>(*content->impl()).key, key->impl());
    EXPECT_EQ(content->hash(), text->hash());
}

TEST(TarvoCoreDataPageLayerContentVariant, ACopyHoldsAnEqualElementAndStaysApart) {
    const auto content = Content::contentWithVectorGroup();
    const auto material = TarvoCoreDataKey::uniqueKey();
    // The material key belongs to the vector group alone, so it shows that a copy carries the
    // element's fields and not just its key.
    std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(content->object())->setMaterialKey(material);
    const auto copy = content->copy();
    EXPECT_TRUE(copy->key()->isEqualToKey(content->key().get()));
    const auto copied = std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(copy->object());
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->materialKey()->isEqualToKey(material.get()));
    copied->setMaterialKey(nullptr);
    // The copy is now changed at two depths, first a field inside the element and then the kind of
    // the whole variant. Neither change may reach the original.
    copy->setObject(TarvoCoreDataPageGroup::init());
    const auto original = std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(content->object());
    ASSERT_TRUE(original);
    EXPECT_TRUE(original->materialKey()->isEqualToKey(material.get()));
}

TEST(TarvoCoreDataPageLayerContentVariant, UnwrappingNothingGivesAnEmptyPointer) {
    EXPECT_EQ(TarvoCoreUnwrap(std::shared_ptr<TarvoCoreDataPageStarShape>{}), nullptr);
    const auto star = TarvoCoreDataPageStarShape::init();
    EXPECT_EQ(TarvoCoreUnwrap(star), star->impl());
    // A wrapper without an implementation is not the same case as no wrapper: this one throws,
    // while the empty pointer above gives an empty result.
    const auto empty = TarvoCoreDataPageStarShape::initWithImpl(nullptr);
    EXPECT_THROW((void)TarvoCoreUnwrap(empty), std::runtime_error);
    const auto content = Content::init();
    // A star is a valid kind, yet this one has nothing to copy. The write must fail before it
    // touches the variant, so the group at index 0 remains.
    EXPECT_THROW(content->setObject(empty), std::runtime_error);
    EXPECT_EQ(content->impl()->index(), 0u);
}

} // namespace
