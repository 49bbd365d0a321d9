/*
 * Turns Linux inotify events into batched change signals for a set of URIs. EventsImplLinux keeps
 * the set and, when it changes, replaces its InotifyStream, which sets up the watches and queues
 * StreamState::run() on the background queue. There readEvents() passes the kernel's events to
 * handle(), which keeps the watches in step with moved and new folders and gathers changes by path
 * through record(). deliver() fires the signal once the latency has passed or the stream is
 * stopped. The mutex guards only the start and stop handshake; the watches and the batch have no
 * lock and rely on one thread at a time using them.
 */
#include "TarvoCore/foundation/FileSystemEvents.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoCore::Foundation::FileSystem {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// IN_ONLYDIR makes adding a watch fail for anything but a folder, and IN_EXCL_UNLINK stops events
// for entries that are unlinked but still open. IN_IGNORED, IN_Q_OVERFLOW and IN_UNMOUNT arrive
// without being asked for.
constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// One inotify watch: a folder, whether everything below it is watched, and
// which of its entries are of interest (all, or the names of watched files).
struct Watch {
    std::string path;
    bool recursive = false;
    bool allNames = false;
    std::set<std::string> names;
};

[[nodiscard]] std::string joinPath(const std::string& folder, const std::string& name)
{
    if (name.empty())
        return folder;
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    std::string path = folder;
    path.push_back('/');
    path.append(name);
    return path;
}

// The kind bits of an item: from the event when it says "folder", else from
// the item itself; an item that is gone counts as a file.
[[nodiscard]] EventBits kindBits(const std::string& path, std::uint32_t mask)
{
    EventBits bits;
    if ((mask & IN_ISDIR) != 0) {
        bits.set(EventBit::ItemIsDir);
        return bits;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        bits.set(EventBit::ItemIsFile);
        return bits;
    }
    if (S_ISLNK(info.st_mode))
        bits.set(EventBit::ItemIsSymlink);
    else if (S_ISDIR(info.st_mode))
        bits.set(EventBit::ItemIsDir);
    else {
        bits.set(EventBit::ItemIsFile);
        if (info.st_nlink > 1)
            bits.set(EventBit::ItemIsHardlink);
    }
    return bits;
}

// Everything one running stream owns. The loop runs as one long item of the
// background global queue; only it touches the watches and the batch once
// it has started.
struct StreamState {
    int inotifyFd = -1;
    int stopFd = -1;
    std::chrono::milliseconds latency{};
    ChangedSignal* signal = nullptr;
    std::set<std::string> roots;
    std::unordered_map<int, Watch> watches;

    std::vector<std::pair<std::string, EventBits>> pending;
    std::unordered_map<std::string, std::size_t> pendingIndex;
    Clock::time_point deadline{};

    std::mutex mutex;
    std::condition_variable condition;
    bool started = false;
    bool finished = false;
    bool cancelled = false;
    std::thread::id loopThread;

    // Runs when the last owner lets go, be it the InotifyStream or the queued run(), so a stream
    // stopped from its own delivery keeps its descriptors open while the loop still polls them.
    ~StreamState()
    {
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (stopFd >= 0)
            ::close(stopFd);
    }

    void record(const std::string& path, EventBits bits)
    {
        if (bits.none())
            return;
        // Only the first change of a batch sets the deadline, so a steady run of changes cannot
        // put delivery off for ever. With a latency of 100 ms, changes at 0, 40 and 90 ms go out
        // together at about 100 ms.
        if (pending.empty())
            deadline = Clock::now() + latency;
        // Changes of one path share one item at the place of the first: a create followed by a
        // modify gives a single item with both bits.
        const auto [found, inserted] = pendingIndex.try_emplace(path, pending.size());
        if (inserted)
            pending.emplace_back(path, bits);
        else
            pending[found->second].second |= bits;
    }

    // Adds or widens the watch of a folder. An empty name means all entries.
    void addWatch(const std::string& folder, bool recursive, const std::string& name)
    {
        // The kernel answers a folder it already watches with the same descriptor, so requests
        // merge in one Watch: for the files /d/a and /d/b, /d is watched once with the names a and
        // b. A folder that cannot be watched is left out without an error.
        const int wd = ::inotify_add_watch(inotifyFd, folder.c_str(), kFolderMask | IN_MASK_ADD);
        if (wd < 0)
            return;
        Watch& watch = watches[wd];
        watch.path = folder; // the same folder may come back under a new name
        watch.recursive = watch.recursive || recursive;
        if (name.empty())
            watch.allNames = true;
        else
            watch.names.insert(name);
    }

    // Watches a folder and every folder below it. When `report` is set the
    // entries found are reported as created (they appeared with a folder
    // that was created or moved in).
    void addTree(const std::string& folder, bool report, int depth = 0)
    {
        if (depth > 256)
            return;
        // The watch comes before the listing: an entry made in between shows up in the listing, as
        // an event or as both, and record() merges the two. Listing first would leave a gap in
        // which an entry could be missed.
        addWatch(folder, true, {});
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string path = it->path().string();
            // Links to folders are not entered, so a link that points back up the tree cannot send
            // the walk round in circles.
            const bool isFolder = it->is_directory(error) && !it->is_symlink(error);
            if (report) {
                EventBits bits = kindBits(path, isFolder ? IN_ISDIR : 0);
                bits.set(EventBit::ItemCreated);
                record(path, bits);
            }
            if (isFolder)
                addTree(path, report, depth + 1);
        }
    }

    // Stops watching a folder that moved away and everything below it; a
    // move inside the watched tree watches it again under its new name.
    void forgetTree(const std::string& folder)
    {
        // The slash keeps siblings out: for /d/a the prefix /d/a/ matches /d/a/b but not /d/ab.
        const std::string prefix = folder + "/";
        for (auto it = watches.begin(); it != watches.end();) {
            const std::string& path = it->second.path;
            // Roots keep their watches. For the others the entry goes along with the kernel's
            // watch, so the IN_IGNORED event that follows finds nothing in handle() and is
            // dropped.
            if (roots.count(path) == 0 && (path == folder || path.compare(0, prefix.size(), prefix) == 0)) {
                ::inotify_rm_watch(inotifyFd, it->first);
                it = watches.erase(it);
            } else {
                ++it;
            }
        }
    }

    void watchRoot(const std::string& root)
    {
        struct stat info {};
        if (::lstat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            addTree(root, false);
            return;
        }
        // A file, or a path that does not exist yet: its folder, for its name.
        const fs::path path(root);
        // For /d/a.txt this is /d, watched without its subfolders for the name a.txt. The folder's
        // watch also sees the file being created or replaced by a rename, which a watch on the
        // file itself would not outlive.
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
        addWatch(folder, false, path.filename().string());
    }

    void handle(const inotify_event& event)
    {
        // The kernel's queue ran over and events were lost. This event belongs to no watch, so it
        // is dealt with before the lookup, and each root is marked for a new scan.
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            EventBits bits;
            bits.set(EventBit::MustScanSubDirs);
            for (const std::string& root : roots)
                record(root, bits | kindBits(root, 0));
            return;
        }
        const auto found = watches.find(event.wd);
        if (found == watches.end())
            return;
        if ((event.mask & IN_IGNORED) != 0) {
            watches.erase(found);
            return;
        }
        // A copy, since forgetTree() and addTree() below can erase or change entries of the map
        // while this one is still needed.
        const Watch watch = found->second;
        const std::string name = event.len > 0 ? std::string(event.name) : std::string();
        if (!watch.allNames && (name.empty() || watch.names.count(name) == 0))
            return;
        const std::string path = joinPath(watch.path, name);

        EventBits bits = Detail::changeBits(event.mask);
        // A folder renamed inside the tree sends IN_MOVED_FROM, then IN_MOVED_TO: the first drops
        // the watches under the old path, the second adds them under the new one. After a move out
        // of the tree, watches left in place would go on reporting paths that no longer exist.
        if ((event.mask & IN_ISDIR) != 0 && (event.mask & IN_MOVED_FROM) != 0 && !name.empty())
            forgetTree(path);
        const bool folderAppeared = (event.mask & IN_ISDIR) != 0 && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
        // The second test serves a root that was missing at first: for /d/sub, /d is watched
        // without recursion for the name sub, and once that folder is created its whole tree is
        // watched from here.
        if (folderAppeared && (watch.recursive || roots.count(path) != 0))
            addTree(path, true);
        // IN_ATTRIB has no change bit, so such a change is recorded with its kind bits alone.
        if (bits.none() && (event.mask & IN_ATTRIB) == 0)
            return;
        // Events of a watch itself (no name) are about a folder.
        record(path, bits | kindBits(path, name.empty() ? (event.mask | IN_ISDIR) : event.mask));
    }

    void readEvents()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t size = ::read(inotifyFd, buffer, sizeof buffer);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                return;
            for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // len counts the name with its null padding. A header of 16 bytes and a len of 16
                // for a.txt put the next event 32 bytes further on.
                const ssize_t length = static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (offset + length > size)
                    break;
                handle(*event);
                offset += length;
            }
        }
    }

    void deliver()
    {
        std::vector<std::pair<std::string, EventBits>> batch;
        // The batch is taken out before a slot runs, and the index is emptied with it because it
        // holds positions in pending. The next record() then starts a new batch with its own
        // deadline. With no slot connected the batch is dropped.
        batch.swap(pending);
        pendingIndex.clear();
        if (signal == nullptr || signal->empty())
            return;
        for (const auto& [path, bits] : batch) {
            const Locator::URI uri = Locator::URIFromFileSystemPath(path);
            try {
                (*signal)(bits, uri);
            } catch (...) {
                // A failing slot does not stop the stream.
            }
        }
    }

    void run()
    {
        {
            std::lock_guard lock(mutex);
            // The lock settles who uses the watches: either stop() cancelled first and this thread
            // leaves them alone, or started is set first and stop() has to wake the loop.
            if (cancelled) {
                finished = true;
                condition.notify_all();
                return;
            }
            started = true;
            loopThread = std::this_thread::get_id();
        }
        for (;;) {
            int timeout = -1;
            if (!pending.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                // The cast cuts off part milliseconds, so one is added: with 0.4 ms left, a
                // timeout of 0 would make poll return at once, again and again, until the
                // deadline. A deadline 5 ms past gives -4, raised to 0, since a negative timeout
                // waits without limit.
                timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count() + 1, 0, 1 << 30));
            }
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            int ready = 0;
            {
                Concurrency::BlockingScope blocked;
                ready = ::poll(fds, 2, timeout);
            }
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && (fds[0].revents & POLLIN) != 0)
                readEvents();
            if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
                readEvents();
                deliver();
                break;
            }
            if (!pending.empty() && Clock::now() >= deadline)
                deliver();
        }
        std::lock_guard lock(mutex);
        finished = true;
        condition.notify_all();
    }
};

// One stream over a list of paths: set up at construction, running on the
// background queue until stopped.
class InotifyStream
{
public:
    InotifyStream(const std::vector<std::string>& paths, std::chrono::milliseconds latency, ChangedSignal& signal)
        : state_(std::make_shared<StreamState>())
    {
        state_->latency = latency;
        state_->signal = &signal;
        state_->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        state_->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (state_->inotifyFd < 0 || state_->stopFd < 0) {
            state_->cancelled = true;
            return;
        }
        // The watches are set on the caller's thread before the loop is queued, so changes made
        // right after construction wait in the kernel's queue until run() reads them.
        for (const std::string& path : paths) {
            state_->roots.insert(path);
            state_->watchRoot(path);
        }
        Concurrency::dispatchGlobal(Concurrency::Priority::Background, [state = state_] { state->run(); });
    }

    ~InotifyStream() { stop(); }
    InotifyStream(const InotifyStream&) = delete;
    InotifyStream& operator=(const InotifyStream&) = delete;

    // Delivers what was gathered and stops; waits unless called from the
    // stream's own delivery.
    void stop() noexcept
    {
        StreamState& state = *state_;
        {
            std::lock_guard lock(state.mutex);
            if (state.finished)
                return;
            if (!state.started)
                state.cancelled = true; // the loop will not touch anything
        }
        if (state.cancelled) {
            // The loop never ran: deliver what the kernel gathered here.
            if (state.inotifyFd >= 0) {
                try {
                    state.readEvents();
                    state.deliver();
                } catch (...) {
                }
            }
            return;
        }
        const std::uint64_t one = 1;
        static_cast<void>(::write(state.stopFd, &one, sizeof one));
        // A slot that stops the stream is on the loop's thread, where waiting would be waiting for
        // itself; the loop finds stopFd readable after the delivery. loopThread needs no lock
        // here, as it was written under the mutex together with started.
        if (std::this_thread::get_id() == state.loopThread)
            return;
        Concurrency::BlockingScope blocked;
        std::unique_lock lock(state.mutex);
        state.condition.wait(lock, [&state] { return state.finished; });
    }

private:
    std::shared_ptr<StreamState> state_;
};

class EventsImplLinux final : public EventsImpl
{
public:
    explicit EventsImplLinux(std::chrono::milliseconds latency) : EventsImpl(latency) {}
    // Ends the loop while the base part still exists, as the loop fires the signal held there.
    ~EventsImplLinux() override { stream_.reset(); }

    void observeURIs(const std::vector<Locator::URI>& added) override
    {
        if (added.empty())
            return;
        // Only a change in size restarts the stream, so adding URIs that are already in the set
        // leaves the running one undisturbed.
        const std::size_t before = uris.size();
        for (const Locator::URI& uri : added)
            uris.insert(uri);
        if (uris.size() != before)
            restart();
    }

    void removeURIs(const std::vector<Locator::URI>& removed) override
    {
        const std::size_t before = uris.size();
        for (const Locator::URI& uri : removed)
            uris.erase(uri);
        if (uris.size() != before)
            restart();
    }

    void removeURIs() override
    {
        stream_.reset();
        uris.clear();
    }

    [[nodiscard]] bool isStreaming() const noexcept override { return stream_ != nullptr; }

private:
    void restart()
    {
        stream_.reset();
        std::vector<std::string> paths;
        for (const Locator::URI& uri : uris) {
            const std::string local = uri.fileSystemPath();
            if (local.empty())
                continue;
            std::error_code error;
            std::string path = fs::absolute(fs::path(local), error).lexically_normal().string();
            if (error)
                continue;
            // Roots are compared as text, so a folder needs one spelling: /d/x/../a/ is normalised
            // to /d/a/ and cut to /d/a here. A slash left at the end would also give watchRoot()
            // an empty file name. The path / stays as it is.
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            paths.push_back(std::move(path));
        }
        if (paths.empty())
            return;
        stream_ = std::make_unique<InotifyStream>(paths, latency, changed);
    }

    std::unique_ptr<InotifyStream> stream_;
};

} // namespace

EventsImpl::EventsImpl(std::chrono::milliseconds latency) : latency(latency) { uris.max_load_factor(1.0f); }

EventsImpl::~EventsImpl() = default;

Events::Events() : Events(kDefaultLatency) {}

Events::Events(std::chrono::milliseconds latency) : impl_(std::make_unique<EventsImplLinux>(latency)) {}

Events::~Events() = default;

void Events::observeURIs(const std::vector<Locator::URI>& uris) { impl_->observeURIs(uris); }

void Events::removeURIs(const std::vector<Locator::URI>& uris) { impl_->removeURIs(uris); }

void Events::removeURIs() { impl_->removeURIs(); }

namespace Detail {

// One mask can set several bits, and both ends of a move count as a rename. A mask with none of
// these flags, such as IN_ATTRIB alone, gives empty bits.
EventBits changeBits(std::uint32_t mask) noexcept
{
    EventBits bits;
    if ((mask & IN_CREATE) != 0)
        bits.set(EventBit::ItemCreated);
    if ((mask & IN_MODIFY) != 0)
        bits.set(EventBit::ItemModified);
    if ((mask & (IN_DELETE | IN_DELETE_SELF)) != 0)
        bits.set(EventBit::ItemRemoved);
    if ((mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF)) != 0)
        bits.set(EventBit::ItemRenamed);
    if ((mask & IN_UNMOUNT) != 0)
        bits.set(EventBit::Unmount);
    if ((mask & IN_Q_OVERFLOW) != 0)
        bits.set(EventBit::MustScanSubDirs);
    return bits;
}

} // namespace Detail

} // namespace TarvoCore::Foundation::FileSystem
