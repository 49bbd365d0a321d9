/*
 * Sets values deep inside a JSON object by a path of keys, and writes bytes to a file once the
 * path is known to be free for it. The two halves share no state. The file checks stand apart from
 * the write, so a caller can run them alone beforehand.
 */
#include "TarvoCLI/mcp/NodeReading.hpp"

#include "TarvoCLI/mcp/FileReplacement.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"

#include <span>

namespace TarvoCLI::MCP {

namespace {

// Each child on the way is copied, changed and set back, because value() gives read access only.
// The path must hold at least one key, which setJSONValueAtPath checks before the first call.
void setAtPath(const JSON::JSONValue& value, JSON::JSONObject& object, std::span<const std::string> keyPath)
{
    if (keyPath.size() == 1) {
        object.setValue(value, keyPath.front());
        return;
    }
    const JSON::JSONValue* existing = object.value(keyPath.front());
    // With the path masking, type and the value "Fill", {"masking":{"blur":3}} keeps its blur and
    // gains the type, while {"masking":5} loses the 5.
    JSON::JSONObject child = existing != nullptr && existing->objectValue() != nullptr ? *existing->objectValue()
                                                                                      : JSON::JSONObject{};
    setAtPath(value, child, keyPath.subspan(1));
    object.setValue(JSON::JSONValue(std::move(child)), keyPath.front());
}

[[noreturn]] void throwOpenAs(const std::string& handle)
{
    throw ToolError(ToolError::Code::conflict, "The path is open as " + handle + ". Give another path");
}

} // namespace

void setJSONValueAtPath(const std::optional<JSON::JSONValue>& value, JSON::JSONObject& object,
                        const std::vector<std::string>& keyPath)
{
    if (!value || keyPath.empty()) return;
    setAtPath(*value, object, keyPath);
}

void checkToolFileTarget(const SessionStore& store, const std::filesystem::path& url)
{
    if (const auto session = store.documentSessionAt(url)) throwOpenAs(session->handle);
    if (const auto session = store.collectionSessionAt(url)) throwOpenAs(session->handle);
    // The error_code form does not throw, and a path with nothing there passes the test below.
    // status() follows symbolic links, so a link to a regular file passes too.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(url, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ToolError(ToolError::Code::conflict,
                        "Something other than a file is at " + url.string() + ". Give the path of a file");
    }
}

void writeNodeFile(const SessionStore& store, const std::filesystem::path& url, std::string_view bytes)
{
    // Runs before the replacement, so a conflict is thrown with nothing written.
    checkToolFileTarget(store, url);
    if (auto written = replaceFile(url, bytes); !written) {
        throw ToolError(ToolError::Code::saveFailed, "Cannot write " + url.string() + ": " + written.error());
    }
}

} // namespace TarvoCLI::MCP
