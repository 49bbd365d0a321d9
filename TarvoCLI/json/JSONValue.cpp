#include "TarvoCLI/json/JSONValue.hpp"

#include "TarvoCLI/json/CanonicalText.hpp"
#include "TarvoCLI/json/JSONText.hpp"
#include "TarvoCLI/json/JSONTreeBuilder.hpp"

namespace TarvoCLI::JSON {

namespace {

void newLine(std::string& output, std::size_t depth)
{
    output += '\n';
    output.append(2 * depth, ' ');
}

// What goes before an element or member: a comma after the first, and in
// pretty mode a new line indented one level deeper.
void beginItem(std::string& output, bool& first, bool pretty, std::size_t depth)
{
    if (!first) {
        output += ',';
    }
    first = false;
    if (pretty) {
        newLine(output, depth + 1);
    }
}

// How the reader's events become JSONValues: every number a double.
struct ValueTraits {
    using Value = JSONValue;
    static Value null() { return Value(); }
    static Value boolean(bool value) { return Value(value); }
    static Value integer(std::int64_t value) { return Value(static_cast<double>(value)); }
    static Value unsignedInteger(std::uint64_t value) { return Value(static_cast<double>(value)); }
    static Value number(double value) { return Value(value); }
    static Value string(std::string&& value) { return Value(std::move(value)); }
    static Value array(std::vector<Value>&& items) { return Value(std::move(items)); }
    static Value object(std::vector<std::pair<std::string, Value>>&& members)
    {
        return Value(JSONObject::fromDistinctMembers(std::move(members)));
    }
};

} // namespace

std::optional<bool> JSONValue::boolValue() const noexcept
{
    if (const bool* value = std::get_if<bool>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const noexcept
{
    if (const double* value = std::get_if<double>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

bool JSONValue::isEqual(const JSONValue& other) const
{
    if (storage_.index() != other.storage_.index()) {
        return false;
    }
    switch (kind()) {
    case Kind::boolean: return std::get<bool>(storage_) == std::get<bool>(other.storage_);
    case Kind::number: return std::get<double>(storage_) == std::get<double>(other.storage_);
    case Kind::string: return canonicallyEqual(std::get<std::string>(storage_), std::get<std::string>(other.storage_));
    case Kind::array: {
        const JSONArray& a = std::get<JSONArray>(storage_);
        const JSONArray& b = std::get<JSONArray>(other.storage_);
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!a[i].isEqual(b[i])) {
                return false;
            }
        }
        return true;
    }
    case Kind::object: return std::get<JSONObject>(storage_).isEqual(std::get<JSONObject>(other.storage_));
    case Kind::null: return true;
    }
    return false;
}

std::string JSONValue::text(bool pretty) const
{
    std::string output;
    write(output, pretty, 0);
    return output;
}

void JSONValue::write(std::string& output, bool pretty, std::size_t depth) const
{
    switch (kind()) {
    case Kind::boolean: output += std::get<bool>(storage_) ? "true" : "false"; return;
    case Kind::number: appendNumberText(output, std::get<double>(storage_)); return;
    case Kind::string: appendQuotedText(output, std::get<std::string>(storage_)); return;
    case Kind::null: output += "null"; return;
    case Kind::array: {
        const JSONArray& items = std::get<JSONArray>(storage_);
        if (items.empty()) {
            output += "[]";
            return;
        }
        output += '[';
        bool first = true;
        for (const JSONValue& item : items) {
            beginItem(output, first, pretty, depth);
            item.write(output, pretty, depth + 1);
        }
        if (pretty) {
            newLine(output, depth);
        }
        output += ']';
        return;
    }
    case Kind::object: {
        const JSONObject& object = std::get<JSONObject>(storage_);
        if (object.isEmpty()) {
            output += "{}";
            return;
        }
        output += '{';
        bool first = true;
        for (const JSONObject::Entry& entry : object.entries()) {
            beginItem(output, first, pretty, depth);
            appendQuotedText(output, entry.key);
            output += pretty ? ": " : ":";
            entry.value.write(output, pretty, depth + 1);
        }
        if (pretty) {
            newLine(output, depth);
        }
        output += '}';
        return;
    }
    }
}

std::expected<JSONValue, JSONReadError> JSONValue::fromData(std::string_view bytes, std::size_t byteLimit)
{
    JSONTreeBuilder<ValueTraits> builder;
    JSONReadLimits limits;
    limits.maximumBytes = byteLimit;
    if (auto error = readJSON(bytes, builder, limits)) {
        return std::unexpected(std::move(*error));
    }
    return builder.take();
}

std::expected<JSONValue, JSONReadError> JSONValue::fromText(std::string_view text, std::size_t byteLimit)
{
    // Text is held as UTF-8 already: its bytes are read as they are.
    return fromData(text, byteLimit);
}

} // namespace TarvoCLI::JSON
