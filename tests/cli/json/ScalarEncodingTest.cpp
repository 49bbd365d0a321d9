// Scalar properties in JSON, one kind at a time, on the landed client
// classes with the shipped table: the forms, null for absent nullable
// values, and the errors that name class and property.

#include "TarvoCLI/json/ScalarEncoding.hpp"

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Builds model objects through the client classes, sets their properties and compares the JSON
// text that encodeScalar gives for one property at a time. The helper encoded() does the shared
// work: it finds the record for the object's class in the shipped table, then the property in that
// record, and turns an EncodeError into text, so that values and failures are checked by the same
// string comparison. The last test goes around the helper and hands encodeScalar altered or
// mismatched records, which the lookup would not give. The table is the only thing the tests
// share.
const TypeTable& table() { return TypeTable::shared(); }

// The JSON text of a property of an object, or "error: " and the description.
std::string encoded(TarvoCoreObject& object, const char* member, bool lossless = false) {
    const TypeEntry* type = table().entryForObject(&object);
    EXPECT_NE(type, nullptr) << object.className();
    // EXPECT_NE records a failure and goes on, and ASSERT_NE cannot be used in a function that
    // returns a string, so null is handled by hand. A missing type leads to a null property, and
    // both cases end at the early return.
    const PropertyEntry* property = type ? type->property(member) : nullptr;
    EXPECT_NE(property, nullptr) << member;
    if (property == nullptr) {
        // The test has failed by now. Even an empty JSON string would be written with its two
        // quotes, so this text equals none of the expected forms.
        return "";
    }
    try {
        return encodeScalar(*property, object, *type, table(), lossless).text(false);
    } catch (const EncodeError& error) {
        return "error: " + error.description();
    }
}

TEST(ScalarEncoding, EachKindHasItsForm) {
    const auto layer = TarvoCoreDataPageLayer::init();
    layer->setName("Logo");
    layer->setHidden(true);
    EXPECT_EQ(encoded(*layer, "name"), "\"Logo\"");
    EXPECT_EQ(encoded(*layer, "hidden"), "true");

    const auto task = TarvoCoreDataBuildTask::init();
    EXPECT_EQ(encoded(*task, "path"), "null");  // nullable and absent
    task->setPath(TarvoCoreURL::URLWithString("out/icons/"));
    EXPECT_EQ(encoded(*task, "path"), "\"out/icons/\"");  // as stored, not made absolute
    task->setNameTransform(3);
    EXPECT_EQ(encoded(*task, "nameTransform"), "\"SnakeCase\"");
    // The setter takes a number outside the enumeration; the error comes when the encoder looks
    // for the case name, as it found SnakeCase for 3.
    task->setNameTransform(99);
    EXPECT_EQ(encoded(*task, "nameTransform"),
              "error: TarvoCoreDataBuildTask.nameTransform has the unknown enum value 99");

    const auto building = TarvoCoreDataLayerBuilding::init();
    EXPECT_EQ(encoded(*building, "buildGroupKey"), "null");
    // A key is written as capital hexadecimal digits in quotes, without 0x: 0xC1 gives C1.
    building->setBuildGroupKey(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{0xC1}));
    EXPECT_EQ(encoded(*building, "buildGroupKey"), "\"C1\"");

    const auto vector = TarvoCoreDataExpressionVector::init();
    // A value is written as a JSON number and an equation as a JSON string, so the JSON type alone
    // tells the two apart.
    vector->setX(TarvoCoreDataExpressionVariant::expressionWithValue(2.5));
    vector->setY(TarvoCoreDataExpressionVariant::expressionWithEquation("width / 2"));
    // JSON has no form for NaN. It is refused rather than written as null, which would read as an
    // absent value.
    vector->setZ(TarvoCoreDataExpressionVariant::expressionWithValue(std::nan("")));
    EXPECT_EQ(encoded(*vector, "x"), "2.5");
    EXPECT_EQ(encoded(*vector, "y"), "\"width / 2\"");  // no prefix
    EXPECT_EQ(encoded(*vector, "z"), "error: TarvoCoreDataExpressionVector.z is not a finite number");

    const auto document = TarvoCoreDataDocument::init();
    document->setSize({128, 64});
    EXPECT_EQ(encoded(*document, "size"), R"({"width":128,"height":64})");
    // One bad component is enough to refuse the whole size, and the error names the property, not
    // the component.
    document->setSize({std::nan(""), 64});
    EXPECT_EQ(encoded(*document, "size"), "error: TarvoCoreDataDocument.size is not a finite number");
    // The test does not set the version, so it checks the shape only: three groups of digits,
    // parted by dots, in quotes.
    const std::string version = encoded(*document, "version");
    EXPECT_TRUE(std::regex_match(version, std::regex(R"("[0-9]+\.[0-9]+\.[0-9]+")"))) << version;

    const auto constant = TarvoCoreDataConstantVector::initWithName("v", {1, 2.5, -3});
    EXPECT_EQ(encoded(*constant, "vector"), R"({"x":1,"y":2.5,"z":-3})");
    const auto value = TarvoCoreDataConstantValue::initWithName("n", 4);
    EXPECT_EQ(encoded(*value, "value"), "4");
    EXPECT_EQ(encoded(*value, "min"), "null");
}

TEST(ScalarEncoding, ColoursAreReadFromTheObjectItself) {
    // Each component is a whole number of 255ths, so the colour has the hex form: 1 gives FF,
    // 128/255 gives 80, 0 gives 00 and the alpha of 1 gives FF.
    const double orange[] = {1.0, 128.0 / 255.0, 0.0, 1.0};
    const TarvoCoreColor colour = TarvoCoreColorObject::create(
        TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB), orange);
    const auto constant = TarvoCoreDataConstantColor::initWithName("Brand", colour);
    EXPECT_EQ(encoded(*constant, "color"), "\"#FF8000FF\"");
    const auto variant = TarvoCoreDataColorVariant::colorWithColor(colour);
    EXPECT_EQ(encoded(*variant, "color"), "\"#FF8000FF\"");
    const auto named = TarvoCoreDataColorVariant::colorWithName("Brand");
    EXPECT_EQ(encoded(*named, "color"), "null");  // no colour of its own
    EXPECT_EQ(encoded(*named, "name"), "\"Brand\"");
}

TEST(ScalarEncoding, AbsentValuesOfPropertiesThatAreNotNullableAreRefused) {
    const auto task = TarvoCoreDataBuildTask::init();
    const TypeEntry& type = *table().entryNamed("buildTask");
    // A copy, so that the change to objc below leaves the shared table as it is.
    PropertyEntry name = *type.property("name");
    // objc is the name the value is read by. With one the class does not offer there is no value
    // to read, and the encoder has to throw instead of writing null.
    name.objc = "noSuchProperty";
    EXPECT_THROW((void)encodeScalar(name, *task, type, table(), false), EncodeError);
    PropertyEntry list = *table().entryNamed("buildGroup")->property("tasks");
    try {
        (void)encodeScalar(list, *task, type, table(), false);
        // Reached only when encodeScalar returns without throwing, which would otherwise let the
        // test pass.
        ADD_FAILURE() << "a list kind is not scalar";
    } catch (const EncodeError& error) {
        EXPECT_TRUE(std::holds_alternative<EncodeError::UnexpectedValue>(error.error()));
    }
}

} // namespace
