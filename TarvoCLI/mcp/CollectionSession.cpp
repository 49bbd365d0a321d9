/*
 * Keeps a collection file as an editable tree whose items have ids, and turns it back into file
 * items. The constructor numbers the items; the static functions then find, insert, take out or
 * rename nodes in whichever list they are given, mostly by turning an id into an index path first.
 * They do not touch the session itself: an edited list becomes current only through commit, which
 * keeps the previous one for a single undo. An index path holds one position per level and is
 * valid only until the lists it crosses change.
 */
#include "TarvoCLI/mcp/CollectionSession.hpp"

#include <algorithm>
#include <set>

namespace TarvoCLI::MCP {

namespace {

using Collection::CollectionDocument;
using Collection::CollectionGroup;
using Collection::CollectionItem;

// Numbers in pre-order: the counter is shared by reference through the recursion, so a group comes
// before its children. A group with two documents, followed by a third document, gives i1 for the
// group, i2 and i3 inside it, and i4 last. The counter ends at the number of items.
void numberItems(const std::vector<CollectionItem>& items, CollectionNodes& nodes, std::int64_t& counter)
{
    nodes.reserve(items.size());
    for (const CollectionItem& item : items) {
        ++counter;
        CollectionNode node;
        node.id = CollectionSession::itemID(counter);
        if (const auto* group = std::get_if<CollectionGroup>(&item.value)) {
            node.content = CollectionNode::Group{group->name, group->isExpanded};
            numberItems(group->items, node.children, counter);
        } else {
            node.content = CollectionNode::Document{std::get<CollectionDocument>(item.value).location};
        }
        nodes.push_back(std::move(node));
    }
}

// Depth-first search that builds the path as it goes. On success the positions stay in place, so
// the path has at least one; on failure each is popped again and the path is as it was.
[[nodiscard]] bool findPath(const CollectionNodes& items, std::string_view id, CollectionIndexPath& path)
{
    for (std::size_t position = 0; position < items.size(); ++position) {
        path.push_back(position);
        if (items[position].id == id || findPath(items[position].children, id, path)) return true;
        path.pop_back();
    }
    return false;
}

// Every item's path by id in one walk; a repeated id keeps its first path.
void collectPaths(const CollectionNodes& items, CollectionIndexPath& path,
                  std::unordered_map<std::string_view, CollectionIndexPath>& paths)
{
    for (std::size_t position = 0; position < items.size(); ++position) {
        path.push_back(position);
        paths.try_emplace(items[position].id, path);
        collectPaths(items[position].children, path, paths);
        path.pop_back();
    }
}

// An empty parent path gives the top list itself. Positions are not checked here, so the path must
// come from a search of these same items.
[[nodiscard]] CollectionNodes& listAt(CollectionNodes& items, const CollectionIndexPath& parentPath)
{
    CollectionNodes* list = &items;
    for (const std::size_t position : parentPath) list = &(*list)[position].children;
    return *list;
}

// The pointers lead into the lists themselves, so they hold only until one of those lists changes.
void appendPreOrder(const CollectionNodes& items, std::vector<const CollectionNode*>& nodes)
{
    for (const CollectionNode& node : items) {
        nodes.push_back(&node);
        appendPreOrder(node.children, nodes);
    }
}

// The ids are dropped, since file items have no place for them; order and nesting stay. A group's
// children are converted before the group is moved into the list.
void appendFileItems(const CollectionNodes& nodes, std::vector<CollectionItem>& items)
{
    items.reserve(nodes.size());
    for (const CollectionNode& node : nodes) {
        if (const auto* document = std::get_if<CollectionNode::Document>(&node.content)) {
            items.push_back(CollectionItem{CollectionDocument{document->location}});
            continue;
        }
        const auto& group = std::get<CollectionNode::Group>(node.content);
        CollectionGroup converted{group.name, group.isExpanded, {}};
        appendFileItems(node.children, converted.items);
        items.push_back(CollectionItem{std::move(converted)});
    }
}

// Path components without empty ones (a trailing "/").
[[nodiscard]] std::vector<std::string> components(const std::filesystem::path& path)
{
    // Normalising also resolves "." and ".." by text alone, without looking at the disk:
    // "a/./b/../c/" gives "a" and "c".
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : path.lexically_normal()) {
        if (!part.empty()) parts.push_back(part.string());
    }
    return parts;
}

} // namespace

// Comparing the children vectors calls this operator again for each pair, so whole subtrees are
// compared, ids included.
bool operator==(const CollectionNode& left, const CollectionNode& right)
{
    return left.id == right.id && left.content == right.content && left.children == right.children;
}

ToolError unknownItemError(std::string_view id)
{
    return ToolError(ToolError::Code::unknownNode,
                     "No item has the id " + std::string(id) + ". Use get_collection to get ids");
}

CollectionSession::CollectionSession(std::string handle, std::filesystem::path url,
                                     const Collection::CollectionFile& file)
    : handle(std::move(handle)), url(std::move(url))
{
    // this->url is needed: the plain name means the parameter, which the initialiser list has
    // already moved from.
    stamp = FileStamp::read(this->url);
    std::int64_t counter = 0;
    numberItems(file.items, items, counter);
    // The highest number in use, so after a file of four items the next free id is i5.
    lastID = counter;
}

std::string CollectionSession::itemID(std::int64_t number)
{
    std::string id(1, 'i');
    id += std::to_string(number);
    return id;
}

std::optional<CollectionIndexPath> CollectionSession::indexPath(const CollectionNodes& items, std::string_view id)
{
    CollectionIndexPath path;
    if (!findPath(items, id, path)) return std::nullopt;
    return path;
}

// The keys are views of the ids inside the items, so the map must not be used after those items
// are changed or destroyed.
std::unordered_map<std::string_view, CollectionIndexPath> CollectionSession::indexPaths(const CollectionNodes& items)
{
    std::unordered_map<std::string_view, CollectionIndexPath> paths;
    CollectionIndexPath walk;
    collectPaths(items, walk, paths);
    return paths;
}

const CollectionNode& CollectionSession::node(const CollectionNodes& items, std::string_view id)
{
    const std::optional<CollectionIndexPath> path = indexPath(items, id);
    if (!path) throw unknownItemError(id);
    return node(items, *path);
}

// Unlike listAt, this checks each position with at(), so a path that does not fit throws
// out_of_range. An empty path throws too, because the root is a list and has no node to return.
const CollectionNode& CollectionSession::node(const CollectionNodes& items, const CollectionIndexPath& path)
{
    const CollectionNodes* list = &items;
    const CollectionNode* found = nullptr;
    for (const std::size_t position : path) {
        found = &list->at(position);
        list = &found->children;
    }
    if (found == nullptr) throw std::out_of_range("The root of a collection is not an item");
    return *found;
}

std::vector<std::pair<std::string, std::string>> CollectionSession::documentNodes(const CollectionNodes& items)
{
    std::vector<std::pair<std::string, std::string>> documents;
    for (const CollectionNode* node : allNodes(items)) {
        if (const auto* document = std::get_if<CollectionNode::Document>(&node->content)) {
            documents.emplace_back(node->id, document->location);
        }
    }
    return documents;
}

std::vector<const CollectionNode*> CollectionSession::allNodes(const CollectionNodes& items)
{
    std::vector<const CollectionNode*> nodes;
    appendPreOrder(items, nodes);
    return nodes;
}

// Without a parent id the items go to the top level. Both parent checks throw before anything is
// moved, so a failed insert leaves the list as it was.
void CollectionSession::insert(CollectionNodes& items, CollectionNodes inserted,
                               const std::optional<std::string>& parentID, std::optional<std::int64_t> position)
{
    CollectionNodes* list = &items;
    if (parentID) {
        const std::optional<CollectionIndexPath> path = indexPath(items, *parentID);
        if (!path) throw unknownItemError(*parentID);
        // A found path has at least one position, so end() - 1 is valid: all but the last position
        // lead to the list that holds the parent.
        CollectionNodes& parentList = listAt(items, CollectionIndexPath(path->begin(), path->end() - 1));
        CollectionNode& parent = parentList[path->back()];
        if (parent.isDocument()) {
            throw ToolError(ToolError::Code::invalidParent,
                            *parentID + " is a document. Only a group or the root can hold items");
        }
        list = &parent.children;
    }
    const auto count = static_cast<std::int64_t>(list->size());
    // Positions outside the list are pulled to its ends and a missing one means append. In a list
    // of 3, -5 becomes 0 and 9 becomes 3.
    const std::int64_t at = position ? std::clamp<std::int64_t>(*position, 0, count) : count;
    list->insert(list->begin() + at, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
}

// Returns copies in the order of the ids, then removes the originals. Every id is resolved first,
// so an unknown one throws before any list changes.
CollectionNodes CollectionSession::takeItems(CollectionNodes& items, const std::vector<std::string>& ids)
{
    std::vector<CollectionIndexPath> paths;
    paths.reserve(ids.size());
    // One or two ids are searched for directly; for more, a single walk builds a map that answers
    // them all.
    if (ids.size() <= 2) {
        for (const std::string& id : ids) {
            std::optional<CollectionIndexPath> path = indexPath(items, id);
            if (!path) throw unknownItemError(id);
            paths.push_back(std::move(*path));
        }
    } else {
        const std::unordered_map<std::string_view, CollectionIndexPath> byID = indexPaths(items);
        for (const std::string& id : ids) {
            const auto found = byID.find(id);
            if (found == byID.end()) throw unknownItemError(id);
            paths.push_back(found->second);
        }
    }
    CollectionNodes taken;
    taken.reserve(paths.size());
    // Copied before any removal, as the paths fit only the untouched tree. An item named together
    // with its group gets its own entry here and is also in the group's copy.
    for (const CollectionIndexPath& path : paths) taken.push_back(node(items, path));

    // Each item out once; one inside another taken item goes with it.
    const std::set<CollectionIndexPath> named(paths.begin(), paths.end());
    // A path is inside another taken item when a shorter prefix of it is also named. From {0},
    // {0,2} and {1,1}, the second is skipped because {0} is named, which leaves {0} and {1,1}.
    std::vector<CollectionIndexPath> removed;
    for (const CollectionIndexPath& path : named) {
        bool inside = false;
        for (std::size_t length = 1; length < path.size() && !inside; ++length) {
            inside = named.contains(CollectionIndexPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length)));
        }
        if (!inside) removed.push_back(path);
    }
    // From the last path to the first, so no removal moves an item still to
    // go; a run of paths in one list leaves it in one pass.
    std::size_t end = removed.size();
    // The set has put the paths in ascending order. With {1,0}, {1,3} and {2}, the first round
    // takes {2} from the top list, and the second takes both others from the children of item 1,
    // whose position has not moved.
    while (end > 0) {
        std::size_t start = end - 1;
        const auto sameParent = [&](const CollectionIndexPath& a, const CollectionIndexPath& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end() - 1, b.begin());
        };
        while (start > 0 && sameParent(removed[start - 1], removed[end - 1])) --start;
        CollectionNodes& list = listAt(items, CollectionIndexPath(removed[start].begin(), removed[start].end() - 1));
        std::vector<bool> goes(list.size(), false);
        for (std::size_t index = start; index < end; ++index) goes[removed[index].back()] = true;
        // Kept items slide forward over the gaps in their old order. If positions 1 and 3 of a, b,
        // c, d go, c moves to position 1, kept ends at 2 and the erase cuts the tail. The position
        // test avoids moving an item onto itself.
        std::size_t kept = 0;
        for (std::size_t position = 0; position < list.size(); ++position) {
            if (goes[position]) continue;
            if (kept != position) list[kept] = std::move(list[position]);
            ++kept;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        end = start;
    }
    return taken;
}

void CollectionSession::renameGroup(CollectionNodes& items, std::string_view id, std::string name)
{
    const std::optional<CollectionIndexPath> path = indexPath(items, id);
    if (!path) throw unknownItemError(id);
    // Looked up through listAt because node() returns a const reference, and the name is changed
    // in place.
    CollectionNode& found = listAt(items, CollectionIndexPath(path->begin(), path->end() - 1))[path->back()];
    auto* group = std::get_if<CollectionNode::Group>(&found.content);
    if (group == nullptr) {
        throw ToolError(ToolError::Code::invalidParent, std::string(id) + " is a document. Only a group has a name");
    }
    group->name = std::move(name);
}

// The item's own id comes first, then those below it in pre-order; a document gives just its own.
std::vector<std::string> CollectionSession::subtreeIDs(const CollectionNodes& items, std::string_view id)
{
    const CollectionNode& top = node(items, id);
    std::vector<std::string> ids{top.id};
    for (const CollectionNode* below : allNodes(top.children)) ids.push_back(below->id);
    return ids;
}

std::vector<CollectionItem> CollectionSession::fileItems(const CollectionNodes& items)
{
    std::vector<CollectionItem> converted;
    appendFileItems(items, converted);
    return converted;
}

// The order matters: the old items and the old dirty flag go into the undo copy before either is
// overwritten. Each commit replaces the earlier copy, so only one step can be undone.
void CollectionSession::commit(CollectionNodes edited, std::int64_t newLastID)
{
    undoCopy = UndoCopy{std::move(items), isDirty};
    items = std::move(edited);
    lastID = newLastID;
    isDirty = true;
}

void CollectionSession::undo()
{
    if (!undoCopy) {
        throw ToolError(ToolError::Code::nothingToUndo,
                        "There is no change to undo. Only the last collection write tool can be undone");
    }
    // Also brings back the old dirty flag, so undoing the first change after a clean state leaves
    // the session clean. lastID stays as it is, so numbers used by the undone change are not given
    // back here.
    items = std::move(undoCopy->items);
    isDirty = undoCopy->wasDirty;
    undoCopy.reset();
}

// The path of a document relative to the folder of the collection file, found by comparing
// components as text. From the folder /work/sets to /work/docs/b, the shared parts are "/" and
// "work"; one ".." leaves sets, and the result is "../docs/b". A document directly in the folder
// gives just its file name.
std::string CollectionSession::location(const std::filesystem::path& document) const
{
    const std::vector<std::string> folder = components(url.parent_path());
    const std::vector<std::string> file = components(document);
    std::size_t common = 0;
    while (common < folder.size() && common < file.size() && folder[common] == file[common]) ++common;
    std::string result;
    const auto append = [&](const std::string& part) {
        if (!result.empty()) result.push_back('/');
        result += part;
    };
    for (std::size_t index = common; index < folder.size(); ++index) append("..");
    for (std::size_t index = common; index < file.size(); ++index) append(file[index]);
    return result;
}

} // namespace TarvoCLI::MCP
