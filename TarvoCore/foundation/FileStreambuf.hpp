#pragma once

// Stream buffers over files named by URIs (plain paths, `file` and `bundle`
// URIs: whatever Locator::URI::fileSystemPath() gives).
//
// Reading: the file is opened in binary mode; the buffer (4096 bytes) is
// seekable. Folders, missing files and URIs without a local path fail.
//
// Writing never touches the target until commit() succeeds. The bytes go to
// a temporary file in the target's folder; commit() flushes the chain,
// checks every write, syncs the file to disk and renames it over the target
// (following a symbolic link to the file it names), keeping the mode of a
// file it replaces. An unsynced write (see below) of a target that does not
// exist yet goes, where the file system allows, to an unnamed temporary
// file that commit() links at the target's name, whole (a name taken since
// is replaced by way of a named one, as above): one name made instead of
// two and a rename. A failed write, flush, sync, link or rename is
// returned by commit() and leaves the old file as it was; a buffer
// destroyed without a successful commit removes its temporary file. No
// folder is created.
//
// FileSync::Unsynced skips the two syncs (the file before its rename, the
// folder after it): the write stays atomic for every reader (a reader sees
// the old file or the whole new one), but after a power loss the new file
// may be missing or empty. Meant for outputs that can be made again, such
// as build products written by the thousand.
//
// The open mode has no effect: reading is always binary input, writing
// always replaces the whole file.
//
// Failure contract: the openers never throw for failures they know (they
// return the complete error message "Failed to open file.\n\tURI: " with the
// URI's redacted text); only std::bad_alloc escapes.

#include "TarvoCore/foundation/Streambuf.hpp"

#include <cstdint>
#include <ios>

namespace TarvoCore::Foundation::Stream {

[[nodiscard]] ExpectedFilteringInStreambuf MakeFileInStreambuf(const Locator::URI& uri,
                                                               std::ios_base::openmode mode = std::ios_base::in);
[[nodiscard]] ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri,
                                                                 std::ios_base::openmode mode = std::ios_base::out);

// What a reading opener accepts: anything but a folder, or only a regular
// file (a named pipe, device or socket then fails at once, never waited on).
enum class FileKind : bool { Any, Regular };

[[nodiscard]] ExpectedFilteringInStreambuf MakeFileInStreambuf(const Locator::URI& uri, FileKind kind);

// Whether commit() makes the new file durable before and after its rename.
enum class FileSync : bool { Durable, Unsynced };

[[nodiscard]] ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri, FileSync sync);

// What a caller's own lstat found at the target's name just before the
// open: nothing (exists false), or an entry that is no link and its
// st_mode. The opener takes it instead of looking again, so it follows no
// link: a link made at the name since that look is replaced, not followed.
struct TargetSeen {
    bool exists = false;
    std::uint32_t mode = 0;
};

[[nodiscard]] ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri, FileSync sync,
                                                                 const TargetSeen& seen);

} // namespace TarvoCore::Foundation::Stream
