#pragma once
// The agent protocol's own value: the JSON-like value that requests,
// answers, tool arguments and input schemas are made of. Integers stay
// exact (64-bit); objects have no order of their own (parsed ones hold their
// members sorted by key, built ones in the order they were set).
//
//   auto message = ProtocolValue::fromData(R"({"id":9007199254740993})");
//   message->objectValue()->find("id")->intValue();   // 9007199254740993
//   ProtocolObject result;
//   result.set("tools", ProtocolValue(ProtocolArray{}));
//   ProtocolValue(std::move(result)).text();          // {"tools":[]}
//
// Data values (bytes with an optional media type) are written as data URL
// texts; the reader never makes one (a string stays a string).
//
// Failure contract: reading gives the JSON reader's error; writing never fails.

#include "TarvoCLI/json/JSONReader.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCLI::MCP {

class ProtocolValue;
using ProtocolArray = std::vector<ProtocolValue>;

struct ProtocolData {
    std::string bytes;
    std::optional<std::string> mediaType;
};

class ProtocolObject {
public:
    using Member = std::pair<std::string, ProtocolValue>;

    ProtocolObject() = default;
    explicit ProtocolObject(std::vector<Member> members) : members_(std::move(members)) {}

    [[nodiscard]] const ProtocolValue* find(std::string_view key) const;
    // Replaces the value of the key, or appends the member.
    void set(std::string key, ProtocolValue value);
    [[nodiscard]] const std::vector<Member>& members() const noexcept { return members_; }
    [[nodiscard]] std::size_t size() const noexcept { return members_.size(); }

private:
    std::vector<Member> members_;
};

class ProtocolValue {
public:
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, ProtocolData, ProtocolArray,
                                 ProtocolObject>;

    ProtocolValue() noexcept : storage_(nullptr) {}
    explicit ProtocolValue(std::nullptr_t) noexcept : storage_(nullptr) {}
    explicit ProtocolValue(bool value) noexcept : storage_(value) {}
    explicit ProtocolValue(std::int64_t value) noexcept : storage_(value) {}
    explicit ProtocolValue(int value) noexcept : storage_(static_cast<std::int64_t>(value)) {}
    explicit ProtocolValue(double value) noexcept : storage_(value) {}
    explicit ProtocolValue(std::string value) noexcept : storage_(std::move(value)) {}
    explicit ProtocolValue(const char* value) : storage_(std::string(value)) {}
    explicit ProtocolValue(ProtocolData value) noexcept : storage_(std::move(value)) {}
    explicit ProtocolValue(ProtocolArray value) noexcept : storage_(std::move(value)) {}
    explicit ProtocolValue(ProtocolObject value) noexcept : storage_(std::move(value)) {}

    [[nodiscard]] const Storage& storage() const noexcept { return storage_; }
    [[nodiscard]] bool isNull() const noexcept { return std::holds_alternative<std::nullptr_t>(storage_); }
    [[nodiscard]] const bool* boolValue() const noexcept { return std::get_if<bool>(&storage_); }
    [[nodiscard]] const std::int64_t* intValue() const noexcept { return std::get_if<std::int64_t>(&storage_); }
    [[nodiscard]] const double* doubleValue() const noexcept { return std::get_if<double>(&storage_); }
    [[nodiscard]] const std::string* stringValue() const noexcept { return std::get_if<std::string>(&storage_); }
    [[nodiscard]] const ProtocolData* dataValue() const noexcept { return std::get_if<ProtocolData>(&storage_); }
    [[nodiscard]] const ProtocolArray* arrayValue() const noexcept { return std::get_if<ProtocolArray>(&storage_); }
    [[nodiscard]] const ProtocolObject* objectValue() const noexcept { return std::get_if<ProtocolObject>(&storage_); }

    // The compact JSON text.
    [[nodiscard]] std::string text() const;
    void write(std::string& output) const;

    // Reads one JSON text; keys sorted, canonically repeated keys refused.
    [[nodiscard]] static std::expected<ProtocolValue, JSON::JSONReadError> fromData(std::string_view bytes,
                                                                                    const JSON::JSONReadLimits& limits);

private:
    Storage storage_;
};

} // namespace TarvoCLI::MCP
