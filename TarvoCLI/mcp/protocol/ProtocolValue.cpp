/*
 * Reads JSON bytes into a ProtocolValue tree and writes such a tree back as compact text. Reading
 * goes through JSONTreeBuilder, which creates values by way of ProtocolTraits; writing visits the
 * stored alternative and recurses through arrays and objects. Objects are member lists searched in
 * order, so members are written in the order they were added.
 */
#include "TarvoCLI/mcp/protocol/ProtocolValue.hpp"

#include "TarvoCLI/json/JSONText.hpp"
#include "TarvoCLI/json/JSONTreeBuilder.hpp"
#include "TarvoCore/foundation/Base64.hpp"

#include <charconv>
#include <span>

namespace TarvoCLI::MCP {

namespace {

struct ProtocolTraits {
    using Value = ProtocolValue;
    static Value null() { return Value(); }
    static Value boolean(bool value) { return Value(value); }
    static Value integer(std::int64_t value) { return Value(value); }
    // The value has no unsigned alternative, so the number is kept as a double and may lose digits
    // above 2^53: 9007199254740993 becomes 9007199254740992.
    static Value unsignedInteger(std::uint64_t value) { return Value(static_cast<double>(value)); }
    static Value number(double value) { return Value(value); }
    static Value string(std::string&& value) { return Value(std::move(value)); }
    static Value array(std::vector<Value>&& items) { return Value(std::move(items)); }
    static Value object(std::vector<std::pair<std::string, Value>>&& members)
    {
        return Value(ProtocolObject(std::move(members)));
    }
};

} // namespace

// A linear search that returns the first match, or null. The pointer refers into the member list,
// so it must not be kept across a set() that may move the members.
const ProtocolValue* ProtocolObject::find(std::string_view key) const
{
    for (const Member& member : members_) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

void ProtocolObject::set(std::string key, ProtocolValue value)
{
    for (Member& member : members_) {
        if (member.first == key) {
            // An existing key keeps its place and only its value changes, so no second member of
            // that name is added.
            member.second = std::move(value);
            return;
        }
    }
    members_.emplace_back(std::move(key), std::move(value));
}

std::string ProtocolValue::text() const
{
    std::string output;
    write(output);
    return output;
}

void ProtocolValue::write(std::string& output) const
{
    struct Writer {
        std::string& output;
        void operator()(std::nullptr_t) const { output += "null"; }
        void operator()(bool value) const { output += value ? "true" : "false"; }
        void operator()(std::int64_t value) const
        {
            // The longest value, -9223372036854775808, takes 20 characters, so 24 always suffice
            // and the conversion's error code needs no check.
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            output.append(buffer, result.ptr);
        }
        void operator()(double value) const { JSON::appendNumberText(output, value); }
        void operator()(const std::string& value) const { JSON::appendQuotedText(output, value); }
        void operator()(const ProtocolData& value) const
        {
            // Bytes have no JSON form and become a data URL string: the bytes of Man without a
            // media type give "data:application/octet-stream;base64,TWFu". Reading that text back
            // yields a plain string.
            std::string url = "data:";
            url += value.mediaType.value_or("application/octet-stream");
            url += ";base64,";
            url += TarvoCore::Foundation::Codec::base64Encode(std::as_bytes(std::span(value.bytes)));
            JSON::appendQuotedText(output, url);
        }
        void operator()(const ProtocolArray& items) const
        {
            output += '[';
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) {
                    output += ',';
                }
                items[i].write(output);
            }
            output += ']';
        }
        void operator()(const ProtocolObject& object) const
        {
            output += '{';
            bool first = true;
            for (const auto& [key, value] : object.members()) {
                if (!first) {
                    output += ',';
                }
                first = false;
                JSON::appendQuotedText(output, key);
                output += ':';
                value.write(output);
            }
            output += '}';
        }
    };
    std::visit(Writer{output}, storage_);
}

std::expected<ProtocolValue, JSON::JSONReadError> ProtocolValue::fromData(std::string_view bytes,
                                                                          const JSON::JSONReadLimits& limits)
{
    JSON::JSONTreeBuilder<ProtocolTraits> builder;
    // A returned error means failure, and the partly built tree is discarded with the builder;
    // take() is reached only after the whole text was read.
    if (auto error = JSON::readJSON(bytes, builder, limits)) {
        return std::unexpected(std::move(*error));
    }
    return builder.take();
}

} // namespace TarvoCLI::MCP
