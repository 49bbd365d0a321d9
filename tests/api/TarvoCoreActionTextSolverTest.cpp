// Filling and checking constant references in texts through the client text
// solver.

#include "TarvoCore/api/TarvoCoreActionTextSolver.hpp"

#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Copies the view by its length, so a zero byte inside the text would not cut it short and no
// terminator is added.
[[nodiscard]] TarvoCoreData bytes(std::string_view text)
{
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return TarvoCoreData(begin, begin + text.size());
}

// Takes the length from the data, so a comparison with the result covers each byte the solver
// returned, stray trailing ones included.
[[nodiscard]] std::string textOf(const TarvoCoreData& data)
{
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// The list holds just this one constant, which makes "town" the unknown name throughout the tests
// below.
[[nodiscard]] std::shared_ptr<TarvoCoreActionTextSolver> solverWithCity(const char* city)
{
    return TarvoCoreActionTextSolver::initWithConstants(
        TarvoCoreArray<TarvoCoreDataConstantVariant>{TarvoCoreDataConstantVariant::initWithStringName("city", city)});
}

TEST(TarvoCoreActionTextSolver, ReplacesKnownReferences) {
    const auto solver = solverWithCity("Oslo");
    struct Case {
        std::string text;
        NSUInteger mediaType;
        std::string expected;
    };
    // "{City}" finds the constant "city", so letter case does not matter, while the unknown
    // "{town}" stays as written. In RTF the reference has escaped braces; the plain outer pair is
    // the RTF group and must survive the replacement.
    const Case cases[] = {
        {"{City} time", TarvoCoreEnumMediaTypeUTF8, "Oslo time"},
        {"plain text \xc3\xa9 without references", TarvoCoreEnumMediaTypeUTF8, "plain text \xc3\xa9 without references"},
        {"{town} stays", TarvoCoreEnumMediaTypeUTF8, "{town} stays"},
        {"{\\rtf1 \\{city\\}}", TarvoCoreEnumMediaTypeRTF, "{\\rtf1 Oslo}"},
        {"", TarvoCoreEnumMediaTypeUTF8, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(solver->transformTextData(bytes(c.text), c.mediaType)), c.expected) << c.text;
    }
}

TEST(TarvoCoreActionTextSolver, ValidationReportsTheSolversMessage) {
    const auto solver = solverWithCity("Oslo");
    TarvoCoreError error;
    EXPECT_TRUE(solver->validateTextData(bytes("{city}"), TarvoCoreEnumMediaTypeUTF8, &error));
    // An unknown name that a transform leaves in place is an error for validation.
    EXPECT_FALSE(solver->validateTextData(bytes("{town}"), TarvoCoreEnumMediaTypeUTF8, &error));
    EXPECT_EQ(error.localizedDescription, "Reference to an unknown constant name \"town\"");
    EXPECT_EQ(error.code, -1);
    // A fresh error, so that the message checked next cannot be left over from the call above.
    TarvoCoreError other;
    EXPECT_FALSE(solver->validateTextData(bytes("{city}"), TarvoCoreEnumMediaTypePNG, &other));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(other.localizedDescription.rfind("Unsupported media type: ", 0), 0u) << other.localizedDescription;
    // Without an error to fill, the verdict must still come back as false.
    EXPECT_FALSE(solver->validateTextData(bytes("{town}"), TarvoCoreEnumMediaTypeUTF8, nullptr));
}

TEST(TarvoCoreActionTextSolver, ReplacingAndCopying) {
    const auto solver = solverWithCity("Oslo");
    EXPECT_EQ(textOf(solver->transformTextData(bytes("{city}"), TarvoCoreEnumMediaTypeUTF8)), "Oslo");
    // Taken before the constants are replaced: the copy must go on answering "Oslo" after the
    // original has changed to "Bergen".
    const auto copy = solver->copy();
    auto document = TarvoCoreDataDocument::init();
    document->setConstants(
        TarvoCoreArray<TarvoCoreDataConstantVariant>{TarvoCoreDataConstantVariant::initWithStringName("city", "Bergen")});
    solver->replaceConstantsFromDocument(document);
    EXPECT_EQ(textOf(solver->transformTextData(bytes("{city}"), TarvoCoreEnumMediaTypeUTF8)), "Bergen");
    EXPECT_EQ(textOf(copy->transformTextData(bytes("{city}"), TarvoCoreEnumMediaTypeUTF8)), "Oslo");
    const auto fromDocument = TarvoCoreActionTextSolver::initWithConstantsFromDocument(document);
    EXPECT_EQ(textOf(fromDocument->transformTextData(bytes("{CITY}!"), TarvoCoreEnumMediaTypeUTF8)), "Bergen!");
    // Clearing the cache must not lose the constants, so the same text is transformed before and
    // after it.
    fromDocument->clearCache();
    EXPECT_EQ(textOf(fromDocument->transformTextData(bytes("{CITY}!"), TarvoCoreEnumMediaTypeUTF8)), "Bergen!");
}

TEST(TarvoCoreActionTextSolver, MisuseThrows) {
    // The list is typed by the base class, so a texture among constants compiles and is refused
    // only at run time.
    TarvoTest::Api::expectUnwrapFailure(
        [] { (void)TarvoCoreActionTextSolver::initWithConstants(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataImageTexture::init()}); },
        "TarvoCoreDataImageTexture", "TarvoCoreDataUnwrapConstantListItem");
    EXPECT_THROW(TarvoCoreActionTextSolver::init()->replaceConstantsFromDocument(nullptr), std::invalid_argument);
    // Making a solver around a null implementation does not throw by itself; copying it does.
    EXPECT_THROW((void)TarvoCoreActionTextSolver::initWithImpl(nullptr)->copy(), std::runtime_error);
}

} // namespace
