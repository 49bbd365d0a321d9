#pragma once

// Helpers the dock-tile tests share: temporary folders, environment
// variables, GLib log capture, waits on the main context and a private
// session bus.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct _GDBusConnection;
struct _GVariant;
struct _GTestDBus;

namespace TarvoDockTileTest {

// A fresh folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Writes the bytes into a file of the folder and gives its path.
    [[nodiscard]] std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The bytes of the file; empty when it cannot be read.
[[nodiscard]] std::string contents(const std::filesystem::path& file);

// Sets (or, with none, unsets) an environment variable for its lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Collects the GLib messages of one log domain while it lives.
class LogCapture {
public:
    explicit LogCapture(const char* domain);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Each message as its level word ("critical", "warning", ...), ": ", text.
    [[nodiscard]] std::vector<std::string> messages() const;
    void add(std::string message);

private:
    std::string domain_;
    unsigned handler_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

// Runs the default main context until the condition holds or ten seconds
// have passed; answers whether it holds.
[[nodiscard]] bool runMainContextUntil(const std::function<bool()>& condition);
// Runs what is ready in the default main context.
void drainMainContext();

// The path of a fixture under tests/data/docktile.
[[nodiscard]] std::string fixture(const std::string& name);

// A private session bus for the suites that post notifications, and a second
// connection to it that plays the application.
class SessionBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    // Emits ShowCanvasApplicationIcon from the application's connection with
    // the arguments (a tuple, taken over; none sends no argument).
    static void post(_GVariant* arguments);
    static void postText(const std::string& text);
    // Waits until a notification posted after the last call has reached the
    // plug-in's connection and every handler due for it has run.
    [[nodiscard]] static bool waitForDelivery(std::size_t deliveredBefore);
    [[nodiscard]] static std::size_t delivered();

private:
    static _GTestDBus* bus_;
    static _GDBusConnection* application_;
    static _GDBusConnection* listener_;
    static unsigned probe_;
    static std::size_t delivered_;
};

} // namespace TarvoDockTileTest
