#pragma once

// File-system change events for a set of watched files and folders.
//
// Usage:
//   namespace FileSystem = TarvoCore::Foundation::FileSystem;
//   FileSystem::Events events;                       // latency 3 s
//   auto connection = events.changed().connect(
//       [](FileSystem::EventBits bits, const Locator::URI& uri) { ... });
//   events.observeURIs({Locator::URIFromFileSystemPath("/work/docs")});
//
// Behaviour:
// - The watched URIs form a set (hash and equality of Locator::URI). Every
//   change of the set replaces the whole event stream; a new stream reports
//   only what happens after it starts. URIs without a local path (http) are
//   kept in the set but watched by nothing.
// - A watched folder is watched with everything below it, including folders
//   created or moved in later (their contents at that moment are reported as
//   created). A watched file is watched through its folder, for that name
//   only, so replacing it by rename is seen. A watched path that does not
//   exist yet is watched for its creation in its folder. A folder moved
//   inside the watched tree is reported under its new name from then on; one
//   moved out is no longer watched. A watched folder that is itself removed
//   stays unwatched until the set changes.
// - Changes are gathered for `latency` after the first one of a batch, then
//   delivered: one signal call per changed path, in order of first change,
//   with the bits of all its changes in the batch OR-ed together. Slots run
//   one after the other on a thread of the background global queue (0x09);
//   slots that touch other objects must post to those objects' queues. With
//   no slot connected the batch is dropped.
// - Stopping a stream (any change of the set, removeURIs(), destruction)
//   delivers what it has gathered first and waits for that, except when it
//   is called from a slot of this stream. (A stream whose loop has not been
//   picked up by the pool yet delivers on the stopping thread.) Never
//   destroy an Events object from one of its own slots.
// - observeURIs, removeURIs and destruction must not run at the same time on
//   different threads; the signal itself is thread-safe.
//
// Event bits. Linux reports changes through inotify, which cannot produce
// every bit:
//   0 ItemCreated      IN_CREATE; folders found in a folder created later
//   1 ItemModified     IN_MODIFY
//   2 ItemRemoved      IN_DELETE, IN_DELETE_SELF
//   3 ItemRenamed      IN_MOVED_FROM (old path), IN_MOVED_TO (new path), IN_MOVE_SELF
//   4 Mount            never: inotify reports no mounts
//   5 Unmount          IN_UNMOUNT
//   6 ItemXattrMod     never: inotify folds extended attributes into IN_ATTRIB
//   7 ItemChangeOwner  never: inotify folds owner changes into IN_ATTRIB
//   8 ItemFinderInfoMod never: no such metadata on Linux
//   9 RootChanged      never: the streams do not watch their roots' parents
//  10 MustScanSubDirs  IN_Q_OVERFLOW (reported once for each watched path)
//  11 ItemIsFile       the item is (or was, when gone) not a folder or link
//  12 ItemIsDir        IN_ISDIR
//  13 ItemIsSymlink    the item is a symbolic link
//  14 ItemIsHardlink   the item is a file with more than one link
//  15 ItemIsLastHardlink never: a removed file's link count is gone with it
// IN_ATTRIB (permissions, times, owner, extended attributes) is inode
// metadata, which sets no change bit: its event carries the kind bits only.
// Bits 16 to 31 are always clear.
//
// Failure contract: the constructor and the operations throw only
// std::bad_alloc; a path that cannot be watched (missing folder, watch limit)
// is skipped silently; an exception escaping a slot is discarded.

#include "TarvoCore/foundation/DefaultResultCombiner.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <boost/signals2/signal.hpp>

#include <bitset>
#include <chrono>
#include <memory>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Foundation::FileSystem {

using EventBits = std::bitset<32>;

namespace EventBit {
inline constexpr std::size_t ItemCreated = 0;
inline constexpr std::size_t ItemModified = 1;
inline constexpr std::size_t ItemRemoved = 2;
inline constexpr std::size_t ItemRenamed = 3;
inline constexpr std::size_t Mount = 4;
inline constexpr std::size_t Unmount = 5;
inline constexpr std::size_t ItemXattrMod = 6;
inline constexpr std::size_t ItemChangeOwner = 7;
inline constexpr std::size_t ItemFinderInfoMod = 8;
inline constexpr std::size_t RootChanged = 9;
inline constexpr std::size_t MustScanSubDirs = 10;
inline constexpr std::size_t ItemIsFile = 11;
inline constexpr std::size_t ItemIsDir = 12;
inline constexpr std::size_t ItemIsSymlink = 13;
inline constexpr std::size_t ItemIsHardlink = 14;
inline constexpr std::size_t ItemIsLastHardlink = 15;
} // namespace EventBit

using ChangedSignal =
    boost::signals2::signal<void(EventBits, const Locator::URI&), Functional::DefaultResultCombiner<void>>;

// The abstract implementation: the signal, the watched set and the latency.
class EventsImpl
{
public:
    explicit EventsImpl(std::chrono::milliseconds latency);
    virtual ~EventsImpl();

    virtual void observeURIs(const std::vector<Locator::URI>& uris) = 0;
    virtual void removeURIs(const std::vector<Locator::URI>& uris) = 0;
    virtual void removeURIs() = 0;
    [[nodiscard]] virtual bool isStreaming() const noexcept = 0;

    ChangedSignal changed;
    std::unordered_set<Locator::URI> uris;
    std::chrono::milliseconds latency;
};

class Events
{
public:
    static constexpr std::chrono::milliseconds kDefaultLatency{3000};

    Events();
    // A shorter latency delivers sooner (tests, interactive watchers).
    explicit Events(std::chrono::milliseconds latency);
    ~Events();
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Adds the URIs; restarts the stream when the set grew.
    void observeURIs(const std::vector<Locator::URI>& uris);
    // Removes the URIs equal to watched ones; restarts the stream when the set shrank.
    void removeURIs(const std::vector<Locator::URI>& uris);
    // Stops the stream and empties the set.
    void removeURIs();

    [[nodiscard]] ChangedSignal& changed() noexcept { return impl_->changed; }
    [[nodiscard]] const std::unordered_set<Locator::URI>& uris() const noexcept { return impl_->uris; }
    // True while a stream runs (the set holds at least one local path).
    [[nodiscard]] bool isStreaming() const noexcept { return impl_->isStreaming(); }

private:
    std::unique_ptr<EventsImpl> impl_;
};

namespace Detail {
// The bits of one inotify event mask (without the kind bits, which need the
// item itself).
[[nodiscard]] EventBits changeBits(std::uint32_t inotifyMask) noexcept;
} // namespace Detail

} // namespace TarvoCore::Foundation::FileSystem
