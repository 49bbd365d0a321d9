/*
 * Keeps field subscriptions in a list and calls the matching ones around a change. Reads take a
 * separate path: access records the field in the tracking scope that a thread-local pointer names.
 * Scopes form a stack through their outer pointers, each restoring its predecessor when it ends.
 */
#include "Quenda/ObservationRegistrar.hpp"

#include <algorithm>

namespace Quenda {

namespace {
// Null while no scope is alive on this thread, in which case reads are not recorded.
thread_local ObservationTracking* innermost = nullptr;
}

std::size_t ObservationRegistrar::observe(std::string_view field, Observer observer) {
    std::size_t const identifier = nextIdentifier++;
    subscriptions.push_back({identifier, std::string(field), std::move(observer)});
    return identifier;
}

void ObservationRegistrar::cancel(std::size_t identifier) noexcept {
    std::erase_if(subscriptions, [identifier](Subscription const& s) { return s.identifier == identifier; });
}

void ObservationRegistrar::access(std::string_view field) const {
    if (innermost == nullptr) {
        return;
    }
    auto& fields = innermost->fields;
    // A field read repeatedly is listed once, in order of first read.
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) {
        fields.emplace_back(field);
    }
}

void ObservationRegistrar::withMutation(std::string_view field, std::function<void()> const& change) {
    // Each phase gathers its observers afresh. If the change throws, didSet is not sent.
    notify(field, Phase::willSet);
    change();
    notify(field, Phase::didSet);
}

void ObservationRegistrar::notify(std::string_view field, Phase phase) {
    // A copy of the matching observers: they may cancel or subscribe.
    std::vector<std::pair<std::size_t, Observer>> matching;
    for (auto const& s : subscriptions) {
        if (s.field == field) {
            matching.emplace_back(s.identifier, s.observer);
        }
    }
    for (auto& [identifier, observer] : matching) {
        // Checked just before each call, so an observer cancelled by an earlier one in this round
        // is skipped although the copy still holds it.
        bool const live = std::any_of(subscriptions.begin(), subscriptions.end(),
                                      [id = identifier](Subscription const& s) { return s.identifier == id; });
        if (live && observer) {
            observer(phase);
        }
    }
}

ObservationTracking::ObservationTracking() : outer(innermost) {
    innermost = this;
}

ObservationTracking::~ObservationTracking() {
    // Scopes must end in reverse order of creation, on their own thread, or this would restore the
    // wrong one.
    innermost = outer;
}

} // namespace Quenda
