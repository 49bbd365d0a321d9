#pragma once
// Any client data object the type table knows, as an ordered JSON object:
// properties in the table's order under their JSON names, each in the form
// of its kind. By default a property equal to a freshly made object's is
// left out, so agents see what a document sets; lists of keyed children are
// expanded to a depth, then given as outline entries or counts.
//
//   auto encoder = DocumentEncoder::init(TypeTable::shared());
//   JSONValue page = encoder->encode(*pageObject, {.verbose = false, .includeHidden = false,
//                                                  .depth = 1, .lossless = false});
//   // {"type":"page","id":"A1","name":"Board","layers":[{"type":"rectangleShape","id":"B1",...}]}
//   auto [node, truncated] = encoder->encodeFitting(*pageObject, options, DocumentEncoder::answerByteLimit);
//   JSONValue entry = encoder->outlineEntry(*layerObject);   // type, id, name, hidden, keys, counts
//
// Depth: a node's keyed lists are expanded while the remaining depth is
// above zero (none: every level), each level of keyed children taking one;
// at zero they become outline entries, below zero "<list>Count" members.
// Nested value objects, variants, flattened contents and other lists share
// their node's depth.
//
// The encoder keeps one default instance per class, made on first use; it
// never changes what it encodes. Not synchronised: one task at a time.
//
// Objects nest at most `nestingLimit` deep: with a list between each object
// and the next, the text stays within what the JSON reader takes back (512
// levels), and the walk well within any thread's stack. A deeper document
// fails with EncodeError::nestedTooDeep instead of overflowing; outlines,
// which never recurse, show it whole.
//
// Failure contract: every operation throws EncodeError (EncodeError.hpp);
// the partly built JSON is dropped and nothing else changes.

#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class TarvoCoreObject;

namespace TarvoCLI::JSON {

struct EncodeOptions {
    // Nothing is left out for equalling the default: absent optional
    // objects and variants are null, empty lists [].
    bool verbose = false;
    // Properties the table marks hidden are written too.
    bool includeHidden = false;
    // Levels of keyed child lists encoded in full; none: no limit.
    std::optional<std::int64_t> depth;
    // Hidden properties, the lossless text form and the bytes of data.
    bool lossless = false;
};

class DocumentEncoder {
public:
    // The bytes of compact JSON one node answer may hold.
    static constexpr std::size_t answerByteLimit = 65'536;
    // The depth node reading uses when none is asked for.
    static constexpr std::int64_t defaultNodeDepth = 1;
    // The deepest nesting of objects one encoding goes to.
    static constexpr std::size_t nestingLimit = 256;

    struct Fitted {
        JSONValue value;
        bool truncated = false;
    };

    [[nodiscard]] static std::shared_ptr<DocumentEncoder> init(TypeTable table);
    explicit DocumentEncoder(TypeTable table) noexcept;

    [[nodiscard]] const TypeTable& table() const noexcept { return table_; }

    // The whole object, with its "type", to the options' depth.
    [[nodiscard]] JSONValue encode(TarvoCoreObject& object, const EncodeOptions& options);
    [[nodiscard]] JSONObject encodeObject(TarvoCoreObject& object, bool typeMemberWanted, const EncodeOptions& options,
                                          std::optional<std::int64_t> remainingDepth);
    // The "type" of the object: its flattened content's type name, else its own.
    [[nodiscard]] std::string jsonTypeName(TarvoCoreObject& object, const TypeEntry& type) const;
    [[nodiscard]] TarvoCoreObject& defaultInstance(const TypeEntry& type);
    void encodeMembers(TarvoCoreObject& object, const TypeEntry& type, TarvoCoreObject* defaultObject, JSONObject& target,
                       const EncodeOptions& options, std::optional<std::int64_t> remainingDepth);
    // The member's value, or none when it is left out.
    [[nodiscard]] std::optional<JSONValue> encodeProperty(const PropertyEntry& property, TarvoCoreObject& object,
                                                          const TypeEntry& type, TarvoCoreObject* defaultObject,
                                                          const EncodeOptions& options,
                                                          std::optional<std::int64_t> remainingDepth);
    // A list of objects of a keyed class.
    [[nodiscard]] bool isKeyedList(const PropertyEntry& property) const noexcept;

    // The full encoding when its compact text fits the limit, else the
    // encoding at fewer levels (down to counts), marked "truncated" with the
    // "depth" used.
    [[nodiscard]] Fitted encodeFitting(TarvoCoreObject& object, const EncodeOptions& options, std::size_t limit);
    [[nodiscard]] JSONValue outlineEntry(TarvoCoreObject& object);
    [[nodiscard]] JSONObject outlineObject(TarvoCoreObject& object);
    void outlineMembers(TarvoCoreObject& object, const TypeEntry& type, JSONObject& target);

private:
    [[nodiscard]] const TypeEntry& entryFor(const TarvoCoreObject& object) const;

    TypeTable table_;
    std::unordered_map<std::string, std::shared_ptr<TarvoCoreObject>> defaults_;
    // The objects being encoded, one inside the other.
    std::size_t nesting_ = 0;
};

} // namespace TarvoCLI::JSON
