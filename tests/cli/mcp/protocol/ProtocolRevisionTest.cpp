// The revisions the server speaks and what each changes.

#include "TarvoCLI/mcp/protocol/ProtocolRevision.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::MCP;

TEST(ProtocolRevision, NegotiatesAndTellsFeaturesApart) {
    struct Case {
        const char* asked;
        const char* answered;
        bool titles;
        bool annotations;
        bool batches;
    };
    // Text that names no known revision, whether older, newer or empty, is answered with
    // 2025-11-25 and gets that revision's features. Batches are taken in 2025-03-26 alone, so that
    // flag does not simply grow with the date, unlike titles and annotations.
    const Case cases[] = {
        {"2025-11-25", "2025-11-25", true, true, false},  {"2025-06-18", "2025-06-18", true, true, false},
        {"2025-03-26", "2025-03-26", false, true, true},  {"2024-11-05", "2024-11-05", false, false, false},
        {"1999-01-01", "2025-11-25", true, true, false},  {"2026-07-28", "2025-11-25", true, true, false},
        {"", "2025-11-25", true, true, false},
    };
    for (const Case& c : cases) {
        const Revision revision = negotiateRevision(c.asked);
        EXPECT_EQ(revisionText(revision), c.answered) << c.asked;
        EXPECT_EQ(revisionHasTitles(revision), c.titles) << c.asked;
        EXPECT_EQ(revisionHasToolAnnotations(revision), c.annotations) << c.asked;
        EXPECT_EQ(revisionTakesBatches(revision), c.batches) << c.asked;
    }
    // The plain lookup has no fallback: a date one day off a known revision gives nothing.
    EXPECT_EQ(revisionNamed("2025-03-27"), std::nullopt);
}

} // namespace
