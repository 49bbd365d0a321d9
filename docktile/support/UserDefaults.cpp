/*
 * Looks up and changes settings held in one JSON file, with values registered in memory answering
 * for keys the file lacks. A lookup tries the file first, then the registered values. Both kinds
 * of change go through update(), which reads the current members by way of storedForWriting(),
 * edits them and writes the whole list back. The mutex guards the registered values and keeps
 * changes made through one object from overlapping.
 */
#include "docktile/support/UserDefaults.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace TarvoSupport {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    // A return of 0 with a null result means that the user has no entry. pw_dir can point into the
    // buffer, so the path is built before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

} // namespace

fs::path standardUserDefaultsFile()
{
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (const fs::path home = homeFolder(); !home.empty())
        config = home / ".config";
    else
        return {};
    return config / "tarvo" / "defaults.json";
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = new UserDefaults(); // kept to the process's end
    return *defaults;
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

fs::path UserDefaults::file() const
{
    return file_ ? *file_ : standardUserDefaultsFile();
}

void UserDefaults::registerDefaults(const PropertyList& defaults)
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

std::optional<PropertyValue> UserDefaults::object(std::string_view key) const
{
    const fs::path path = file();
    if (!path.empty()) {
        if (auto stored = readPropertyList(path)) {
            // A stored null counts as found, so it hides a registered value.
            if (auto found = stored->find(key); found != stored->end())
                return found->second;
        }
    }
    std::lock_guard lock(mutex_);
    if (auto found = registered_.find(key); found != registered_.end())
        return found->second;
    return std::nullopt;
}

std::expected<PropertyList, std::string> UserDefaults::storedForWriting(const fs::path& path) const
{
    std::error_code error;
    // symlink_status does not follow a link, so a link whose target is gone still counts as
    // existing and fails in the read below instead of passing for an empty list.
    const auto status = fs::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return std::unexpected("Could not write " + quoted(path) + ": " + error.message());
    if (!fs::exists(status))
        return PropertyList{};
    // What is there is replaced only when it reads as settings: nothing the
    // user could still mend is lost.
    auto stored = readPropertyList(path);
    if (!stored)
        return std::unexpected("Could not write the settings: " + stored.error());
    return stored;
}

std::expected<void, std::string> UserDefaults::update(const std::function<bool(PropertyList&)>& change)
{
    const fs::path path = file();
    if (path.empty())
        return std::unexpected(std::string("Could not write the settings: no home folder is known"));
    // Held from the read to the write: otherwise two threads could start from the same list and
    // the later write would drop the earlier change. The change runs under this lock, so it must
    // not call this object's locking methods.
    std::lock_guard lock(mutex_);
    auto stored = storedForWriting(path);
    if (!stored)
        return std::unexpected(stored.error());
    if (!change(*stored))
        return {};
    return writePropertyList(path, *stored);
}

std::expected<void, std::string> UserDefaults::set(std::string_view key, const PropertyValue& value)
{
    return update([&](PropertyList& stored) {
        stored.insert_or_assign(std::string(key), value);
        return true;
    });
}

std::expected<void, std::string> UserDefaults::remove(std::string_view key)
{
    return update([&](PropertyList& stored) {
        auto found = stored.find(key);
        // Answering false skips the write, so removing an absent key creates no file.
        if (found == stored.end())
            return false;
        stored.erase(found);
        return true;
    });
}

} // namespace TarvoSupport
