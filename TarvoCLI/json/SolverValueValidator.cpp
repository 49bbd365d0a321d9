/*
 * Runs expression, colour and text checks through three solvers filled from one document, and
 * turns an error a solver reports into a thrown ValidationFailure. The two evaluate methods build
 * a client variant from JSON, pass it through the matching validate method and only then compute
 * it, so a refused value is not computed. replaceConstants refills the three solvers together,
 * which keeps later checks on the constants of one document.
 */
#include "TarvoCLI/json/SolverValueValidator.hpp"

#include "TarvoCLI/json/ColorJSON.hpp"
#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCLI/json/ValueReading.hpp"
#include "TarvoCore/api/TarvoCoreActionColorSolver.hpp"
#include "TarvoCore/api/TarvoCoreActionExpressionSolver.hpp"
#include "TarvoCore/api/TarvoCoreActionTextSolver.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace TarvoCLI::JSON {

namespace {

// Must match the prefix encodeScalar writes, or a colour written by name would not be read back as
// a constant here.
constexpr std::string_view constantPrefix = "constant:";

[[noreturn]] void refuse(const TarvoCoreError& error) { throw ValidationFailure(error.localizedDescription); }

// What the solver's check gives, or its refusal thrown.
template <typename Check>
[[nodiscard]] auto checkedBy(Check&& check) {
    // The check fills this error through the pointer; it is looked at only when the result tests
    // false, and ignored on success.
    TarvoCoreError error;
    auto checked = check(&error);
    if (!checked) {
        refuse(error);
    }
    return checked;
}

} // namespace

std::shared_ptr<SolverValueValidator> SolverValueValidator::init(const std::shared_ptr<TarvoCoreDataDocument>& document) {
    return std::make_shared<SolverValueValidator>(document);
}

// Members are initialised in the order they are declared in the class, whatever the order of this
// list, so reordering the fields changes the order in which the solvers are made.
SolverValueValidator::SolverValueValidator(const std::shared_ptr<TarvoCoreDataDocument>& document)
    : expressionSolver_(TarvoCoreActionExpressionSolver::initWithConstantsFromDocument(document)),
      colorSolver_(TarvoCoreActionColorSolver::initWithConstantsFromDocument(document)),
      textSolver_(TarvoCoreActionTextSolver::initWithConstantsFromDocument(document)) {}

std::shared_ptr<TarvoCoreDataExpressionVariant>
SolverValueValidator::validateExpression(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression) const {
    // Gives back the solver's variant, not the argument; evaluateExpression computes with this
    // returned one.
    return checkedBy([&](TarvoCoreError* error) { return expressionSolver_->validateExpressionVariant(expression, error); });
}

std::shared_ptr<TarvoCoreDataColorVariant>
SolverValueValidator::validateColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color) const {
    return checkedBy([&](TarvoCoreError* error) { return colorSolver_->validateColorVariant(color, error); });
}

// Every negative type, -1 and -7 alike, becomes the largest NSUInteger, where a plain cast would
// give a different large number for each.
void SolverValueValidator::validateText(const TarvoCoreData& data, std::int64_t mediaType) const {
    TarvoCoreError error;
    // A negative raw value names no media type; the solver refuses it as unsupported.
    const NSUInteger media = mediaType < 0 ? static_cast<NSUInteger>(-1) : static_cast<NSUInteger>(mediaType);
    if (!textSolver_->validateTextData(data, media, &error)) {
        refuse(error);
    }
}

void SolverValueValidator::replaceConstants(TarvoCoreObject& document) {
    // The type is tested before any solver is touched, so a wrong object leaves all three with
    // their earlier constants.
    auto* typed = dynamic_cast<TarvoCoreDataDocument*>(&document);
    if (typed == nullptr) {
        throw std::invalid_argument("The constants come from a document, not a " +
                                    std::string(TarvoCoreClassName(&document)));
    }
    // The solvers copy the constants they keep; the handle owns nothing.
    const std::shared_ptr<TarvoCoreDataDocument> handle(std::shared_ptr<void>(), typed);
    // The handle is non-null but has a use count of 0, so it is valid only while the caller's
    // document lives.
    expressionSolver_->replaceConstantsFromDocument(handle);
    colorSolver_->replaceConstantsFromDocument(handle);
    textSolver_->replaceConstantsFromDocument(handle);
}

JSONValue SolverValueValidator::evaluateExpression(const JSONValue& value) const {
    std::shared_ptr<TarvoCoreDataExpressionVariant> expression;
    // The JSON kind decides, not the content: the string "16" is taken as an equation, the number
    // 16 as a value. The string is passed on whole, with no prefix removed.
    if (const std::string* equation = value.stringValue()) {
        expression = TarvoCoreDataExpressionVariant::initWithEquation(*equation);
    } else if (value.kind() == JSONValue::Kind::number) {
        expression = TarvoCoreDataExpressionVariant::initWithValue(*value.numberValue());
    } else {
        throw DecodeError("", "Expected a number, or an equation as a string");
    }
    const double result = expressionSolver_->computeExpressionVariant(validateExpression(expression));
    // Checked after computing, since an accepted expression may still come out as NaN or infinity.
    if (!std::isfinite(result)) {
        throw DecodeError("", "The result is not a finite number");
    }
    return JSONValue(result);
}

JSONValue SolverValueValidator::evaluateColor(const JSONValue& value) const {
    std::shared_ptr<TarvoCoreDataColorVariant> color;
    const std::string* text = value.stringValue();
    // The null test must come first, as the text is dereferenced next. "constant:brand" loses its
    // 9 leading characters and gives "brand"; "Constant:brand" does not match and goes to
    // decodeColor.
    if (text != nullptr && std::string_view(*text).starts_with(constantPrefix)) {
        color = TarvoCoreDataColorVariant::initWithName(text->substr(constantPrefix.size()));
    } else {
        color = TarvoCoreDataColorVariant::initWithColor(decodeColor(value, ""));
    }
    const TarvoCoreColor resolved = colorSolver_->computeColorVariant(validateColor(color));
    // No property entry exists here, so the error gets fixed names and is handed in ready-made.
    std::expected<JSONValue, EncodeError> written =
        colorJSON(resolved, std::nullopt, EncodeError::notFinite("TarvoCoreDataColorVariant", "color"));
    if (!written) {
        throw written.error();
    }
    return std::move(*written);
}

} // namespace TarvoCLI::JSON
