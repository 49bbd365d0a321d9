#pragma once
// Agent JSON back into client data objects: new nodes, whole values, merge
// patches of existing nodes and whole documents, under the names and kinds
// of the type table. The inverse of DocumentEncoder.
//
//   auto decoder = DocumentDecoder::init(TypeTable::shared(), {.keySource = lookUp, .keepsIDs = true});
//   auto layer = decoder->decode(json, "TarvoCoreDataPageLayer");     // a new object
//   decoder->assignedIDs();                                          // {"label": "3FA0..."}
//   auto changed = decoder->applyPatch(*node, patch);                // a patched copy
//   catch (const DecodeError& error) { error.description(); }         // "tasks[2].name: Expected a string"
//
// Keys: before anything is decoded, every "id" string of the value (but the
// top one of a patch) is a label that gets a key, a new one or, with
// keepsIDs, the existing node's; a key reference may name any label of the
// same call. Nodes, "type" and flattened layer contents as the encoder
// writes them; the text members of text nodes sit on the node.
//
// One decoder serves one tool call, one task at a time. Nesting is bounded
// like reading (JSONReadLimits): deeper values fail instead of recursing.
//
// Failure contract: every operation throws DecodeError (EncodeError passes
// on from reading read-only properties); the first failure ends the call
// and the objects already touched are left as they are, so callers decode
// into new objects or the copy applyPatch makes and drop them on failure.

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/json/ValueValidator.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TarvoCoreDataKey;
class TarvoCoreObject;

namespace TarvoCLI::JSON {

struct DecodeOptions {
    // The key of the existing node that has the id, or null.
    std::function<std::shared_ptr<TarvoCoreDataKey>(std::string_view id)> keySource{};
    // When present, expressions, colours and texts are checked before they are written.
    std::shared_ptr<const ValueValidator> validator{};
    // A new node labelled with an existing node's id takes that node's key.
    bool keepsIDs = false;
    // Variant members marked unreleased may be chosen by "type".
    bool allowUnreleased = false;
};

// The first property of the type marked flatten (a layer's content), or null.
[[nodiscard]] const PropertyEntry* flattenedProperty(const TypeEntry& entry) noexcept;

class DocumentDecoder {
public:
    using Labels = std::map<std::string, std::shared_ptr<TarvoCoreDataKey>, std::less<>>;

    // How deep decoding nests objects and arrays before it refuses.
    static constexpr std::size_t maximumDepth = JSONReadLimits{}.maximumDepth;

    [[nodiscard]] static std::shared_ptr<DocumentDecoder> init(TypeTable table, DecodeOptions options);
    DocumentDecoder(TypeTable table, DecodeOptions options);

    [[nodiscard]] const TypeTable& table() const noexcept { return table_; }
    [[nodiscard]] const DecodeOptions& options() const noexcept { return options_; }
    void setOptions(DecodeOptions options) { options_ = std::move(options); }
    [[nodiscard]] const Labels& labels() const noexcept { return labels_; }

    // A new object of the client class from the value.
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> decode(const JSONValue& value, std::string_view className);
    // A copy of the object with the merge patch applied; the object is unchanged.
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> applyPatch(TarvoCoreObject& object, const JSONValue& patch);
    // Makes the validator of a document from its constants.
    using ValidatorMaker = std::function<std::shared_ptr<const ValueValidator>(TarvoCoreObject& document)>;
    // A new document from its JSON object. With a validator maker, "constants"
    // is decoded first, unchecked, and every other member is checked against
    // them; without one, against the options' validator when there is one.
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> decodeDocument(const JSONValue& value,
                                                                  const ValidatorMaker& makeValidator = {});
    // Each label of the last call and the text of the key it was given.
    [[nodiscard]] std::map<std::string, std::string> assignedIDs() const;

    // The parts the operations above are made of.
    void assignLabels(const JSONValue& value, bool skipTopID);
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> decodeObject(std::string_view className, const JSONValue& value,
                                                                const std::string& path);
    [[nodiscard]] const TypeEntry& chooseMember(const TypeEntry& variant, const JSONValue* type, const std::string& path) const;

    struct Content {
        TarvoCoreObject& object;
        const TypeEntry& entry;
    };
    using Owner = Content;
    void decodeMembers(const JSONObject& json, TarvoCoreObject& object, const TypeEntry& entry, const std::string& path,
                       bool isNew, std::optional<Content> content, std::optional<Owner> owner);
    void applyID(const JSONValue& value, TarvoCoreObject& object, const std::string& path, bool isNew);
    void patchObject(TarvoCoreObject& object, const JSONObject& patch, const std::string& path, bool isNew);
    void writeProperty(const PropertyEntry& property, TarvoCoreObject& object, const TypeEntry& entry,
                       const JSONValue& value, const std::string& path, bool isNew);
    [[nodiscard]] TarvoCoreValue decodeValue(const PropertyEntry& property, const JSONValue& value,
                                             const TarvoCoreValue& current, const std::string& path);
    // The table's entry of the class; DecodeError at the path without one.
    [[nodiscard]] const TypeEntry& entryForClass(std::string_view className, const std::string& path) const;

private:
    // Counts one nesting level for as long as it lives.
    class Nesting {
    public:
        Nesting(DocumentDecoder& decoder, const std::string& path);
        ~Nesting() { --decoder_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        DocumentDecoder& decoder_;
    };

    void startCall();
    void writeVariant(const PropertyEntry& property, TarvoCoreObject& object, const JSONObject& json,
                      const std::string& path, bool isNew);
    [[nodiscard]] std::vector<std::string> memberNames(const TypeEntry& entry, const TypeEntry* contentEntry,
                                                       bool withText) const;

    TypeTable table_;
    DecodeOptions options_;
    std::shared_ptr<DocumentEncoder> encoder_;
    Labels labels_;
    std::size_t depth_ = 0;
};

} // namespace TarvoCLI::JSON
