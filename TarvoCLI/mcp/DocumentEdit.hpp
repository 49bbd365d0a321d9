#pragma once
// The working object of one write-tool call over a copy of a session's
// document: finds where a node sits by its id, picks the list of a parent
// that takes new children, inserts with a type check, takes nodes out,
// puts changed objects back, or installs a whole changed document. Every
// list write goes back through each ancestor up to the document, and the
// node index and the validator's constants follow right after it (the
// index renews the entries of that list alone; a node put back by replace
// with the same nodes below it only renews its own entries: below the
// document it holds no constants).
//
//   auto edit = DocumentEdit::init(copy, validator);           // validator may be null: no checks
//   auto list = edit->list("document", "materials", true);
//   std::vector<std::string> ids = edit->insert({material}, list, std::nullopt);
//   auto removed = edit->remove({"3FA0", "<group>/tasks/2"});
//   auto where = edit->object("3FA0");  edit->replace(where, changed);
//
// Ids are the node index's (NodeIndex.hpp); an unkeyed element is
// "<parentID>/<list>/<position>"; the document is the parent "document".
// One edit per call, used by one task, no lock.
//
// Failure contract: every refusal is a ToolError worded for the agent;
// checks come before changes in insert, replace and replaceDocument; a
// failure inside remove leaves earlier lists changed in the copy, which the
// caller drops.

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/json/ValueValidator.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TarvoCoreDataKey;

namespace TarvoCLI::MCP {

class DocumentEdit {
public:
    struct List {
        // None when the parent is the document.
        std::optional<std::string> parentID;
        std::shared_ptr<TarvoCoreObject> parent;
        JSON::PropertyEntry property;

        // The current members; empty when the parent holds none.
        [[nodiscard]] TarvoCoreArray<TarvoCoreObject> objects() const;
    };
    struct Location {
        std::optional<std::string> parentID;
        std::shared_ptr<TarvoCoreObject> parent;
        JSON::PropertyEntry list;
        // The position when the location was made.
        std::int64_t index = 0;
        std::shared_ptr<TarvoCoreObject> object;
    };

    // With `original`, the index of the document that `document` is a deep
    // copy of: the edit's index starts from its entries.
    [[nodiscard]] static std::shared_ptr<DocumentEdit> init(std::shared_ptr<TarvoCoreObject> document,
                                                            std::shared_ptr<JSON::ValueValidator> validator,
                                                            const JSON::NodeIndex* original = nullptr);
    DocumentEdit(std::shared_ptr<TarvoCoreObject> document, std::shared_ptr<JSON::ValueValidator> validator,
                 const JSON::NodeIndex* original = nullptr);

    [[nodiscard]] const std::shared_ptr<TarvoCoreObject>& document() const noexcept { return document_; }
    [[nodiscard]] const JSON::NodeIndex& index() const noexcept { return *index_; }
    // The index, shared with whoever keeps it after the edit; it follows
    // every later change of this edit.
    [[nodiscard]] std::shared_ptr<const JSON::NodeIndex> sharedIndex() const noexcept { return index_; }
    [[nodiscard]] const std::shared_ptr<JSON::ValueValidator>& validator() const noexcept { return validator_; }
    [[nodiscard]] const JSON::TypeTable& table() const noexcept { return table_; }
    [[nodiscard]] JSON::DocumentEncoder& encoder() noexcept { return *encoder_; }

    void replaceDocument(std::shared_ptr<TarvoCoreObject> document);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> keyForID(std::string_view id) const;
    // Where the node of the id sits.
    [[nodiscard]] Location object(std::string_view id) const;
    // The list of the parent ("document" or a node id) by name, or its only list.
    [[nodiscard]] List list(std::string_view parentID, const std::optional<std::string>& name, bool receiving) const;
    // The ids of the inserted objects, in order; position none: the end, or the top of "layers".
    std::vector<std::string> insert(const TarvoCoreArray<TarvoCoreObject>& objects, const List& list,
                                    std::optional<std::int64_t> position);
    // The removed objects in the order of the ids; an id given twice removes its node once.
    TarvoCoreArray<TarvoCoreObject> remove(const std::vector<std::string>& ids);
    void replace(const Location& location, std::shared_ptr<TarvoCoreObject> object);
    // A list of the document itself (such as "constants") set whole.
    void setDocumentList(const JSON::PropertyEntry& property, const TarvoCoreArray<TarvoCoreObject>& members);
    // The id and the ids of every node below it.
    [[nodiscard]] std::set<std::string> subtreeIDs(std::string_view id) const;
    // The id of a keyed object, else none.
    [[nodiscard]] std::optional<std::string> nodeID(TarvoCoreObject& object) const;

private:
    void setList(const std::optional<std::string>& parentID, const std::shared_ptr<TarvoCoreObject>& parent,
                 const JSON::PropertyEntry& property, const TarvoCoreArray<TarvoCoreObject>& members);
    void writeBack(const std::shared_ptr<TarvoCoreObject>& node, const std::optional<std::string>& id);
    void refresh();
    void checkTransforms(TarvoCoreObject& object);

    JSON::TypeTable table_;
    std::shared_ptr<TarvoCoreObject> document_;
    std::shared_ptr<JSON::NodeIndex> index_;
    std::shared_ptr<JSON::ValueValidator> validator_;
    std::shared_ptr<JSON::DocumentEncoder> encoder_;
};

} // namespace TarvoCLI::MCP
