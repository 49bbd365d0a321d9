/*
 * Converts between JSON object files and property lists. Reading goes from a size-limited file
 * read through the parser to valueOf for each member; writing goes through jsonOf to text, then to
 * a temporary file that is renamed over the target. Values with no simple type of their own travel
 * as JSONText, so a list that is read and written back keeps them. Failures come back as messages,
 * to which the file functions add the quoted path.
 */
#include "docktile/support/PropertyList.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace TarvoSupport {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

[[nodiscard]] PropertyValue valueOf(const json& value)
{
    switch (value.type()) {
    case json::value_t::null:
        return nullptr;
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
        return value.get<std::int64_t>();
    // The parser gives non-negative integers this type, so 42 comes through here and becomes a
    // signed 42. 9223372036854775808 is one above the signed maximum and is kept as JSON text
    // instead of wrapping to a negative number.
    case json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(number);
        return JSONText{value.dump()};
    }
    case json::value_t::number_float:
        return value.get<double>();
    case json::value_t::string:
        return value.get<std::string>();
    default:
        // Arrays and objects land here and are kept whole as their JSON text.
        return JSONText{value.dump()};
    }
}

// Reverses valueOf. It can fail on a non-finite number or on JSONText that does not parse.
[[nodiscard]] std::expected<json, std::string> jsonOf(const PropertyValue& value)
{
    struct Visitor {
        std::expected<json, std::string> operator()(std::nullptr_t) const { return json(nullptr); }
        std::expected<json, std::string> operator()(bool v) const { return json(v); }
        std::expected<json, std::string> operator()(std::int64_t v) const { return json(v); }
        std::expected<json, std::string> operator()(double v) const
        {
            // NaN differs from itself, and infinity minus infinity is NaN, which is unequal to 0.
            // The library would write such numbers as null, silently changing the value, so they
            // are refused.
            if (v != v || v - v != 0)
                return std::unexpected(std::string("a number that is not finite has no JSON form"));
            return json(v);
        }
        std::expected<json, std::string> operator()(const std::string& v) const { return json(v); }
        std::expected<json, std::string> operator()(const JSONText& v) const
        {
            // With exceptions turned off, a parse failure shows up as a discarded value.
            json parsed = json::parse(v.text, nullptr, false);
            if (parsed.is_discarded())
                return std::unexpected("the value " + v.text + " is no JSON");
            return parsed;
        }
    };
    return std::visit(Visitor{}, value);
}

[[nodiscard]] std::expected<std::string, std::string> readSmallFile(const fs::path& file)
{
    // Non-blocking, so that naming a FIFO cannot stall the reader.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::unexpected("Could not open " + quoted(file) + ": " + std::strerror(errno));
    // Closes the descriptor on every return below, the error returns included.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    // Opening a folder or a FIFO for reading can succeed, so the kind of file is checked on the
    // open descriptor rather than on the path.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::unexpected(quoted(file) + " is not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxPropertyListFileBytes)
        return std::unexpected(quoted(file) + " is larger than " + std::to_string(kMaxPropertyListFileBytes) +
                               " bytes");
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR)
                continue;
            return std::unexpected("Could not read " + quoted(file) + ": " + std::strerror(errno));
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        // The file may grow after fstat, so the limit is checked again on what was really read.
        if (text.size() > kMaxPropertyListFileBytes)
            return std::unexpected(quoted(file) + " is larger than " +
                                   std::to_string(kMaxPropertyListFileBytes) + " bytes");
    }
    return text;
}

} // namespace

std::string quoted(const fs::path& file)
{
    std::string text = file.string();
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

std::expected<PropertyList, std::string> parsePropertyList(std::string_view text)
{
    json document;
    try {
        // Empty text is no JSON either, so an empty file is reported as an error, not as an empty
        // list.
        document = json::parse(text);
    } catch (const json::exception& error) {
        return std::unexpected(std::string("no JSON: ") + error.what());
    }
    if (!document.is_object())
        return std::unexpected(std::string("no JSON object"));
    PropertyList list;
    for (const auto& [key, value] : document.items())
        list.insert_or_assign(key, valueOf(value));
    return list;
}

std::expected<std::string, std::string> propertyListText(const PropertyList& list)
{
    json document = json::object();
    for (const auto& [key, value] : list) {
        auto member = jsonOf(value);
        if (!member)
            return std::unexpected(member.error());
        // A single member that cannot be converted has already ended the call, so no partial text
        // is returned.
        document[key] = std::move(*member);
    }
    try {
        return document.dump(2) + "\n";
    } catch (const json::exception& error) {
        // A text that is no UTF-8.
        return std::unexpected(std::string(error.what()));
    }
}

std::expected<PropertyList, std::string> readPropertyList(const fs::path& file)
{
    auto text = readSmallFile(file);
    if (!text)
        return std::unexpected(text.error());
    auto list = parsePropertyList(*text);
    if (!list)
        return std::unexpected(quoted(file) + " holds " + list.error());
    return list;
}

std::expected<void, std::string> writePropertyList(const fs::path& link, const PropertyList& list)
{
    // The text is made in full before the disk is touched, so a list that cannot be converted
    // leaves the existing file alone.
    const auto text = propertyListText(list);
    if (!text)
        return std::unexpected("Could not write " + quoted(link) + ": " + text.error());
    // A settings file that is a link to another file is written where it
    // points, so that the link stays.
    fs::path file = link;
    std::error_code linkError;
    if (fs::is_symlink(link, linkError)) {
        const fs::path target = fs::weakly_canonical(link, linkError);
        if (!linkError)
            file = target;
    }

    std::error_code error;
    const fs::path folder = file.parent_path();
    // A bare file name has an empty parent path, for which there is no folder to make.
    if (!folder.empty())
        fs::create_directories(folder, error);
    if (error)
        return std::unexpected("Could not make the folder of " + quoted(file) + ": " + error.message());

    // The temporary file sits beside the target because rename works only within one file system.
    std::string pattern = file.string() + ".XXXXXX";
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return std::unexpected("Could not write " + quoted(file) + ": " + std::strerror(errno));
    // mkostemp has replaced the X's in place, so pattern now holds the real name.
    const fs::path temporary = pattern;
    // Gives up on the temporary file; the reason is taken before anything
    // else can change errno.
    const auto discard = [&](const std::string& reason) -> std::expected<void, std::string> {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return std::unexpected("Could not write " + quoted(file) + ": " + reason);
    };
    std::size_t written = 0;
    while (written < text->size()) {
        const ssize_t count = ::write(descriptor, text->data() + written, text->size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // The message is copied before close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(descriptor);
            return discard(reason);
        }
        // write may take only part: if 600 of 1000 bytes go out, the next round starts at 600 and
        // offers 400.
        written += static_cast<std::size_t>(count);
    }
    // The data is forced to disk before the rename, so that after a crash the final name does not
    // point to contents that were never stored.
    if (::fsync(descriptor) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(descriptor);
        return discard(reason);
    }
    // A late write error can surface at close, so the target is replaced only after it succeeds.
    if (::close(descriptor) != 0)
        return discard(std::strerror(errno));
    // rename swaps the file in one step: a reader opening the path gets the old contents or the
    // new, not a half-written mix.
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return discard(std::strerror(errno));
    return {};
}

} // namespace TarvoSupport
