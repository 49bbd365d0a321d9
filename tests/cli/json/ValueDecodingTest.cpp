// One scalar JSON value into the value its property kind stores: the
// accepted forms and the refusals of every kind, and the validator's part.

#include "TarvoCLI/json/DocumentDecoder.hpp"

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include "DecodingTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace TarvoCLI::JSON;
using DecodingTestSupport::parse;

// Builds the type table entry that steers decodeValue. The enum name stays unset unless a test
// gives one, and the enumeration row of the refusal table relies on that.
PropertyEntry property(PropertyKind kind, std::optional<std::string> enumName = std::nullopt) {
    PropertyEntry entry;
    entry.objc = "p";
    entry.name = "p";
    entry.kind = kind;
    entry.enumName = std::move(enumName);
    return entry;
}

// Refuses every expression that names "missing" and every colour constant.
class Refusing final : public ValueValidator {
public:
    // Judges by class, not by the equation's text: it fetches the object under the key "object"
    // and throws a fixed message if that is a TarvoCoreDataExpressionEquation. Other expressions,
    // such as a plain number, come back as the same pointer, unchanged.
    std::shared_ptr<TarvoCoreDataExpressionVariant>
    validateExpression(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression) const override {
        const TarvoCoreValue inner = expression->valueForKey("object");
        // The wrapped part must be an object, since std::get throws std::bad_variant_access for
        // another alternative.
        const auto object = std::get<std::shared_ptr<TarvoCoreObject>>(inner);
        if (object->className() == "TarvoCoreDataExpressionEquation") {
            throw ValidationFailure("Unknown constant missing");
        }
        return expression;
    }
    std::shared_ptr<TarvoCoreDataColorVariant>
    validateColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color) const override {
        // A name marks a constant: "constant:Brand" carries one and is refused, while a literal
        // such as "#FF0000FF" has none and passes. The check also guards the dereference in the
        // message.
        if (color->name()) {
            throw ValidationFailure("No colour constant " + *color->name());
        }
        return color;
    }
    // Text and constant replacement do nothing here, so only the two hooks above can refuse a
    // value.
    void validateText(const TarvoCoreData&, std::int64_t) const override {}
    void replaceConstants(TarvoCoreObject&) override {}
};

// GoogleTest constructs a new fixture for each test, so options and labels that one test gives the
// decoder do not reach the next.
class ValueDecoding : public ::testing::Test {
protected:
    // Decodes at the path "p", so an error in the value itself carries "p" and an error in a
    // member carries a longer path such as "p.width". The current value matters to the kinds that
    // merge, size and vector; by default it is empty.
    TarvoCoreValue decode(PropertyKind kind, std::string_view json, const TarvoCoreValue& current = {},
                          std::optional<std::string> enumName = std::nullopt) {
        return decoder->decodeValue(property(kind, std::move(enumName)), parse(json), current, "p");
    }
    // Gives the DecodeError of a refused value, or nullopt when the value was accepted. Exceptions
    // of other types are not caught and fail the test.
    std::optional<DecodeError> failure(PropertyKind kind, std::string_view json, const TarvoCoreValue& current = {},
                                       std::optional<std::string> enumName = std::nullopt) {
        try {
            (void)decode(kind, json, current, std::move(enumName));
        } catch (const DecodeError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Starts with empty options, so no validator and no key source take part until a test calls
    // setOptions.
    std::shared_ptr<DocumentDecoder> decoder = DocumentDecoder::init(TypeTable::shared(), {});
};

TEST_F(ValueDecoding, WrongJSONKindsAreRefused) {
    struct Case {
        PropertyKind kind;
        const char* json;
        const char* message;
    };
    // Some rows are near misses of accepted forms. 1e15 is whole but lies on the limit, which is
    // itself excluded. The foreign key "1F" is accepted elsewhere, while lower case "1f" and the
    // leading zero of "01F" are not. The vector row fails because there is no current value to
    // merge into, and the enumeration row because its entry names no enum.
    const Case cases[] = {
        {PropertyKind::boolean, "0", "Expected true or false"},
        {PropertyKind::boolean, "1", "Expected true or false"},
        {PropertyKind::number, R"("12")", "Expected a number"},
        {PropertyKind::integer, "3.5", "Expected a whole number"},
        {PropertyKind::integer, "1e15", "Expected a whole number"},
        {PropertyKind::integer, "-1e15", "Expected a whole number"},
        {PropertyKind::integer, "1e300", "Expected a whole number"},
        {PropertyKind::integer, R"("3")", "Expected a whole number"},
        {PropertyKind::string, "3", "Expected a string"},
        {PropertyKind::url, "3", "Expected a path or a URL as a string"},
        {PropertyKind::data, R"("AAAA")", "Image data cannot be written as JSON. Use import_image with a file path"},
        {PropertyKind::data, R"({"bytes":"AAAA"})", "Image data cannot be written as JSON. Use import_image with a file path"},
        {PropertyKind::data, R"({"base64":"AA AA"})", "Image data cannot be written as JSON. Use import_image with a file path"},
        {PropertyKind::data, R"({"base64":"A*=="})", "Image data cannot be written as JSON. Use import_image with a file path"},
        {PropertyKind::expression, "true", "Expected a number, or an equation as a string"},
        {PropertyKind::path, "1", "Expected a path string"},
        {PropertyKind::path, R"("hello")", "The path string has no path commands that TarvoCore can read"},
        {PropertyKind::keyReference, "1", "Expected the id of a node, or null"},
        {PropertyKind::keyReference, R"("77")", "No node has the id 77"},
        {PropertyKind::foreignKey, "1", "Expected the id of a node of another document, or null"},
        {PropertyKind::foreignKey, R"("1f")", "1f is not an id"},
        {PropertyKind::foreignKey, R"("01F")", "01F is not an id"},
        {PropertyKind::text, R"("x")", "The property cannot be written"},
        {PropertyKind::version, R"("1.0.0")", "The property cannot be written"},
        {PropertyKind::payload, "{}", "The property cannot be written"},
        {PropertyKind::vector, R"({"x":1})", "The property has no value to change"},
        {PropertyKind::enumeration, R"("Top")", "The type table has no enum for the property"},
    };
    for (const Case& c : cases) {
        const std::optional<DecodeError> error = failure(c.kind, c.json);
        // Stops the test before an empty optional is dereferenced on the next line; the rows after
        // a wrongly accepted value are then not checked.
        ASSERT_TRUE(error.has_value()) << propertyKindText(c.kind) << " " << c.json;
        EXPECT_EQ(*error, DecodeError("p", c.message)) << propertyKindText(c.kind) << " " << c.json;
    }
}

TEST_F(ValueDecoding, IntegersAreWholeAndBelowTheLimit) {
    EXPECT_EQ(std::get<NSInteger>(decode(PropertyKind::integer, "3")), 3);
    // Wholeness is judged by value, not by spelling: 3.0 is taken, while 3.5 is refused.
    EXPECT_EQ(std::get<NSInteger>(decode(PropertyKind::integer, "3.0")), 3);
    EXPECT_EQ(std::get<NSInteger>(decode(PropertyKind::integer, "-7")), -7);
    // This is 10^15 - 1, the largest integer accepted, as 1e15 is refused. It is below 2^53, so a
    // double can hold it exactly.
    EXPECT_EQ(std::get<NSInteger>(decode(PropertyKind::integer, "999999999999999")), 999999999999999);
}

// std::get throws unless the value holds the named alternative, so these lines check the stored
// type as well as the content.
TEST_F(ValueDecoding, ScalarsStoreTheirClientValues) {
    EXPECT_EQ(std::get<bool>(decode(PropertyKind::boolean, "true")), true);
    EXPECT_EQ(std::get<double>(decode(PropertyKind::number, "2.5")), 2.5);
    EXPECT_EQ(std::get<std::string>(decode(PropertyKind::string, R"("Logo")")), "Logo");
    EXPECT_EQ(std::get<TarvoCoreURL>(decode(PropertyKind::url, R"("out/icons")")).relativePath(), "out/icons");
    // The Base64 text "TWFu" stands for the three bytes M, a, n. The member png beside it does not
    // disturb the decoding, but the text must sit in the member base64: a bare string is refused.
    const TarvoCoreData bytes = std::get<TarvoCoreData>(decode(PropertyKind::data, R"({"base64":"TWFu","png":true})"));
    EXPECT_EQ(bytes, (TarvoCoreData{std::byte{'M'}, std::byte{'a'}, std::byte{'n'}}));
    // A foreign key needs only a well-formed id. It decodes with no key source set, where a
    // keyReference such as "77" fails because no node is found.
    const auto key = std::get<std::shared_ptr<TarvoCoreDataKey>>(decode(PropertyKind::foreignKey, R"("1F")"));
    EXPECT_EQ(key->string(), "1F");
    // A string of blanks gives an empty path, unlike "hello", which is refused because it has text
    // but no path commands.
    const auto empty = std::get<std::shared_ptr<TarvoCoreObject>>(decode(PropertyKind::path, R"("  ")"));
    EXPECT_TRUE(std::static_pointer_cast<TarvoCoreDataGeometryPath>(empty)->isEmpty());
}

TEST_F(ValueDecoding, SizesAndVectorsMergeIntoTheCurrentValue) {
    // Only the given member changes: {1, 2} with width 5 becomes {5, 2}.
    EXPECT_EQ(std::get<TarvoCoreSize>(decode(PropertyKind::size, R"({"width":5})", TarvoCoreSize{1, 2})),
              (TarvoCoreSize{5, 2}));
    // Without a current value a size starts from zero in both members, whereas a vector is refused
    // in that case.
    EXPECT_EQ(std::get<TarvoCoreSize>(decode(PropertyKind::size, R"({"height":5})")), (TarvoCoreSize{0, 5}));
    // The path is extended by the offending member, and the error lists the names that would be
    // accepted.
    EXPECT_EQ(failure(PropertyKind::size, R"({"depth":5})"), DecodeError("p.depth", "Unknown member", {"width", "height"}));
    EXPECT_EQ(failure(PropertyKind::size, R"({"width":"5"})"), DecodeError("p.width", "Expected a number"));
    const auto vector = std::get<TarvoCoreDataVector>(decode(PropertyKind::vector, R"({"z":9})", TarvoCoreDataVector{1, 2, 3}));
    EXPECT_EQ(vector.x, 1);
    EXPECT_EQ(vector.y, 2);
    EXPECT_EQ(vector.z, 9);
}

TEST_F(ValueDecoding, EnumerationsTakeCaseNames) {
    // The full case name is looked up in the enum that the entry names, and the value stored is
    // the case's number, not its text.
    const TarvoCoreValue rtf = decode(PropertyKind::enumeration, R"("text/rtf")", {}, "MediaType");
    EXPECT_EQ(std::get<NSInteger>(rtf), 5);
    const std::optional<DecodeError> error = failure(PropertyKind::enumeration, R"("RTF")", {}, "MediaType");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "Unknown value \"RTF\"");
    // Fixes the count before indexing, so that index 13 is the last of the 14 names.
    ASSERT_EQ(error->allowed().size(), 14u);
    EXPECT_EQ(error->allowed()[0], "application/x.none");
    EXPECT_EQ(error->allowed()[13], "application/zstd");
}

TEST_F(ValueDecoding, ColoursAndExpressions) {
    // With no validator set, a constant is accepted by its form alone and kept as a name.
    const auto named = std::static_pointer_cast<TarvoCoreDataColorVariant>(
        std::get<std::shared_ptr<TarvoCoreObject>>(decode(PropertyKind::color, R"("constant:Brand")")));
    EXPECT_EQ(named->name(), std::optional<std::string>("Brand"));
    const auto literal = std::static_pointer_cast<TarvoCoreDataColorVariant>(std::get<std::shared_ptr<TarvoCoreObject>>(
        decode(PropertyKind::color, R"({"space":"SRGB","components":[1,0,0,1],"format":"rgb"})")));
    EXPECT_EQ(literal->format(), std::optional<std::string>("rgb"));
    EXPECT_EQ(failure(PropertyKind::color, R"({"space":"SRGB","components":[1,0,0,1],"format":3})"),
              DecodeError("p.format", "Expected a string"));

    const auto equation = std::get<std::shared_ptr<TarvoCoreObject>>(decode(PropertyKind::expression, R"(":= missing * 2")"));
    // The expression is a wrapper: its "object" holds the equation, whose text keeps the leading
    // ":=".
    const TarvoCoreValue inner = equation->valueForKey("object");
    const auto part = std::get<std::shared_ptr<TarvoCoreObject>>(inner);
    EXPECT_EQ(std::get<std::string>(part->valueForKey("equation")), ":= missing * 2");

    // From here on the validator has its say, so forms accepted above are now refused. Its
    // ValidationFailure surfaces as a DecodeError with the same message at the path of the value.
    decoder->setOptions({.validator = std::make_shared<Refusing>()});
    EXPECT_EQ(failure(PropertyKind::expression, R"("missing * 2")"), DecodeError("p", "Unknown constant missing"));
    EXPECT_FALSE(failure(PropertyKind::expression, "4").has_value());
    EXPECT_EQ(failure(PropertyKind::color, R"("constant:Brand")"), DecodeError("p", "No colour constant Brand"));
    EXPECT_FALSE(failure(PropertyKind::color, R"("#FF0000FF")").has_value());
}

TEST_F(ValueDecoding, LabelsComeBeforeExistingNodes) {
    const auto existing = TarvoCoreDataKey::keyWithHashString("2B");
    // The source answers the same key for whatever id it is asked. It holds a reference to a
    // local, so the decoder must not look up ids after this test body ends.
    decoder->setOptions({.keySource = [&](std::string_view) { return existing; }});
    // Gives the label "2B" a key of its own, although the key source could also answer for that
    // id.
    decoder->assignLabels(parse(R"({"id":"2B"})"), false);
    const auto key = std::get<std::shared_ptr<TarvoCoreDataKey>>(decode(PropertyKind::keyReference, R"("2B")"));
    EXPECT_FALSE(key->isEqualToKey(existing.get()));
    // assignedIDs maps the label as written in the JSON to the id of the new key.
    EXPECT_EQ(key->string(), decoder->assignedIDs().at("2B"));
    // "5" was never assigned as a label, so the lookup falls through to the key source and gets
    // the existing key.
    const auto other = std::get<std::shared_ptr<TarvoCoreDataKey>>(decode(PropertyKind::keyReference, R"("5")"));
    EXPECT_TRUE(other->isEqualToKey(existing.get()));
}

} // namespace
