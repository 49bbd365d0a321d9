// The solver-backed value checks over a document's constants: evaluation of
// expressions and colours as tables of JSON inputs and their answers or
// failures, the checks after the constants changed, and texts.

#include "TarvoCLI/json/SolverValueValidator.hpp"

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;

// Checks SolverValueValidator against a small document with three constants: a value of 8 under a
// name the test chooses, the colour brand and the string city. Tables of cases run through
// expectCases(), which parses each input, and outcome(), which turns the answer or the failure
// into one text. The other tests call the validator directly, one of them after replaceConstants()
// has swapped the constants. Each test makes its own validator, so they do not depend on each
// other's order.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> documentWith(const std::string& valueName)
{
    auto document = TarvoCoreDataDocument::init();
    // Equations can use the size as symbols, so these numbers enter the expected answers: w is 64
    // and height is 32.
    document->setSize({64, 32});
    // 0.5 times 255 is 127.5, so this colour cannot be written in whole bytes and comes back in
    // the object form.
    const double orange[] = {1, 0.5, 0, 1};
    document->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{
        TarvoCoreDataConstantVariant::initWithValueName(valueName, 8),
        TarvoCoreDataConstantVariant::initWithColorName(
            "brand", TarvoCoreColorObject::create(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB),
                                                  orange)),
        TarvoCoreDataConstantVariant::initWithStringName("city", "Oslo")});
    return document;
}

// The compact answer, or the text form of the failure.
template <typename Evaluation>
[[nodiscard]] std::string outcome(Evaluation&& evaluation)
{
    // The prefix keeps the class of the exception in the compared text: DecodeError for input of
    // the wrong form, ValidationFailure for input of the right form that does not hold against the
    // document. Any other exception passes through and fails the test.
    try {
        return evaluation().text(false);
    } catch (const DecodeError& error) {
        return "DecodeError " + error.description();
    } catch (const ValidationFailure& failure) {
        return "ValidationFailure " + failure.description();
    }
}

// One row of a table. The input is JSON text, so a string in it carries its own quotes, and the
// answer is the exact text that outcome() must give.
struct Case {
    std::string input;
    std::string answer;
};

// Each input read as JSON and evaluated, with its answer or failure.
template <typename Evaluate>
void expectCases(const std::vector<Case>& cases, Evaluate&& evaluate)
{
    for (const Case& c : cases) {
        const auto input = JSONValue::fromText(c.input);
        // Input that is not JSON ends this function, as the next line dereferences it; a wrong
        // answer is only recorded, and the remaining rows still run.
        ASSERT_TRUE(input.has_value()) << c.input;
        // The call is wrapped in a lambda so that it runs inside the try block of outcome().
        EXPECT_EQ(outcome([&] { return evaluate(*input); }), c.answer) << c.input;
    }
}

TEST(SolverValueValidator, EvaluatesExpressions)
{
    const auto validator = SolverValueValidator::init(documentWith("margin"));
    // With margin at 8, margin * 2 is 16, MARGIN + w is 8 + 64 = 72, which also shows that case
    // does not matter in symbols, and height / 4 is 32 / 4 = 8. A string counts as an equation, so
    // 1/0 and an undefined symbol are validation failures, while the other JSON types are decode
    // errors.
    const std::vector<Case> cases{
        {"2.5", "2.5"},
        {R"("margin * 2")", "16"},
        {R"("MARGIN + w")", "72"},
        {R"("height / 4")", "8"},
        {"true", "DecodeError Expected a number, or an equation as a string"},
        {"[1]", "DecodeError Expected a number, or an equation as a string"},
        {"null", "DecodeError Expected a number, or an equation as a string"},
        {R"({"value":1})", "DecodeError Expected a number, or an equation as a string"},
        {R"("1/0")", "ValidationFailure Expression evaluates to infinity, or not a number."},
        {R"("nosuch + 1")", "ValidationFailure Syntax Error, Line 0, Offset 0: ERR234 - Undefined symbol: 'nosuch'"},
    };
    expectCases(cases, [&](const JSONValue& input) { return validator->evaluateExpression(input); });
}

TEST(SolverValueValidator, EvaluatesColours)
{
    const auto validator = SolverValueValidator::init(documentWith("margin"));
    // Names after constant: are found without regard to case. The constant margin exists but is a
    // value and not a colour, so it is as unknown here as the empty name. A bare word such as red
    // matches no accepted form and is a decode error.
    const std::vector<Case> cases{
        {R"("#FF000080")", R"("#FF000080")"},
        // Half is no whole byte: the object form.
        {R"("constant:brand")", R"({"space":"SRGB","components":[1,0.5,0,1]})"},
        {R"("constant:BRAND")", R"({"space":"SRGB","components":[1,0.5,0,1]})"},
        {R"("constant:")", R"(ValidationFailure Reference to an unknown color constant name "".)"},
        {R"("constant:margin")", R"(ValidationFailure Reference to an unknown color constant name "margin".)"},
        {R"("red")", "DecodeError Expected #RRGGBBAA, constant:name, or an object with space and components"},
        {"7", "DecodeError Expected #RRGGBBAA, constant:name, or an object with space and components"},
    };
    expectCases(cases, [&](const JSONValue& input) { return validator->evaluateColor(input); });
}

TEST(SolverValueValidator, ChecksAgainstTheConstantsLastGiven)
{
    const auto validator = SolverValueValidator::init(documentWith("margin"));
    // Equations handed over as expression objects start with := here, while the JSON string
    // further down goes without it.
    const auto equation = [](const char* text) { return TarvoCoreDataExpressionVariant::initWithEquation(text); };
    EXPECT_NE(validator->validateExpression(equation(":=margin * 2")), nullptr);

    // The new constants replace the old ones and are not added to them: margin no longer resolves
    // and gutter does. The document is a temporary that is released at the end of this statement,
    // yet the checks after it still find gutter.
    validator->replaceConstants(*documentWith("gutter"));
    EXPECT_THROW((void)validator->validateExpression(equation(":=margin * 2")), ValidationFailure);
    EXPECT_NE(validator->validateExpression(equation(":=gutter * 2")), nullptr);
    // The JSON route sees the new constants too: gutter is 8, so half of it is 4.
    EXPECT_EQ(validator->evaluateExpression(JSONValue("gutter / 2")).text(false), "4");

    // This compiles although it is no document, so the class is checked at run time and the wrong
    // one throws.
    auto notADocument = TarvoCoreDataExpressionVariant::initWithValue(1);
    EXPECT_THROW(validator->replaceConstants(*notADocument), std::invalid_argument);
}

TEST(SolverValueValidator, ChecksTexts)
{
    const auto validator = SolverValueValidator::init(documentWith("margin"));
    // Texts are handed over as bytes, and a char does not convert to std::byte without a cast.
    const auto bytes = [](const std::string& text) {
        TarvoCoreData data;
        for (const char c : text) data.push_back(static_cast<std::byte>(c));
        return data;
    };
    EXPECT_NO_THROW(validator->validateText(bytes("{city} time"), TarvoCoreEnumMediaTypeUTF8));
    // Gives "accepted" when nothing is thrown, so that a missing refusal shows up as a difference
    // in the comparison.
    const auto failure = [&](const std::string& text, std::int64_t media) {
        try {
            validator->validateText(bytes(text), media);
        } catch (const ValidationFailure& refusal) {
            return refusal.description();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(failure("{town}", TarvoCoreEnumMediaTypeUTF8), "Reference to an unknown constant name \"town\"");
    // The text holds no reference, so it is the media type alone that is refused.
    EXPECT_EQ(failure("plain", TarvoCoreEnumMediaTypePNG), "Unsupported media type: image/png");
    // No media type name belongs to -1, so the message ends after the colon.
    EXPECT_EQ(failure("plain", -1), "Unsupported media type:");
}

} // namespace
