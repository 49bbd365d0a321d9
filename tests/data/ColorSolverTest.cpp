/*
 * Exercises the solver that turns a colour, or the name of a colour constant, into a colour in the
 * output profile. Names are looked up without regard to case in a table that can be extended or
 * replaced; the colour found then takes the same conversion path as a literal one. Transforms are
 * cached by source profile and belong to the current output profile, so changing that profile
 * empties the cache. The later tests cover failing conversions and what moving and copying do to
 * the names, the profile and the cache.
 */
#include "TarvoCore/data/ColorSolver.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Action::ColorSolver;
using Foundation::Colorimetry::Profile;
using Foundation::Math::Vector::vec;
namespace Debug = Foundation::Debug;

// Taken by value so that each constant can be moved on into the list.
Action::ConstantList makeList(std::vector<Data::ConstantVariant> constants) {
    Action::ConstantList list;
    for (auto& constant : constants) {
        list.append(std::move(constant));
    }
    return list;
}

// The components are in the profile's own encoding, with alpha last. The format is a label that
// the solver hands through.
Data::Color colorIn(const Profile& profile, double r, double g, double b, double a, std::string format = {}) {
    Data::Color color;
    color.profile = profile;
    color.components = {{r, g, b, a}};
    color.format = std::move(format);
    return color;
}

TEST(ColorSolverTest, WithoutAnOutputProfileColoursComeBackUnchanged) {
    ColorSolver solver;
    solver.replaceConstants(makeList(
        {Data::ConstantColor{.name = "Accent", .color = colorIn(Profile::DisplayP3(), 1, 0.5, 0, 1, "hex")}}));
    const Data::Color literal = colorIn(Profile::sRGB(), 0.2, 0.4, 0.6, 0.8, "rgb");
    const Data::Color same = solver(literal);
    EXPECT_EQ(same.profile, Profile::sRGB());
    // Exact equality is right here: with no output profile set, no arithmetic touches the
    // components.
    EXPECT_EQ(same.components, literal.components);
    EXPECT_EQ(same.format, "rgb");

    // The constant is called Accent, so this also shows that the lookup ignores case.
    const Data::Color named = solver(Data::ColorVariant{Data::Name{"accent"}});
    EXPECT_EQ(named.profile, Profile::DisplayP3());
    EXPECT_EQ(named.components, (vec<double, 4>{{1.0, 0.5, 0.0, 1.0}}));
    EXPECT_EQ(named.format, "hex");
    EXPECT_EQ(solver.transformCount(), 0u);
}

TEST(ColorSolverTest, UnknownNamesGiveTransparentBlack) {
    ColorSolver solver;
    const Data::Color none = solver(Data::Name{"missing"});
    // With no output profile set, the fallback colour is given in extended linear sRGB.
    EXPECT_EQ(none.profile, Profile::ExtendedLinearSRGB());
    EXPECT_EQ(none.components, (vec<double, 4>{{0.0, 0.0, 0.0, 0.0}}));
    EXPECT_TRUE(none.format.empty());

    solver.setOutputProfile(Profile::DisplayP3());
    const Data::Color inOutput = solver(Data::Name{"missing"});
    // Once an output profile is set, the fallback carries that profile directly. Nothing is
    // converted, so the transform count stays 0.
    EXPECT_EQ(inOutput.profile, Profile::DisplayP3());
    EXPECT_EQ(inOutput.components, (vec<double, 4>{{0.0, 0.0, 0.0, 0.0}}));
    EXPECT_EQ(solver.transformCount(), 0u);
}

TEST(ColorSolverTest, ValidatesNames) {
    ColorSolver solver;
    solver.updateConstants(makeList({Data::ConstantColor{.name = "Accent"}}));
    const Data::ColorVariant known = Data::Name{"ACCENT"};
    auto ok = solver.validate(known);
    ASSERT_TRUE(ok.has_value());
    // On success the result refers to the argument itself, not to a copy. The argument therefore
    // has to outlive the result.
    EXPECT_EQ(&ok->get(), &known);

    const Data::ColorVariant literal = Data::Color{};
    EXPECT_TRUE(solver.validate(literal).has_value());

    auto unknown = solver.validate(Data::ColorVariant{Data::Name{"Brand Red"}});
    ASSERT_FALSE(unknown.has_value());
    // The message quotes the name as it was written, with its capitals.
    EXPECT_EQ(unknown.error(), "Reference to an unknown color constant name \"Brand Red\".");
}

TEST(ColorSolverTest, NameTableRules) {
    ColorSolver solver;
    // Accent and accent are one entry, and the later constant wins, so all spellings give green. A
    // constant with an empty name and one that is no colour do not enter the table.
    solver.updateConstants(makeList({
        Data::ConstantColor{.name = "Accent", .color = colorIn(Profile::sRGB(), 1, 0, 0, 1)},
        Data::ConstantColor{.name = "accent", .color = colorIn(Profile::sRGB(), 0, 1, 0, 1)},
        Data::ConstantColor{.name = "", .color = colorIn(Profile::sRGB(), 0, 0, 1, 1)},
        Data::ConstantValue{.name = "Other", .value = 3.0},
    }));
    for (const char* spelling : {"Accent", "accent", "ACCENT"}) {
        EXPECT_EQ(solver(Data::Name{spelling}).components, (vec<double, 4>{{0.0, 1.0, 0.0, 1.0}})) << spelling;
    }
    EXPECT_FALSE(solver.validate(Data::ColorVariant{Data::Name{""}}).has_value());
    EXPECT_FALSE(solver.validate(Data::ColorVariant{Data::Name{"Other"}}).has_value());

    // Updating adds; replacing starts again.
    solver.updateConstants(makeList({Data::ConstantColor{.name = "Second"}}));
    EXPECT_TRUE(solver.validate(Data::ColorVariant{Data::Name{"accent"}}).has_value());
    solver.replaceConstants(makeList({Data::ConstantColor{.name = "Second"}}));
    EXPECT_FALSE(solver.validate(Data::ColorVariant{Data::Name{"accent"}}).has_value());
    EXPECT_TRUE(solver.validate(Data::ColorVariant{Data::Name{"second"}}).has_value());
}

TEST(ColorSolverTest, ConvertsIntoTheOutputProfile) {
    ColorSolver solver;
    solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    EXPECT_EQ(solver.outputProfile(), Profile::ExtendedLinearSRGB());

    // The sRGB transfer function: ((0.5 + 0.055) / 1.055)^2.4 = 0.2140411...
    const Data::Color converted = solver(colorIn(Profile::ExtendedSRGB(), 0.5, 1.0, 0.0, 0.25, "css"));
    EXPECT_EQ(converted.profile, Profile::ExtendedLinearSRGB());
    // The tolerance leaves room for the precision of the transform, which need not reproduce the
    // formula to the last digit.
    EXPECT_NEAR(converted.components[0], 0.2140411, 2e-4);
    EXPECT_NEAR(converted.components[1], 1.0, 1e-4);
    EXPECT_NEAR(converted.components[2], 0.0, 1e-4);
    // Alpha is not colour data and passes by the transform, so it is compared exactly.
    EXPECT_EQ(converted.components[3], 0.25);
    EXPECT_EQ(converted.format, "css");

    // A colour already in the output profile keeps its components.
    const Data::Color kept = solver(colorIn(Profile::ExtendedLinearSRGB(), 0.3, 0.6, 0.9, 1.0));
    EXPECT_EQ(kept.components, (vec<double, 4>{{0.3, 0.6, 0.9, 1.0}}));
}

TEST(ColorSolverTest, CachesOneTransformPerSourceProfile) {
    ColorSolver solver;
    solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    // The cast shows that the result is dropped on purpose; the call is made for its effect on the
    // cache.
    static_cast<void>(solver(colorIn(Profile::ExtendedSRGB(), 0.1, 0.2, 0.3, 1)));
    static_cast<void>(solver(colorIn(Profile::ExtendedSRGB(), 0.4, 0.5, 0.6, 1)));
    // The second colour has the same source profile and reuses the transform, whatever its
    // components are.
    EXPECT_EQ(solver.transformCount(), 1u);
    static_cast<void>(solver(colorIn(Profile::DisplayP3(), 0.4, 0.5, 0.6, 1)));
    EXPECT_EQ(solver.transformCount(), 2u);

    // A cached transform leads to the old output profile, so keeping it would give wrong colours.
    // The count must drop to 0 at once, not at the next conversion.
    solver.setOutputProfile(Profile::DisplayP3());
    EXPECT_EQ(solver.transformCount(), 0u);
    static_cast<void>(solver(colorIn(Profile::ExtendedSRGB(), 0.1, 0.2, 0.3, 1)));
    EXPECT_EQ(solver.transformCount(), 1u);
    solver.clearCache();
    EXPECT_EQ(solver.transformCount(), 0u);
}

TEST(ColorSolverTest, KnownNamesAreConverted) {
    ColorSolver solver;
    solver.replaceConstants(
        makeList({Data::ConstantColor{.name = "Mid", .color = colorIn(Profile::ExtendedSRGB(), 0.5, 0.5, 0.5, 1)}}));
    // The output profile is set after the constants. The table keeps each colour in its own
    // profile and the conversion happens at lookup, so the order of the two calls does not matter.
    solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    const Data::Color mid = solver(Data::ColorVariant{Data::Name{"mid"}});
    EXPECT_EQ(mid.profile, Profile::ExtendedLinearSRGB());
    EXPECT_NEAR(mid.components[0], 0.2140411, 2e-4);
    EXPECT_NEAR(mid.components[2], 0.2140411, 2e-4);
}

TEST(ColorSolverTest, AColourWithoutAProfilePassesThroughWhenNoTransformCanBeMade) {
    ColorSolver solver;
    solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    // An empty profile gives the conversion nothing to start from.
    Data::Color bare = colorIn(Profile{}, 0.5, 0.25, 0.125, 1.0);
    std::ostringstream log;
    // The error channel is pointed at a local stream. Waiting makes sure the switch has happened
    // before the first conversion logs.
    Debug::Error.redirect(&log).wait();
    const Data::Color result = solver(bare);
    const Data::Color again = solver(bare);
    // Messages are written asynchronously, so the barrier lets both arrive before the stream is
    // read.
    Debug::Error.barrier().wait();
    // The channel has to let go of the local stream before the test ends, or later errors would be
    // written to a destroyed object.
    Debug::Error.redirect(nullptr).wait();

    EXPECT_TRUE(result.profile.empty());
    EXPECT_EQ(result.components, bare.components);
    EXPECT_EQ(again.components, bare.components);
    // A failed attempt leaves nothing in the cache, so the second call tries again and logs again.
    EXPECT_EQ(solver.transformCount(), 0u);
    // Logged each time, as an error of the conversion.
    const std::string text = log.str();
    // The text contains the full signature as the compiler spells it, so a change to the
    // operator's parameters or return type has to be repeated here.
    const std::string function =
        "\tFunction: Data::Color TarvoCore::Action::ColorSolver::operator()(const Data::Color &)\n";
    const auto first = text.find(function);
    // This must stop the test: npos + 1 wraps to 0, and the search below would then start at the
    // beginning.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(function, first + 1), std::string::npos) << text;
}

TEST(ColorSolverTest, AMovedFromSolverStartsAgain) {
    ColorSolver first;
    first.replaceConstants(makeList({Data::ConstantColor{.name = "a"}}));
    ColorSolver second = std::move(first);
    EXPECT_TRUE(second.validate(Data::ColorVariant{Data::Name{"a"}}).has_value());
    // The moved-from solver is used on purpose. It has to act like a new one: no names, no output
    // profile, and the usual fallback for an unknown name.
    EXPECT_FALSE(first.validate(Data::ColorVariant{Data::Name{"a"}}).has_value()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(first.outputProfile().empty());                                    // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(first(Data::Name{"a"}).profile, Profile::ExtendedLinearSRGB());       // NOLINT(bugprone-use-after-move)
}

TEST(ColorSolverTest, ACopyHasItsOwnNamesAndSharesTheTransforms) {
    ColorSolver solver;
    solver.replaceConstants(makeList({Data::ConstantColor{.name = "Accent", .color = colorIn(Profile::sRGB(), 1, 0, 0, 1)}}));
    solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    (void)solver(colorIn(Profile::sRGB(), 0.5, 0.5, 0.5, 1));
    // The copy needs a filled cache to take over, otherwise the counts below would prove nothing.
    ASSERT_EQ(solver.transformCount(), 1u);
    ColorSolver copy = solver.copy();
    EXPECT_EQ(copy.transformCount(), 1u);
    EXPECT_EQ(copy.outputProfile(), Profile::ExtendedLinearSRGB());
    // Both clearing calls act on the original alone. The copy still knows the name and still
    // counts its transform, so neither its table nor its cache is the original's.
    solver.clearConstants();
    solver.clearCache();
    EXPECT_TRUE(copy.validate(Data::ColorVariant{Data::Name{"accent"}}).has_value());
    EXPECT_FALSE(solver.validate(Data::ColorVariant{Data::Name{"accent"}}).has_value());
    EXPECT_EQ(copy.transformCount(), 1u);
    // A moved-from solver copies like a new one.
    ColorSolver moved = std::move(solver);
    const ColorSolver empty = solver.copy();  // NOLINT(bugprone-use-after-move)
    // The copy of a moved-from solver has no output profile and no transforms.
    EXPECT_FALSE(empty.outputProfile());
    EXPECT_EQ(empty.transformCount(), 0u);
}

} // namespace
