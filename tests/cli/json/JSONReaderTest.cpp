// The reader's events: exact integers, literals apart from numbers, and
// refusals by the handler with the reader's position.

#include "TarvoCLI/json/JSONReader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Writes each event as a short token; refuses the string "stop".
class Recorder final : public JSONEvents {
public:
    // Tokens in the order received, each followed by one space, so the expected texts below end in
    // a space too.
    std::string log;
    bool null() override { return add("n"); }
    bool boolean(bool value) override { return add(value ? "T" : "F"); }
    bool integer(std::int64_t value) override { return add("i" + std::to_string(value)); }
    bool unsignedInteger(std::uint64_t value) override { return add("u" + std::to_string(value)); }
    bool number(double value) override { return add("d" + std::to_string(value)); }
    // The refused string is not logged, so the log ends with the last event that was accepted.
    bool string(std::string&& value) override
    {
        if (value == "stop") {
            return refuse("stop was sent");
        }
        return add("s" + value);
    }
    bool startArray() override { return add("["); }
    bool endArray() override { return add("]"); }
    bool startObject() override { return add("{"); }
    bool key(std::string&& key) override { return add("k" + key); }
    bool endObject() override { return add("}"); }

private:
    // Returns true, which tells the reader to go on.
    bool add(const std::string& token)
    {
        log += token + " ";
        return true;
    }
};

// Pins which event a number arrives as: signed if it fits, else unsigned, else a double. A full
// match of the log also shows that nothing extra is sent.
TEST(JSONReader, SendsOneEventPerTokenWithIntegersExact) {
    struct Case {
        const char* text;
        const char* events;
    };
    // The first number is 2^53 + 1, which a double cannot hold, so it proves that integers do not
    // pass through one. 9223372036854775808 is one too many for int64_t and 18446744073709551616
    // one too many for uint64_t. An exponent makes 1E2 a double, and -0 loses its sign as an
    // integer.
    const Case cases[] = {
        {"9007199254740993", "i9007199254740993 "},
        {"-9223372036854775808", "i-9223372036854775808 "},
        {"9223372036854775808", "u9223372036854775808 "},
        {"18446744073709551616", "d18446744073709551616.000000 "},
        {"2.5", "d2.500000 "},
        {"1E2", "d100.000000 "},
        {"-0", "i0 "},
        {"[true,false,null]", "[ T F n ] "},
        {"{\"b\":{\"a\":[]}}", "{ kb { ka [ ] } } "},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_EQ(readJSON(c.text, recorder, {}), std::nullopt) << c.text;
        EXPECT_EQ(recorder.log, c.events) << c.text;
    }
}

// A false return from a handler ends the reading: the 2 and the closing bracket after the refused
// string send no events, and the message is the handler's own.
TEST(JSONReader, StopsAtARefusalWithTheHandlersReason) {
    Recorder recorder;
    const auto error = readJSON("[1,\"stop\",2]", recorder, {});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "stop was sent");
    EXPECT_EQ(error->byteOffset, 8u); // the string's closing quote
    EXPECT_EQ(recorder.log, "[ i1 ");
}

// Arrays and objects count towards the same depth. Two levels pass with a limit of 2, and the
// third opening bracket is refused.
TEST(JSONReader, CapsDepthAtTheGivenLimit) {
    JSONReadLimits limits;
    limits.maximumDepth = 2;
    Recorder ok;
    EXPECT_EQ(readJSON("[[1]]", ok, limits), std::nullopt);
    Recorder deep;
    const auto error = readJSON("[{\"a\":[1]}]", deep, limits);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "The JSON text nests deeper than 2 levels");
    // Byte 6 is the bracket after the key and colon, the one that would open level three. Its
    // start event is not sent, so the log ends at the key.
    EXPECT_EQ(error->byteOffset, 6u);
    EXPECT_EQ(deep.log, "[ { ka ");
}

} // namespace
