/*
 * Compares debug messages, exception texts and time stamps with exact expected strings. The tests
 * fill an Information record by hand, or take one from a call-site macro, and pass it to Message()
 * or Exception, which must produce the same text. Time stamps are written in local time, so the
 * fixture sets the process time zone to UTC for each test and restores it afterwards.
 */
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace Debug = TarvoCore::Foundation::Debug;
using std::chrono::microseconds;

namespace {

// Time zone settings belong to the whole process, so each test must put back what it found.
// tzset() follows each change to make the C library read the variable again.
class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Remembers whether the variable existed, because an unset TZ and an empty one mean
        // different things. The value is copied into a string, as setenv() may invalidate the
        // pointer from getenv().
        hadTz = old != nullptr;
        if (hadTz)
            oldTz = old;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (hadTz)
            ::setenv("TZ", oldTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    bool hadTz = false;
    std::string oldTz;
};

// 2024-03-05 14:07:09 UTC is 1709647629 seconds after the epoch.
constexpr std::int64_t march5 = 1709647629;

// Builds a time point from whole seconds and microseconds after the epoch, so cases can state the
// fraction on its own.
Debug::TimePoint at(std::int64_t seconds, std::int64_t micros) {
    return Debug::TimePoint(microseconds(seconds * 1'000'000 + micros));
}

} // namespace

TEST_F(DebugTest, TimeStampTable) {
    struct Case {
        std::int64_t seconds;
        std::int64_t micros;
        const char* expected;
    };
    // Microseconds are padded to six digits, so 5 becomes .000005. Date, space and time take 19
    // characters and the fraction 7 more, which gives the fixed length of 26.
    const Case cases[] = {
        {march5, 4211, "2024-03-05 14:07:09.004211"},
        {march5, 5, "2024-03-05 14:07:09.000005"},
        {march5, 0, "2024-03-05 14:07:09.000000"},
        {march5, 999999, "2024-03-05 14:07:09.999999"},
        {0, 0, "1970-01-01 00:00:00.000000"},
        {951782400, 123456, "2000-02-29 00:00:00.123456"},
        {4102444799, 1, "2099-12-31 23:59:59.000001"},
    };
    for (const Case& c : cases) {
        const std::string text = Debug::Detail::toString(at(c.seconds, c.micros));
        EXPECT_EQ(text, c.expected) << c.seconds << "s " << c.micros << "us";
        EXPECT_EQ(text.size(), 26u);
    }
}

TEST_F(DebugTest, TimeStampFollowsLocalZone) {
    ::setenv("TZ", "EST5", 1);
    ::tzset();
    // EST5 is five hours behind UTC with no daylight saving, so 14:07 becomes 09:07.
    EXPECT_EQ(Debug::Detail::toString(at(march5, 4211)), "2024-03-05 09:07:09.004211");
}

TEST_F(DebugTest, RecordLayoutTable) {
    const Debug::TimePoint t = at(march5, 4211);
    struct Case {
        Debug::Information info;
        const char* text;
        const char* expected;
    };
    // Parts left empty in the record are omitted. A line break is added unless the text is empty
    // or already ends in \n or \r. The line number appears only together with a file: 0 is printed
    // with a.cpp, while -7 without a file is not.
    const Case cases[] = {
        {{}, "abc", "abc\n"},
        {{t, "error", nullptr, nullptr, -1}, "Invalid response.",
         "2024-03-05 14:07:09.004211 - error: Invalid response.\n"},
        {{t, "error", nullptr, "void f(int)", -1}, "Invalid response.",
         "2024-03-05 14:07:09.004211 - error: Invalid response.\n\tFunction: void f(int)\n"},
        {{t, "warning", nullptr, nullptr, -1}, "", "2024-03-05 14:07:09.004211 - warning: "},
        {{{}, "critical", nullptr, nullptr, -1}, "x\n", "critical: x\n"},
        {{}, "x\r", "x\r"},
        {{}, "a\nb", "a\nb\n"},
        {{}, "", ""},
        {{{}, nullptr, "a.cpp", "int g()", 0}, "m", "m\n\tFunction: int g()\n\tFile: a.cpp\n\tLine: 0\n"},
        {{{}, nullptr, "a.cpp", nullptr, 42}, "m", "m\n\tFile: a.cpp\n\tLine: 42\n"},
        {{{}, nullptr, nullptr, nullptr, -7}, "m", "m\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Debug::Message(c.info, c.text), c.expected) << "text: " << c.text;
}

TEST_F(DebugTest, TimeFormNeverAddsLineBreak) {
    EXPECT_EQ(Debug::Message(at(march5, 5), "call"), "2024-03-05 14:07:09.000005 - call");
    // Without a record, a zero time is printed as the epoch. In a record it means that there is no
    // stamp.
    EXPECT_EQ(Debug::Message(Debug::TimePoint{}, ""), "1970-01-01 00:00:00.000000 - ");
    EXPECT_EQ(Debug::Message(at(march5, 5), "Canvas", ' ', "a=", 3, ' ', 2.5, '\n'),
              "2024-03-05 14:07:09.000005 - Canvas a=3 2.5\n");
}

TEST_F(DebugTest, PartsAreJoinedWithoutSeparators) {
    const std::string text = "text";
    const char* nullText = nullptr;
    const Debug::Information info{{}, "error", nullptr, nullptr, -1};
    // Doubles are written with six significant digits, booleans as words, and a null character
    // pointer adds nothing.
    EXPECT_EQ(Debug::Message(info, "a", text, 'c', 12, 34ul, 1.0 / 3.0, true, false, nullText),
              "error: atextc12340.333333truefalse\n");
    EXPECT_EQ(Debug::Message(info, "value ", 1234567.0, '\n'), "error: value 1.23457e+06\n");
    EXPECT_EQ(Debug::Message(info, std::string_view("v"), -3), "error: v-3\n");
}

TEST_F(DebugTest, ExceptionTextEqualsMessage) {
    const Debug::Information info{at(march5, 4211), "error", nullptr, "void h()", -1};
    const Debug::Exception one(info, "URI was null.");
    EXPECT_STREQ(one.what(), Debug::Message(info, "URI was null.").c_str());
    EXPECT_STREQ(one.what(), "2024-03-05 14:07:09.004211 - error: URI was null.\n\tFunction: void h()\n");

    const Debug::Exception many(info, "Bad size ", 3, 'x', 4u, '\n');
    // The final '\n' part is not doubled, and the function line still follows it.
    EXPECT_STREQ(many.what(), "2024-03-05 14:07:09.004211 - error: Bad size 3x4\n\tFunction: void h()\n");

    try {
        throw Debug::Exception(info, "xmlAddChildList failed.\n");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "2024-03-05 14:07:09.004211 - error: xmlAddChildList failed.\n\tFunction: void h()\n");
    }
}

namespace {
// The last test expects this function's full signature in the message, so a change of name,
// parameter or namespace must be made there too.
void raisingFunction(int) {
    throw Debug::Exception(TARVO_DEBUG_ERROR, "Invalid response.");
}
} // namespace

TEST_F(DebugTest, CallSiteRecordCarriesSignatureAndTime) {
    const Debug::TimePoint before = Debug::now();
    const Debug::Information info = TARVO_DEBUG_WARNING;
    const Debug::TimePoint after = Debug::now();
    // The macro reads the clock itself, so its time must lie between the two readings around it.
    EXPECT_LE(before, info.time);
    EXPECT_LE(info.time, after);
    EXPECT_STREQ(info.level, "warning");
    EXPECT_EQ(info.file, nullptr);
    EXPECT_EQ(info.line, -1);
    // TestBody is the method that TEST_F generates around this code, so it must appear in the
    // recorded signature.
    EXPECT_NE(std::string(info.function).find("TestBody"), std::string::npos);

    try {
        raisingFunction(1);
        FAIL() << "no exception";
    } catch (const Debug::Exception& e) {
        const std::string text = e.what();
        // 26-character stamp, then the fixed layout.
        ASSERT_GT(text.size(), 29u);
        EXPECT_EQ(text.substr(26, 3), " - ");
        EXPECT_EQ(text.substr(29), "error: Invalid response.\n\tFunction: void {anonymous}::raisingFunction(int)\n");
    }
}
