#pragma once
// How a build opens the files it writes, keeps them inside their
// destination folder, and words a failure in one line.
//
//   if (std::string refused = Action::confineToFolder(path, folder); !refused.empty()) return refused;
//   Action::FolderConfinement folders;              // a build's many files: folders resolved once
//   std::string refused = folders.confine(path, folder);
//   auto out = Action::Detail::openOutput(uri);     // a temporary file beside the target
//   ...; (*out)->commit();                          // renamed over the target, or nothing changes
//   std::string reason = Action::reasonOf(debugMessageText);   // "Failed to write file (No space left on device)."
//
// Failure contract: nothing here throws except std::bad_alloc; openOutput
// answers the stream's error text, with the system's reason when it has one.

#include "TarvoCore/foundation/Streambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace TarvoCore::Action {

// The text of the path leaving its folder.
inline constexpr std::string_view kOutsideFolderReason = "the path leaves the destination folder";

// Empty when the file at `path`, with every link resolved (its folders and
// the file itself when it is a link), lies inside `folder` resolved the same
// way; otherwise kOutsideFolderReason. An empty folder confines nothing.
// Parts of the path that do not exist yet are taken as written.
[[nodiscard]] std::string confineToFolder(const std::string& path, const std::string& folder);

// confineToFolder for the many files of one build, with the same answers:
// each destination folder, and each existing folder that files go in, is
// resolved once; a file then costs one look at the name itself (a link
// there is followed as confineToFolder follows it), which the next
// openOutput on the same thread takes for that name instead of looking
// again (so it follows no link made there since). Folders are kept for
// the object's life, so one lives no longer than a build. Safe to call
// from several threads.
class FolderConfinement {
public:
    [[nodiscard]] std::string confine(const std::string& path, const std::string& folder);

private:
    std::mutex mutex_;
    // Destination folders as given, resolved.
    std::unordered_map<std::string, std::filesystem::path> roots_;
    // Existing folders of files, absolute as written, resolved.
    std::unordered_map<std::string, std::filesystem::path> parents_;
};

// The message line of a text made by Debug::Message (no time stamp, level
// word or detail lines); any other text's first line, trimmed.
[[nodiscard]] std::string reasonOf(std::string_view text);

namespace Detail {

using OutputOpen = Foundation::Stream::ExpectedFilteringOutStreambuf (*)(const Foundation::Locator::URI& uri);

// Opens the build's output at the URI: the file buffer of the foundation
// (written to a temporary file, published by commit()) unless a test has
// replaced the opener, to fail an open where modes do not bind (as root).
[[nodiscard]] Foundation::Stream::ExpectedFilteringOutStreambuf openOutput(const Foundation::Locator::URI& uri);

// Replaces the opener (null restores the default); returns the previous one.
OutputOpen setOutputOpen(OutputOpen open) noexcept;

} // namespace Detail

} // namespace TarvoCore::Action
