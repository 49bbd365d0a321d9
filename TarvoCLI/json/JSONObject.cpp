/*
 * Implements an object as a vector of entries in insertion order, each with its key's hash stored
 * beside it. Lookups go through find(), which scans the vector while it is small and uses a hash
 * index once it is larger. The index holds positions in the vector, so any change that moves
 * entries must rebuild it. Keys match by canonical equality, not by bytes, and this relies on
 * equal keys having equal hashes.
 */
#include "TarvoCLI/json/JSONValue.hpp"

#include "TarvoCLI/json/CanonicalText.hpp"

#include <unordered_map>

namespace TarvoCLI::JSON {

namespace {
// Objects up to this many keys are searched by a scan of their stored hashes.
constexpr std::size_t kIndexedFrom = 9;
} // namespace

// Maps a key's hash to its position in entries_. It is a multimap because different keys can share
// a hash.
struct JSONObject::Index {
    std::unordered_multimap<std::size_t, std::uint32_t> positions;
};

JSONObject::JSONObject() noexcept = default;
JSONObject::JSONObject(JSONObject&& other) noexcept = default;
JSONObject& JSONObject::operator=(JSONObject&& other) noexcept = default;
JSONObject::~JSONObject() = default;

JSONObject::JSONObject(const JSONObject& other)
    : entries_(other.entries_), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr)
{
}

JSONObject& JSONObject::operator=(const JSONObject& other)
{
    if (this != &other) {
        // Copies first and then moves, so a copy that throws leaves this object as it was.
        JSONObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Gives the position of the key, or -1. The caller passes the hash so that it can reuse it for
// append().
std::ptrdiff_t JSONObject::find(std::string_view key, std::size_t hash) const
{
    if (index_) {
        const auto [first, last] = index_->positions.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            // An equal hash is only a candidate; the key itself decides.
            if (canonicallyEqual(entries_[it->second].key, key)) {
                return static_cast<std::ptrdiff_t>(it->second);
            }
        }
        return -1;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].hash == hash && canonicallyEqual(entries_[i].key, key)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

void JSONObject::rebuildIndex()
{
    // Eight entries or fewer have no index and nine or more have one. Removing one of nine
    // therefore drops the index here.
    if (entries_.size() < kIndexedFrom) {
        index_.reset();
        return;
    }
    if (!index_) {
        index_ = std::make_unique<Index>();
    }
    index_->positions.clear();
    index_->positions.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_->positions.emplace(entries_[i].hash, static_cast<std::uint32_t>(i));
    }
}

// The caller must know that the key is absent, since nothing here looks for a duplicate. The ninth
// entry triggers the first build of the index, which already includes it.
void JSONObject::append(std::string&& key, std::size_t hash, JSONValue&& value)
{
    entries_.push_back(Entry{std::move(key), hash, std::move(value)});
    if (index_) {
        index_->positions.emplace(hash, static_cast<std::uint32_t>(entries_.size() - 1));
    } else if (entries_.size() >= kIndexedFrom) {
        rebuildIndex();
    }
}

const JSONValue* JSONObject::value(std::string_view key) const
{
    const std::ptrdiff_t position = find(key, canonicalHash(key));
    return position < 0 ? nullptr : &entries_[static_cast<std::size_t>(position)].value;
}

JSONValue* JSONObject::value(std::string_view key)
{
    const std::ptrdiff_t position = find(key, canonicalHash(key));
    return position < 0 ? nullptr : &entries_[static_cast<std::size_t>(position)].value;
}

void JSONObject::setValue(std::optional<JSONValue> value, std::string_view key)
{
    const std::size_t hash = canonicalHash(key);
    const std::ptrdiff_t position = find(key, hash);
    if (value) {
        if (position >= 0) {
            // The entry keeps its position and its first spelling of the key.
            entries_[static_cast<std::size_t>(position)].value = std::move(*value);
        } else {
            append(std::string(key), hash, std::move(*value));
        }
        return;
    }
    if (position < 0) {
        return;
    }
    // Each later entry moves down by one, which makes the positions in the index stale until it is
    // rebuilt.
    entries_.erase(entries_.begin() + position);
    if (index_) {
        rebuildIndex();
    }
}

JSONValue& JSONObject::operator[](std::string_view key)
{
    const std::size_t hash = canonicalHash(key);
    const std::ptrdiff_t position = find(key, hash);
    if (position >= 0) {
        return entries_[static_cast<std::size_t>(position)].value;
    }
    // A missing key is added with a default value. The reference returned lasts only until entries
    // are next added or removed.
    append(std::string(key), hash, JSONValue());
    return entries_.back().value;
}

const std::vector<JSONObject::Entry>& JSONObject::entries() const noexcept
{
    return entries_;
}

std::vector<std::string> JSONObject::keys() const
{
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        keys.push_back(entry.key);
    }
    return keys;
}

std::size_t JSONObject::size() const noexcept
{
    return entries_.size();
}

bool JSONObject::isEmpty() const noexcept
{
    return entries_.empty();
}

// Ignores the order of members. With equal sizes and distinct keys on both sides, finding each
// entry of one object in the other is enough.
bool JSONObject::isEqual(const JSONObject& other) const
{
    if (entries_.size() != other.entries_.size()) {
        return false;
    }
    for (const Entry& entry : entries_) {
        const std::ptrdiff_t position = other.find(entry.key, entry.hash);
        if (position < 0 || !entry.value.isEqual(other.entries_[static_cast<std::size_t>(position)].value)) {
            return false;
        }
    }
    return true;
}

// Skips the search for duplicates that setValue() makes, so the caller must guarantee that no two
// keys are canonically equal.
JSONObject JSONObject::fromDistinctMembers(std::vector<std::pair<std::string, JSONValue>>&& members)
{
    JSONObject object;
    object.entries_.reserve(members.size());
    for (auto& [key, value] : members) {
        // The hash must be taken before the next line moves the key away.
        const std::size_t hash = canonicalHash(key);
        object.entries_.push_back(Entry{std::move(key), hash, std::move(value)});
    }
    object.rebuildIndex();
    return object;
}

} // namespace TarvoCLI::JSON
