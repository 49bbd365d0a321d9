#pragma once
// Builds a value tree of any value type from the reader's events
// (JSONReader.hpp), without a second tree in between. The value type's
// traits say how each kind is made; object members arrive with their keys
// sorted ascending by canonical order, and two keys that are canonically
// equal refuse the document, naming the key.
//
//   struct Traits {
//       using Value = MyValue;
//       static Value null();  static Value boolean(bool);
//       static Value integer(std::int64_t);  static Value unsignedInteger(std::uint64_t);
//       static Value number(double);  static Value string(std::string&&);
//       static Value array(std::vector<Value>&&);
//       static Value object(std::vector<std::pair<std::string, Value>>&& sortedDistinctMembers);
//   };
//   JSONTreeBuilder<Traits> builder;
//   if (auto error = readJSON(bytes, builder, limits)) { ... } else { MyValue v = builder.take(); }

#include "TarvoCLI/json/CanonicalText.hpp"
#include "TarvoCLI/json/JSONReader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCLI::JSON {

// Sorts members ascending by canonical order of their keys. Gives the first
// key that occurs twice (canonically), else none; the order is then sorted.
template <typename Value>
[[nodiscard]] std::optional<std::string> sortDistinctMembers(std::vector<std::pair<std::string, Value>>& members)
{
    if (members.size() < 2) {
        return std::nullopt;
    }
    const bool plain = std::all_of(members.begin(), members.end(), [](const auto& m) { return isASCII(m.first); });
    if (plain) {
        const auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(members.begin(), members.end(), less)) {
            std::sort(members.begin(), members.end(), less);
        }
        const auto twice = std::adjacent_find(members.begin(), members.end(),
                                              [](const auto& a, const auto& b) { return a.first == b.first; });
        if (twice != members.end()) {
            return twice->first;
        }
        return std::nullopt;
    }
    std::vector<std::string> forms;
    forms.reserve(members.size());
    for (const auto& member : members) {
        forms.push_back(canonicalForm(member.first));
    }
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return forms[a] < forms[b]; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (forms[order[i - 1]] == forms[order[i]]) {
            return members[order[i]].first;
        }
    }
    std::vector<std::pair<std::string, Value>> sorted;
    sorted.reserve(members.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(members[i]));
    }
    members = std::move(sorted);
    return std::nullopt;
}

template <typename Traits>
class JSONTreeBuilder final : public JSONEvents {
public:
    using Value = typename Traits::Value;
    using Members = std::vector<std::pair<std::string, Value>>;

    // The value read; call once, after a read without error.
    [[nodiscard]] Value take() { return std::move(*result_); }

    bool null() override { return place(Traits::null()); }
    bool boolean(bool value) override { return place(Traits::boolean(value)); }
    bool integer(std::int64_t value) override { return place(Traits::integer(value)); }
    bool unsignedInteger(std::uint64_t value) override { return place(Traits::unsignedInteger(value)); }
    bool number(double value) override { return place(Traits::number(value)); }
    bool string(std::string&& value) override { return place(Traits::string(std::move(value))); }

    bool startArray() override
    {
        open(false);
        return true;
    }
    bool endArray() override
    {
        Frame& frame = frames_[--depth_];
        return place(Traits::array(std::move(frame.items)));
    }
    bool startObject() override
    {
        open(true);
        return true;
    }
    bool key(std::string&& key) override
    {
        frames_[depth_ - 1].key = std::move(key);
        return true;
    }
    bool endObject() override
    {
        Frame& frame = frames_[--depth_];
        Members members = std::move(frame.members);
        if (auto twice = sortDistinctMembers(members)) {
            return refuse("The object has the key " + quoted(*twice) + " twice");
        }
        return place(Traits::object(std::move(members)));
    }

private:
    struct Frame {
        bool isObject = false;
        std::vector<Value> items;
        Members members;
        std::string key;
    };

    [[nodiscard]] static std::string quoted(const std::string& key)
    {
        std::string text = "\"";
        for (const char c : key) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
                static constexpr char hex[] = "0123456789abcdef";
                text += "\\u00";
                text += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                text += hex[static_cast<unsigned char>(c) & 0xF];
            } else {
                text += c;
            }
        }
        return text + "\"";
    }

    void open(bool isObject)
    {
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        Frame& frame = frames_[depth_++];
        frame.isObject = isObject;
        frame.items.clear();
        frame.members.clear();
    }

    bool place(Value&& value)
    {
        if (depth_ == 0) {
            result_.emplace(std::move(value));
            return true;
        }
        Frame& frame = frames_[depth_ - 1];
        if (frame.isObject) {
            frame.members.emplace_back(std::move(frame.key), std::move(value));
        } else {
            frame.items.push_back(std::move(value));
        }
        return true;
    }

    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
    std::optional<Value> result_;
};

} // namespace TarvoCLI::JSON
