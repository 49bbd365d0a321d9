#include "TarvoCLI/json/NodeIndex.hpp"

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace TarvoCLI::JSON {

namespace {

// A read by key-value name that never throws: a property the object lacks,
// or one whose getter fails, reads as nothing.
[[nodiscard]] TarvoCoreValue readValue(TarvoCoreObject& object, std::string_view name) noexcept {
    // Asking first spares the exception of a property the class lacks.
    const TarvoCorePropertyTable* properties = object.propertyTable();
    if (properties == nullptr || properties->find(name) == nullptr) {
        return TarvoCoreValue{};
    }
    try {
        return object.valueForKey(name);
    } catch (const std::exception&) {
        return TarvoCoreValue{};
    }
}

[[nodiscard]] std::shared_ptr<TarvoCoreObject> readObject(TarvoCoreObject& object, std::string_view name) noexcept {
    TarvoCoreValue value = readValue(object, name);
    if (auto* inner = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value)) {
        return std::move(*inner);
    }
    return nullptr;
}

[[nodiscard]] bool isListKind(PropertyKind kind) noexcept {
    return kind == PropertyKind::objectArray || kind == PropertyKind::variantArray;
}

// A position of an address: an optional sign, then digits only, within 64 bits.
[[nodiscard]] std::optional<std::int64_t> positionOf(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string keyText(TarvoCoreObject* object) {
    if (object == nullptr) {
        return {};
    }
    const TarvoCoreValue value = readValue(*object, "key");
    if (const auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value); key != nullptr && *key != nullptr) {
        return (*key)->string();
    }
    return {};
}

JSONObject withIDAfterType(std::string_view id, const JSONObject& object) {
    JSONObject result;
    for (const JSONObject::Entry& entry : object.entries()) {
        // An "id" the object holds keeps its place but takes the given text.
        result.setValue(entry.key == "id" ? JSONValue(std::string(id)) : entry.value, entry.key);
        if (entry.key == "type") {
            result.setValue(JSONValue(std::string(id)), "id");
        }
    }
    if (result.value("id") == nullptr) {
        result.setValue(JSONValue(std::string(id)), "id");
    }
    return result;
}

NodeIndex::NodeIndex(std::shared_ptr<TarvoCoreObject> document, TypeTable table) noexcept
    : document_(std::move(document)), table_(std::move(table)) {}

std::shared_ptr<const NodeIndex> NodeIndex::init(std::shared_ptr<TarvoCoreObject> document, TypeTable table) {
    return make(std::move(document), std::move(table));
}

std::shared_ptr<NodeIndex> NodeIndex::make(std::shared_ptr<TarvoCoreObject> document, TypeTable table) {
    auto index = std::make_shared<NodeIndex>(std::move(document), std::move(table));
    if (index->document_ != nullptr) {
        index->visit(*index->document_, std::nullopt, {}, {});
    }
    return index;
}

std::shared_ptr<NodeIndex> NodeIndex::makeForCopy(const NodeIndex& original, std::shared_ptr<TarvoCoreObject> copy) {
    auto index = std::make_shared<NodeIndex>(std::move(copy), original.table_);
    index->holdsKeyedObjects_ = original.holdsKeyedObjects_;
    if (index->document_ == nullptr || !original.duplicateIDs_.empty()) {
        index->rebuild();
        return index;
    }
    index->entries_ = original.entries_;
    index->routes_ = original.routes_;
    index->entriesByID_ = original.entriesByID_;
    std::vector<std::int64_t> path;
    Route route;
    std::size_t next = 0;
    if (!index->rebind(*index->document_, path, route, next) || next != index->entries_.size()) {
        index->rebuild();
    }
    return index;
}

template <typename Each>
bool NodeIndex::forEachKeyedList(TarvoCoreObject& object, Each&& each) {
    const TypeEntry* type = table_.entryForObject(&object);
    if (type == nullptr) {
        return true;
    }
    for (std::size_t place = 0; place < type->properties.size(); ++place) {
        const PropertyEntry& property = type->properties[place];
        if (!isListKind(property.kind) || !property.className) {
            continue;
        }
        std::vector<std::string> visiting;
        if (!holdsKeyed(*property.className, visiting)) {
            continue;
        }
        TarvoCoreValue value = readValue(object, property.objc);
        const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
        if (list == nullptr) {
            continue;
        }
        if (!each(place, property, *list)) {
            return false;
        }
    }
    return true;
}

bool NodeIndex::rebind(TarvoCoreObject& object, std::vector<std::int64_t>& path, Route& route, std::size_t& next) {
    // The walk of visit, reading lists only.
    return forEachKeyedList(object, [&](std::size_t place, const PropertyEntry&,
                                        const TarvoCoreArray<TarvoCoreObject>& list) {
        route.push_back(static_cast<std::uint32_t>(place));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::shared_ptr<TarvoCoreObject>& element = list[i];
            if (element == nullptr) {
                continue;
            }
            path.push_back(static_cast<std::int64_t>(i));
            const TypeEntry* elementType = table_.entryForObject(element.get());
            if (elementType != nullptr && elementType->isKeyed()) {
                if (next >= entries_.size() || entries_[next].indexPath != path || routes_[next] != route) {
                    return false;
                }
                entries_[next++].object = element;
            }
            if (!rebind(*element, path, route, next)) {
                return false;
            }
            path.pop_back();
        }
        route.pop_back();
        return true;
    });
}

bool NodeIndex::replaceObject(std::string_view id, const std::shared_ptr<TarvoCoreObject>& object) {
    const auto found = entriesByID_.find(id);
    if (found == entriesByID_.end() || object == nullptr || keyText(object.get()) != id) {
        return false;
    }
    const std::size_t position = found->second;
    // The entries below the node follow it, in tree order.
    std::unordered_set<std::string_view> subtree{entries_[position].id};
    std::size_t end = position + 1;
    while (end < entries_.size() && entries_[end].parentID && subtree.contains(*entries_[end].parentID)) {
        subtree.insert(entries_[end].id);
        ++end;
    }
    NodeIndex below(document_, table_);
    below.holdsKeyedObjects_ = holdsKeyedObjects_;
    below.visit(*object, entries_[position].id, entries_[position].indexPath, routes_[position]);
    if (!below.duplicateIDs_.empty() || below.entries_.size() != end - position - 1) {
        return false;
    }
    for (std::size_t i = 0; i < below.entries_.size(); ++i) {
        const Entry& now = below.entries_[i];
        const Entry& before = entries_[position + 1 + i];
        if (now.id != before.id || now.parentID != before.parentID || now.list != before.list || now.index != before.index) {
            return false;
        }
    }
    entries_[position].object = object;
    entries_[position].type = typeName(*object, table_);
    for (std::size_t i = 0; i < below.entries_.size(); ++i) {
        entries_[position + 1 + i].object = std::move(below.entries_[i].object);
        entries_[position + 1 + i].type = std::move(below.entries_[i].type);
    }
    return true;
}

void NodeIndex::visit(TarvoCoreObject& object, const std::optional<std::string>& parentID,
                      const std::vector<std::int64_t>& indexPath, const Route& route) {
    static_cast<void>(forEachKeyedList(object, [&](std::size_t place, const PropertyEntry& property,
                                                   const TarvoCoreArray<TarvoCoreObject>& list) {
        Route listRoute = route;
        listRoute.push_back(static_cast<std::uint32_t>(place));
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::vector<std::int64_t> path = indexPath;
            path.push_back(static_cast<std::int64_t>(i));
            visitMember(list[i], property, parentID, std::move(path), listRoute);
        }
        return true;
    }));
}

void NodeIndex::visitMember(const std::shared_ptr<TarvoCoreObject>& element, const PropertyEntry& property,
                            const std::optional<std::string>& parentID, std::vector<std::int64_t> path, Route route) {
    if (element == nullptr) {
        return;
    }
    const TypeEntry* elementType = table_.entryForObject(element.get());
    if (elementType == nullptr || !elementType->isKeyed()) {
        visit(*element, parentID, path, route);
        return;
    }
    std::string id = keyText(element.get());
    if (entriesByID_.contains(id)) {
        duplicateIDs_.push_back(id);
    } else {
        entriesByID_.emplace(id, entries_.size());
        entries_.push_back(Entry{.id = id,
                                 .object = element,
                                 .type = typeName(*element, table_),
                                 .parentID = parentID,
                                 .list = property.name,
                                 .index = path.back(),
                                 .indexPath = path});
        routes_.push_back(route);
    }
    visit(*element, std::optional<std::string>(std::move(id)), path, route);
}

void NodeIndex::rebuild() {
    entries_.clear();
    routes_.clear();
    duplicateIDs_.clear();
    entriesByID_.clear();
    if (document_ != nullptr) {
        visit(*document_, std::nullopt, {}, {});
    }
}

void NodeIndex::relist(const std::optional<std::string>& parentID, std::string_view listName) {
    // Which node of an id met twice holds the entry depends on the order of
    // the whole document: only a fresh build knows.
    if (!duplicateIDs_.empty()) {
        rebuild();
        return;
    }
    std::shared_ptr<TarvoCoreObject> parent = document_;
    std::vector<std::int64_t> parentPath;
    Route parentRoute;
    std::size_t below = 0;
    if (parentID) {
        const auto found = entriesByID_.find(*parentID);
        if (found == entriesByID_.end()) {
            rebuild();
            return;
        }
        parent = entries_[found->second].object;
        parentPath = entries_[found->second].indexPath;
        parentRoute = routes_[found->second];
        below = found->second + 1;
    }
    const TypeEntry* type = parent != nullptr ? table_.entryForObject(parent.get()) : nullptr;
    const auto property = type == nullptr ? std::vector<PropertyEntry>::const_iterator{}
                                          : std::find_if(type->properties.begin(), type->properties.end(),
                                                         [&](const PropertyEntry& p) { return p.name == listName; });
    if (type == nullptr || property == type->properties.end() || !isListKind(property->kind)) {
        rebuild();
        return;
    }
    // A list that can hold no node has no entries, before or after.
    std::vector<std::string> visiting;
    if (!property->className || !holdsKeyed(*property->className, visiting)) {
        return;
    }
    const auto place = static_cast<std::uint32_t>(property - type->properties.begin());
    const std::size_t depth = parentPath.size();

    // The parent's entries follow it; among them those of the list, which
    // come after the lists before it in the parent's properties.
    const auto isBelowParent = [&](std::size_t k) {
        const Route& route = routes_[k];
        const std::vector<std::int64_t>& path = entries_[k].indexPath;
        return route.size() > depth && path.size() > depth &&
               std::equal(parentRoute.begin(), parentRoute.end(), route.begin()) &&
               std::equal(parentPath.begin(), parentPath.end(), path.begin());
    };
    std::size_t first = below;
    while (first < entries_.size() && isBelowParent(first) && routes_[first][depth] < place) {
        ++first;
    }
    std::size_t last = first;
    while (last < entries_.size() && isBelowParent(last) && routes_[last][depth] == place) {
        ++last;
    }

    // The entries of each keyed member as it was: its own, then those below it.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool taken = false;
    };
    std::unordered_map<const TarvoCoreObject*, Span> members;
    for (std::size_t k = first; k < last;) {
        std::size_t next = k + 1;
        while (next < last && entries_[next].indexPath[depth] == entries_[k].indexPath[depth]) {
            ++next;
        }
        if (entries_[k].indexPath.size() == depth + 1) {
            members.emplace(entries_[k].object.get(), Span{k, next});
        }
        k = next;
    }

    TarvoCoreValue value = readValue(*parent, property->objc);
    const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
    std::vector<Entry> renewed;
    std::vector<Route> renewedRoutes;
    // Whether a renewed entry is read anew rather than kept, and whether an
    // entry of the list as it was is kept.
    std::vector<bool> read;
    std::vector<bool> isKept(last - first, false);
    // New members are read into an index of their own, which finds the ids
    // they hold twice.
    NodeIndex reader(document_, table_);
    reader.holdsKeyedObjects_ = std::move(holdsKeyedObjects_);
    Route listRoute = parentRoute;
    listRoute.push_back(place);
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const std::shared_ptr<TarvoCoreObject>& element = (*list)[i];
        const auto position = static_cast<std::int64_t>(i);
        if (const auto kept = members.find(element.get()); element != nullptr && kept != members.end() && !kept->second.taken) {
            kept->second.taken = true;
            for (std::size_t k = kept->second.begin; k < kept->second.end; ++k) {
                isKept[k - first] = true;
                Entry entry = std::move(entries_[k]);
                entry.indexPath[depth] = position;
                if (k == kept->second.begin) {
                    entry.index = position;
                }
                renewed.push_back(std::move(entry));
                renewedRoutes.push_back(std::move(routes_[k]));
                read.push_back(false);
            }
            continue;
        }
        const std::size_t before = reader.entries_.size();
        std::vector<std::int64_t> path = parentPath;
        path.push_back(position);
        reader.visitMember(element, *property, parentID, std::move(path), listRoute);
        for (std::size_t k = before; k < reader.entries_.size(); ++k) {
            renewed.push_back(std::move(reader.entries_[k]));
            renewedRoutes.push_back(std::move(reader.routes_[k]));
            read.push_back(true);
        }
    }
    holdsKeyedObjects_ = std::move(reader.holdsKeyedObjects_);
    if (!reader.duplicateIDs_.empty()) {
        rebuild();
        return;
    }
    // The ids of the entries that are not kept: the members gone, and what
    // lies below members without an id, read anew.
    for (std::size_t k = first; k < last; ++k) {
        if (!isKept[k - first]) entriesByID_.erase(entries_[k].id);
    }

    const std::size_t count = renewed.size();
    const bool moved = count != last - first;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                   entries_.begin() + static_cast<std::ptrdiff_t>(last));
    routes_.erase(routes_.begin() + static_cast<std::ptrdiff_t>(first),
                  routes_.begin() + static_cast<std::ptrdiff_t>(last));
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(renewed.begin()),
                    std::make_move_iterator(renewed.end()));
    routes_.insert(routes_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(renewedRoutes.begin()),
                   std::make_move_iterator(renewedRoutes.end()));
    for (std::size_t k = first; k < first + count; ++k) {
        if (!read[k - first]) {
            entriesByID_.find(entries_[k].id)->second = k;
        } else if (!entriesByID_.emplace(entries_[k].id, k).second) {
            // An id that another node holds too.
            rebuild();
            return;
        }
    }
    if (moved) {
        for (std::size_t k = first + count; k < entries_.size(); ++k) {
            entriesByID_.find(entries_[k].id)->second = k;
        }
    }
}

bool NodeIndex::holdsKeyed(const std::string& className, std::vector<std::string>& visiting) {
    if (const auto known = holdsKeyedObjects_.find(className); known != holdsKeyedObjects_.end()) {
        return known->second;
    }
    const TypeEntry* type = table_.entryForClassName(className);
    if (type == nullptr || std::find(visiting.begin(), visiting.end(), className) != visiting.end()) {
        return false;
    }
    bool answer = type->isKeyed();
    if (!answer) {
        visiting.push_back(className);
        for (const PropertyEntry& property : type->properties) {
            if (isListKind(property.kind) && property.className && holdsKeyed(*property.className, visiting)) {
                answer = true;
                break;
            }
        }
        visiting.pop_back();
    }
    holdsKeyedObjects_.emplace(className, answer);
    return answer;
}

std::string NodeIndex::typeName(TarvoCoreObject& object, const TypeTable& table) {
    const TypeEntry* type = table.entryForObject(&object);
    if (type == nullptr) {
        return {};
    }
    std::shared_ptr<TarvoCoreObject> inner;
    if (type->role == TypeEntry::Role::variant) {
        inner = readObject(object, "object");
    } else {
        const auto flattened = std::find_if(type->properties.begin(), type->properties.end(),
                                            [](const PropertyEntry& property) { return property.isFlattened(); });
        if (flattened == type->properties.end()) {
            return type->name;
        }
        const std::shared_ptr<TarvoCoreObject> wrapper = readObject(object, flattened->objc);
        if (wrapper == nullptr) {
            return type->name;
        }
        inner = readObject(*wrapper, "object");
    }
    const TypeEntry* innerType = table.entryForObject(inner.get());
    return innerType != nullptr ? innerType->name : type->name;
}

const NodeIndex::Entry* NodeIndex::find(std::string_view id) const noexcept {
    const auto found = entriesByID_.find(id);
    return found == entriesByID_.end() ? nullptr : &entries_[found->second];
}

std::optional<NodeIndex::Entry> NodeIndex::entry(std::string_view id) const {
    const Entry* found = find(id);
    return found == nullptr ? std::nullopt : std::optional<Entry>(*found);
}

std::shared_ptr<TarvoCoreDataKey> NodeIndex::keyForID(std::string_view id) const {
    const Entry* found = find(id);
    if (found == nullptr) {
        return nullptr;
    }
    TarvoCoreValue value = readValue(*found->object, "key");
    if (auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value)) {
        return std::move(*key);
    }
    return nullptr;
}

std::shared_ptr<TarvoCoreObject> NodeIndex::resolve(std::string_view address) const {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = address.find('/', start);
        parts.push_back(address.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    const Entry* root = find(parts.front());
    if (root == nullptr || parts.size() % 2 == 0) {
        return nullptr;
    }
    std::shared_ptr<TarvoCoreObject> current = root->object;
    for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
        const TypeEntry* type = table_.entryForObject(current.get());
        const PropertyEntry* property = type == nullptr ? nullptr : type->property(parts[i]);
        if (property == nullptr || !isListKind(property->kind)) {
            return nullptr;
        }
        const std::optional<std::int64_t> position = positionOf(parts[i + 1]);
        if (!position || *position < 0) {
            return nullptr;
        }
        TarvoCoreValue value = readValue(*current, property->objc);
        const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
        if (list == nullptr || static_cast<std::uint64_t>(*position) >= list->size()) {
            return nullptr;
        }
        current = (*list)[static_cast<std::size_t>(*position)];
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

} // namespace TarvoCLI::JSON
