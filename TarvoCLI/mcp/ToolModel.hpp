#pragma once
// The values that describe an agent tool and that one call carries in and
// out, and the one error type of the tools.
//
//   ToolParameter parameter{"path", ToolParameter::Kind::string, "The path.", true, {}, std::nullopt};
//   ToolDefinition definition{"open_document", "Opens ...", {parameter}, true, {}};
//   definition.checkArguments(arguments);            // throws ToolError (invalidArguments)
//   definition.inputSchema();                        // the JSON Schema of tools/list
//   throw ToolError(ToolError::Code::noPath, "The document was never saved. Give path");
//
// A definition whose handler is empty (a table under test) fails a call with
// "<tool> has no handler in this program".

#include "TarvoCLI/json/JSONValue.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

class SessionStore;

struct ToolParameter {
    enum class Kind { string, number, integer, boolean, object, array, any };

    std::string name;
    Kind kind = Kind::string;
    std::string description;
    bool isRequired = false;
    // The allowed values of a text argument; empty allows any.
    std::vector<std::string> values;
    // The kind of the items of an array parameter, when it declares one.
    std::optional<Kind> items;
};

[[nodiscard]] std::string_view kindText(ToolParameter::Kind kind) noexcept;
[[nodiscard]] std::optional<ToolParameter::Kind> kindNamed(std::string_view text) noexcept;

struct ToolArguments {
    JSON::JSONObject values;

    // Each accessor throws ToolError (invalidArguments) as its line says.
    // Absent or not a string: "The parameter <name> is necessary".
    [[nodiscard]] static std::string requireString(std::string_view name, const JSON::JSONObject& values);
    // Absent or not a number: "The parameter <name> is necessary".
    [[nodiscard]] static double requireNumber(std::string_view name, const JSON::JSONObject& values);
    // None when absent or not a number; the number cut toward zero. A number
    // that is not finite or lies outside the signed 64-bit range fails with
    // "The parameter <name> is out of range".
    [[nodiscard]] static std::optional<std::int64_t> optionalInteger(std::string_view name,
                                                                     const JSON::JSONObject& values);
    // None when absent or not a string.
    [[nodiscard]] static std::optional<std::string> optionalString(std::string_view name,
                                                                   const JSON::JSONObject& values);
    // True only for the boolean true.
    [[nodiscard]] static bool flag(std::string_view name, const JSON::JSONObject& values);
    // Absent, not an array or empty: "The parameter <name> needs one item or more".
    [[nodiscard]] static const JSON::JSONArray& nonEmptyArray(std::string_view name, const JSON::JSONObject& values);
    // As nonEmptyArray; an item that is not a string: "Each item of <name> is a string".
    [[nodiscard]] static std::vector<std::string> stringArray(std::string_view name, const JSON::JSONObject& values);
    // None when absent or not an object; a member with another name or a value
    // that is not a number: "<name> takes numbers with the names: <names>".
    [[nodiscard]] static std::optional<std::map<std::string, double>>
    namedNumbers(std::string_view name, const JSON::JSONObject& values, const std::vector<std::string>& allowedNames);
};

struct ToolImage {
    std::string data;
    std::string mimeType;
};

struct ToolOutput {
    JSON::JSONValue json;
    std::vector<ToolImage> images;
};

class ToolError : public std::exception {
public:
    enum class Code {
        unknownTool,
        invalidArguments,
        unknownDocument,
        unknownNode,
        unknownType,
        openFailed,
        saveFailed,
        noPath,
        conflict,
        unsavedChanges,
        nothingToUndo,
        invalidNode,
        invalidParent,
        danglingReferences,
        invalidPattern,
        noDevice,
        encodeFailed,
        renderFailed,
        sharedMaterial,
        imageFailed,
    };

    ToolError(Code code, std::string message);

    [[nodiscard]] Code code() const noexcept { return code_; }
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    // The code's text, ": ", then the message.
    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

private:
    Code code_;
    std::string message_;
    std::string description_;
};

[[nodiscard]] std::string_view codeText(ToolError::Code code) noexcept;

// The texts joined with ", ", as the tools' messages list names.
[[nodiscard]] std::string joinedTexts(const std::vector<std::string>& texts);
[[nodiscard]] std::optional<ToolError::Code> codeNamed(std::string_view text) noexcept;

using ToolHandler = std::function<ToolOutput(SessionStore& store, const ToolArguments& arguments)>;

struct ToolDefinition {
    std::string name;
    std::string description;
    std::vector<ToolParameter> parameters;
    bool isReadOnly = false;
    // Empty while the tool's work is not part of the program.
    ToolHandler handler;

    // Throws ToolError (invalidArguments) at the first argument that the
    // parameters refuse, then at the first required parameter missing.
    void checkArguments(const ToolArguments& arguments) const;
    // The JSON Schema of the parameters, made anew each time.
    [[nodiscard]] JSON::JSONValue inputSchema() const;
};

} // namespace TarvoCLI::MCP
