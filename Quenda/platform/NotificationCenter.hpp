#pragma once

// A notification centre: observers register a handler for a notification
// name, optionally only for one posting object, and are told of each post
// in the order they registered. Observers and objects are compared by
// address and never kept.
//
//   auto& center = NotificationCenter::defaultCenter();
//   center.addObserver(this, "NSComboBoxWillPopUpNotification", box, [this](const Notification&) { ... });
//   center.post("NSComboBoxWillPopUpNotification", box);
//   center.removeObserver(this);

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quenda::Platform {

struct Notification {
    std::string name;
    const void* object = nullptr;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The process's default centre, made on first use.
    [[nodiscard]] static NotificationCenter& defaultCenter();

    // A handler for the name from the object (none: from any object).
    void addObserver(const void* observer, std::string name, const void* object, Handler handler);
    // Every registration of the observer.
    void removeObserver(const void* observer);
    // Tells the matching observers; a handler may add or remove observers.
    void post(std::string_view name, const void* object);
    // The registrations of the observer.
    [[nodiscard]] std::size_t observations(const void* observer) const;

private:
    struct Registration {
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
        unsigned long long id;
    };
    std::vector<Registration> registrations_;
    unsigned long long nextId_ = 0;
};

} // namespace Quenda::Platform
