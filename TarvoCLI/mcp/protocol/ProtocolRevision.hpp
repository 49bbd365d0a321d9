#pragma once
// The revisions of the agent protocol that the server speaks, and what
// differs between them in its answers.
//
//   negotiateRevision("2025-06-18");   // Revision::r2025_06_18
//   negotiateRevision("1999-01-01");   // newestRevision: an unknown one gets the newest
//   revisionText(Revision::r2024_11_05);  // "2024-11-05"

#include <optional>
#include <string_view>

namespace TarvoCLI::MCP {

enum class Revision { r2024_11_05, r2025_03_26, r2025_06_18, r2025_11_25 };

inline constexpr Revision newestRevision = Revision::r2025_11_25;

[[nodiscard]] std::string_view revisionText(Revision revision) noexcept;
[[nodiscard]] std::optional<Revision> revisionNamed(std::string_view text) noexcept;
[[nodiscard]] Revision negotiateRevision(std::string_view asked) noexcept;

// serverInfo carries a title from 2025-06-18 on.
[[nodiscard]] bool revisionHasTitles(Revision revision) noexcept;
// Tools carry annotations from 2025-03-26 on.
[[nodiscard]] bool revisionHasToolAnnotations(Revision revision) noexcept;
// JSON-RPC batches: 2025-03-26 alone.
[[nodiscard]] bool revisionTakesBatches(Revision revision) noexcept;

} // namespace TarvoCLI::MCP
