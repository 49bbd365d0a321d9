#pragma once
// Node ids and the node index of one document state. A node is an object of
// a type the type table marks keyed (pages, page layers, materials, material
// layers and targets, build groups, images); its id is its key's text. The
// index lists every node in document order with its parent, its list and its
// position, and turns an id, or an address of an id and list positions, back
// into the object.
//
//   std::shared_ptr<const NodeIndex> index = NodeIndex::init(document, TypeTable::shared());
//   index->entry("C101");                       // P1's layer: parentID, list "layers", index, indexPath
//   index->resolve("B7/tasks/0");               // the build group's first task
//   index->keyForID("C101");                    // its key object
//   keyText(layer.get());                       // "C101"; "" for an object without a key
//   withIDAfterType("C101", object);            // "type", "id", then the other members
//
// An index is a snapshot of the document as it was built. Its owner may
// keep it up to date through the changes it makes: a node put back in its
// place (replaceObject), or a list set anew (relist), which renews only the
// entries of that list: members already listed keep theirs, new ones are
// read. Either gives what a fresh build would, so long as the document
// changed in nothing else since the index last saw it. Entries share the
// document's objects. Not synchronised: one task at a time.
//
//   auto index = NodeIndex::make(document, TypeTable::shared());
//   page->setLayers(layers);                    // a layer added, one taken out
//   index->relist("C100", "layers");            // as NodeIndex::make would give it
//
// Failure contract: building never fails. Objects of classes the table does
// not know pass through without entries; a list that cannot be read is
// skipped; keyed objects without a key share the empty id (the first gets
// the entry, the others count as duplicates). Lookups give none for what
// they cannot find.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TarvoCoreObject;
class TarvoCoreDataKey;

namespace TarvoCLI::JSON {

// The text of the object's "key" when that is a key object, else "".
[[nodiscard]] std::string keyText(TarvoCoreObject* object);

// The object's pairs in order with "id" set to the id right after "type",
// or last when there is no "type"; an "id" it holds already keeps its place
// and takes the id.
[[nodiscard]] JSONObject withIDAfterType(std::string_view id, const JSONObject& object);

class NodeIndex {
public:
    struct Entry {
        std::string id;
        std::shared_ptr<TarvoCoreObject> object;
        // The node's JSON type as agents see it (`typeName`).
        std::string type;
        // The nearest keyed object above; none below the document alone.
        std::optional<std::string> parentID;
        // The JSON name of the list that holds the node, and its place there.
        std::string list;
        std::int64_t index = 0;
        // The positions from the document down, one per list crossed.
        std::vector<std::int64_t> indexPath;
    };

    [[nodiscard]] static std::shared_ptr<const NodeIndex> init(std::shared_ptr<TarvoCoreObject> document,
                                                               TypeTable table);
    // An index its owner may bring up to date with replaceObject.
    [[nodiscard]] static std::shared_ptr<NodeIndex> make(std::shared_ptr<TarvoCoreObject> document, TypeTable table);
    // The same, of a deep copy of the original's document that kept every
    // key: the original's entries, each holding the copy's object in its
    // place. A copy whose lists do not match the entries, or an original
    // with ids met twice, is indexed afresh.
    [[nodiscard]] static std::shared_ptr<NodeIndex> makeForCopy(const NodeIndex& original,
                                                                std::shared_ptr<TarvoCoreObject> copy);

    // The JSON type name of an object: a variant's member, the content of a
    // flattened variant property (a page layer's "rectangleShape"), else the
    // type's own name; "" for a class the table does not know.
    [[nodiscard]] static std::string typeName(TarvoCoreObject& object, const TypeTable& table);

    [[nodiscard]] const std::shared_ptr<TarvoCoreObject>& document() const noexcept { return document_; }
    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return entries_; }
    // Ids met again after their first node, once per further node.
    [[nodiscard]] const std::vector<std::string>& duplicateIDs() const noexcept { return duplicateIDs_; }
    [[nodiscard]] const TypeTable& table() const noexcept { return table_; }

    [[nodiscard]] std::optional<Entry> entry(std::string_view id) const;
    // The index's own entry of the id, or null; valid while the index lives.
    [[nodiscard]] const Entry* find(std::string_view id) const noexcept;
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> keyForID(std::string_view id) const;
    // The object at "<id>" or "<id>/<list>/<position>..." (positions as
    // decimal integers, "+" allowed), or null.
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> resolve(std::string_view address) const;

    // The object that now stands where the node of the id stood, with the
    // same ids below it in the same places: its entry and those below it take
    // the new objects. False, changing nothing, when the id is unknown or the
    // nodes below differ; the caller then builds the index anew.
    [[nodiscard]] bool replaceObject(std::string_view id, const std::shared_ptr<TarvoCoreObject>& object);
    // The list of that JSON name of the node of the id (none: the document)
    // holds other members now: its entries are renewed and the entries after
    // it take their new places. A member that was in the list before keeps
    // the entries below it; a new member is read whole. When the index cannot
    // follow (an unknown parent or list, ids met twice before or after), it
    // is built anew.
    void relist(const std::optional<std::string>& parentID, std::string_view listName);
    // Builds the whole index again from the document.
    void rebuild();

    explicit NodeIndex(std::shared_ptr<TarvoCoreObject> document, TypeTable table) noexcept;

private:
    // The route of an entry: for each position of its index path, the place
    // of the list crossed there among its owner's properties.
    using Route = std::vector<std::uint32_t>;

    void visit(TarvoCoreObject& object, const std::optional<std::string>& parentID,
               const std::vector<std::int64_t>& indexPath, const Route& route);
    void visitMember(const std::shared_ptr<TarvoCoreObject>& element, const PropertyEntry& property,
                     const std::optional<std::string>& parentID, std::vector<std::int64_t> path, Route route);
    // Gives the entries, in order, the keyed objects met below the object;
    // false when one stands elsewhere than its entry says.
    [[nodiscard]] bool rebind(TarvoCoreObject& object, std::vector<std::int64_t>& path, Route& route,
                              std::size_t& next);
    // Calls each(place, property, list) for every list property of the
    // object that can hold keyed objects, in property order, until it
    // answers false (then answers false).
    template <typename Each>
    [[nodiscard]] bool forEachKeyedList(TarvoCoreObject& object, Each&& each);
    [[nodiscard]] bool holdsKeyed(const std::string& className, std::vector<std::string>& visiting);

    std::shared_ptr<TarvoCoreObject> document_;
    std::vector<Entry> entries_;
    // One per entry, in the same order.
    std::vector<Route> routes_;
    std::vector<std::string> duplicateIDs_;
    TypeTable table_;
    std::unordered_map<std::string, std::size_t, TypeTable::TextHash, std::equal_to<>> entriesByID_;
    std::unordered_map<std::string, bool> holdsKeyedObjects_;
};

} // namespace TarvoCLI::JSON
