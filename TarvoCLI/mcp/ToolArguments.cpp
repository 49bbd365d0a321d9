// The argument check of a call and the typed accessors of the handlers.
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <cmath>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONValue;
using Kind = ToolParameter::Kind;

// Raises each refusal of this file, so they all carry the code invalidArguments. As it never
// returns, callers may dereference the pointer or optional they tested right after the call.
[[noreturn]] void failArguments(std::string message)
{
    throw ToolError(ToolError::Code::invalidArguments, std::move(message));
}

// 3.0 is whole and 2.5 is not. The finite test is needed because trunc leaves infinity equal to
// itself, which would otherwise count as whole.
[[nodiscard]] bool isWhole(double number) noexcept
{
    return std::isfinite(number) && std::trunc(number) == number;
}

// -2^63 <= number < 2^63, both bounds exact in a double.
[[nodiscard]] bool fitsSigned64(double number) noexcept
{
    // The upper bound is left out because the largest signed value, 2^63 - 1, has no exact double.
    // NaN fails both comparisons and so is refused too.
    return number >= -9223372036854775808.0 && number < 9223372036854775808.0;
}

[[nodiscard]] bool accepts(Kind kind, const JSONValue& value) noexcept
{
    switch (kind) {
    case Kind::string: return value.kind() == JSONValue::Kind::string;
    case Kind::number: return value.kind() == JSONValue::Kind::number;
    // Whole numbers are told apart by value, so 5.0 passes as an integer. Size is not judged here:
    // 1e300 passes and is left to the range check in checkArguments.
    case Kind::integer: {
        const std::optional<double> number = value.numberValue();
        return number && isWhole(*number);
    }
    case Kind::boolean: return value.kind() == JSONValue::Kind::boolean;
    case Kind::object: return value.kind() == JSONValue::Kind::object;
    case Kind::array: return value.kind() == JSONValue::Kind::array;
    case Kind::any: return true;
    }
    return false;
}

[[nodiscard]] std::string outOfRange(std::string_view name)
{
    return "The parameter " + std::string(name) + " is out of range";
}

} // namespace

// Works in two passes, first over the arguments given, then over the parameters declared. A
// misspelt name is therefore reported before the gap it leaves: with a required "path", the call
// {"pth": "a"} fails on "pth", not on the missing "path".
void ToolDefinition::checkArguments(const ToolArguments& arguments) const
{
    for (const JSON::JSONObject::Entry& entry : arguments.values.entries()) {
        const ToolParameter* parameter = nullptr;
        for (const ToolParameter& candidate : parameters) {
            if (candidate.name == entry.key) {
                parameter = &candidate;
                break;
            }
        }
        if (parameter == nullptr) {
            std::vector<std::string> names;
            names.reserve(parameters.size());
            for (const ToolParameter& candidate : parameters) names.push_back(candidate.name);
            failArguments(name + " has no parameter with the name " + entry.key + ". Its parameters: " + joinedTexts(names));
        }
        if (!accepts(parameter->kind, entry.value)) {
            failArguments(entry.key + " must be of the type " + std::string(kindText(parameter->kind)));
        }
        // The dereference holds because accepts has just found a number for this kind. For
        // example, 1e19 is whole but above 2^63 (about 9.22e18), so it gets this message rather
        // than the one about its type.
        if (parameter->kind == Kind::integer && !fitsSigned64(*entry.value.numberValue())) {
            failArguments(outOfRange(entry.key));
        }
        // The pointer is null for a value that is not a string, so a list of allowed values
        // restricts text alone. The comparison is exact, and letter case counts.
        const std::string* text = entry.value.stringValue();
        if (!parameter->values.empty() && text != nullptr) {
            bool allowed = false;
            for (const std::string& value : parameter->values) allowed = allowed || value == *text;
            if (!allowed) {
                failArguments(entry.key + " cannot be " + *text + ". Allowed values: " + joinedTexts(parameter->values));
            }
        }
    }
    // Presence is enough here, since the first pass has already settled the type of each argument
    // given. An empty string or an empty array counts as present.
    for (const ToolParameter& parameter : parameters) {
        if (parameter.isRequired && arguments.values.value(parameter.name) == nullptr) {
            failArguments(name + " needs the parameter " + parameter.name);
        }
    }
}

// Like the other accessors it is static and reads the object it is handed, so it also serves
// objects nested in an argument, whose members checkArguments does not look into. An empty string
// is accepted and returned.
std::string ToolArguments::requireString(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    const std::string* text = value != nullptr ? value->stringValue() : nullptr;
    if (text == nullptr) failArguments("The parameter " + std::string(name) + " is necessary");
    return *text;
}

// Neither range nor wholeness is tested; a caller that needs limits has to apply them to the
// result.
double ToolArguments::requireNumber(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    const std::optional<double> number = value != nullptr ? value->numberValue() : std::nullopt;
    if (!number) failArguments("The parameter " + std::string(name) + " is necessary");
    return *number;
}

// A value of another type reads as absent instead of failing, so the caller cannot tell the two
// apart.
std::optional<std::string> ToolArguments::optionalString(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    if (value == nullptr || value->stringValue() == nullptr) return std::nullopt;
    return *value->stringValue();
}

bool ToolArguments::flag(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    return value != nullptr && value->boolValue().value_or(false);
}

// Unlike the integer check of checkArguments, this accepts fractions: 2.9 gives 2 and -2.9 gives
// -2.
std::optional<std::int64_t> ToolArguments::optionalInteger(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    const std::optional<double> number = value != nullptr ? value->numberValue() : std::nullopt;
    if (!number) return std::nullopt;
    // Must come before the cast, because converting a double outside the range of the integer type
    // is undefined behavior in C++. Cutting toward zero afterwards cannot leave the range again.
    if (!std::isfinite(*number) || !fitsSigned64(*number)) failArguments(outOfRange(name));
    return static_cast<std::int64_t>(std::trunc(*number));
}

// The result refers to the array inside the given object and is not a copy, so that object must
// outlive its use.
const JSON::JSONArray& ToolArguments::nonEmptyArray(std::string_view name, const JSON::JSONObject& values)
{
    const JSONValue* value = values.value(name);
    const JSON::JSONArray* items = value != nullptr ? value->arrayValue() : nullptr;
    if (items == nullptr || items->empty()) {
        failArguments("The parameter " + std::string(name) + " needs one item or more");
    }
    return *items;
}

// One item of another type fails the whole call, and no partial list comes back. Order, duplicates
// and empty strings are kept.
std::vector<std::string> ToolArguments::stringArray(std::string_view name, const JSON::JSONObject& values)
{
    const JSON::JSONArray& items = nonEmptyArray(name, values);
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (const JSONValue& item : items) {
        const std::string* text = item.stringValue();
        if (text == nullptr) failArguments("Each item of " + std::string(name) + " is a string");
        texts.push_back(*text);
    }
    return texts;
}

// An empty object gives an empty map, which differs from no value at all. No name is required:
// with "x" and "y" allowed, {"x": 1} gives a map of one entry.
std::optional<std::map<std::string, double>> ToolArguments::namedNumbers(std::string_view name,
                                                                         const JSON::JSONObject& values,
                                                                         const std::vector<std::string>& allowedNames)
{
    const JSONValue* value = values.value(name);
    const JSON::JSONObject* object = value != nullptr ? value->objectValue() : nullptr;
    if (object == nullptr) return std::nullopt;
    std::map<std::string, double> numbers;
    for (const JSON::JSONObject::Entry& entry : object->entries()) {
        bool known = false;
        for (const std::string& allowed : allowedNames) known = known || allowed == entry.key;
        const std::optional<double> number = entry.value.numberValue();
        // An unknown name and a value that is not a number share one message. With "x" and "y"
        // allowed, {"x": 1, "z": 2} fails at "z" and lists "x, y".
        if (!known || !number) {
            failArguments(std::string(name) + " takes numbers with the names: " + joinedTexts(allowedNames));
        }
        numbers[entry.key] = *number;
    }
    return numbers;
}

} // namespace TarvoCLI::MCP
