/*
 * Converts recursively between the two value trees, one visitor or switch case for each kind of
 * value. Objects bound for the program's JSON pass through makeSortedObject at each level, which
 * fixes their key order; objects going the other way keep the order of their entries. The two
 * directions are not exact inverses: bytes become Base64 strings and come back as strings, and a
 * whole double can come back as an integer.
 */
#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

#include "TarvoCLI/json/CanonicalText.hpp"
#include "TarvoCore/foundation/Base64.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace TarvoCLI::MCP {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

JSONValue convertToJSONValue(const ProtocolValue& value)
{
    // One overload for each alternative of the storage, so a new alternative does not compile
    // until it is handled here. The container overloads call convertToJSONValue again for their
    // children, so the depth of the value is the depth of the recursion.
    struct Converter {
        JSONValue operator()(std::nullptr_t) const { return JSONValue(); }
        JSONValue operator()(bool v) const { return JSONValue(v); }
        JSONValue operator()(std::int64_t v) const { return JSONValue(static_cast<double>(v)); }
        JSONValue operator()(double v) const { return JSONValue(v); }
        JSONValue operator()(const std::string& v) const { return JSONValue(v); }
        JSONValue operator()(const ProtocolData& v) const
        {
            // Plain Base64 without the media type, unlike the data URL that the protocol value's
            // own text gives.
            return JSONValue(TarvoCore::Foundation::Codec::base64Encode(std::as_bytes(std::span(v.bytes))));
        }
        JSONValue operator()(const ProtocolArray& items) const
        {
            JSONArray array;
            array.reserve(items.size());
            for (const ProtocolValue& item : items) {
                array.push_back(convertToJSONValue(item));
            }
            return JSONValue(std::move(array));
        }
        JSONValue operator()(const ProtocolObject& object) const
        {
            std::vector<std::pair<std::string, JSONValue>> members;
            members.reserve(object.size());
            for (const auto& [key, member] : object.members()) {
                members.emplace_back(key, convertToJSONValue(member));
            }
            return JSONValue(makeSortedObject(std::move(members)));
        }
    };
    return std::visit(Converter{}, value.storage());
}

ProtocolValue convertToProtocolValue(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::null: return ProtocolValue();
    case JSONValue::Kind::boolean: return ProtocolValue(*value.boolValue());
    case JSONValue::Kind::string: return ProtocolValue(*value.stringValue());
    case JSONValue::Kind::number: {
        const double number = *value.numberValue();
        // The bound keeps the cast within the 64-bit range and in the span where doubles hold each
        // whole number exactly. 3.0 becomes the integer 3, while 2.5 and 1e15 stay doubles. The
        // finite test keeps NaN and the infinities out of the cast.
        if (std::isfinite(number) && number == std::nearbyint(number) && std::fabs(number) < 1e15) {
            return ProtocolValue(static_cast<std::int64_t>(number));
        }
        return ProtocolValue(number);
    }
    case JSONValue::Kind::array: {
        ProtocolArray items;
        items.reserve(value.arrayValue()->size());
        for (const JSONValue& item : *value.arrayValue()) {
            items.push_back(convertToProtocolValue(item));
        }
        return ProtocolValue(std::move(items));
    }
    case JSONValue::Kind::object: {
        std::vector<ProtocolObject::Member> members;
        members.reserve(value.objectValue()->size());
        for (const JSONObject::Entry& entry : value.objectValue()->entries()) {
            members.emplace_back(entry.key, convertToProtocolValue(entry.value));
        }
        return ProtocolValue(ProtocolObject(std::move(members)));
    }
    }
    return ProtocolValue();
}

JSONObject makeSortedObject(std::vector<std::pair<std::string, JSONValue>> members)
{
    // Stability matters for canonically equal keys: they keep their given order, so the later
    // value is set last and wins.
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return JSON::canonicallyLess(a.first, b.first);
    });
    JSONObject object;
    for (auto& [key, value] : members) {
        object.setValue(std::move(value), key);
    }
    return object;
}

} // namespace TarvoCLI::MCP
