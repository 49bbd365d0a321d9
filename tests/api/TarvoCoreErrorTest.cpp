// The client error convention: the description undoes the log-entry form of
// a core error text, and the full text stays under the debug key whenever
// the two differ.

#include "TarvoCore/api/TarvoCoreError.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TarvoCoreToNSError, UndoesTheLogEntryForm) {
    // The debug flag says whether the full text is expected under the debug key, which is the case
    // when the text and its description differ.
    struct Case {
        const char* name;
        std::string text;
        std::string description;
        bool debug;
    };
    // The full entry loses its time stamp, the "error: " level and everything from the function
    // line on, which leaves "Bad size". One level is removed at most, so "error: error: twice"
    // keeps its second. A level without the blank isn't recognised. A stamp with a letter among
    // its digits isn't one, and then the level behind it stays too.
    const Case cases[] = {
        {"full entry",
         "2026-01-02 03:04:05.123456 - error: Bad size\n\tFunction: void f()\n\tFile: a.cpp\n\tLine: 12\n",
         "Bad size", true},
        {"bare message", "Bad size", "Bad size", false},
        {"message and line feed", "Bad size\n", "Bad size", true},
        {"level without blank", "error:Bad", "error:Bad", false},
        {"prefix repeated", "error: error: twice", "error: twice", true},
        {"warning prefix", "warning: careful", "careful", true},
        {"critical prefix", "critical: broken", "broken", true},
        {"file marker after prefix", "error: \tFile: x.cpp\n", "", true},
        {"empty", "", "", false},
        {"letter in the stamp", "2026-01-0x 03:04:05.123456 - error: kept",
         "2026-01-0x 03:04:05.123456 - error: kept", false},
        {"stamp only", "2026-01-02 03:04:05.123456 - plain", "plain", true},
        {"trailing blanks and tabs", "text \t\r\n", "text", true},
        {"function line cuts", "first\nsecond\n\tFunction: g\nmore", "first\nsecond", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TarvoCoreError error = TarvoCoreToNSError(c.text);
        EXPECT_EQ(error.domain, "com.dravik.TarvoCore.ErrorDomain");
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.localizedDescription, c.description);
        // "Bad size" with a line feed shows how strict this is: trimming a single character is
        // enough for the full text to be kept.
        EXPECT_EQ(error.debugDescription.has_value(), c.debug);
        if (c.debug) {
            EXPECT_EQ(*error.debugDescription, c.text);
        }
    }
}

TEST(TarvoCoreToNSError, TakesTheLibrarysOwnExceptionTexts) {
    namespace Debug = TarvoCore::Foundation::Debug;
    // This text is built by the library's exception class and not by hand, so a change to the log
    // form that the parser doesn't follow fails here.
    const Debug::Exception thrown(TARVO_DEBUG_ERROR, "Write failed.");
    const TarvoCoreError error = TarvoCoreToNSError(thrown.what());
    EXPECT_EQ(error.localizedDescription, "Write failed.");
    ASSERT_TRUE(error.debugDescription);
    EXPECT_EQ(*error.debugDescription, thrown.what());
}

TEST(TarvoCoreStoreError, StoresOnlyWhenAskedFor) {
    // A null destination is allowed and means that the caller doesn't want the error. The call
    // must simply return.
    TarvoCoreStoreError(nullptr, "ignored");
    TarvoCoreError error;
    TarvoCoreStoreError(&error, "error: stored");
    EXPECT_EQ(error.localizedDescription, "stored");
}

TEST(LossyNSString, ReplacesEachOffendingByte) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // These are the three UTF-8 bytes of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    // Replacement goes by byte and not by sequence: the surrogate ED A0 80 gives three marks and
    // the cut E2 82 gives two. The literal with the stray byte is split because "b" would
    // otherwise count as part of the hex escape.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "\xC3\xA9"},                       // é
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},       // an emoji
        {"a\x80" "b", "a" + r + "b"},                   // stray continuation
        {"\xC0\xAF", r + r},                            // overlong
        {"\xED\xA0\x80", r + r + r},                    // surrogate
        {"\xE2\x82", r + r},                            // cut short
        {"\xF5\x80\x80\x80", r + r + r + r},            // beyond Unicode
        {"\xFF", r},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::lossyNSString(c.bytes), c.expected);
        // No input here contains the replacement character itself, so a text is valid exactly when
        // the conversion leaves it unchanged.
        EXPECT_EQ(Detail::isValidUTF8(c.bytes), c.bytes == c.expected);
    }
    // Error texts pass through the same replacement, so a bad byte in a message doesn't lose the
    // rest of it.
    EXPECT_EQ(TarvoCoreToNSError("bad \xFF byte").localizedDescription, "bad " + r + " byte");
}

TEST(IsValidUTF8, LongRunsOfASCIIAroundOtherBytes) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The rows place the other bytes around multiples of eight. The stray 0x80 is at index 8, just
    // after a full run, while C3 A9 takes indexes 7 and 8 and so straddles two steps. A check that
    // skips ASCII eight bytes at a time must neither jump over the first nor split the second.
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwx", true},
        {"abcdefgh\x80ijklmnop", false},            // stray continuation after a run
        {"abcdefg\xC3\xA9hijklmnop", true},         // a sequence across eight-byte steps
        {"abcdefg\xC3", false},                     // cut short at the end
        {"abcdefghijklmno\xFF", false},
        {"\xF0\x9F\x98\x80" "abcdefghijkl", true},
        {"abcdefghijklmnop\xED\xA0\x80qrstuvwx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::isValidUTF8(c.bytes), c.valid) << c.bytes;
    }
}

} // namespace
