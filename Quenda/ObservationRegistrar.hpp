#pragma once

// Change notification for the kit's observable models. A model owns one
// registrar and names its observed fields; observers subscribe to a field
// and hear of each change before and after it is made. Reads register
// interest with the innermost `ObservationTracking` scope of the thread, so
// that a view learns which fields its last evaluation depended on.
//
//   Quenda::ObservationRegistrar registrar;
//   auto id = registrar.observe("value", [](Quenda::ObservationRegistrar::Phase phase) { ... });
//   registrar.withMutation("value", [&] { stored = 3; });   // willSet, then didSet
//   registrar.cancel(id);
//
//   Quenda::ObservationTracking tracking;      // collects the fields read in its life
//   model.value();                              // registers "value"
//   tracking.accessed();                        // {"value"}
//
// Models decide whether a write differs from the stored value; the registrar
// notifies whenever it is asked to. Observers run synchronously on the
// writing thread, in subscription order; an observer may cancel itself or
// subscribe others, which take effect from the next change. Not locked: one
// thread (the main thread) uses a registrar.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quenda {

class ObservationRegistrar {
public:
    enum class Phase { willSet, didSet };
    using Observer = std::function<void(Phase)>;

    // Subscribes to changes of the field; the identifier cancels it.
    std::size_t observe(std::string_view field, Observer observer);
    void cancel(std::size_t identifier) noexcept;

    // A read of the field: registers it with the thread's tracking scope.
    void access(std::string_view field) const;
    // Notifies willSet, runs the change, notifies didSet.
    void withMutation(std::string_view field, std::function<void()> const& change);

private:
    struct Subscription {
        std::size_t identifier;
        std::string field;
        Observer observer;
    };
    void notify(std::string_view field, Phase phase);

    std::vector<Subscription> subscriptions;
    std::size_t nextIdentifier = 1;
};

// The fields read on this thread while the scope lives; scopes nest, and a
// read registers with the innermost one.
class ObservationTracking {
public:
    ObservationTracking();
    ~ObservationTracking();
    ObservationTracking(ObservationTracking const&) = delete;
    ObservationTracking& operator=(ObservationTracking const&) = delete;

    [[nodiscard]] std::vector<std::string> const& accessed() const noexcept { return fields; }

private:
    friend class ObservationRegistrar;
    std::vector<std::string> fields;
    ObservationTracking* outer = nullptr;
};

} // namespace Quenda
