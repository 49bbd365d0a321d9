/*
 * Implements scoped resources for the dock tile tests and a message bus of their own. The bus
 * suite keeps one daemon and two connections in static members: application_ emits the signals,
 * and listener_ is the session connection GIO shares within the process. Posting subscribes a new
 * probe on listener_ and then emits; the probe counts arrivals in delivered_, and waitForDelivery
 * runs the default main context until that count rises. A caller therefore reads the count, posts,
 * and waits, in that order.
 */
#include "DockTileTestSupport.hpp"

#include "TestPaths.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TarvoDockTileTest {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds
    // the real path.
    std::string pattern = (fs::temp_directory_path() / "tarvo-docktile-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TemporaryFolder::write(const std::string& name, const std::string& bytes) const
{
    const fs::path file = path_ / name;
    // The name may contain folders, as in "a/b.png", and opening the stream would not create them.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
{
    // The text is copied because a later setenv can invalidate the pointer. A variable that was
    // unset leaves previous_ empty, which differs from an empty value and makes the destructor
    // unset it again.
    if (const char* old = std::getenv(name_.c_str()))
        previous_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

namespace {

void collect(const gchar*, GLogLevelFlags level, const gchar* message, gpointer data)
{
    // The level is a bit set that can carry flags too, so bits are tested instead of comparing
    // values. Levels other than critical and warning, such as info and debug, are recorded as
    // "message".
    const char* word = (level & G_LOG_LEVEL_CRITICAL) ? "critical"
                       : (level & G_LOG_LEVEL_WARNING) ? "warning"
                                                       : "message";
    static_cast<LogCapture*>(data)->add(std::string(word) + ": " + message);
}

} // namespace

LogCapture::LogCapture(const char* domain) : domain_(domain)
{
    // The two flags are included so that fatal and recursive messages also reach the handler. GLib
    // keeps the bare this pointer, so the object has to stay at its address.
    handler_ = g_log_set_handler(domain_.c_str(),
                                 static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL |
                                                             G_LOG_FLAG_RECURSION),
                                 collect, this);
}

LogCapture::~LogCapture()
{
    // Removed before the members are destroyed, so no later message is added to a dead object.
    g_log_remove_handler(domain_.c_str(), handler_);
}

std::vector<std::string> LogCapture::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

void LogCapture::add(std::string message)
{
    // GLib calls the handler on the thread that logs, and some tests log from a second thread.
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

bool runMainContextUntil(const std::function<bool()>& condition)
{
    bool expired = false;
    // The timer also wakes the blocking iteration below, which could otherwise wait forever if
    // nothing arrived.
    GSource* limit = g_timeout_source_new_seconds(10);
    g_source_set_callback(
        limit,
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &expired, nullptr);
    g_source_attach(limit, nullptr);
    while (!condition() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    // When the condition came first the timer is still attached, and firing later it would write
    // to a local that no longer exists. After it has fired, destroying it again does nothing.
    g_source_destroy(limit);
    g_source_unref(limit);
    // Asked again, so a condition met in the same iteration as the timeout still counts.
    return condition();
}

void drainMainContext()
{
    // The bound ends the loop even when sources keep becoming ready.
    for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i)
        g_main_context_iteration(nullptr, FALSE);
}

std::string fixture(const std::string& name)
{
    return std::string(TARVO_TEST_DATA_DIR) + "/docktile/" + name;
}

GTestDBus* SessionBusTest::bus_ = nullptr;
GDBusConnection* SessionBusTest::application_ = nullptr;
GDBusConnection* SessionBusTest::listener_ = nullptr;
// Zero means that no probe is subscribed.
unsigned SessionBusTest::probe_ = 0;
// Not reset between tests, so only a comparison with an earlier count means anything.
std::size_t SessionBusTest::delivered_ = 0;

void SessionBusTest::SetUpTestSuite()
{
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    // Starting the daemon also sets the session bus address in the environment, so it has to come
    // before g_bus_get_sync.
    g_test_dbus_up(bus_);
    GError* error = nullptr;
    application_ = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(application_, nullptr) << (error ? error->message : "");
    // The plug-in's own connection: a probe there sees every notification
    // after the handlers subscribed before it have been scheduled.
    listener_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_NE(listener_, nullptr) << (error ? error->message : "");
}

void SessionBusTest::TearDownTestSuite()
{
    drainMainContext();
    if (application_ != nullptr) {
        g_dbus_connection_close_sync(application_, nullptr, nullptr);
        g_clear_object(&application_);
    }
    // Dropped before the daemon stops, because g_test_dbus_down waits for the shared session
    // connection to be finalised. The drain that follows runs work that may still hold a
    // reference.
    g_clear_object(&listener_);
    drainMainContext();
    g_test_dbus_down(bus_);
    g_clear_object(&bus_);
}

void SessionBusTest::TearDown()
{
    if (probe_ != 0) {
        g_dbus_connection_signal_unsubscribe(listener_, probe_);
        probe_ = 0;
    }
    drainMainContext();
}

void SessionBusTest::post(GVariant* arguments)
{
    // The probe subscribes after the plug-in's task, so its handler runs
    // after the task's for the same notification.
    if (probe_ != 0)
        g_dbus_connection_signal_unsubscribe(listener_, probe_);
    probe_ = g_dbus_connection_signal_subscribe(
        listener_, nullptr, "com.dravik.tarvo", "ShowCanvasApplicationIcon", "/com/dravik/tarvo", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer) {
            // Needs no lock: GIO runs the callback in the main context of the subscribing thread,
            // the one the wait iterates.
            ++delivered_;
        },
        nullptr, nullptr);
    // A round trip on the listening connection: the bus has taken every match
    // rule sent before it.
    GVariant* reply = g_dbus_connection_call_sync(listener_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    // Only the arrival of the reply matters; its content is not used.
    if (reply != nullptr)
        g_variant_unref(reply);
    GError* error = nullptr;
    const gboolean sent = g_dbus_connection_emit_signal(application_, nullptr, "/com/dravik/tarvo",
                                                        "com.dravik.tarvo", "ShowCanvasApplicationIcon",
                                                        arguments, &error);
    ASSERT_TRUE(sent) << (error ? error->message : "");
    // Emitting only queues the message; the flush waits until it has been written out.
    ASSERT_TRUE(g_dbus_connection_flush_sync(application_, nullptr, nullptr));
}

void SessionBusTest::postText(const std::string& text)
{
    post(g_variant_new("(s)", text.c_str()));
}

std::size_t SessionBusTest::delivered()
{
    return delivered_;
}

bool SessionBusTest::waitForDelivery(std::size_t deliveredBefore)
{
    const bool arrived = runMainContextUntil([&] { return delivered_ > deliveredBefore; });
    // The probe may run before other work that is already due, so the rest is run before the
    // caller looks at the tile.
    drainMainContext();
    return arrived;
}

} // namespace TarvoDockTileTest
