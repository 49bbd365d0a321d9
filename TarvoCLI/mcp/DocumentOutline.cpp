/*
 * Turns the index entries of a document into nested JSON and keeps the result within a size limit.
 * The entries are first grouped by parent; from these groups each node's entry is built and
 * expanded down to a depth, while shared counters record the levels shown, the children hidden and
 * the least text spent. The fitting loop reads that record to choose the next smaller depth to
 * build. A separate pass walks a finished value and adds boxes to the page layers it names. The
 * groups point into the index, so the index must stay unchanged while an outline uses them.
 */
#include "TarvoCLI/mcp/DocumentOutline.hpp"

#include "TarvoCLI/json/PropertyReading.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;
using JSON::NodeIndex;

// Another kind of value, such as text, gives null, so callers have a single case to test.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> objectValue(TarvoCoreValue&& value)
{
    if (auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value)) return std::move(*object);
    return nullptr;
}

[[nodiscard]] JSONValue sizeJSON(TarvoCoreDataDocument& document)
{
    const TarvoCoreSize size = document.size();
    JSONObject object;
    object["width"] = JSONValue(size.width);
    object["height"] = JSONValue(size.height);
    return JSONValue(std::move(object));
}

// The reference does not own the document. An absent document and one of another class both end in
// the same EncodeError.
[[nodiscard]] TarvoCoreDataDocument& documentOf(const NodeIndex& index)
{
    auto* document = dynamic_cast<TarvoCoreDataDocument*>(index.document().get());
    if (document == nullptr) throw JSON::EncodeError::unexpectedValue("TarvoCoreDataDocument", "document");
    return *document;
}

// Lets children() return a reference even for a node without children.
const std::vector<const NodeIndex::Entry*> noEntries;

// At most the compact text that the entry takes in any outline: braces, and
// each member's key in quotes, colon and value (escapes and commas only
// lengthen it), but not the counts, which a list may replace.
[[nodiscard]] std::size_t leastTextSize(const JSONObject& object)
{
    // For example {"id":"A1"} counts 2 for the braces, 2 + 3 for the key and 4 for the value: 11,
    // its exact length. The sum must never exceed the real text, or an outline that fits would be
    // given up.
    std::size_t size = 2;
    for (const JSONObject::Entry& member : object.entries()) {
        if (member.key.ends_with("Count")) continue;
        size += member.key.size() + 3 + member.value.text(false).size();
    }
    return size;
}

} // namespace

std::optional<std::string> readName(TarvoCoreObject& object, const JSON::TypeTable& table)
{
    const JSON::TypeEntry* type = table.entryForObject(&object);
    if (type == nullptr) return std::nullopt;
    TarvoCoreObject* target = &object;
    // Keeps the content alive while target, a plain pointer, refers to it. A variant without
    // content is looked up under its own type instead.
    std::shared_ptr<TarvoCoreObject> content;
    if (type->role == JSON::TypeEntry::Role::variant) {
        content = objectValue(JSON::readPropertyValue(object, "object", type->objc, "object"));
        if (content != nullptr) {
            target = content.get();
            type = table.entryForObject(target);
            if (type == nullptr) return std::nullopt;
        }
    }
    const JSON::PropertyEntry* name = type->property("name");
    if (name == nullptr) return std::nullopt;
    TarvoCoreValue value = JSON::readPropertyValue(*target, name->objc, type->objc, name->objc);
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
    return std::nullopt;
}

// None selects the top-level entries; an id with no group, whether a leaf or unknown, gives the
// empty list.
const std::vector<const NodeIndex::Entry*>& ChildrenByParent::children(const std::optional<std::string>& parentID) const
{
    if (!parentID) return topLevel;
    const auto found = byParent.find(*parentID);
    return found == byParent.end() ? noEntries : found->second;
}

// The groups hold pointers to the elements of the given vector, so they are valid only until it is
// changed or destroyed.
ChildrenByParent childrenByParent(const std::vector<NodeIndex::Entry>& entries)
{
    ChildrenByParent grouped;
    for (const NodeIndex::Entry& entry : entries) {
        if (entry.parentID) {
            grouped.byParent[*entry.parentID].push_back(&entry);
        } else {
            grouped.topLevel.push_back(&entry);
        }
    }
    return grouped;
}

void throwUnknownNode(std::string_view id)
{
    throw ToolError(ToolError::Code::unknownNode,
                    "No node has the id " + std::string(id) + ". Use get_outline or find_nodes to get ids");
}

DocumentOutline::DocumentOutline(const NodeIndex& index, JSON::DocumentEncoder& encoder)
    : index_(index), encoder_(encoder), grouped_(childrenByParent(index.entries()))
{
}

// Adds to the encoder's entry the names behind its material and build group keys, so a reader need
// not look them up. A key that is not text or that the index lacks adds no name and is no error.
JSONObject DocumentOutline::entryObject(const NodeIndex::Entry& entry)
{
    JSONObject object = encoder_.outlineObject(*entry.object);
    for (const auto& [keyName, nameName] : {std::pair{"materialKey", "materialName"},
                                            std::pair{"buildGroupKey", "buildGroupName"}}) {
        const JSONValue* key = object.value(keyName);
        if (key == nullptr || key->stringValue() == nullptr) continue;
        const NodeIndex::Entry* referenced = index_.find(*key->stringValue());
        if (referenced == nullptr) continue;
        // An empty name is no name: the entry shows none.
        if (std::optional<std::string> name = readName(*referenced->object, index_.table()); name && !name->empty()) {
            object[nameName] = JSONValue(std::move(*name));
        }
    }
    JSONArray path;
    path.reserve(entry.indexPath.size());
    for (const std::int64_t position : entry.indexPath) path.emplace_back(position);
    object["indexPath"] = JSONValue(std::move(path));
    return object;
}

JSONValue DocumentOutline::outlineNode(std::string_view id, Depth depth)
{
    const NodeIndex::Entry* root = index_.find(id);
    if (root == nullptr) throwUnknownNode(id);

    // The nodes to show in breadth-first order: a node's children always
    // come after it, so walking back from the end finishes every child
    // before its parent takes it.
    struct Slot {
        const NodeIndex::Entry* entry;
        Depth depth;
        std::int64_t level;
        JSONObject object;
        // Each expanded list by name, with the slots of its children.
        std::vector<std::pair<std::string, std::vector<std::size_t>>> lists;
    };
    std::vector<Slot> slots;
    slots.push_back(Slot{root, depth, 0, {}, {}});
    for (std::size_t at = 0; at < slots.size(); ++at) {
        // The slot is reached by position each time because the push_back below may move the whole
        // vector; a reference kept across it would dangle.
        slots[at].object = entryObject(*slots[at].entry);
        // The sum runs on over every call since the last reset, so the nodes of all sections share
        // one budget. Reaching it exactly is still allowed, as in fitOutline; going over returns a
        // null value that the caller must discard.
        if (budget_) {
            spent_ += leastTextSize(slots[at].object);
            if (spent_ > *budget_) {
                shape_.isOverBudget = true;
                return JSONValue();
            }
        }
        const Depth nodeDepth = slots[at].depth;
        const auto& children = grouped_.children(slots[at].entry->id);
        if (children.empty()) continue;
        // Only a node that has children counts as cut: a leaf at depth 0 hides nothing. With depth
        // 1 the root's children get depth 0, are shown, and keep their counts in place of their
        // own children.
        if (nodeDepth && *nodeDepth <= 0) {
            shape_.isCut = true;
            continue;
        }
        const std::int64_t childLevel = slots[at].level + 1;
        shape_.levels = std::max(shape_.levels, childLevel);
        // The map puts a node's lists in order of their names; members of one list keep the index
        // order.
        std::map<std::string, std::vector<const NodeIndex::Entry*>> byList;
        for (const NodeIndex::Entry* child : children) byList[child->list].push_back(child);
        const Depth childDepth = nodeDepth ? Depth(*nodeDepth - 1) : std::nullopt;
        std::vector<std::pair<std::string, std::vector<std::size_t>>> lists;
        for (auto& [list, members] : byList) {
            std::vector<std::size_t> childSlots;
            childSlots.reserve(members.size());
            for (const NodeIndex::Entry* child : members) {
                childSlots.push_back(slots.size());
                slots.push_back(Slot{child, childDepth, childLevel, {}, {}});
            }
            lists.emplace_back(list, std::move(childSlots));
        }
        slots[at].lists = std::move(lists);
    }
    for (std::size_t at = slots.size(); at-- > 0;) {
        Slot& slot = slots[at];
        for (auto& [list, childSlots] : slot.lists) {
            // The expanded list replaces its count, which is why leastTextSize leaves counts out.
            slot.object.setValue(std::nullopt, list + "Count");
            JSONArray items;
            items.reserve(childSlots.size());
            // Moving is fine here: each child belongs to one parent, and its slot, lying further
            // back, has already been finished.
            for (const std::size_t child : childSlots) items.emplace_back(std::move(slots[child].object));
            slot.object.setValue(JSONValue(std::move(items)), list);
        }
    }
    return JSONValue(std::move(slots.front().object));
}

JSONObject DocumentOutline::outlineSections(const std::vector<std::string_view>& sections, Depth depth)
{
    TarvoCoreDataDocument& document = documentOf(index_);
    JSONObject outline;
    outline["size"] = sizeJSON(document);
    for (const std::string_view section : sections) {
        JSONArray items;
        if (section == "constants") {
            // Constants are encoded whole: neither the depth nor the budget applies to them.
            for (const std::shared_ptr<TarvoCoreDataConstantVariant>& constant : document.constants()) {
                items.push_back(encoder_.encode(*constant, JSON::EncodeOptions{}));
            }
        } else {
            for (const NodeIndex::Entry* entry : grouped_.topLevel) {
                if (entry->list != section) continue;
                items.push_back(outlineNode(entry->id, depth));
                // The section being built is left out of the returned object; the shape tells the
                // caller that it is incomplete.
                if (shape_.isOverBudget) return outline;
            }
        }
        outline[section] = JSONValue(std::move(items));
    }
    return outline;
}

JSONObject DocumentOutline::documentOverview()
{
    JSONObject overview = outlineSections({"pages"}, 0);
    TarvoCoreDataDocument& document = documentOf(index_);
    overview["materialsCount"] = JSONValue(static_cast<std::int64_t>(document.materials().size()));
    overview["constantsCount"] = JSONValue(static_cast<std::int64_t>(document.constants().size()));
    overview["imagesCount"] = JSONValue(static_cast<std::int64_t>(document.images().size()));
    overview["buildGroupsCount"] = JSONValue(static_cast<std::int64_t>(document.buildGroups().size()));
    return overview;
}

JSONObject fitOutline(const OutlineBuilder& build, DocumentOutline::Depth depth)
{
    constexpr std::size_t limit = JSON::DocumentEncoder::answerByteLimit;
    // The budget flag is tested first, which spares writing out the text of an outline already
    // known to be too long.
    const auto fits = [](const OutlineBuild& built) {
        return !built.shape.isOverBudget && JSONValue(built.outline).text(false).size() <= limit;
    };
    OutlineBuild first = build(depth, limit);
    if (fits(first)) return std::move(first.outline);
    // Depths from here up show the first outline whole: too long again.
    const bool isWhole = !first.shape.isCut && !first.shape.isOverBudget;
    const std::optional<std::int64_t> sameFrom =
        isWhole ? std::optional(std::max<std::int64_t>(first.shape.levels, 1)) : std::nullopt;
    // No depth, or 20, starts at 7; depth 3 starts at 2; depth 0 starts at -1 and is built once
    // more without a budget.
    std::int64_t retry = (depth ? std::min<std::int64_t>(*depth, 8) : 8) - 1;
    // If the first build showed 3 levels uncut, depths 7 to 3 would repeat it, so the retry starts
    // at 2. The lower bound of 1 in sameFrom keeps the retry from falling below 0 here when there
    // were no levels.
    if (sameFrom && retry >= *sameFrom) retry = *sameFrom - 1;
    JSONObject outline;
    for (;; --retry) {
        // Below depth 1 the outline is taken as it is: it must be whole.
        OutlineBuild built = build(retry, retry < 1 ? std::nullopt : std::optional(limit));
        if (retry < 1 || fits(built)) {
            outline = std::move(built.outline);
            break;
        }
    }
    outline["truncated"] = JSONValue(true);
    outline["depth"] = JSONValue(std::max<std::int64_t>(retry, 0));
    return outline;
}

// Rebuilds the value by recursion, so the call depth follows its nesting. Members are handled
// before the box is set, so the box itself is not searched; a "bounds" member already present is
// replaced.
JSONValue addBounds(const JSONValue& value, const NodeIndex& index, const PageLayerBounds& bounds)
{
    if (const JSONArray* array = value.arrayValue()) {
        JSONArray items;
        items.reserve(array->size());
        for (const JSONValue& item : *array) items.push_back(addBounds(item, index, bounds));
        return JSONValue(std::move(items));
    }
    const JSONObject* object = value.objectValue();
    if (object == nullptr) return value;
    JSONObject result;
    for (const JSONObject::Entry& member : object->entries()) {
        result.setValue(addBounds(member.value, index, bounds), member.key);
    }
    const JSONValue* id = object->value("id");
    if (id == nullptr || id->stringValue() == nullptr) return JSONValue(std::move(result));
    const NodeIndex::Entry* entry = index.find(*id->stringValue());
    if (entry != nullptr && entry->object->className() == "TarvoCoreDataPageLayer") {
        result["bounds"] = JSONValue(bounds(*entry->object));
    }
    return JSONValue(std::move(result));
}

} // namespace TarvoCLI::MCP
