// Resolving and checking colours through the client colour solver.

#include "TarvoCore/api/TarvoCoreActionColorSolver.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks how the solver turns literal colours and constant names into colours, and how an output
// space changes the result. The helpers build extended sRGB colours, read components back and wrap
// named colours in a document, since a solver can be filled from a list of constants or from a
// document. Computing a colour for an unknown name gives a transparent fallback, while validating
// it reports an error, so the tests use validation where a missing name must be told apart from a
// real colour.
[[nodiscard]] TarvoCoreColor rgb(double r, double g, double b, double a = 1.0)
{
    const double components[] = {r, g, b, a};
    return TarvoCoreColorObject::create(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::extendedSRGB),
                                        components);
}

// Alpha comes last, so {0, 0, 0, 0} below is fully transparent black and an opaque colour ends in
// 1.
[[nodiscard]] std::vector<double> componentsOf(const TarvoCoreColor& color)
{
    return {color->components().begin(), color->components().end()};
}

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> documentWithColors(
    std::initializer_list<std::pair<const char*, TarvoCoreColor>> colors)
{
    auto document = TarvoCoreDataDocument::init();
    // Filled completely before it is handed over, as setConstants takes the whole list in one
    // call.
    TarvoCoreArray<TarvoCoreDataConstantVariant> constants;
    for (const auto& [name, color] : colors) {
        constants.push_back(TarvoCoreDataConstantVariant::initWithColorName(name, color));
    }
    document->setConstants(constants);
    return document;
}

TEST(TarvoCoreActionColorSolver, WithoutOutputSpaceColoursPassUnchanged) {
    const auto solver = TarvoCoreActionColorSolver::init();
    const TarvoCoreColor color = rgb(0.2, 0.4, 0.6);
    EXPECT_EQ(solver->computeColor(color), color);
    EXPECT_EQ(solver->outputColorSpace(), nullptr);
    // An unknown name still gives a colour, not null: transparent black, in extended linear sRGB
    // and not in the space used by the rgb helper.
    const TarvoCoreColor unknown = solver->computeColorName("missing");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->colorSpace()->name(), std::string(TarvoCoreColorSpaceName::extendedLinearSRGB));
    EXPECT_EQ(componentsOf(unknown), (std::vector<double>{0, 0, 0, 0}));
}

TEST(TarvoCoreActionColorSolver, NamesIgnoreCaseAndTheLaterConstantWins) {
    // Both names are the same once case is ignored, so the second entry, blue, replaces the first,
    // red, for every spelling tried.
    const auto solver = TarvoCoreActionColorSolver::initWithConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{
        TarvoCoreDataConstantVariant::initWithColorName("Brand", rgb(1, 0, 0)),
        TarvoCoreDataConstantVariant::initWithColorName("brand", rgb(0, 0, 1)),
    });
    for (const char* name : {"Brand", "brand", "BRAND"}) {
        EXPECT_EQ(componentsOf(solver->computeColorName(name)), (std::vector<double>{0, 0, 1, 1})) << name;
    }
    // A variant that holds a name goes by the same rule as a plain name.
    const auto named = TarvoCoreDataColorVariant::initWithName("bRaNd");
    EXPECT_EQ(componentsOf(solver->computeColorVariant(named)), (std::vector<double>{0, 0, 1, 1}));
}

TEST(TarvoCoreActionColorSolver, ValidationReturnsTheSameVariantOrTheError) {
    const auto solver = TarvoCoreActionColorSolver::initWithConstantsFromDocument(documentWithColors({{"Accent", rgb(1, 1, 0)}}));
    const auto literal = TarvoCoreDataColorVariant::initWithColor(rgb(0.5, 0.5, 0.5));
    TarvoCoreError error;
    // A literal refers to no constant, so it passes whatever the table holds.
    EXPECT_EQ(solver->validateColorVariant(literal, &error), literal);
    // The constant is stored as "Accent": validation ignores case just as computing does.
    const auto known = TarvoCoreDataColorVariant::initWithName("accent");
    EXPECT_EQ(solver->validateColorVariant(known, &error), known);
    const auto unknown = TarvoCoreDataColorVariant::initWithName("Shadow");
    EXPECT_EQ(solver->validateColorVariant(unknown, &error), nullptr);
    // The message quotes the name as the caller spelled it.
    EXPECT_EQ(error.localizedDescription, "Reference to an unknown color constant name \"Shadow\".");
    EXPECT_EQ(error.code, -1);
    // The error pointer is optional; the null result alone tells of the failure.
    EXPECT_EQ(solver->validateColorVariant(unknown, nullptr), nullptr);
}

TEST(TarvoCoreActionColorSolver, OutputSpaceConvertsIntoNewColours) {
    const auto solver = TarvoCoreActionColorSolver::initWithConstantsFromDocument(documentWithColors({{"Red", rgb(1, 0, 0)}}));
    solver->setOutputColorSpace(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB));
    ASSERT_TRUE(solver->outputColorSpace());
    EXPECT_EQ(solver->outputColorSpace()->name(), std::string(TarvoCoreColorSpaceName::sRGB));
    const TarvoCoreColor color = rgb(1, 0, 0);
    const TarvoCoreColor converted = solver->computeColor(color);
    ASSERT_TRUE(converted);
    // A new colour is made even though pure red has the same components in both spaces; the
    // space's name is what differs.
    EXPECT_NE(converted, color);
    EXPECT_EQ(converted->colorSpace()->name(), std::string(TarvoCoreColorSpaceName::sRGB));
    EXPECT_NEAR(converted->components()[0], 1.0, 1e-4);
    EXPECT_NEAR(converted->components()[1], 0.0, 1e-4);
    // The fallback follows the output space: sRGB here, but extended linear sRGB when none is set.
    const TarvoCoreColor unknown = solver->computeColorName("nothing");
    EXPECT_EQ(unknown->colorSpace()->name(), std::string(TarvoCoreColorSpaceName::sRGB));
    EXPECT_EQ(componentsOf(unknown), (std::vector<double>{0, 0, 0, 0}));
    // Null takes the output space away again. The colour converted a moment ago then comes back
    // unchanged, so no earlier result lingers.
    solver->setOutputColorSpace(nullptr);
    EXPECT_EQ(solver->outputColorSpace(), nullptr);
    EXPECT_EQ(solver->computeColor(color), color);
}

TEST(TarvoCoreActionColorSolver, ReplacingConstantsDropsOldNames) {
    const auto solver = TarvoCoreActionColorSolver::initWithConstantsFromDocument(documentWithColors({{"Old", rgb(1, 0, 0)}}));
    // Copied before the constants are replaced, so that the copy holds "Old" and the solver
    // afterwards holds only "New".
    const auto copy = solver->copy();
    solver->replaceConstantsFromDocument(documentWithColors({{"New", rgb(0, 1, 0)}}));
    TarvoCoreError error;
    // Checked by validation, because computing a lost name would quietly give transparent black.
    EXPECT_EQ(solver->validateColorVariant(TarvoCoreDataColorVariant::initWithName("Old"), &error), nullptr);
    EXPECT_EQ(componentsOf(solver->computeColorName("New")), (std::vector<double>{0, 1, 0, 1}));
    // The copy keeps its own table.
    EXPECT_EQ(componentsOf(copy->computeColorName("Old")), (std::vector<double>{1, 0, 0, 1}));
    // The transparent fallback shows that "New" did not reach the copy.
    EXPECT_EQ(componentsOf(copy->computeColorName("New")), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_NE(copy->impl(), solver->impl());
}

TEST(TarvoCoreActionColorSolver, MisuseThrows) {
    // A list of plain objects lets an element of the wrong type compile, so the mistake is found
    // only at run time, when the list is unwrapped. The failure has to name the type found and the
    // unwrapping step.
    TarvoTest::Api::expectUnwrapFailure(
        [] {
            (void)TarvoCoreActionColorSolver::initWithConstants(
                TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataColorVariant::init()});
        },
        "TarvoCoreDataColorVariant", "TarvoCoreDataUnwrapConstantListItem");
    // Null arguments to a working solver give invalid_argument, whereas a solver without a core
    // object, as made below, gives runtime_error.
    const auto solver = TarvoCoreActionColorSolver::init();
    EXPECT_THROW((void)solver->computeColor(nullptr), std::invalid_argument);
    EXPECT_THROW((void)solver->computeColorVariant(nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionColorSolver::initWithConstantsFromDocument(nullptr), std::invalid_argument);
    const auto empty = TarvoCoreActionColorSolver::initWithImpl(nullptr);
    EXPECT_THROW((void)empty->copy(), std::runtime_error);
    EXPECT_THROW(empty->clearCache(), std::runtime_error);
}

} // namespace
