// The encoder's four errors and the texts callers show for them.

#include "TarvoCLI/json/EncodeError.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::JSON::EncodeError;

// Makes one error through each of four factories and pins its text both as description() and as
// the C string from what(), so the two cannot drift apart.
TEST(EncodeError, EachCaseHasItsText) {
    const std::pair<EncodeError, const char*> cases[] = {
        {EncodeError::unknownClass("TarvoCoreDataX"), "The type table has no class TarvoCoreDataX"},
        {EncodeError::unexpectedValue("TarvoCoreDataPage", "layers"),
         "TarvoCoreDataPage.layers does not have the kind that the type table gives"},
        {EncodeError::unknownEnumValue("TarvoCoreDataLayerClipping", "type", -7),
         "TarvoCoreDataLayerClipping.type has the unknown enum value -7"},
        {EncodeError::notFinite("TarvoCoreDataDocument", "size"), "TarvoCoreDataDocument.size is not a finite number"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.description(), text);
        EXPECT_STREQ(error.what(), text);
    }
    // The values also stay readable as data, not just as text. The index 2 must keep pointing at
    // the enum case, since std::get throws for another alternative.
    EXPECT_EQ(std::get<EncodeError::UnknownEnumValue>(cases[2].first.error()).value, -7);
}

} // namespace
