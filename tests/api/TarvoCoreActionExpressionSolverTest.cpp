// Evaluating and checking expressions through the client expression solver.

#include "TarvoCore/api/TarvoCoreActionExpressionSolver.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using TarvoTest::Api::literal;

// Building the variant does not check the text. Malformed input such as "((" is accepted here and
// fails later, when a solver computes or validates it.
[[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> equation(const char* text)
{
    return TarvoCoreDataExpressionVariant::initWithEquation(text);
}

[[nodiscard]] bool holds(const std::vector<TarvoCoreString>& names, const char* name)
{
    return std::ranges::find(names, TarvoCoreString(name)) != names.end();
}

// All three components are equations, so a test can mix good and failing texts and see how each
// component is treated.
[[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> vectorOf(const char* x, const char* y, const char* z)
{
    auto vector = TarvoCoreDataExpressionVector::init();
    vector->setX(equation(x));
    vector->setY(equation(y));
    vector->setZ(equation(z));
    return vector;
}

TEST(TarvoCoreActionExpressionSolver, SizeNamesNeedASize) {
    const auto plain = TarvoCoreActionExpressionSolver::init();
    // Without a size the name w is unknown, and the whole expression then gives 0; the result is
    // not 1, as it would be if w merely counted as 0.
    EXPECT_EQ(plain->computeExpressionVariant(equation("w + 1")), 0.0);
    TarvoCoreError error;
    // Validation, unlike computing, tells a failure apart from a true zero: it returns null and
    // fills in the error.
    EXPECT_EQ(plain->validateExpressionVariant(equation("width"), &error), nullptr);
    EXPECT_FALSE(error.localizedDescription.empty());

    const auto sized = TarvoCoreActionExpressionSolver::initWithConstants(
        TarvoCoreArray<TarvoCoreDataConstantVariant>{TarvoCoreDataConstantVariant::initWithValueName("gap", 4)},
        {640, 480});
    EXPECT_EQ(sized->computeExpressionVariant(equation("w")), 640.0);
    EXPECT_EQ(sized->computeExpressionVariant(equation("width")), 640.0);
    EXPECT_EQ(sized->computeExpressionVariant(equation("h")), 480.0);
    // The size and the listed constants work together in one expression: 480 + 4 = 484.
    EXPECT_EQ(sized->computeExpressionVariant(equation("height + gap")), 484.0);
    EXPECT_TRUE(holds(sized->constantNames(), "gap"));
    EXPECT_FALSE(holds(plain->constantNames(), "gap"));
}

// Division by zero, a syntax error, blank text and stored non-finite numbers all come out as 0, so
// callers of compute get a finite number in each of these cases.
TEST(TarvoCoreActionExpressionSolver, ComputeAnswersZeroForWhatIsNotANumber) {
    const auto solver = TarvoCoreActionExpressionSolver::init();
    struct Case {
        std::shared_ptr<TarvoCoreDataExpressionVariant> expression;
        double expected;
    };
    const Case cases[] = {
        {equation("2*3"), 6.0},
        {equation("1/0"), 0.0},
        {equation("(("), 0.0},
        {equation("   "), 0.0},
        {TarvoCoreDataExpressionVariant::initWithValue(2.5), 2.5},
        {TarvoCoreDataExpressionVariant::initWithValue(std::numeric_limits<double>::quiet_NaN()), 0.0},
        {TarvoCoreDataExpressionVariant::initWithValue(-std::numeric_limits<double>::infinity()), 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver->computeExpressionVariant(c.expression), c.expected);
    }
    // Components are computed independently: the failing y becomes 0 without affecting x, and the
    // true comparison in z counts as 1.
    EXPECT_EQ(solver->computeExpressionVector(vectorOf("1", "1/0", "pi > 3")), (TarvoCoreDataVector{1, 0, 1}));
}

TEST(TarvoCoreActionExpressionSolver, ValidationGivesWhatToStore) {
    const auto solver = TarvoCoreActionExpressionSolver::init();
    TarvoCoreError error;
    const auto source = equation("2*3");
    // Plain arithmetic is reduced to its number, so "2*3" comes back as the literal 6 in a new
    // variant. It keeps the source's key, which lets it take the place of the source, while the
    // source object itself is not reused.
    const auto six = solver->validateExpressionVariant(source, &error);
    ASSERT_TRUE(six);
    EXPECT_NE(six, source);
    EXPECT_EQ(literal(six), 6.0);
    EXPECT_EQ(six->key()->impl(), source->key()->impl());
    EXPECT_NE(six->impl(), source->impl());

    // The leading ":=" asks for the equation to be kept. Validation still has to succeed, but the
    // text is returned whole, prefix included, and not reduced to 6.
    const auto live = solver->validateExpressionVariant(equation(":=2*3"), &error);
    ASSERT_TRUE(live);
    const auto kept = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(live->object());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->equation(), ":=2*3");

    EXPECT_EQ(solver->validateExpressionVariant(equation("1/0"), &error), nullptr);
    EXPECT_EQ(error.localizedDescription, "Expression evaluates to infinity, or not a number.");
}

TEST(TarvoCoreActionExpressionSolver, VectorValidationReportsTheFirstFailingComponent) {
    const auto solver = TarvoCoreActionExpressionSolver::init();
    TarvoCoreError error;
    // Both y and z are bad, yet the error names y: components are checked in order and the first
    // failure ends the report. The prefix tells the user which field to correct.
    EXPECT_EQ(solver->validateExpressionVector(vectorOf("1", "1/0", "(("), &error), nullptr);
    EXPECT_EQ(error.localizedDescription, "Component Y: Expression evaluates to infinity, or not a number.");
    const auto source = vectorOf("1+1", "2", ":=3");
    const auto checked = solver->validateExpressionVector(source, &error);
    ASSERT_TRUE(checked);
    // Unlike a single variant, a validated vector gets a key of its own.
    EXPECT_NE(checked->key()->impl(), source->key()->impl());
    EXPECT_EQ(literal(checked->x()), 2.0);
    EXPECT_EQ(literal(checked->y()), 2.0);
    // The helper's -999 marks a component that is not a plain number, so this shows that ":=3" was
    // not reduced to 3.
    EXPECT_EQ(literal(checked->z()), -999.0);   // stays an equation
}

TEST(TarvoCoreActionExpressionSolver, NameLists) {
    const auto solver = TarvoCoreActionExpressionSolver::init();
    EXPECT_TRUE(holds(solver->functionNames(), "clamp"));
    EXPECT_TRUE(holds(solver->builtInConstantNames(), "pi"));
    EXPECT_FALSE(solver->keywordNames().empty());
    const auto names = solver->functionNames();
    // The order is part of the contract, so a caller can show the list without sorting it.
    EXPECT_TRUE(std::ranges::is_sorted(names));
}

TEST(TarvoCoreActionExpressionSolver, ReplacingAndCopying) {
    auto document = TarvoCoreDataDocument::init();
    document->setSize({100, 50});
    document->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{TarvoCoreDataConstantVariant::initWithValueName("k", 3)});
    const auto solver = TarvoCoreActionExpressionSolver::initWithConstantsFromDocument(document);
    // The solver takes both the size and the constants from the document: 100 * 3 = 300.
    EXPECT_EQ(solver->computeExpressionVariant(equation("w * k")), 300.0);
    const auto copy = solver->copy();
    // The copy has an implementation of its own, which is why replacing the constants in the
    // original further down leaves the copy at 300.
    EXPECT_NE(copy->impl(), solver->impl());
    document->setSize({10, 50});
    document->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{});
    // A snapshot: the document's edits reach it only through replace.
    EXPECT_EQ(solver->computeExpressionVariant(equation("w * k")), 300.0);
    solver->replaceConstantsFromDocument(document);
    // After the replacement k no longer exists, so the product fails and gives 0. The next check
    // shows that the new width of 10 did arrive.
    EXPECT_EQ(solver->computeExpressionVariant(equation("w * k")), 0.0);
    EXPECT_EQ(solver->computeExpressionVariant(equation("w")), 10.0);
    EXPECT_EQ(copy->computeExpressionVariant(equation("w * k")), 300.0);
    // Clearing the cache drops remembered results but keeps the size, so w still gives 10.
    solver->clearCache();
    EXPECT_EQ(solver->computeExpressionVariant(equation("w")), 10.0);
}

TEST(TarvoCoreActionExpressionSolver, MisuseThrows) {
    // An array element that is not a constant is rejected during creation, and the message names
    // both the class found and the unwrapping step that refused it.
    TarvoTest::Api::expectUnwrapFailure(
        [] {
            (void)TarvoCoreActionExpressionSolver::initWithConstants(
                TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataExpressionVariant::init()}, {1, 1});
        },
        "TarvoCoreDataExpressionVariant", "TarvoCoreDataUnwrapConstantListItem");
    const auto solver = TarvoCoreActionExpressionSolver::init();
    EXPECT_THROW((void)solver->computeExpressionVariant(nullptr), std::invalid_argument);
    EXPECT_THROW((void)solver->validateExpressionVector(nullptr, nullptr), std::invalid_argument);
    EXPECT_THROW(solver->replaceConstantsFromDocument(nullptr), std::invalid_argument);
    // A wrapper around no implementation is a bad state and not a bad argument, hence
    // runtime_error where the null arguments above give invalid_argument.
    EXPECT_THROW((void)TarvoCoreActionExpressionSolver::initWithImpl(nullptr)->copy(), std::runtime_error);
}

} // namespace
