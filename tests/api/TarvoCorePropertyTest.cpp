// Property tables: kinds from the typed accessors, nothing where a value may
// be absent, numbers from integers, read-only properties, and tables that
// stay put.

#include "TarvoCore/api/TarvoCoreProperty.hpp"

#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace Data = TarvoCore::Data;

// A plain value class with one property of each further kind.
class Sample final : public TarvoCoreObject {
public:
    static constexpr std::string_view kClassName = "Sample";
    [[nodiscard]] std::string_view className() const noexcept override { return kClassName; }
    [[nodiscard]] const TarvoCorePropertyTable* propertyTable() const noexcept override { return &properties(); }

    [[nodiscard]] std::optional<double> steps() const { return steps_; }
    void setSteps(std::optional<double> steps) { steps_ = steps; }
    [[nodiscard]] double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    [[nodiscard]] NSUInteger mode() const { return mode_; }
    void setMode(NSUInteger mode) { mode_ = mode; }
    [[nodiscard]] TarvoCoreData data() const { return data_; }
    void setData(const TarvoCoreData& data) { data_ = data; }
    [[nodiscard]] TarvoCoreDataVector vector() const { return vector_; }
    void setVector(const TarvoCoreDataVector& vector) { vector_ = vector; }
    [[nodiscard]] TarvoCoreColor color() const { return color_; }
    void setColor(const TarvoCoreColor& color) { color_ = color; }
    [[nodiscard]] NSInteger count() const { return 12; }

    [[nodiscard]] static const TarvoCorePropertyTable& properties()
    {
        using C = Sample;
        static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
            TarvoCoreProperty::make<&C::steps, &C::setSteps>("steps"),
            TarvoCoreProperty::make<&C::scale, &C::setScale>("scale"),
            TarvoCoreProperty::make<&C::mode, &C::setMode>("mode"),
            TarvoCoreProperty::make<&C::data, &C::setData>("data"),
            TarvoCoreProperty::make<&C::vector, &C::setVector>("vector"),
            TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
            TarvoCoreProperty::make<&C::count>("count"),
        });
        return table;
    }

private:
    std::optional<double> steps_{};
    double scale_ = 1.0;
    NSUInteger mode_ = 0;
    TarvoCoreData data_{};
    TarvoCoreDataVector vector_{};
    TarvoCoreColor color_{};
};

TEST(TarvoCoreProperty, KindsAndFlagsFollowTheAccessors) {
    struct Case {
        const char* name;
        TarvoCoreValueKind kind;
        bool nullable;
        bool readonly;
    };
    const Case cases[] = {
        {"steps", TarvoCoreValueKind::number, true, false},   {"scale", TarvoCoreValueKind::number, false, false},
        {"mode", TarvoCoreValueKind::integer, false, false},  {"data", TarvoCoreValueKind::bytes, false, false},
        {"vector", TarvoCoreValueKind::vector, false, false}, {"color", TarvoCoreValueKind::color, true, false},
        {"count", TarvoCoreValueKind::integer, false, true},
    };
    const TarvoCorePropertyTable& table = Sample::properties();
    EXPECT_EQ(table.className(), "Sample");
    ASSERT_EQ(table.properties().size(), 7u);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const TarvoCoreProperty* property = table.find(entry.name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->kind, entry.kind);
        EXPECT_EQ(property->nullable, entry.nullable);
        EXPECT_EQ(property->isReadonly(), entry.readonly);
    }
    EXPECT_EQ(table.find("key"), nullptr);
    EXPECT_EQ(&Sample::properties(), &table);
}

TEST(TarvoCoreProperty, OptionalNumbersIntegersAndNothing) {
    Sample sample;
    EXPECT_EQ(TarvoCoreValueKindOf(sample.valueForKey("steps")), TarvoCoreValueKind::none);
    sample.setValueForKey(NSInteger{4}, "steps");
    EXPECT_EQ(sample.steps(), 4.0);
    sample.setValueForKey(TarvoCoreValue(), "steps");
    EXPECT_FALSE(sample.steps());
    sample.setValueForKey(NSInteger{-3}, "scale");
    EXPECT_EQ(sample.scale(), -3.0);
    EXPECT_THROW(sample.setValueForKey(TarvoCoreValue(), "scale"), std::invalid_argument);
    EXPECT_THROW(sample.setValueForKey(2.0, "mode"), std::invalid_argument);
    sample.setValueForKey(NSInteger{-1}, "mode");
    EXPECT_EQ(sample.mode(), static_cast<NSUInteger>(-1));
    EXPECT_EQ(sample.valueForKey("mode"), TarvoCoreValue(NSInteger{-1}));

    const TarvoCoreColor red = TarvoCoreToCGColor(Data::makeColor(1, 0, 0, 1));
    sample.setValueForKey(red, "color");
    EXPECT_EQ(sample.color(), red);
    sample.setValueForKey(TarvoCoreValue(), "color");
    EXPECT_FALSE(sample.color());
    EXPECT_EQ(TarvoCoreValueKindOf(sample.valueForKey("color")), TarvoCoreValueKind::none);

    sample.setValueForKey(NSInteger{12}, "count");
    EXPECT_THROW(sample.setValueForKey(NSInteger{13}, "count"), std::invalid_argument);
}

TEST(TarvoCoreProperty, DataClassesOfferTheirKeyFirst) {
    const TarvoCorePropertyTable& table = TarvoCoreDataPageLayer::properties();
    ASSERT_GE(table.properties().size(), 2u);
    EXPECT_EQ(table.properties()[0].name, "key");
    EXPECT_EQ(table.properties()[0].kind, TarvoCoreValueKind::key);
    const TarvoCoreProperty* layers = table.find("layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->kind, TarvoCoreValueKind::list);
    EXPECT_EQ(layers->className, "TarvoCoreDataPageLayer");

    const auto layer = TarvoCoreDataPageLayer::init();
    const auto key = TarvoCoreDataKey::uniqueKey();
    layer->setValueForKey(key, "key");
    EXPECT_TRUE(layer->key()->isEqualToKey(key.get()));
    layer->setValueForKey(TarvoCoreValue(), "key");
    EXPECT_FALSE(layer->key()->isValid());
    layer->setValueForKey("Logo", "name");
    layer->setValueForKey(true, "hidden");
    EXPECT_EQ(layer->name(), "Logo");
    EXPECT_TRUE(layer->isHidden());
    layer->impl()->name = "\xFF";
    EXPECT_EQ(TarvoCoreValueKindOf(layer->valueForKey("name")), TarvoCoreValueKind::none);
}

} // namespace
