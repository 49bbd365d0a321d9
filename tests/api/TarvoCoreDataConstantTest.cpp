// Constants: the six kinds' defaults and initialisers, detached sources,
// optional numbers, colours and formats, the variant's kinds, and constant
// lists of a document.

#include "TarvoCore/api/TarvoCoreDataConstant.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;

TEST(TarvoCoreDataConstantVariant, ANewVariantHoldsAUnitConstant) {
    const auto variant = TarvoCoreDataConstantVariant::init();
    const auto unit = std::dynamic_pointer_cast<TarvoCoreDataConstantUnit>(variant->object());
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->scale(), 1.0);
    EXPECT_EQ(unit->visibility(), 0u);
    EXPECT_EQ(unit->name(), "");
    EXPECT_FALSE(unit->source());
    // The variant has no key apart from the constant it holds: both report the same one.
    // isEqualToKey takes a raw pointer, hence the get().
    EXPECT_TRUE(unit->key()->isEqualToKey(variant->key().get()));
}

TEST(TarvoCoreDataConstantVariant, FactoriesHoldTheirKind) {
    const auto red = TarvoCoreToCGColor(Data::makeColor(1, 0, 0, 1));
    struct Case {
        std::shared_ptr<TarvoCoreDataConstantVariant> variant;
        const char* className;
        // This is the position of the kind in the underlying std::variant, from 0 for a unit to 5
        // for a string. Reordering the alternatives or inserting one before the end shifts these
        // numbers.
        std::size_t index;
    };
    const Case cases[] = {
        {TarvoCoreDataConstantVariant::constantWithUnitName("Unit", 2), "TarvoCoreDataConstantUnit", 0},
        {TarvoCoreDataConstantVariant::constantWithBoolName("Bold", true), "TarvoCoreDataConstantBool", 1},
        {TarvoCoreDataConstantVariant::constantWithValueName("Gap", 4), "TarvoCoreDataConstantValue", 2},
        {TarvoCoreDataConstantVariant::constantWithValueName("Gap", 4, 0, 10, 5), "TarvoCoreDataConstantValue", 2},
        {TarvoCoreDataConstantVariant::constantWithVectorName("Axis", {0, 0, 1}), "TarvoCoreDataConstantVector", 3},
        {TarvoCoreDataConstantVariant::constantWithColorName("Brand", red), "TarvoCoreDataConstantColor", 4},
        {TarvoCoreDataConstantVariant::constantWithStringName("Title", "Fair"), "TarvoCoreDataConstantString", 5},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        EXPECT_EQ(entry.variant->impl()->index(), entry.index);
        const auto object = entry.variant->object();
        EXPECT_EQ(object->className(), entry.className);
        EXPECT_TRUE(object->key()->isEqualToKey(entry.variant->key().get()));
    }
    // These look-ups go by table row, not by variant index: the vector is row 4 but has index 3,
    // because the value kind takes up two rows. A row added above them moves both.
    const auto bold = std::dynamic_pointer_cast<TarvoCoreDataConstantBool>(cases[1].variant->object());
    EXPECT_EQ(bold->name(), "Bold");
    EXPECT_TRUE(bold->value());
    const auto axis = std::dynamic_pointer_cast<TarvoCoreDataConstantVector>(cases[4].variant->object());
    EXPECT_EQ(axis->vector(), (TarvoCoreDataVector{0, 0, 1}));
}

TEST(TarvoCoreDataConstantVariant, AnotherKindGivesANewObjectAndOtherClassesAreRefused) {
    const auto variant = TarvoCoreDataConstantVariant::init();
    const auto unit = variant->object();
    const auto color = TarvoCoreDataConstantColor::init();
    variant->setObject(color);
    EXPECT_NE(variant->object(), unit);
    EXPECT_EQ(variant->object()->className(), "TarvoCoreDataConstantColor");
    // The variant takes over the key of the object it is given, so a key remembered from before
    // setObject() no longer matches.
    EXPECT_TRUE(variant->key()->isEqualToKey(color->key().get()));
    // The old unit object is still alive through this pointer, but it reads the variant's storage,
    // which now holds a colour. Access through it throws instead of returning the old scale.
    EXPECT_THROW((void)std::dynamic_pointer_cast<TarvoCoreDataConstantUnit>(unit)->scale(), std::bad_variant_access);

    // The key is saved first to show that a refused object, whether of a class that is no constant
    // kind or null, leaves the variant as it was.
    const auto key = variant->key();
    EXPECT_THROW(variant->setObject(TarvoCoreDataConstantSource::init()), TarvoCore::Foundation::Debug::Exception);
    EXPECT_THROW(variant->setObject(nullptr), TarvoCore::Foundation::Debug::Exception);
    EXPECT_TRUE(variant->key()->isEqualToKey(key.get()));
}

// Each read of source() returns a new object with the same key and text. Editing that object does
// not reach the constant, so a changed source has to be handed back through setSource().
TEST(TarvoCoreDataConstantSource, SourcesAreDetachedCopies) {
    const auto constant = TarvoCoreDataConstantString::init();
    const auto source = TarvoCoreDataConstantSource::initWithDefinition("include:Title");
    constant->setSource(source);
    const auto first = constant->source();
    const auto second = constant->source();
    ASSERT_TRUE(first);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->key()->isEqualToKey(second->key().get()));
    EXPECT_TRUE(first->key()->isEqualToKey(source->key().get()));
    EXPECT_EQ(second->definition(), "include:Title");
    first->setDefinition("changed");
    EXPECT_EQ(constant->source()->definition(), "include:Title");
    constant->setSource(nullptr);
    EXPECT_FALSE(constant->source());
    // A nil definition is stored as an empty string, so definition() does not turn nil.
    EXPECT_EQ(TarvoCoreDataConstantSource::initWithDefinition(std::nullopt)->definition(), "");
}

TEST(TarvoCoreDataConstantValue, OptionalNumbersAndUncheckedValues) {
    const auto value = TarvoCoreDataConstantValue::init();
    EXPECT_FALSE(value->min());
    EXPECT_FALSE(value->max());
    EXPECT_FALSE(value->steps());
    EXPECT_EQ(value->value(), 0.0);
    value->setMin(2.5);
    EXPECT_EQ(value->min(), 2.5);
    value->setMin(std::nullopt);
    EXPECT_FALSE(value->min());

    // The step count keeps the low 32 bits: 4294967299 is 2^32 + 3 and reads back as 3. Nothing is
    // clamped or reported.
    const auto ranged = TarvoCoreDataConstantValue::initWithName("Gap", 1, 0, 10, 4294967299u);
    EXPECT_EQ(ranged->steps(), 3u);
    // The range from 0 to 10 is not enforced; 42 is stored as given.
    ranged->setValue(42);
    EXPECT_EQ(ranged->value(), 42.0);
    // Setting by key narrows in the same way as the initialiser, so 2^32 + 5 becomes 5.
    ranged->setValueForKey(NSInteger{4294967301}, "steps");
    EXPECT_EQ(ranged->steps(), 5u);
    // An empty value passed by key clears the optional number, just as nullopt does through the
    // setter.
    ranged->setValueForKey(TarvoCoreValue{}, "max");
    EXPECT_FALSE(ranged->max());
}

TEST(TarvoCoreDataConstantKind, CommonMembersPassAsStored) {
    const auto unit = TarvoCoreDataConstantUnit::init();
    unit->setVisibility(1);
    EXPECT_EQ(unit->visibility(), 1u);
    // The value is cut to 32 bits, which are all ones here, and comes back sign-extended: the low
    // part reads as -1 and so becomes the largest NSUInteger.
    unit->setVisibility(0x1FFFFFFFFu);
    EXPECT_EQ(unit->visibility(), static_cast<NSUInteger>(-1));
    unit->setName(std::nullopt);
    EXPECT_EQ(unit->name(), "");
    // This writes straight to the stored name, past setName(). A lone 0xC3 is the first byte of a
    // two-byte UTF-8 sequence, so the text is invalid and name() gives nil, unlike the empty
    // string that a nil name produces.
    unit->impl()->name = "\xC3";
    EXPECT_FALSE(unit->name());
    const auto boolean = TarvoCoreDataConstantBool::init();
    EXPECT_FALSE(boolean->value());
    EXPECT_EQ(TarvoCoreDataConstantVector::init()->vector(), (TarvoCoreDataVector{0, 0, 0}));
}

TEST(TarvoCoreDataConstantColor, ColoursAreNewOnEveryReadAndKeepTheFormat) {
    const auto constant = TarvoCoreDataConstantColor::init();
    const auto black = constant->color();
    ASSERT_TRUE(black);
    EXPECT_EQ(black->colorSpace()->name(), std::string("kCGColorSpaceExtendedSRGB"));
    EXPECT_EQ(black->alpha(), 1.0);
    EXPECT_FALSE(constant->format());
    const auto again = constant->color();
    EXPECT_NE(again, black);
    EXPECT_TRUE(TarvoCoreColorEqualToColor(again, black));

    // The format goes in before the colour to show that replacing the colour leaves it alone. An
    // empty format, set further down, reads back as nil.
    constant->setFormat("hsl");
    constant->setColor(TarvoCoreToCGColor(Data::makeColor(0, 0.5, 1, 1)));
    EXPECT_EQ(constant->format(), "hsl");
    EXPECT_EQ(constant->color()->components()[1], 0.5);
    constant->setFormat("");
    EXPECT_FALSE(constant->format());
}

} // namespace
