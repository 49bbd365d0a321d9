#pragma once
// Where a build task's files go, whether that folder can take them, and the
// colour profile its images carry. One check lives for one planning run and
// remembers its answers, so a bad folder or profile is reported once, not
// once per layer.
//
//   Action::PlanningIssues issues(result.issues);
//   Action::DestinationCheck check(documentURI, dryRun, issues);
//   if (auto destination = check(group, t, &item)) { destination->folder; destination->profile; }
//
// A relative task path resolves against the document's location; a document
// that was never saved cannot resolve one. Missing folders are created (in a
// dry run only the topmost missing one, which stays). Writability is probed
// by creating and removing ".tarvo-build-probe" exclusively, never following
// a link; a file of that name that is already there is left alone, and the
// folder's write permission is asked instead. A colour profile file is read
// only when it is a regular file no larger than 64 MiB that holds the size
// its header states (see Detail::readProfileFile).
//
// Failure contract: every problem becomes a build issue and the answer is
// nothing; only std::bad_alloc escapes.

#include "TarvoCore/action/BuildItem.hpp"
#include "TarvoCore/action/PlanningIssues.hpp"
#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Action {

struct Destination {
    // The file-system path of the task's destination folder as resolved (in a
    // dry run too, where the check may have run on an ancestor).
    std::string folder{};
    Foundation::Colorimetry::Profile profile{};
};

// The colour profile URI a format names; empty for TGA, which has none.
[[nodiscard]] Locator::URI colorProfileURIFor(const Data::BuildFormatVariant& format);

class DestinationCheck {
public:
    DestinationCheck(Locator::URI documentURI, bool dryRun, PlanningIssues& issues);

    // The destination of the group's task at t for the item (null for a
    // sprite sheet), or nothing when the task cannot be built.
    [[nodiscard]] std::optional<Destination> operator()(const Data::BuildGroup& group, std::size_t t,
                                                        const BuildItem* item);

private:
    // The failure's code and message, or nothing when the folder passed.
    struct Failure {
        BuildIssueCode code;
        std::string message;
    };
    [[nodiscard]] std::optional<Failure> checkFolder(const std::string& key) const;

    Locator::URI documentURI_;
    bool dryRun_ = false;
    PlanningIssues& issues_;
    std::unordered_set<std::string> failedFolders_{};
    std::unordered_set<std::string> passedFolders_{};
    std::unordered_map<const Data::BuildTask*, std::optional<Foundation::Colorimetry::Profile>> profiles_{};
};

namespace Detail {

// The size of an ICC profile's header, and the largest profile file a task
// may name (64 MiB).
inline constexpr std::uint64_t kProfileHeaderBytes = 128;
inline constexpr std::uint64_t kMaximumProfileBytes = std::uint64_t{64} << 20;

// The bytes of the ICC profile in the regular file at the path: the size the
// profile's header states, read only when the file holds that many bytes and
// is no larger than kMaximumProfileBytes; nothing otherwise (also for a
// folder, a named pipe or a device, which are never read or waited on).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readProfileFile(const std::string& path);

// How the write probe opens its file: open(2) by default. Tests replace it to
// make a folder unwritable where modes do not bind (as root). Returns the
// previous function.
using ProbeOpen = int (*)(const char* path, int flags, mode_t mode);
ProbeOpen setProbeOpen(ProbeOpen open) noexcept;

} // namespace Detail

} // namespace TarvoCore::Action
