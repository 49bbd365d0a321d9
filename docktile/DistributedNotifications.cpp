/*
 * Maps dotted notification names to D-Bus signal addresses, decodes the object a signal carries,
 * and runs subscriptions. Each subscription's state is shared between the subscription object and
 * GLib, which owns a heap-allocated shared pointer to it until the destroy callback runs. The
 * atomic id ties the two together: nonzero means signals go to the handler, and whoever swaps it
 * to zero unsubscribes.
 */
#include "docktile/DistributedNotifications.hpp"

#include <gio/gio.h>

#include <atomic>

namespace TarvoDockTile {

std::optional<SignalAddress> signalAddressOf(std::string_view notificationName)
{
    const auto dot = notificationName.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // "com.example.app.changed" gives the interface "com.example.app", the member "changed" and
    // the path "/com/example/app". A D-Bus interface name needs a dot of its own, so "app.changed"
    // is refused below.
    SignalAddress address{std::string(notificationName.substr(0, dot)),
                          std::string(notificationName.substr(dot + 1)), "/"};
    if (!g_dbus_is_interface_name(address.interface.c_str()) || !g_dbus_is_member_name(address.member.c_str()))
        return std::nullopt;
    for (char c : address.interface)
        address.path.push_back(c == '.' ? '/' : c);
    if (!g_variant_is_object_path(address.path.c_str()))
        return std::nullopt;
    return address;
}

NotificationObject notificationObjectOf(GVariant* arguments)
{
    if (arguments == nullptr || !g_variant_is_of_type(arguments, G_VARIANT_TYPE_TUPLE) ||
        g_variant_n_children(arguments) == 0)
        return NoObject{};
    if (g_variant_n_children(arguments) != 1)
        return OtherObject{};
    // This returns a new reference, released below once the text has been copied into the result.
    GVariant* object = g_variant_get_child_value(arguments, 0);
    NotificationObject result = OtherObject{};
    if (g_variant_is_of_type(object, G_VARIANT_TYPE_STRING))
        result = std::string(g_variant_get_string(object, nullptr));
    g_variant_unref(object);
    return result;
}

struct NotificationSubscription::State {
    GDBusConnection* connection = nullptr; // one reference
    std::atomic<guint> id{0};
    Handler handler;

    ~State()
    {
        if (connection != nullptr)
            g_object_unref(connection);
    }

    void cancel()
    {
        // The exchange lets only one of several concurrent callers see the nonzero id, so the
        // unsubscribe happens once.
        if (const guint current = id.exchange(0); current != 0)
            g_dbus_connection_signal_unsubscribe(connection, current);
    }
};

namespace {

using StateHolder = std::shared_ptr<NotificationSubscription::State>;

void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* arguments,
              gpointer data)
{
    // Hold the state for the call: the handler may cancel the subscription.
    const StateHolder state = *static_cast<StateHolder*>(data);
    // A signal may already be on its way when another thread cancels, so it is dropped here.
    if (state->id.load() == 0)
        return;
    if (!state->handler(notificationObjectOf(arguments)))
        state->cancel();
}

void releaseHolder(gpointer data)
{
    delete static_cast<StateHolder*>(data);
}

} // namespace

std::unique_ptr<NotificationSubscription>
NotificationSubscription::subscribe(GDBusConnection* connection, std::string_view notificationName, Handler handler)
{
    const auto address = signalAddressOf(notificationName);
    if (!address || connection == nullptr)
        return nullptr;
    auto state = std::make_shared<State>();
    state->connection = G_DBUS_CONNECTION(g_object_ref(connection));
    state->handler = std::move(handler);
    // Any sender, no argument filter.
    const guint id = g_dbus_connection_signal_subscribe(
        connection, nullptr, address->interface.c_str(), address->member.c_str(), address->path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onSignal, new StateHolder(state), releaseHolder);
    // Signals are dispatched from the main context of the subscribing thread, so none is handled
    // there before the id is stored.
    state->id.store(id);
    return std::unique_ptr<NotificationSubscription>(new NotificationSubscription(std::move(state)));
}

NotificationSubscription::NotificationSubscription(std::shared_ptr<State> state) : state_(std::move(state)) {}

NotificationSubscription::~NotificationSubscription()
{
    // Needed because GLib's holder keeps the state alive: dropping state_ alone would leave the
    // handler receiving signals.
    cancel();
}

void NotificationSubscription::cancel()
{
    state_->cancel();
}

bool NotificationSubscription::isCancelled() const
{
    return state_->id.load() == 0;
}

} // namespace TarvoDockTile
