#pragma once
// The ordered JSON value of every tool argument and result and of the JSON
// form of documents. A JSONObject keeps its keys in the order in which each
// was first set; its equality ignores that order. Keys and strings compare
// under canonical equivalence (CanonicalText.hpp); a key is written as given.
//
//   JSONObject object;
//   object.setValue(JSONValue(1.0), "b");
//   object["a"] = JSONValue(JSONArray{JSONValue(true), JSONValue()});
//   object.setValue(std::nullopt, "b");                 // removes "b"
//   JSONValue value(std::move(object));
//   value.text(false);                                  // {"a":[true,null]}
//   auto read = JSONValue::fromText(R"({"b":1,"a":2})"); // keys a, b (sorted)
//   if (!read) { read.error().description(); }          // message and byte offset
//
// Failure contract: writing never fails; reading gives the reader's error
// (JSONReader.hpp) and no partial value.

#include "TarvoCLI/json/JSONReader.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCLI::JSON {

class JSONValue;
using JSONArray = std::vector<JSONValue>;

class JSONObject {
public:
    struct Entry;

    JSONObject() noexcept;
    JSONObject(const JSONObject& other);
    JSONObject(JSONObject&& other) noexcept;
    JSONObject& operator=(const JSONObject& other);
    JSONObject& operator=(JSONObject&& other) noexcept;
    ~JSONObject();

    // The value of the key, or null when the object lacks it.
    [[nodiscard]] const JSONValue* value(std::string_view key) const;
    [[nodiscard]] JSONValue* value(std::string_view key);
    // With a value: replaces the value of an equal key in place, or appends
    // the key. With none: removes the key; an absent key changes nothing.
    void setValue(std::optional<JSONValue> value, std::string_view key);
    // The value of the key, made null and appended when absent.
    JSONValue& operator[](std::string_view key);

    // The entries in key order.
    [[nodiscard]] const std::vector<Entry>& entries() const noexcept;
    [[nodiscard]] std::vector<std::string> keys() const;
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool isEmpty() const noexcept;
    [[nodiscard]] bool isEqual(const JSONObject& other) const;

    // An object of members whose keys are pairwise distinct under canonical
    // equivalence, in the order given. The caller vouches for distinctness.
    [[nodiscard]] static JSONObject fromDistinctMembers(std::vector<std::pair<std::string, JSONValue>>&& members);

private:
    struct Index;
    [[nodiscard]] std::ptrdiff_t find(std::string_view key, std::size_t hash) const;
    void append(std::string&& key, std::size_t hash, JSONValue&& value);
    void rebuildIndex();

    std::vector<Entry> entries_;
    // A hash index over entries_, made once the object holds more than a
    // few keys (a short scan of stored hashes is faster below that).
    std::unique_ptr<Index> index_;
};

class JSONValue {
public:
    enum class Kind : std::uint8_t { boolean = 0, number = 1, string = 2, array = 3, object = 4, null = 5 };
    using Storage = std::variant<bool, double, std::string, JSONArray, JSONObject, std::nullptr_t>;

    // The largest input fromData takes unless the caller gives another limit.
    static constexpr std::size_t defaultByteLimit = std::size_t(256) << 20;

    JSONValue() noexcept : storage_(std::nullptr_t{}) {}
    explicit JSONValue(std::nullptr_t) noexcept : storage_(std::nullptr_t{}) {}
    explicit JSONValue(bool value) noexcept : storage_(value) {}
    explicit JSONValue(double value) noexcept : storage_(value) {}
    explicit JSONValue(std::string value) noexcept : storage_(std::move(value)) {}
    explicit JSONValue(const char* value) : storage_(std::string(value)) {}
    explicit JSONValue(JSONArray value) noexcept : storage_(std::move(value)) {}
    explicit JSONValue(JSONObject value) noexcept : storage_(std::move(value)) {}
    // Integers are numbers: without these, an int would pick the bool form.
    explicit JSONValue(int value) noexcept : storage_(static_cast<double>(value)) {}
    explicit JSONValue(std::int64_t value) noexcept : storage_(static_cast<double>(value)) {}

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
    [[nodiscard]] bool isNull() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] const Storage& storage() const noexcept { return storage_; }

    // The payload of that alternative, or none; no conversion between them.
    [[nodiscard]] std::optional<bool> boolValue() const noexcept;
    [[nodiscard]] std::optional<double> numberValue() const noexcept;
    [[nodiscard]] const std::string* stringValue() const noexcept { return std::get_if<std::string>(&storage_); }
    [[nodiscard]] const JSONArray* arrayValue() const noexcept { return std::get_if<JSONArray>(&storage_); }
    [[nodiscard]] const JSONObject* objectValue() const noexcept { return std::get_if<JSONObject>(&storage_); }
    [[nodiscard]] std::string* stringValue() noexcept { return std::get_if<std::string>(&storage_); }
    [[nodiscard]] JSONArray* arrayValue() noexcept { return std::get_if<JSONArray>(&storage_); }
    [[nodiscard]] JSONObject* objectValue() noexcept { return std::get_if<JSONObject>(&storage_); }

    // Same alternative and equal payloads: numbers as doubles (NaN equals
    // nothing, 0 equals -0), strings under canonical equivalence, arrays in
    // order, objects regardless of key order.
    [[nodiscard]] bool isEqual(const JSONValue& other) const;

    // The JSON text from depth 0: compact has no whitespace, pretty indents
    // two blanks a level.
    [[nodiscard]] std::string text(bool pretty) const;
    // Appends the text of the value at the nesting depth.
    void write(std::string& output, bool pretty, std::size_t depth = 0) const;

    [[nodiscard]] static std::expected<JSONValue, JSONReadError> fromData(std::string_view bytes,
                                                                           std::size_t byteLimit = defaultByteLimit);
    [[nodiscard]] static std::expected<JSONValue, JSONReadError> fromText(std::string_view text,
                                                                           std::size_t byteLimit = defaultByteLimit);

private:
    Storage storage_;
};

struct JSONObject::Entry {
    std::string key;
    std::size_t hash = 0; // canonicalHash(key)
    JSONValue value;
};

} // namespace TarvoCLI::JSON
