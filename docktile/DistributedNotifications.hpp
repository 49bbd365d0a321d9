#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct _GDBusConnection;
struct _GVariant;

namespace TarvoDockTile {

// A notification between processes travels as a broadcast signal on the
// session bus: its name splits at the last "." into the signal's interface
// and member, and the object path is the interface with "." as "/".
struct SignalAddress {
    std::string interface;
    std::string member;
    std::string path;
    friend bool operator==(const SignalAddress&, const SignalAddress&) = default;
};

// The address of the notification name; none when the two halves are no
// interface and member names of the bus.
[[nodiscard]] std::optional<SignalAddress> signalAddressOf(std::string_view notificationName);

// A notification's object: none, a text, or a value of another kind.
struct NoObject {
    friend bool operator==(NoObject, NoObject) = default;
};
struct OtherObject {
    friend bool operator==(OtherObject, OtherObject) = default;
};
using NotificationObject = std::variant<NoObject, std::string, OtherObject>;

// The object a signal's arguments carry: none without an argument, the text
// of one string argument, else another kind.
[[nodiscard]] NotificationObject notificationObjectOf(_GVariant* arguments);

// A subscription to one notification name on a bus connection. Received
// notifications are handed to the handler in the main context of the thread
// that subscribed, one at a time; a handler that answers false ends the
// subscription. Cancelling stops delivery at once; it may
// be called from any thread and more than once. The handler and what it holds
// are released in that main context once no delivery can follow.
class NotificationSubscription {
public:
    using Handler = std::function<bool(const NotificationObject&)>;

    // Subscribes on the connection; none when the name has no signal address.
    [[nodiscard]] static std::unique_ptr<NotificationSubscription>
    subscribe(_GDBusConnection* connection, std::string_view notificationName, Handler handler);

    ~NotificationSubscription();
    NotificationSubscription(const NotificationSubscription&) = delete;
    NotificationSubscription& operator=(const NotificationSubscription&) = delete;

    void cancel();
    [[nodiscard]] bool isCancelled() const;

    struct State;

private:
    explicit NotificationSubscription(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

} // namespace TarvoDockTile
