#pragma once
// The value checks of one document edit, made by the client's three solvers
// over the constants of a document: the expression solver checks equations
// and numbers, the colour solver colours and colour-constant names, the
// text solver the constant references of text data. It also evaluates
// single expressions and colours for the evaluate tool.
//
//   auto validator = SolverValueValidator::init(copy);                  // solvers over copy's constants
//   validator->evaluateExpression(JSONValue("margin * 2"));             // 16
//   validator->evaluateColor(JSONValue("constant:brand"));              // "#FF8000FF"
//   validator->replaceConstants(*changedCopy);                          // later checks see the new constants
//
// The validator keeps no document: each solver holds its own copy of the
// constants it was last given. Used by one task at a time, no lock.
//
// Failure contract: the checks throw ValidationFailure with the solver's
// message unchanged; evaluateExpression and evaluateColor throw DecodeError
// (empty path) for a value of the wrong kind or a result that is not
// finite, EncodeError (notFinite) for a resolved colour that cannot be
// written, and ValidationFailure for a refusal. replaceConstants throws
// std::invalid_argument for an object that is not a document.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/ValueValidator.hpp"

#include <cstdint>
#include <memory>

class TarvoCoreActionColorSolver;
class TarvoCoreActionExpressionSolver;
class TarvoCoreActionTextSolver;
class TarvoCoreDataDocument;

namespace TarvoCLI::JSON {

class SolverValueValidator final : public ValueValidator {
public:
    // Makes the solvers in the order expression, colour, text.
    [[nodiscard]] static std::shared_ptr<SolverValueValidator>
    init(const std::shared_ptr<TarvoCoreDataDocument>& document);
    explicit SolverValueValidator(const std::shared_ptr<TarvoCoreDataDocument>& document);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant>
    validateExpression(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression) const override;
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant>
    validateColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color) const override;
    void validateText(const TarvoCoreData& data, std::int64_t mediaType) const override;
    void replaceConstants(TarvoCoreObject& document) override;

    // A number, or an equation as a string, computed to a finite number.
    [[nodiscard]] JSONValue evaluateExpression(const JSONValue& value) const;
    // "constant:<name>", or any colour form, resolved in the solver's
    // output space and written in the colour form without a format.
    [[nodiscard]] JSONValue evaluateColor(const JSONValue& value) const;

    [[nodiscard]] const std::shared_ptr<TarvoCoreActionExpressionSolver>& expressionSolver() const noexcept {
        return expressionSolver_;
    }
    [[nodiscard]] const std::shared_ptr<TarvoCoreActionColorSolver>& colorSolver() const noexcept {
        return colorSolver_;
    }
    [[nodiscard]] const std::shared_ptr<TarvoCoreActionTextSolver>& textSolver() const noexcept { return textSolver_; }

private:
    std::shared_ptr<TarvoCoreActionExpressionSolver> expressionSolver_;
    std::shared_ptr<TarvoCoreActionColorSolver> colorSolver_;
    std::shared_ptr<TarvoCoreActionTextSolver> textSolver_;
};

} // namespace TarvoCLI::JSON
