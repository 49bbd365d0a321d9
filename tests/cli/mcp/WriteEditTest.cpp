// The write tools' shared pieces: decoding failures as invalidNode answers
// under an item's prefix, the edit's decoder options, and ids without
// repetitions.

#include "TarvoCLI/mcp/WriteEdit.hpp"

#include "ReadingFixture.hpp"
#include "ToolFailure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::DecodeError;

TEST(WriteEdit, DecodeFailuresBecomeInvalidNodeUnderThePrefix)
{
    struct Case {
        DecodeError error;
        std::string description;
    };
    // An empty error path adds no dot, so the prefix stands alone as nodes[0]. With the path
    // tasks[2].name the two join to nodes[0].tasks[2].name. Allowed values, when given, follow the
    // message.
    const std::vector<Case> cases{
        {DecodeError("", "A patch is a JSON object"), "invalidNode: nodes[0]: A patch is a JSON object"},
        {DecodeError("tasks[2].name", "Expected a string"), "invalidNode: nodes[0].tasks[2].name: Expected a string"},
        {DecodeError("nameTransform", "Unknown value 7", {"None", "CamelCase"}),
         "invalidNode: nodes[0].nameTransform: Unknown value 7. Allowed values: None, CamelCase"},
    };
    for (const Case& c : cases) {
        // The inner lambda names its return type because a body that just throws would be deduced
        // as void.
        EXPECT_EQ(TarvoTest::toolFailure([&] { decodeFailureAsInvalidNode("nodes[0]", [&]() -> int { throw c.error; }); }),
                  c.description);
    }
    // A result passes through unchanged when nothing fails.
    EXPECT_EQ(decodeFailureAsInvalidNode(itemPrefix("updates", 3) + ".patch", [] { return 7; }), 7);
    // Exceptions other than DecodeError keep their type.
    EXPECT_THROW(decodeFailureAsInvalidNode("x", []() -> int { throw std::runtime_error("other"); }), std::runtime_error);
    EXPECT_EQ(itemPrefix("constants", 12), "constants[12]");
}

TEST(WriteEdit, IDsGivenTwiceAreKeptOnce)
{
    const auto edit = makeDocumentEdit(TarvoTest::readingDocument());
    // The address C1/tasks/+0 counts as a repetition of C1/tasks/0, so comparing the raw texts
    // would not be enough. The first spelling and its position are kept.
    EXPECT_EQ(distinctIDs(*edit, {"B1", "B2", "B1", "C1/tasks/0", "C1/tasks/+0", "B2"}),
              (std::vector<std::string>{"B1", "B2", "C1/tasks/0"}));
    const auto options = editDecodeOptions(*edit, true);
    EXPECT_TRUE(options.keepsIDs);
    // A key of the document gives a pointer to it, an unknown one gives null.
    ASSERT_NE(options.keySource("D1"), nullptr);
    EXPECT_EQ(options.keySource("D1")->string(), "D1");
    EXPECT_EQ(options.keySource("Z9"), nullptr);
    EXPECT_EQ(options.validator, edit->validator());
}

} // namespace
