/*
 * Checks the expression language through the solver's two entrances. The call operator evaluates
 * and answers 0 for an equation that cannot be computed, while validate hands back either a
 * checked expression or an error text. Constants and the document size come in through
 * setConstants, which replaces the earlier ones and empties the result cache, so the order of
 * calls matters within a test. The cache tests read counters through impl(), and the remaining
 * tests cover transforms, name lists, moving and very long input.
 */
#include "TarvoCore/data/ExpressionSolver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Action::ExpressionSolver;
using Foundation::Math::Vector::vec;

// Taken by value so that each constant can be moved into the list. Their order is kept, and it
// matters: of two names that differ only in letter case, the later one wins.
Action::ConstantList makeList(std::vector<Data::ConstantVariant> constants) {
    Action::ConstantList list;
    for (auto& constant : constants) {
        list.append(std::move(constant));
    }
    return list;
}

// The key is left to its default, so tests that compare keys read it back from the object.
Data::ExpressionEquation equation(std::string text) {
    return Data::ExpressionEquation{.equation = std::move(text)};
}

// An expected 0.0 can be a true zero or a failure, because evaluation does not tell them apart;
// the validation tests do.
struct Case {
    const char* text;
    double expected;
};

// Known answers of the language without document constants.
TEST(ExpressionSolverTest, EvaluatesTheLanguageAndTheOwnFunctions) {
    // The ":=" prefix is optional for evaluation. iclamp moves a value inside the range to the
    // nearer bound, with 0.5 going down, and leaves values outside alone. The mix functions do not
    // limit their weight: for mixhermite3(0, 10, 2) the curve t * t * (3 - 2 * t) gives 4 * -1 =
    // -4, hence -40. The step functions do limit it, and an empty range as in steplinear(1, 1, 5)
    // gives 0. stephermite5(0, 10, 2.5) has t = 0.25 and 10t^3 - 15t^4 + 6t^5 = 0.103515625.
    const Case cases[] = {
        {":=2*3", 6.0},
        {"2*3", 6.0},
        {"  \t\n2*3", 6.0},
        {"1/0", 0.0},
        {"0/0", 0.0},
        {"inf", 0.0},
        {"", 0.0},
        {" \b\t\n\v\f\r", 0.0},
        {":=", 0.0},
        {"2*", 0.0},
        {"pi", 3.141592653589793},
        {"e", 2.718281828459045},
        {"tau", 6.283185307179586},
        {"phi", 1.618033988749895},
        {"epsilon", 1e-10},
        {"PI", 3.141592653589793},
        {"clamp(5, 0, 1)", 1.0},
        {"clamp(-5, 0, 1)", 0.0},
        {"clamp(0.25, 0, 1)", 0.25},
        {"iclamp(0.4, 0, 1)", 0.0},
        {"iclamp(0.5, 0, 1)", 0.0},
        {"iclamp(0.6, 0, 1)", 1.0},
        {"iclamp(2, 0, 1)", 2.0},
        {"iclamp(-1, 0, 1)", -1.0},
        {"inrange(1, 0, 1)", 1.0},
        {"inrange(0, 0, 1)", 1.0},
        {"inrange(1.5, 0, 1)", 0.0},
        {"clamp01(-3)", 0.0},
        {"clamp01(0.25)", 0.25},
        {"clamp01(7)", 1.0},
        {"mixnearest(1, 2, 0.49)", 1.0},
        {"mixnearest(1, 2, 0.5)", 2.0},
        {"mixlinear(0, 10, 1.5)", 15.0},
        {"mixlinear(2, 4, 0.25)", 2.5},
        {"mixhermite3(0, 10, 0.5)", 5.0},
        {"mixhermite5(0, 10, 0.5)", 5.0},
        {"mixhermite7(0, 10, 0.5)", 5.0},
        {"mixhermite3(0, 10, 2)", -40.0},
        {"stepnearest(0, 10, 5)", 1.0},
        {"stepnearest(0, 10, 4.9)", 0.0},
        {"steplinear(1, 1, 5)", 0.0},
        {"steplinear(0, 10, 2.5)", 0.25},
        {"steplinear(0, 10, 20)", 1.0},
        {"stepcosine(0, 1, -1)", 0.0},
        {"stepcosine(0, 1, 2)", 1.0},
        {"stephermite3(0, 10, 5)", 0.5},
        {"stephermite5(0, 10, 2.5)", 0.103515625},
        {"stephermite7(0, 1, 2)", 1.0},
        {"stephermite7(0, 1, -2)", 0.0},
        {"if (1 > 2) 3; else 4", 4.0},
        {"if (1 < 2) 3; else 4", 3.0},
        {"if (1 < 2, 3, 4)", 3.0},
        // The engine wants a semicolon after the consequent.
        {"if (1 < 2) 3 else 4", 0.0},
        {"max(1, 7, 3)", 7.0},
        {"2^10", 1024.0},
        {"1 and 0", 0.0},
        // Statements and assignments are refused, so these do not compile.
        {"var a := 1; a", 0.0},
        {"while (1 < 0) { 1 }", 0.0},
        {"for (var i := 0; i < 3; i += 1) { 1 }", 0.0},
        {"repeat 1 until (1)", 0.0},
        {"switch { case 1 > 0 : 5; default : 6; }", 0.0},
        {"return [1]", 0.0},
    };
    // One solver runs the whole table, so a text that fails to compile must leave it able to
    // evaluate the next.
    ExpressionSolver solver;
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(solver(equation(c.text)), c.expected) << c.text;
    }
}

TEST(ExpressionSolverTest, CosineStepsFollowTheHalfCosine) {
    ExpressionSolver solver;
    // The half cosine uses cos(pi / 2), which is not exactly 0 in floating point, hence a
    // tolerance. The mixes below scale the error by 10 and allow ten times as much.
    EXPECT_NEAR(solver(equation("stepcosine(0, 2, 1)")), 0.5, 1e-15);
    EXPECT_NEAR(solver(equation("mixcosine(0, 10, 0.5)")), 5.0, 1e-14);
    EXPECT_NEAR(solver(equation("mixcosine(0, 10, 1)")), 10.0, 1e-14);
}

TEST(ExpressionSolverTest, LiteralsGiveTheirValue) {
    ExpressionSolver solver;
    EXPECT_EQ(solver(Data::makeExpression(2.5)), 2.5);
    // An infinite literal passes through unchanged, unlike an equation such as 1/0, which
    // evaluates to 0.
    EXPECT_TRUE(std::isinf(solver(Data::makeExpression(INFINITY))));
}

TEST(ExpressionSolverTest, DocumentConstantsAndSize) {
    ExpressionSolver solver;
    // Names are matched without regard to letter case, so "gap" replaces "Gap". Values are limited
    // on use: 15 with a max of 10 counts as 10, and -15 with a min of -2 as -2. The entries "pi",
    // "W" and "sin" collide with names that exist already, and "2bad" does not start like a name;
    // they must not disturb the other constants.
    const auto list = makeList({
        Data::ConstantValue{.name = "Gap", .value = 4.0},
        Data::ConstantValue{.name = "gap", .value = 8.0},
        Data::ConstantValue{.name = "capped", .value = 15.0, .max = 10.0},
        Data::ConstantValue{.name = "floored", .value = -15.0, .min = -2.0},
        Data::ConstantVector{.name = "v", .vector = {{1.0, 2.0, 3.0}}},
        Data::ConstantUnit{.name = "mm", .scale = 2.5},
        Data::ConstantBool{.name = "on", .value = true},
        Data::ConstantBool{.name = "off", .value = false},
        Data::ConstantValue{.name = "pi", .value = 10.0},
        Data::ConstantValue{.name = "W", .value = 5.0},
        Data::ConstantColor{.name = "accent"},
        Data::ConstantString{.name = "city", .string = "Oslo"},
        Data::ConstantValue{.name = "2bad", .value = 1.0},
        Data::ConstantValue{.name = "sin", .value = 1.0},
    });
    // Giving a size defines w, h, width and height, which take precedence over document constants
    // of the same name.
    solver.setConstants(list, vec<double, 2>{{1920.0, 1080.0}});
    // "W" therefore gives 1920 and not 5, and pi keeps its built-in value. Units act as factors, 3
    // * 2.5 = 7.5, and booleans count as 1 and 0. Colours and strings have no number, so an
    // equation naming one gives 0, as does the assignment to v[0].
    const Case cases[] = {
        {"GAP", 8.0},           {"gap", 8.0},
        {"capped", 10.0},       {"floored", -2.0},
        {"v[1]", 2.0},          {"v[0] + v[2]", 4.0},
        {"3 * mm", 7.5},        {"on + off", 1.0},
        {"pi", 3.141592653589793},
        {"w / 2", 960.0},       {"height", 1080.0},
        {"W", 1920.0},          {"Width + h", 3000.0},
        {"accent", 0.0},        {"city", 0.0},
        {"sin(0)", 0.0},        {"v[0] := 5", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(solver(equation(c.text)), c.expected) << c.text;
    }
}

TEST(ExpressionSolverTest, SwapsDoNotChangeVectorConstants) {
    ExpressionSolver solver;
    solver.setConstants(makeList({Data::ConstantVector{.name = "v", .vector = {{1.0, 2.0, 3.0}}}}), std::nullopt);
    // A swap changes a vector without an assignment, so refusing assignments does not cover it.
    // The change is visible for the rest of the same equation, where v[0] reads 2, and must be
    // gone at the next evaluation.
    EXPECT_EQ(solver(equation("swap(v[0], v[1]); v[0]")), 2.0);
    EXPECT_EQ(solver(equation("v[0]")), 1.0);
    EXPECT_EQ(solver(equation("v[1] <=> v[2]; v[1]")), 3.0);
    // With the original 1, 2, 3 back in place this is 2 * 10 + 3; a swap left over from the line
    // above would give 32.
    EXPECT_EQ(solver(equation("v[1] * 10 + v[2]")), 23.0);
    // Validation evaluates the equation too, so it has to restore the vector in the same way. The
    // last line reads all three components at once, 100 + 20 + 3.
    auto checked = solver.validate(Data::ExpressionVariant{equation("swap(v[0], v[2]); v[0]")});
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(std::get<Data::ExpressionValue>(*checked).value, 3.0);
    EXPECT_EQ(solver(equation("v[0] * 100 + v[1] * 10 + v[2]")), 123.0);
}

TEST(ExpressionSolverTest, SizeNamesNeedASize) {
    ExpressionSolver solver;
    // The answer is 0 and not 1: an unknown name fails the whole equation instead of counting as
    // zero.
    EXPECT_EQ(solver(equation("w + 1")), 0.0);
    EXPECT_FALSE(solver.validate(Data::ExpressionVariant{equation("w")}).has_value());

    // Without a document size the name w is free, so a document constant can take it, while height
    // stays unknown.
    solver.setConstants(makeList({Data::ConstantValue{.name = "w", .value = 3.0}}), std::nullopt);
    EXPECT_EQ(solver(equation("w + 1")), 4.0);
    EXPECT_EQ(solver(equation("height")), 0.0);
}

TEST(ExpressionSolverTest, ValidationKeepsLiveEquationsAndTurnsOthersIntoValues) {
    ExpressionSolver solver;

    const Data::ExpressionEquation live = equation(":=2*3");
    // The prefix marks an equation that is to stay live. It is checked but comes back as an
    // equation with the same text and key.
    auto kept = solver.validate(Data::ExpressionVariant{live});
    ASSERT_TRUE(kept.has_value());
    ASSERT_TRUE(std::holds_alternative<Data::ExpressionEquation>(*kept));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(*kept).equation, ":=2*3");
    EXPECT_EQ(std::get<Data::ExpressionEquation>(*kept).key, live.key);

    // Blanks before the prefix do not hide it, and they are kept in the returned text.
    const Data::ExpressionEquation blanks = equation("  :=2*3");
    auto keptBlanks = solver.validate(Data::ExpressionVariant{blanks});
    ASSERT_TRUE(keptBlanks.has_value());
    EXPECT_EQ(std::get<Data::ExpressionEquation>(*keptBlanks).equation, "  :=2*3");

    const Data::ExpressionEquation plain = equation("2*3");
    auto value = solver.validate(Data::ExpressionVariant{plain});
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(std::holds_alternative<Data::ExpressionValue>(*value));
    EXPECT_EQ(std::get<Data::ExpressionValue>(*value).value, 6.0);
    // Without the prefix the equation is replaced by its result, but under the same key, so the
    // item keeps its identity.
    EXPECT_EQ(std::get<Data::ExpressionValue>(*value).key, plain.key);

    // A blank text counts as nothing entered and comes back unchanged, whereas a bare ":=" is an
    // error in the next test.
    for (const char* text : {"", "   ", "\t\r\n"}) {
        auto unchanged = solver.validate(Data::ExpressionVariant{equation(text)});
        ASSERT_TRUE(unchanged.has_value()) << text;
        EXPECT_EQ(std::get<Data::ExpressionEquation>(*unchanged).equation, text);
    }

    const Data::ExpressionValue literal{.value = 1.5};
    auto same = solver.validate(Data::ExpressionVariant{literal});
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(std::get<Data::ExpressionValue>(*same).key, literal.key);
    EXPECT_EQ(std::get<Data::ExpressionValue>(*same).value, 1.5);
}

TEST(ExpressionSolverTest, ValidationReportsErrors) {
    ExpressionSolver solver;
    // 1/0 compiles and fails only by its result, so the message carries no line or offset.
    auto infinite = solver.validate(Data::ExpressionVariant{equation("1/0")});
    ASSERT_FALSE(infinite.has_value());
    EXPECT_EQ(infinite.error(), "Expression evaluates to infinity, or not a number.");

    auto empty = solver.validate(Data::ExpressionVariant{equation(":=")});
    ASSERT_FALSE(empty.has_value());
    // Only the start and one phrase are compared, which leaves the rest of the engine's wording
    // open.
    EXPECT_TRUE(empty.error().starts_with("Syntax Error, Line 0, Offset 0: ")) << empty.error();
    EXPECT_NE(empty.error().find("Empty expression"), std::string::npos) << empty.error();

    // An unknown name on the second line, four characters in.
    auto unknown = solver.validate(Data::ExpressionVariant{equation("1 +\n2 + nowhere")});
    ASSERT_FALSE(unknown.has_value());
    EXPECT_NE(unknown.error().find(", Line 1, Offset 4: "), std::string::npos) << unknown.error();

    // An assignment is refused even when it is the whole equation.
    auto assignment = solver.validate(Data::ExpressionVariant{equation("x := 1")});
    EXPECT_FALSE(assignment.has_value());
}

TEST(ExpressionSolverTest, ErrorPositionsFollowTheLinesOfTheText) {
    // Lines end at line feeds; a carriage return also starts a line for the
    // offset but does not count as a line.
    struct PositionCase {
        const char* text;
        const char* position;
    };
    const PositionCase cases[] = {
        {"1 +\n2 + nowhere", ", Line 1, Offset 4: "},
        {"1 +\r\n2 +\r\n nowhere", ", Line 2, Offset 1: "},
        {"1 +\r2 + nowhere", ", Line 0, Offset 4: "},
        {"nowhere", ", Line 0, Offset 0: "},
        {"1 +\n\n\n  nowhere\n\n", ", Line 3, Offset 2: "},
    };
    ExpressionSolver solver;
    for (const PositionCase& c : cases) {
        const auto result = solver.validate(Data::makeEquation(c.text));
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_NE(result.error().find(c.position), std::string::npos) << c.text << " gives " << result.error();
    }
}

TEST(ExpressionSolverTest, ValidatingATextOfManyErrorsListsEveryOne) {
    // Each error used to rescan the whole text for its line: 300,000 signs
    // took minutes. Every error is still listed, in order.
    ExpressionSolver solver;
    // All signs stand on one line, so the offset alone tells the errors apart.
    const auto result = solver.validate(Data::makeEquation(std::string(300000, '-')));
    ASSERT_FALSE(result.has_value());
    const std::string& message = result.error();
    std::size_t errors = 0;
    // Searching on from at + 1 moves past the match just found, so each message is counted once.
    for (std::size_t at = message.find(" Error, Line "); at != std::string::npos;
         at = message.find(" Error, Line ", at + 1)) {
        ++errors;
    }
    // The engine joins each pair of signs into one token: an error per pair
    // but the first and the last.
    EXPECT_EQ(errors, 149998u);
    // The text holds only minus signs, yet the message names '+', because the engine reads two
    // minuses as one plus.
    const std::string each = ": ERR008 - Invalid token sequence: '+' and '+'";
    EXPECT_TRUE(message.starts_with("Token Error, Line 0, Offset 0" + each)) << message.substr(0, 200);
    // The last offset agrees with the count: one error for every two signs from 0 to 299994 makes
    // 299994 / 2 + 1 = 149998.
    EXPECT_TRUE(message.ends_with("Token Error, Line 0, Offset 299994" + each)) << message.substr(message.size() - 200);
}

TEST(ExpressionSolverTest, ValidatesVectorsComponentByComponent) {
    ExpressionSolver solver;
    Data::ExpressionVector input{.x = equation("1+1"), .y = equation("1/0"), .z = Data::makeExpression(3.0)};
    auto failed = solver.validate(input);
    ASSERT_FALSE(failed.has_value());
    // The x component is fine, so the message has to name the one that failed and then repeat the
    // text of a single expression's error.
    EXPECT_EQ(failed.error(), "Component Y: Expression evaluates to infinity, or not a number.");

    input.y = equation(":=4");
    auto checked = solver.validate(input);
    ASSERT_TRUE(checked.has_value());
    // The checked vector gets a key of its own, whereas a single expression keeps its key through
    // validation.
    EXPECT_NE(checked->key, input.key);
    EXPECT_EQ(std::get<Data::ExpressionValue>(checked->x).value, 2.0);
    // Each component follows the rule for single expressions: x becomes the value 2, the live y
    // stays an equation, and the literal z passes through.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(checked->y).equation, ":=4");
    EXPECT_EQ(std::get<Data::ExpressionValue>(checked->z).value, 3.0);

    input.z = equation("(");
    auto third = solver.validate(input);
    ASSERT_FALSE(third.has_value());
    EXPECT_TRUE(third.error().starts_with("Component Z: ")) << third.error();
}

TEST(ExpressionSolverTest, CachesResultsPerKeyAndText) {
    ExpressionSolver solver;
    auto& impl = solver.impl();
    Data::ExpressionEquation item = equation("2 + 2");
    // Later counts are compared with this one, so compilations done before this point do not
    // matter.
    const std::size_t before = impl.compileCount();
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 4.0);
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 4.0);
    // Two calls cost one compilation; the second is answered from the cache.
    EXPECT_EQ(impl.compileCount(), before + 1);

    // A failing equation gives 0 again without compiling again.
    Data::ExpressionEquation broken = equation("2 +");
    EXPECT_EQ(solver(Data::ExpressionVariant{broken}), 0.0);
    EXPECT_EQ(solver(Data::ExpressionVariant{broken}), 0.0);
    // Failures are cached like results. Otherwise a broken equation would be compiled again at
    // each evaluation.
    EXPECT_EQ(impl.compileCount(), before + 2);

    // A new text under the same key is compiled.
    item.equation = "3 + 3";
    // The key is unchanged here, so a cache that compared keys alone would still answer 4.
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 6.0);
    EXPECT_EQ(impl.compileCount(), before + 3);

    solver.clearCache();
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 6.0);
    EXPECT_EQ(impl.compileCount(), before + 4);

    solver.setConstants({}, std::nullopt);
    // Even an empty set of constants clears the cache, since a stored result may depend on the
    // constants that were just replaced.
    EXPECT_EQ(impl.cacheSize(), 0u);
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 6.0);
    EXPECT_EQ(impl.compileCount(), before + 5);

    // Validation neither reads nor writes the cache.
    EXPECT_TRUE(solver.validate(Data::ExpressionVariant{equation("5")}).has_value());
    // The single entry belongs to the item evaluated above; the validated "5" left none.
    EXPECT_EQ(impl.cacheSize(), 1u);
}

TEST(ExpressionSolverTest, NewConstantsChangeCachedAnswers) {
    ExpressionSolver solver;
    const Data::ExpressionEquation item = equation("gap * 2");
    solver.setConstants(makeList({Data::ConstantValue{.name = "gap", .value = 1.0}}), std::nullopt);
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 2.0);
    solver.setConstants(makeList({Data::ConstantValue{.name = "gap", .value = 5.0}}), std::nullopt);
    // Key and text are the same as before, so only clearing the cache in setConstants makes this
    // 10 instead of the stored 2.
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 10.0);
    solver.setConstants({}, std::nullopt);
    // With the constant gone the name is unknown and the equation fails.
    EXPECT_EQ(solver(Data::ExpressionVariant{item}), 0.0);
}

TEST(ExpressionSolverTest, EvaluatesTransforms) {
    ExpressionSolver solver;
    solver.setConstants(makeList({Data::ConstantValue{.name = "k", .value = 2.0}}), vec<double, 2>{{100.0, 50.0}});

    Data::TransformScale scale;
    scale.x = Data::makeEquation("w");
    scale.y = Data::makeEquation("h * k");
    // w is 100, h * k is 50 * 2 = 100, and the untouched z keeps its default factor of 1.
    EXPECT_EQ(solver(scale), (vec<double, 3>{{100.0, 100.0, 1.0}}));

    Data::ImageTransform image;
    image.translate.y = Data::makeEquation("k + 1");
    image.centerShear.zx = Data::makeEquation("45");
    image.centerRotate.angle = Data::makeEquation("90 * k");
    const auto parts = solver(image);
    EXPECT_EQ(parts.scale, (vec<double, 3>{{1.0, 1.0, 1.0}}));
    EXPECT_EQ(parts.translate, (vec<double, 3>{{0.0, 3.0, 0.0}}));
    // The six shear parts are returned in a fixed order, in which zx has index 3.
    EXPECT_EQ(parts.shear, (vec<double, 6>{{0.0, 0.0, 0.0, 45.0, 0.0, 0.0}}));
    // Only the angle was set, so the axis shows its default; the angle is in degrees, 90 * 2 =
    // 180.
    EXPECT_EQ(parts.rotate.axis, (vec<double, 3>{{0.0, 0.0, -1.0}}));
    EXPECT_EQ(parts.rotate.angle, 180.0);
}

TEST(ExpressionSolverTest, ListsNamesForCompletion) {
    ExpressionSolver solver;
    // The lists come back sorted. Words of refused statements, such as var, while, for and return,
    // are not offered.
    EXPECT_EQ(solver.keywordNames(), (std::vector<std::string>{"and", "else", "false", "if", "nand", "nor", "not",
                                                               "null", "or", "true", "xnor", "xor"}));
    EXPECT_EQ(solver.functionNames(),
              (std::vector<std::string>{
                  "abs",         "acos",        "acosh",       "asin",        "asinh",        "atan",
                  "atan2",       "atanh",       "avg",         "ceil",        "clamp",        "clamp01",
                  "cos",         "cosh",        "cot",         "csc",         "deg2grad",     "deg2rad",
                  "equal",       "erf",         "erfc",        "exp",         "expm1",        "floor",
                  "frac",        "grad2deg",    "hypot",       "iclamp",      "inrange",      "log",
                  "log10",       "log1p",       "log2",        "logn",        "mand",         "max",
                  "min",         "mixcosine",   "mixhermite3", "mixhermite5", "mixhermite7",  "mixlinear",
                  "mixnearest",  "mod",         "mor",         "mul",         "ncdf",         "not_equal",
                  "pow",         "rad2deg",     "root",        "round",       "roundn",       "sec",
                  "sgn",         "sin",         "sinc",        "sinh",        "sqrt",         "stepcosine",
                  "stephermite3", "stephermite5", "stephermite7", "steplinear", "stepnearest", "sum",
                  "tan",         "tanh",        "trunc"}));
    // inf is offered although alone it evaluates to 0, because only the final result has to be
    // finite.
    EXPECT_EQ(solver.builtInConstantNames(),
              (std::vector<std::string>{"e", "epsilon", "inf", "phi", "pi", "tau"}));
    EXPECT_TRUE(solver.constantNames().empty());

    const auto list = makeList({
        Data::ConstantValue{.name = "Gap", .value = 1.0},
        Data::ConstantVector{.name = "v"},
        Data::ConstantUnit{.name = "mm"},
        Data::ConstantColor{.name = "accent"},
        Data::ConstantValue{.name = "W", .value = 1.0},
    });
    solver.setConstants(list, std::nullopt);
    // The colour is missing since it cannot be used in an equation. Sorting is by character code,
    // which puts capitals before small letters.
    EXPECT_EQ(solver.constantNames(), (std::vector<std::string>{"Gap", "W", "mm", "v"}));

    solver.setConstants(list, vec<double, 2>{{1.0, 1.0}});
    // With a size set, W gives way to the built-in w and leaves this list, while the four size
    // names join the built-in ones below.
    EXPECT_EQ(solver.constantNames(), (std::vector<std::string>{"Gap", "mm", "v"}));
    EXPECT_EQ(solver.builtInConstantNames(), (std::vector<std::string>{"e", "epsilon", "h", "height", "inf", "phi",
                                                                       "pi", "tau", "w", "width"}));
}

TEST(ExpressionSolverTest, DocumentSizeNamesIgnoreCase) {
    ExpressionSolver::Impl impl;
    // Before a size is set, even "w" is not a size name.
    EXPECT_FALSE(impl.isDocumentSizeName("w"));
    impl.setConstants({}, vec<double, 2>{{1.0, 2.0}});
    for (const char* name : {"w", "H", "Width", "HEIGHT"}) {
        EXPECT_TRUE(impl.isDocumentSizeName(name)) << name;
    }
    // A beginning of a name, a name with an extra letter and bytes outside ASCII must all miss,
    // since only the four whole names count.
    for (const char* name : {"", "wid", "heights", "\xC3\xA9", "x"}) {
        EXPECT_FALSE(impl.isDocumentSizeName(name)) << name;
    }
    EXPECT_EQ(impl.compute(Data::makeEquation("h")), 2.0);
}

TEST(ExpressionSolverTest, AMovedFromSolverStartsAgain) {
    ExpressionSolver first;
    first.setConstants(makeList({Data::ConstantValue{.name = "a", .value = 3.0}}), std::nullopt);
    ExpressionSolver second = std::move(first);
    // The constants move along with the solver.
    EXPECT_EQ(second(Data::makeEquation("a")), 3.0);
    // The solver moved from has lost its constants, so "a" is unknown and gives 0. It remains
    // usable, as the next line shows, and acts like a new one.
    EXPECT_EQ(first(Data::makeEquation("a")), 0.0);      // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(first(Data::makeEquation("1 + 1")), 2.0);  // NOLINT(bugprone-use-after-move)
}

TEST(ExpressionSolverTest, LongAndDeepEquationsDoNotOverflowTheStack) {
    ExpressionSolver solver;
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    // Nesting this deep is refused, not followed, so evaluation gives 0 and validation reports an
    // error.
    EXPECT_EQ(solver(Data::makeEquation(deep)), 0.0);
    EXPECT_FALSE(solver.validate(Data::makeEquation(deep)).has_value());

    // A long flat chain over a constant (nothing folds away) evaluates.
    solver.setConstants(makeList({Data::ConstantValue{.name = "c", .value = 1.0}}), std::nullopt);
    std::string chain = "c";
    // 200000 additions to the first c make 200001 terms of value 1.
    for (int i = 0; i < 200000; ++i) {
        chain += "+c";
    }
    EXPECT_EQ(solver(Data::makeEquation(chain)), 200001.0);
    std::string shorter = "c";
    // A chain of ordinary length is checked as well, 999 additions and so 1000 terms.
    for (int i = 0; i < 999; ++i) {
        shorter += "+c";
    }
    EXPECT_EQ(solver(Data::makeEquation(shorter)), 1000.0);
}

TEST(ExpressionSolverTest, KeepsItsOwnCopyOfWhatItWasGiven) {
    ExpressionSolver solver;
    EXPECT_TRUE(solver.impl().constants().empty());
    EXPECT_FALSE(solver.impl().size().has_value());
    Action::ConstantList list = makeList({Data::ConstantValue{.name = "k", .value = 3.0}});
    solver.setConstants(list, vec<double, 2>{640.0, 480.0});
    // Emptying the caller's list shows that the solver does not refer to it afterwards.
    list.clear();
    ASSERT_EQ(solver.impl().constants().size(), 1u);
    EXPECT_EQ(std::get<Data::ConstantValue>(*solver.impl().constants()[0]).value, 3.0);
    ASSERT_TRUE(solver.impl().size().has_value());
    EXPECT_EQ((*solver.impl().size())[0], 640.0);
    // A solver given them again answers alike.
    ExpressionSolver again;
    // What one solver hands out can be given straight to another: k * w is 3 * 640 = 1920.
    again.setConstants(solver.impl().constants(), solver.impl().size());
    EXPECT_EQ(again(Data::makeEquation("k * w")), 1920.0);
}

} // namespace
