#pragma once
// The home of the include information of a core: the watcher of the files
// that included documents and images come from, and the serial queue on
// which their changes are handled.
//
//   const Action::Include include;                    // a new home, nothing watched
//   include.implementation()->events.observeURIs({uri});
//   include.implementation()->queue.post([] { ... });
//
// Copies of an Include share its implementation; the implementation ends
// with its last holder, and the watcher with it (which stops its stream).
//
// Failure contract: making one throws only std::bad_alloc.

#include "TarvoCore/foundation/FileSystemEvents.hpp"
#include "TarvoCore/foundation/TaskQueue.hpp"

#include <memory>

namespace TarvoCore::Action {

class Include {
public:
    class Impl;

    // A new implementation: a watcher with the default latency and a queue
    // with the default label.
    Include();
    explicit Include(std::shared_ptr<Impl> impl) noexcept;

    [[nodiscard]] const std::shared_ptr<Impl>& implementation() const noexcept { return impl; }

private:
    std::shared_ptr<Impl> impl;
};

class Include::Impl {
public:
    Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Foundation::FileSystem::Events events;
    Foundation::Concurrency::TaskQueue queue;
};

} // namespace TarvoCore::Action
