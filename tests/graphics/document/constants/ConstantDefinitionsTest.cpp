// Evaluating and renaming the definitions of override constants.

#include "TarvoCore/graphics/document/constants/ConstantDefinitions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
using Document::ExpressionOverrideError;
using Failure = Document::Detail::Failure;

// One constant of each of four kinds, with mixed case in the names, so that the tests can reach a
// name of the wrong kind or look one up in another case.
Document::ConstantList someConstants() {
    Document::ConstantList constants;
    constants.append(Data::ConstantValue{.name = "gap", .value = 4.0});
    constants.append(Data::ConstantColor{.name = "Accent", .color = Data::makeColor(0.1, 0.2, 0.3, 1.0)});
    constants.append(Data::ConstantVector{.name = "Offset", .vector = {1.0, 2.0, 3.0}});
    constants.append(Data::ConstantString{.name = "City", .string = "Oslo"});
    return constants;
}

TEST(ConstantDefinitions, EvaluatesNumericDefinitions) {
    const auto constants = someConstants();
    const Document::DocumentSize size{800.0, 600.0};
    struct Case {
        const char* definition;
        double value;
    };
    // A leading ":=" is optional and blanks around the expression are ignored. The name w reads
    // the document width, so w * 2 is 1600, and GAP finds the constant gap, giving 4 + 1.
    const Case values[] = {{":=  w * 2  ", 1600.0}, {"w * 2", 1600.0}, {"1600", 1600.0}, {"GAP + 1", 5.0}};
    for (const Case& c : values) {
        const auto result = Document::Detail::evaluateNumber(c.definition, constants, size);
        // The message is evaluated only on failure, which matters because error() may be read only
        // when there is no value.
        ASSERT_TRUE(result.has_value()) << c.definition << ": " << result.error().detail;
        EXPECT_EQ(*result, c.value) << c.definition;
    }
    struct Bad {
        const char* definition;
        ExpressionOverrideError error;
        const char* detail;  // empty: only the error is checked
    };
    // One ":=" is removed and a second is left to fail as an expression. The first unknown name is
    // the one reported, in the spelling of the definition. In the last case neither the quoted x
    // nor the e of the exponent is taken for a name, so the error falls on ghost.
    const Bad failures[] = {
        {":=", ExpressionOverrideError::InvalidDefinition, "The definition is empty."},
        {" \t\n", ExpressionOverrideError::InvalidDefinition, "The definition is empty."},
        {":= := 3", ExpressionOverrideError::InvalidDefinition, "The definition gives no value."},
        {"nope + other", ExpressionOverrideError::UnknownName, "nope"},
        {"aCCent * 2", ExpressionOverrideError::WrongType, "aCCent"},
        {"1 / 0", ExpressionOverrideError::InvalidDefinition, ""},
        {"'x' + 2.5e+3 + ghost", ExpressionOverrideError::UnknownName, "ghost"},
    };
    for (const Bad& c : failures) {
        const auto result = Document::Detail::evaluateNumber(c.definition, constants, size);
        ASSERT_FALSE(result.has_value()) << c.definition;
        EXPECT_EQ(result.error().error, c.error) << c.definition;
        // For the division by zero the error kind is fixed but its wording is left open.
        if (*c.detail != '\0') {
            EXPECT_EQ(result.error().detail, c.detail) << c.definition;
        }
    }
}

TEST(ConstantDefinitions, VisitorFillsTheValueOfEachKind) {
    const auto constants = someConstants();
    const Document::DocumentSize size{800.0, 600.0};
    // The kind of the constant passed in decides how the definition is read: as a number, as the
    // name of another constant or as text with names in braces.
    auto visit = [&](const Data::ConstantVariant& constant, const char* definition) {
        return std::visit(Document::Detail::DefinitionVisitor{definition, constants, size}, constant);
    };
    // Its own source definition "x" plays no part; the visitor reads the definition it is given.
    const Data::ConstantBool flag{.name = "on", .source = Data::ConstantSource{.definition = "x"}};
    // A bool is true for a number other than zero: -0.0 equals zero, while 0.5 counts as true and
    // is not first cut down to 0.
    EXPECT_FALSE(std::get<Data::ConstantBool>(*visit(flag, "-0.0")).value);
    EXPECT_TRUE(std::get<Data::ConstantBool>(*visit(flag, "0.5")).value);
    const auto bounded = visit(Data::ConstantValue{.name = "v", .max = 10.0}, "w");
    EXPECT_EQ(std::get<Data::ConstantValue>(*bounded).value, 800.0);  // no clamping here
    const Data::ConstantVector vector{.name = "p"};
    // A vector takes its value from the constant named, found without regard to case or outer
    // blanks.
    const auto found = visit(vector, "  oFFSET ");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::get<Data::ConstantVector>(*found).vector, (Data::Math::Vector::vec<double, 3>{1.0, 2.0, 3.0}));
    // The result is the visited constant with a new value, so it keeps its own key instead of
    // taking that of Offset.
    EXPECT_EQ(std::get<Data::ConstantVector>(*found).key, vector.key);
    EXPECT_EQ(visit(vector, "gap").error(), (Failure{ExpressionOverrideError::WrongType, "gap"}));
    EXPECT_EQ(visit(vector, "  ").error(), (Failure{ExpressionOverrideError::InvalidDefinition, "The definition is empty."}));
    EXPECT_EQ(visit(Data::ConstantColor{}, "Missing").error(), (Failure{ExpressionOverrideError::UnknownName, "Missing"}));
    const Data::ConstantString text{.name = "t"};
    EXPECT_EQ(std::get<Data::ConstantString>(*visit(text, "{city} time")).string, "Oslo time");
    // Empty text is a valid string, while the kinds above fail on an empty definition.
    EXPECT_EQ(std::get<Data::ConstantString>(*visit(text, "")).string, "");
    EXPECT_EQ(visit(text, "{Town}").error(), (Failure{ExpressionOverrideError::UnknownName, "Town"}));
    EXPECT_EQ(visit(text, "{Accent}").error().error, ExpressionOverrideError::WrongType);
}

TEST(ConstantDefinitions, RenamesDefinitionsByKind) {
    const std::unordered_map<std::string, std::string> names{{"width", "size"}, {"a{b", "x"}, {"b", "y"}};
    // Returns a pointer into the map, or null to keep a name. The lookup is exact, so "Width" is
    // not renamed here although evaluation ignores case.
    auto rename = [&](std::string_view name) -> const std::string* {
        const auto found = names.find(std::string(name));
        return found == names.end() ? nullptr : &found->second;
    };
    struct Case {
        Data::ConstantVariant constant;
        const char* definition;
        const char* renamed;
    };
    // In expressions whole names alone are replaced, so widthx, width.a and the quoted text stay.
    // A renamed vector definition loses its outer blanks, while an unmatched one keeps them. In
    // "{a{width}" the name "a{width" is unknown, so the inner brace is tried next and gives
    // "{a{size}".
    const Case cases[] = {
        {Data::ConstantValue{}, ":= width + widthx + width.a + 'width'", ":= size + widthx + width.a + 'width'"},
        {Data::ConstantUnit{}, "  other  ", "  other  "},
        {Data::ConstantString{}, "{width} and {Width}", "{size} and {Width}"},
        {Data::ConstantVector{}, "  width \n", "size"},
        {Data::ConstantColor{}, " widths ", " widths "},
        {Data::ConstantString{}, "{a{width}", "{a{size}"},
        // A candidate inside a replaced one stays: "b" lies within "a{b".
        {Data::ConstantString{}, "{a{b} {b}", "{x} {y}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Document::renameDefinition(c.definition, c.constant, rename), c.renamed) << c.definition;
    }
}

} // namespace
