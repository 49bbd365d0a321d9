#pragma once
// The client expression solver: evaluates and checks numeric expressions
// (single values and three-part vectors) against a snapshot of a document's
// constants and size, and lists the names that expressions may use.
//
//   auto solver = TarvoCoreActionExpressionSolver::initWithConstantsFromDocument(document);
//   double half = solver->computeExpressionVariant(TarvoCoreDataExpressionVariant::initWithEquation("w / 2"));
//   TarvoCoreError error;
//   auto six = solver->validateExpressionVariant(TarvoCoreDataExpressionVariant::initWithEquation("2*3"), &error);
//   // a value 6 under the equation's key; ":=2*3" stays an equation; "1/0" fails
//   auto vector = solver->validateExpressionVector(v, &error);   // "Component Y: ..." for a bad y
//   solver->functionNames();                                     // sorted
//
// A solver made with `init` knows no document constants and no size (w, h,
// width and height are undefined); `initWithConstants` always sets the size.
// A copy is a new solver over the same constants and size, with an empty
// result cache.
//
// Failure contract: validation fails through the client error convention
// with the solver's message (the parser's reworded error, or "Expression
// evaluates to infinity, or not a number."); the compute methods never fail:
// an expression that is blank, does not compile or is not finite gives 0.
// Constant arrays holding an object of another class throw the unwrap
// failure; a null document, variant or vector throws std::invalid_argument;
// an object without a core solver throws "Implementation pointer was null.".
// Not thread-safe.

#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"

#include <memory>
#include <vector>

class TarvoCoreActionExpressionSolver final
    : public TarvoCoreActionObject<TarvoCoreActionExpressionSolver, TarvoCore::Action::ExpressionSolver> {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionExpressionSolver"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreActionExpressionSolver>
    initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionExpressionSolver>
    initWithConstants(const TarvoCoreArray<Object>& constants, const TarvoCoreSize& documentSize)
    {
        const auto list = TarvoCoreShallowCopyAndUnwrapElements<TarvoCore::Data::ConstantVariant>(
            constants, &TarvoCoreDataUnwrapConstantListItem);
        auto solver = init();
        solver->impl()->setConstants(list, TarvoCore::Foundation::Math::Vector::vec<double, 2>{documentSize.width,
                                                                                              documentSize.height});
        return solver;
    }

    // Constants and size become the document's; the result cache empties.
    void replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);

    [[nodiscard]] double computeExpressionVariant(const std::shared_ptr<TarvoCoreDataExpressionVariant>& variant);
    [[nodiscard]] TarvoCoreDataVector computeExpressionVector(const std::shared_ptr<TarvoCoreDataExpressionVector>& vector);
    // A new object over what to store (never the argument's element), or
    // null and the error.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant>
    validateExpressionVariant(const std::shared_ptr<TarvoCoreDataExpressionVariant>& variant, TarvoCoreError* error);
    // A new vector under a fresh key, or null and the first failing
    // component's message, prefixed "Component X: ", "Component Y: " or
    // "Component Z: ".
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector>
    validateExpressionVector(const std::shared_ptr<TarvoCoreDataExpressionVector>& vector, TarvoCoreError* error);

    [[nodiscard]] std::vector<TarvoCoreString> keywordNames();
    [[nodiscard]] std::vector<TarvoCoreString> functionNames();
    [[nodiscard]] std::vector<TarvoCoreString> builtInConstantNames();
    [[nodiscard]] std::vector<TarvoCoreString> constantNames();

    // Empties the result cache.
    void clearCache();

    [[nodiscard]] std::shared_ptr<TarvoCoreActionExpressionSolver> copy() const;
};
