/*
 * Holds a document for editing and keeps three things in step: the object tree, the index that
 * finds nodes by id, and the constants of the optional validator. A caller resolves an id or a
 * parent to a location or a list, then inserts, removes or replaces. Inserting and removing end in
 * setList, which writes the list, puts the changed node back into its ancestors up to the
 * document, and renews that list in the index. A replacement writes its list itself and rebuilds
 * the index only when a swap of the entry's object is not enough.
 */
#include "TarvoCLI/mcp/DocumentEdit.hpp"

#include "TarvoCLI/mcp/MaterialTransforms.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

[[nodiscard]] ToolError unknownNode(std::string_view id) {
    return ToolError(ToolError::Code::unknownNode,
                     "No node has the id " + std::string(id) + ". Use get_outline or find_nodes to get ids");
}

// Only these two kinds hold child nodes that can be inserted, removed or addressed by position.
[[nodiscard]] bool isList(const JSON::PropertyEntry& property) {
    return property.kind == JSON::PropertyKind::objectArray || property.kind == JSON::PropertyKind::variantArray;
}

// Gives a copy of the list, so a change to it needs a setValueForKey afterwards. A value of
// another type reads as an empty list.
[[nodiscard]] TarvoCoreArray<TarvoCoreObject> listOf(TarvoCoreObject& parent, const JSON::PropertyEntry& property) {
    const TarvoCoreValue value = parent.valueForKey(property.objc);
    if (const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value)) {
        return *list;
    }
    return {};
}

[[nodiscard]] std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i > 0 ? ", " : "") + names[i];
    }
    return text;
}

// A decimal integer with an optional sign, within 64 bits.
[[nodiscard]] std::optional<std::int64_t> decimal(std::string_view text) {
    // from_chars accepts a minus sign but no plus sign, so a plus is taken off first. Without the
    // second test, +-5 would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used: 12a stops after the 2 and is refused. Empty text, a lone plus
    // and a number too large for 64 bits are refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Reads the list from the parent at each call, so it shows changes made since the List was built.
// Without a parent it is empty.
TarvoCoreArray<TarvoCoreObject> DocumentEdit::List::objects() const {
    return parent ? listOf(*parent, property) : TarvoCoreArray<TarvoCoreObject>{};
}

std::shared_ptr<DocumentEdit> DocumentEdit::init(std::shared_ptr<TarvoCoreObject> document,
                                                 std::shared_ptr<JSON::ValueValidator> validator,
                                                 const JSON::NodeIndex* original) {
    return std::make_shared<DocumentEdit>(std::move(document), std::move(validator), original);
}

// The index is built from the member document_, because the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so table_ and document_ must be
// declared before index_ and encoder_. With an original index, the new one is made from it for the
// copied document instead of from the document alone.
DocumentEdit::DocumentEdit(std::shared_ptr<TarvoCoreObject> document, std::shared_ptr<JSON::ValueValidator> validator,
                           const JSON::NodeIndex* original)
    : table_(JSON::TypeTable::shared()),
      document_(std::move(document)),
      index_(original != nullptr ? JSON::NodeIndex::makeForCopy(*original, document_)
                                 : JSON::NodeIndex::make(document_, table_)),
      validator_(std::move(validator)),
      encoder_(JSON::DocumentEncoder::init(table_)) {}

// The full rebuild, for changes whose reach is not known. The validator may be null, in which case
// there are no constants to renew.
void DocumentEdit::refresh() {
    index_ = JSON::NodeIndex::make(document_, table_);
    if (validator_) {
        validator_->replaceConstants(*document_);
    }
}

void DocumentEdit::replaceDocument(std::shared_ptr<TarvoCoreObject> document) {
    // Normalised before it is taken over, so an exception here leaves the old document and its
    // index in place.
    normaliseTransforms(*document, *encoder_);
    document_ = std::move(document);
    refresh();
}

std::shared_ptr<TarvoCoreDataKey> DocumentEdit::keyForID(std::string_view id) const { return index_->keyForID(id); }

// Understands two forms of id: one the index knows, and a path of owner, list and position for
// members without a key. The index is asked first.
DocumentEdit::Location DocumentEdit::object(std::string_view id) const {
    if (const std::optional<JSON::NodeIndex::Entry> entry = index_->entry(id)) {
        // A node without a parent id sits directly in the document, so the document is the parent
        // unless the entry names another.
        std::shared_ptr<TarvoCoreObject> parent = document_;
        if (entry->parentID) {
            if (const std::optional<JSON::NodeIndex::Entry> above = index_->entry(*entry->parentID)) {
                parent = above->object;
            }
        }
        const JSON::TypeEntry* type = table_.entryForObject(parent.get());
        const JSON::PropertyEntry* property = type != nullptr ? type->property(entry->list) : nullptr;
        if (property == nullptr) {
            throw unknownNode(id);
        }
        return Location{entry->parentID, parent, *property, entry->index, entry->object};
    }
    // Splits the id at its slashes: P1/items/2 gives P1, items and 2, and an id without a slash
    // gives one part. The parts are views into id, so the Location below gets a string of its own.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t slash = id.find('/'); slash != std::string_view::npos; slash = id.find('/', start)) {
        parts.push_back(id.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(id.substr(start));
    // An id that is in the index has returned above, so what arrives here is a path or unknown.
    // Other than three parts, an unknown owner, a property that is no list, or a bad position all
    // end in the same error.
    if (parts.size() == 3) {
        if (const std::optional<JSON::NodeIndex::Entry> owner = index_->entry(parts[0])) {
            const std::optional<std::int64_t> position = decimal(parts[2]);
            const JSON::TypeEntry* type = table_.entryForObject(owner->object.get());
            const JSON::PropertyEntry* property = type != nullptr ? type->property(parts[1]) : nullptr;
            if (position && property != nullptr && isList(*property)) {
                const TarvoCoreArray<TarvoCoreObject> members = listOf(*owner->object, *property);
                // The sign is tested before the cast, since a negative number turns into a very
                // large one when made unsigned. In a list of three, the positions 0 to 2 are
                // valid.
                if (*position >= 0 && static_cast<std::uint64_t>(*position) < members.size()) {
                    return Location{std::string(parts[0]), owner->object, *property, *position,
                                    members[static_cast<std::size_t>(*position)]};
                }
            }
        }
    }
    throw unknownNode(id);
}

// Finds the list of a parent that a caller means. The word document stands for the document itself
// and is not looked up as an id. A given name must match one of the lists; without a name the
// parent must have exactly one, so the choice is never a guess.
DocumentEdit::List DocumentEdit::list(std::string_view parentID, const std::optional<std::string>& name,
                                      bool receiving) const {
    const bool isDocument = parentID == "document";
    std::shared_ptr<TarvoCoreObject> parent = document_;
    std::string typeName;
    if (!isDocument) {
        const std::optional<JSON::NodeIndex::Entry> entry = index_->entry(parentID);
        if (!entry) {
            throw unknownNode(parentID);
        }
        parent = entry->object;
        typeName = entry->type;
    }
    const JSON::TypeEntry* type = table_.entryForObject(parent.get());
    std::vector<const JSON::PropertyEntry*> candidates;
    if (type != nullptr) {
        for (const JSON::PropertyEntry& property : type->properties) {
            // The document's constants are kept out of this way in, so naming them as the list
            // gives an error. They are written through setDocumentList.
            if (isList(property) && !(isDocument && property.name == "constants")) {
                candidates.push_back(&property);
            }
        }
    }
    const std::string parentText(parentID);
    // Also reached when the type table does not know the parent's class, so type is not null in
    // the code below.
    if (candidates.empty()) {
        throw ToolError(ToolError::Code::invalidParent, "The node " + parentText + " has no list that takes children");
    }
    std::vector<std::string> names;
    for (const JSON::PropertyEntry* candidate : candidates) {
        names.push_back(candidate->name);
    }
    const JSON::PropertyEntry* chosen = nullptr;
    if (name) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const JSON::PropertyEntry* candidate) { return candidate->name == *name; });
        if (found == candidates.end()) {
            throw ToolError(ToolError::Code::invalidParent,
                            "The node " + parentText + " has no list with the name " + *name + ". Its lists: " + joined(names));
        }
        chosen = *found;
    } else if (candidates.size() > 1) {
        throw ToolError(ToolError::Code::invalidArguments,
                        "The node " + parentText + " has more than one list. Give list: " + joined(names));
    } else {
        chosen = candidates.front();
    }
    // Asked only when nodes are about to be put in. remove passes false, so nodes can still be
    // taken out of a parent that may not receive any. The document is exempt.
    if (receiving && !isDocument) {
        const bool flattened = std::any_of(type->properties.begin(), type->properties.end(),
                                           [](const JSON::PropertyEntry& property) { return property.isFlattened(); });
        if (flattened && !table_.isGroupType(typeName)) {
            throw ToolError(ToolError::Code::invalidParent,
                            "A " + typeName + " cannot have child layers. Only group, maskGroup and vectorGroup can");
        }
    }
    // The parent id stays empty for the document, and writeBack later takes an empty id as the end
    // of its way up.
    return List{isDocument ? std::nullopt : std::optional<std::string>(parentText), parent, *chosen};
}

// Only materials and material layers are normalised here; the class name decides, and other
// objects pass unchanged.
void DocumentEdit::checkTransforms(TarvoCoreObject& object) {
    const std::string_view name = object.className();
    if (name == "TarvoCoreDataMaterial" || name == "TarvoCoreDataMaterialLayer") {
        normaliseTransforms(object, *encoder_);
    }
}

// Puts the objects in as one block in their given order and returns their ids in that order. The
// classes are all checked before the list is touched, so one wrong or null object stops the
// insertion as a whole.
std::vector<std::string> DocumentEdit::insert(const TarvoCoreArray<TarvoCoreObject>& objects, const List& list,
                                              std::optional<std::int64_t> position) {
    for (const std::shared_ptr<TarvoCoreObject>& object : objects) {
        if (!object || !list.property.className || object->className() != *list.property.className) {
            const JSON::TypeEntry* type = table_.entryForObject(object.get());
            throw ToolError(ToolError::Code::invalidParent, "The list " + list.property.name + " of " +
                                                                list.parentID.value_or("document") + " does not take a " +
                                                                (type != nullptr ? type->name : std::string("node")));
        }
    }
    for (const std::shared_ptr<TarvoCoreObject>& object : objects) {
        checkTransforms(*object);
    }
    TarvoCoreArray<TarvoCoreObject> members = list.objects();
    const auto count = static_cast<std::int64_t>(members.size());
    // Without a position, nodes go to the front of a list named layers and to the end of another.
    // A position out of range is moved to the nearest end: with three members, 10 becomes 3 and -2
    // becomes 0.
    const std::int64_t at =
        std::clamp<std::int64_t>(position.value_or(list.property.name == "layers" ? 0 : count), 0, count);
    members.insert(members.begin() + at, objects.begin(), objects.end());
    setList(list.parentID, list.parent, list.property, members);

    std::vector<std::string> ids;
    ids.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (std::optional<std::string> id = nodeID(*objects[i])) {
            // A keyed object answers with its key. One without a key gets a path: two of them
            // inserted at 2 end in /2 and /3. Such a path names a position, so it goes stale when
            // members before it are added or removed.
            ids.push_back(std::move(*id));
        } else {
            ids.push_back(list.parentID.value_or("document") + "/" + list.property.name + "/" +
                          std::to_string(at + static_cast<std::int64_t>(i)));
        }
    }
    return ids;
}

// Takes the nodes out list by list and returns them in the order of the ids, with an id given
// twice returned twice.
TarvoCoreArray<TarvoCoreObject> DocumentEdit::remove(const std::vector<std::string>& ids) {
    // The ids are all resolved before the first removal. An unknown one then fails with nothing
    // changed, and positions in path ids still mean what the caller saw.
    std::vector<Location> locations;
    locations.reserve(ids.size());
    for (const std::string& id : ids) {
        locations.push_back(object(id));
    }
    // Grouped by parent and list, so each list is read and written once. The groups point into
    // locations, which must not grow after this.
    std::map<std::string, std::vector<const Location*>> groups;
    for (const Location& location : locations) {
        groups[location.parentID.value_or("") + "/" + location.list.name].push_back(&location);
    }
    for (const auto& [key, group] : groups) {
        const Location& first = *group.front();
        const List target = list(first.parentID.value_or("document"), first.list.name, false);
        TarvoCoreArray<TarvoCoreObject> members = target.objects();
        std::vector<std::int64_t> indices;
        for (const Location* location : group) {
            indices.push_back(location->index);
        }
        // Highest first, each once: a node named twice goes once and takes no neighbour with it.
        std::sort(indices.begin(), indices.end(), std::greater<>());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (const std::int64_t index : indices) {
            if (index >= 0 && static_cast<std::uint64_t>(index) < members.size()) {
                members.erase(members.begin() + index);
            }
        }
        setList(target.parentID, target.parent, target.property, members);
    }
    TarvoCoreArray<TarvoCoreObject> removed;
    removed.reserve(locations.size());
    for (const Location& location : locations) {
        removed.push_back(location.object);
    }
    return removed;
}

// Puts an object in the place of another. The location must be fresh: the check covers only the
// range of the index, not whether the same node is still there.
void DocumentEdit::replace(const Location& location, std::shared_ptr<TarvoCoreObject> object) {
    TarvoCoreArray<TarvoCoreObject> members = listOf(*location.parent, location.list);
    if (location.index < 0 || static_cast<std::uint64_t>(location.index) >= members.size()) {
        throw ToolError(ToolError::Code::unknownNode, "The node is not in its list any more");
    }
    checkTransforms(*object);
    // The id is that of the new object, so an object with a different key is not taken for the old
    // entry.
    const std::optional<std::string> id = nodeID(*object);
    members[static_cast<std::size_t>(location.index)] = object;
    // The parent gets the changed list first, and only then is the parent itself put back into its
    // ancestors.
    location.parent->setValueForKey(TarvoCoreValue(members), location.list.objc);
    writeBack(location.parent, location.parentID);
    // A keyed node put back with the same nodes below it changes only the
    // objects its entries hold; the constants of the document stay.
    if (!id || !index_->replaceObject(*id, object)) {
        refresh();
    }
}

void DocumentEdit::setDocumentList(const JSON::PropertyEntry& property, const TarvoCoreArray<TarvoCoreObject>& members) {
    setList(std::nullopt, document_, property, members);
}

// Collects the ids in a single pass, which relies on entries that list a parent before its
// children. With A, then B below A, then C below B, asking for A gives all three; if C came before
// B, it would be missed. The id asked for is in the result even when the index does not know it.
std::set<std::string> DocumentEdit::subtreeIDs(std::string_view id) const {
    std::set<std::string> ids{std::string(id)};
    for (const JSON::NodeIndex::Entry& entry : index_->entries()) {
        if (entry.parentID && ids.contains(*entry.parentID)) {
            ids.insert(entry.id);
        }
    }
    return ids;
}

// Gives none for a type without keys and for a keyed object whose key is not set; insert then
// falls back to a path.
std::optional<std::string> DocumentEdit::nodeID(TarvoCoreObject& object) const {
    const JSON::TypeEntry* type = table_.entryForObject(&object);
    if (type == nullptr || !type->isKeyed()) {
        return std::nullopt;
    }
    const TarvoCoreValue key = object.valueForKey("key");
    const auto* held = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&key);
    if (held == nullptr || *held == nullptr) {
        return std::nullopt;
    }
    return (*held)->string();
}

// The one place where a whole list is exchanged. The ancestors are written before the index is
// renewed, because writeBack looks up their positions in it.
void DocumentEdit::setList(const std::optional<std::string>& parentID, const std::shared_ptr<TarvoCoreObject>& parent,
                           const JSON::PropertyEntry& property, const TarvoCoreArray<TarvoCoreObject>& members) {
    parent->setValueForKey(TarvoCoreValue(members), property.objc);
    writeBack(parent, parentID);
    // Only this list changed: its entries are renewed, the others stay.
    index_->relist(parentID, property.name);
    // Done after a change of whatever list, since this may have been the list of constants.
    if (validator_) {
        validator_->replaceConstants(*document_);
    }
}

// Puts a changed node back into the list of its parent, then does the same for the parent, until
// it reaches the document, which has no id. For C in B in the document, C goes into B's list, then
// B into the document's list, and the next call returns at once.
void DocumentEdit::writeBack(const std::shared_ptr<TarvoCoreObject>& node, const std::optional<std::string>& id) {
    if (!id) {
        return;
    }
    const std::optional<JSON::NodeIndex::Entry> entry = index_->entry(*id);
    if (!entry) {
        throw unknownNode(*id);
    }
    std::shared_ptr<TarvoCoreObject> grandparent = document_;
    std::optional<std::string> grandparentID;
    if (entry->parentID) {
        if (const std::optional<JSON::NodeIndex::Entry> above = index_->entry(*entry->parentID)) {
            grandparent = above->object;
            grandparentID = entry->parentID;
        }
    }
    const JSON::TypeEntry* type = table_.entryForObject(grandparent.get());
    const JSON::PropertyEntry* property = type != nullptr ? type->property(entry->list) : nullptr;
    if (property == nullptr) {
        throw unknownNode(*id);
    }
    TarvoCoreArray<TarvoCoreObject> members = listOf(*grandparent, *property);
    // A position outside the list means that the index and the tree no longer agree, so it stops
    // here instead of overwriting or appending.
    if (entry->index < 0 || static_cast<std::uint64_t>(entry->index) >= members.size()) {
        throw unknownNode(*id);
    }
    members[static_cast<std::size_t>(entry->index)] = node;
    grandparent->setValueForKey(TarvoCoreValue(members), property->objc);
    writeBack(grandparent, grandparentID);
}

} // namespace TarvoCLI::MCP
