/*
 * Maps revisions to their date texts and back through one table, and tells what each revision
 * supports by comparing enumerators. Those comparisons need the enumerators declared from oldest
 * to newest.
 */
#include "TarvoCLI/mcp/protocol/ProtocolRevision.hpp"

namespace TarvoCLI::MCP {

namespace {
constexpr std::pair<Revision, std::string_view> kRevisions[] = {
    {Revision::r2024_11_05, "2024-11-05"},
    {Revision::r2025_03_26, "2025-03-26"},
    {Revision::r2025_06_18, "2025-06-18"},
    {Revision::r2025_11_25, "2025-11-25"},
};
} // namespace

std::string_view revisionText(Revision revision) noexcept
{
    for (const auto& [known, text] : kRevisions) {
        if (known == revision) {
            return text;
        }
    }
    // This ends after one further call because newestRevision has a row in the table; a new newest
    // revision without a row would recurse without end.
    return revisionText(newestRevision);
}

std::optional<Revision> revisionNamed(std::string_view text) noexcept
{
    for (const auto& [known, name] : kRevisions) {
        if (name == text) {
            return known;
        }
    }
    return std::nullopt;
}

Revision negotiateRevision(std::string_view asked) noexcept
{
    return revisionNamed(asked).value_or(newestRevision);
}

bool revisionHasTitles(Revision revision) noexcept
{
    return revision >= Revision::r2025_06_18;
}

bool revisionHasToolAnnotations(Revision revision) noexcept
{
    return revision >= Revision::r2025_03_26;
}

bool revisionTakesBatches(Revision revision) noexcept
{
    return revision == Revision::r2025_03_26;
}

} // namespace TarvoCLI::MCP
