/*
 * Cancels held actions at most once by taking each one out of its owner before it runs. Moving an
 * owner hands its action over and leaves the source with nothing to run, while assigning over an
 * owner or a set first cancels what it held.
 */
#include "Quenda/platform/Cancellable.hpp"

namespace Quenda::Platform {

AnyCancellable::AnyCancellable(std::shared_ptr<Cancellable> cancellable) {
    if (cancellable)
        cancel_ = [cancellable = std::move(cancellable)] { cancellable->cancel(); };
}

AnyCancellable& AnyCancellable::operator=(AnyCancellable&& other) noexcept {
    if (this != &other) {
        cancel();
        cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
}

void AnyCancellable::cancel() {
    // Taken out first, so a cancel action that reaches this object again
    // finds nothing to run.
    std::function<void()> action = std::exchange(cancel_, nullptr);
    if (action)
        action();
}

void AnyCancellable::store(CancellableSet& set) && {
    set.insert(std::move(*this));
}

CancellableSet& CancellableSet::operator=(CancellableSet&& other) noexcept {
    if (this != &other) {
        clear();
        members_ = std::move(other.members_);
    }
    return *this;
}

void CancellableSet::insert(AnyCancellable cancellable) {
    members_.push_back(std::move(cancellable));
}

void CancellableSet::clear() {
    // The members move to a local first, so an insert made by a cancel action goes into the
    // emptied set and does not disturb the loop.
    std::vector<AnyCancellable> members = std::move(members_);
    members_.clear();
    for (AnyCancellable& member : members)
        member.cancel();
}

} // namespace Quenda::Platform
