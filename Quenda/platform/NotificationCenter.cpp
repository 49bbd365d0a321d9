/*
 * Keeps registrations in one list, in the order they were made, and tells the matching ones of
 * each post. Every registration gets a fresh id from a rising counter, and posting relies on these
 * ids because handlers may change the list while it runs.
 */
#include "Quenda/platform/NotificationCenter.hpp"

#include "Quenda/platform/MainThread.hpp"

#include <algorithm>

namespace Quenda::Platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    requireMainThread("NotificationCenter.default");
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, const void* object, Handler handler) {
    if (!observer || !handler)
        return;
    registrations_.push_back({observer, std::move(name), object, std::move(handler), nextId_++});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(registrations_, [observer](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::post(std::string_view name, const void* object) {
    const Notification notification{std::string(name), object};
    // The ids of the matching registrations now; each is looked up again
    // before it is told, so a handler that removes one stops it.
    std::vector<unsigned long long> ids;
    for (const Registration& r : registrations_) {
        // A null registered object matches every post of the name; otherwise the addresses must be
        // equal.
        if (r.name == name && (!r.object || r.object == object))
            ids.push_back(r.id);
    }
    // An observer added by a handler during this loop is not in the ids, so it hears only later
    // posts.
    for (const unsigned long long id : ids) {
        const auto found = std::ranges::find(registrations_, id, &Registration::id);
        if (found == registrations_.end())
            continue;
        // The handler is copied because it may add or remove registrations, which can move or
        // destroy the stored one while it runs.
        const Handler handler = found->handler;
        handler(notification);
    }
}

std::size_t NotificationCenter::observations(const void* observer) const {
    return static_cast<std::size_t>(
        std::ranges::count(registrations_, observer, &Registration::observer));
}

} // namespace Quenda::Platform
