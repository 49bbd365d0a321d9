// The collections group: the lists of documents in groups that a
// .tarvocollection file keeps. The handlers never open, change or delete
// the documents a collection lists; a failed call leaves the open
// collection as it was (no undo copy, no new ids, nothing written).
//
// Sections: answers; file reading and writing; the handlers; the table.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/collection/CollectionReader.hpp"
#include "TarvoCLI/collection/CollectionWriter.hpp"
#include "TarvoCLI/mcp/FileReplacement.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// --- answers ---

// The folder the collection's locations are relative to, absolute and standard.
[[nodiscard]] std::filesystem::path locationFolder(const CollectionSession& session)
{
    // The error_code overload keeps a failed lookup of the working directory from throwing; the
    // path is then used as the session holds it. The normal form is worked out from the text
    // alone, so symbolic links are not followed: /work/./sets/../Icons.tarvocollection gives the
    // folder /work.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(session.url, error);
    return (error ? session.url : absolute).parent_path().lexically_normal();
}

// Recurses once per level of groups. The caller works out folder once and passes it down, because
// all locations in the tree are relative to the collection file and not to the group that holds
// them.
[[nodiscard]] JSONValue collectionItemJSON(const CollectionNode& node, const std::filesystem::path& folder)
{
    JSONObject object;
    object["id"] = JSONValue(node.id);
    if (const auto* document = std::get_if<CollectionNode::Document>(&node.content)) {
        const std::filesystem::path path = Collection::CollectionDocument{document->location}.resolvedIn(folder);
        std::error_code error;
        object["type"] = JSONValue("document");
        object["location"] = JSONValue(document->location);
        object["path"] = JSONValue(path.string());
        // Looked up on disk for each answer and not kept in the node, so it can change between two
        // calls with no edit. With the error_code overload a path that cannot be examined reads as
        // false instead of making the whole answer fail.
        object["exists"] = JSONValue(std::filesystem::exists(path, error));
        return JSONValue(std::move(object));
    }
    // The document case has returned above, so the variant holds a Group here and std::get does
    // not throw.
    const auto& group = std::get<CollectionNode::Group>(node.content);
    JSONArray children;
    children.reserve(node.children.size());
    for (const CollectionNode& child : node.children) children.push_back(collectionItemJSON(child, folder));
    object["type"] = JSONValue("group");
    object["name"] = JSONValue(group.name);
    object["expanded"] = JSONValue(group.isExpanded);
    object["items"] = JSONValue(std::move(children));
    return JSONValue(std::move(object));
}

} // namespace

// Stands outside the unnamed namespace, so it has external linkage. Save and undo answer with
// these keys alone and collectionSummary puts the tree on top of them, so a key added here shows
// up in all of those answers.
JSONObject collectionState(const CollectionSession& session)
{
    JSONObject object;
    object["collection"] = JSONValue(session.handle);
    object["path"] = JSONValue(session.url.string());
    object["dirty"] = JSONValue(session.isDirty);
    return object;
}

namespace {

[[nodiscard]] JSONArray idArray(const std::vector<std::string>& ids)
{
    JSONArray array;
    array.reserve(ids.size());
    for (const std::string& id : ids) array.emplace_back(id);
    return array;
}

// Reads the dirty flag at the time of the call, so a handler that changes the tree has to commit
// first. The call for documents that are all known does not commit and reports the flag as it was.
[[nodiscard]] JSONObject collectionWriteAnswer(const CollectionSession& session, const std::vector<std::string>& ids)
{
    JSONObject object;
    object["collection"] = JSONValue(session.handle);
    object["dirty"] = JSONValue(session.isDirty);
    object["ids"] = JSONValue(idArray(ids));
    return object;
}

// --- file reading and writing ---

void writeCollectionFile(const std::filesystem::path& url, std::vector<Collection::CollectionItem> items)
{
    makeParentFolder(url);
    const std::string bytes = Collection::CollectionWriter::data(Collection::CollectionFile{std::move(items)});
    // A failed write leaves as an exception, so code after a call to writeCollectionFile runs only
    // when the file was written. Creating and saving both depend on that.
    if (auto written = replaceFile(url, bytes); !written) {
        throw ToolError(ToolError::Code::saveFailed, "Cannot save " + url.string() + ": " + written.error());
    }
}

void requireCollectionExtension(const std::filesystem::path& url)
{
    if (!hasExtension(url, "tarvocollection")) {
        throw ToolError(ToolError::Code::invalidArguments, "The path of a collection ends with .tarvocollection");
    }
}

[[nodiscard]] std::optional<std::string> optionalString(const ToolArguments& arguments, std::string_view name)
{
    return ToolArguments::optionalString(name, arguments.values);
}

[[nodiscard]] bool flagArgument(const ToolArguments& arguments, std::string_view name)
{
    return ToolArguments::flag(name, arguments.values);
}

// Returns the trimmed text, and the handlers store that result and not the argument. The emptiness
// test comes after trimming, so a name that trimming reduces to nothing is refused as well.
[[nodiscard]] std::string checkGroupName(std::string_view name)
{
    std::string trimmed = Collection::CollectionWriter::trimmed(name);
    if (trimmed.empty()) throw ToolError(ToolError::Code::invalidArguments, "A group needs a name");
    return trimmed;
}

// The path by which two names of one document compare equal.
[[nodiscard]] std::string documentKey(const std::filesystem::path& url)
{
    // A key serves only to compare documents. What the collection stores is built from the path
    // itself, through the session's location method.
    return comparisonPath(url).string();
}

// --- the handlers ---

JSONValue handleCreateCollection(const ToolArguments& arguments, SessionStore& store)
{
    const std::filesystem::path url = toolFileURL(ToolArguments::requireString("path", arguments.values));
    requireCollectionExtension(url);
    // A stamp that can be read means the path is taken. The test has to come before the write,
    // which would otherwise replace the file that is there.
    if (FileStamp::read(url)) {
        throw ToolError(ToolError::Code::saveFailed,
                        "A file is at " + url.string() + " already. Use open_collection, or give a different path");
    }
    // The write precedes the session because the session reads the file's stamp when it is
    // constructed; that stamp is what a later save compares against. If the write throws, no
    // session is added.
    writeCollectionFile(url, {});
    return collectionSummary(*store.addCollection(Collection::CollectionFile{}, url), store);
}

JSONValue handleOpenCollection(const ToolArguments& arguments, SessionStore& store)
{
    const std::filesystem::path url = toolFileURL(ToolArguments::requireString("path", arguments.values));
    // Comes before the checks on the path and before any reading, so a collection that is open
    // already answers with its tree in memory, unsaved edits included, and is not loaded a second
    // time.
    if (const std::shared_ptr<CollectionSession> open = store.collectionSessionAt(url)) {
        return collectionSummary(*open, store);
    }
    requireCollectionExtension(url);
    std::error_code error;
    // A directory gets the same answer as a missing file. An error while looking also makes exists
    // return false, and so ends here too.
    if (!std::filesystem::exists(url, error) || std::filesystem::is_directory(url, error)) {
        throw ToolError(ToolError::Code::openFailed, "No collection at " + url.string());
    }
    auto file = Collection::CollectionReader::read(url);
    if (!file) {
        throw ToolError(ToolError::Code::openFailed, "Cannot open " + url.string() + ": " + file.error().description);
    }
    return collectionSummary(*store.addCollection(*file, url), store);
}

JSONValue handleSaveCollection(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    // With force the stamp is not compared at all. Otherwise it is the stamp taken at the load or
    // at the last save through this handler, whichever came later.
    if (!flagArgument(arguments, "force") && FileStamp::changedOnDisk(session->stamp, session->url)) {
        throw ToolError(ToolError::Code::conflict,
                        "The file changed on disk after the collection was loaded: " + session->url.string() +
                            ". Close with discard and open it again to get the file on disk, or save with force to "
                            "replace it");
    }
    writeCollectionFile(session->url, CollectionSession::fileItems(session->items));
    // Reached only after a successful write. When the write throws, the session stays dirty with
    // its old stamp, and the save can be tried again. The undo copy is not touched here, so saving
    // does not use up the undo step.
    session->isDirty = false;
    // The write has just changed the file, so the stamp must be taken again. With the old one the
    // next save would take this session's own write for a change made by somebody else.
    session->stamp = FileStamp::read(session->url);
    return JSONValue(collectionState(*session));
}

JSONValue handleCloseCollection(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    // The discard flag matters only for a dirty session; one without changes closes either way.
    if (session->isDirty && !flagArgument(arguments, "discard")) {
        throw ToolError(ToolError::Code::unsavedChanges,
                        "The collection has changes that are not saved. Call save_collection, or close with discard");
    }
    // The local shared_ptr keeps the session alive after the store lets go of it, which is why its
    // handle can still be read for the answer.
    store.removeCollection(*session);
    JSONObject object;
    object["closed"] = JSONValue(session->handle);
    return JSONValue(std::move(object));
}

JSONValue handleUndoLastCollectionChange(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    // Throws when there is no undo copy, so the state below is answered only after a step was
    // really undone.
    session->undo();
    return JSONValue(collectionState(*session));
}

JSONValue handleAddCollectionDocuments(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    const std::filesystem::path folder = session->url.parent_path();
    const std::vector<std::string> texts = ToolArguments::stringArray("paths", arguments.values);
    std::vector<std::filesystem::path> urls;
    urls.reserve(texts.size());
    // Relative paths start from the collection's folder and not from the working directory of the
    // server.
    for (const std::string& text : texts) urls.push_back(toolFileURL(text, folder));
    // All paths are checked before anything is built, so one wrong extension refuses the whole
    // call. The message quotes the text as the caller gave it, which is why texts and urls must
    // keep the same order.
    for (std::size_t index = 0; index < urls.size(); ++index) {
        if (!hasExtension(urls[index], "tarvo") && !hasExtension(urls[index], "tarvoxz")) {
            throw ToolError(ToolError::Code::invalidArguments,
                            texts[index] + " is not a Tarvo document. A path ends with .tarvo or .tarvoxz");
        }
    }
    // Maps the comparison key of a document to its item id. It starts with the documents in the
    // tree and grows with those added below, so one map catches both a document already listed and
    // a path given twice in this call.
    std::unordered_map<std::string, std::string> known;
    const std::filesystem::path locations = locationFolder(*session);
    for (const auto& [id, location] : CollectionSession::documentNodes(session->items)) {
        // When the file itself lists a document more than once, try_emplace keeps the first one in
        // pre-order, and that id is the one reported in skipped.
        known.try_emplace(documentKey(Collection::CollectionDocument{location}.resolvedIn(locations)), id);
    }
    std::vector<std::string> keys;
    keys.reserve(urls.size());
    for (const std::filesystem::path& url : urls) keys.push_back(documentKey(url));

    JSONArray skipped;
    const auto skip = [&](const std::string& id, const std::string& text) {
        JSONObject entry;
        entry["id"] = JSONValue(id);
        entry["path"] = JSONValue(text);
        skipped.emplace_back(std::move(entry));
    };
    std::vector<std::string> ids;
    // With nothing new to add the call ends without a commit, so the undo copy and the dirty flag
    // stay as they are. Committing here would replace the one undo step with a copy equal to the
    // present tree. The parent and position are not read on this path.
    const bool allKnown = std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return known.contains(key); });
    if (allKnown) {
        // The at call cannot throw, since each key was found just above.
        for (std::size_t index = 0; index < keys.size(); ++index) skip(known.at(keys[index]), texts[index]);
        JSONObject answer = collectionWriteAnswer(*session, ids);
        answer["skipped"] = JSONValue(std::move(skipped));
        return JSONValue(std::move(answer));
    }
    // Tree and counter are both edited as local copies. If insert throws for a bad parent, the
    // session keeps its old lastID, and the numbers used here are given out again by the next
    // call.
    CollectionNodes copy = session->items;
    std::int64_t lastID = session->lastID;
    CollectionNodes added;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        // Example with lastID 7 and the paths a, b, a, where b is in the tree as i3: a becomes i8,
        // b is skipped with i3, and the second a is skipped with i8. The answer has ids [i8], and
        // lastID becomes 8.
        if (const auto found = known.find(keys[index]); found != known.end()) {
            skip(found->second, texts[index]);
            continue;
        }
        ++lastID;
        std::string id = CollectionSession::itemID(lastID);
        added.push_back(CollectionNode{id, CollectionNode::Document{session->location(urls[index])}, {}});
        // Takes a copy of the id for the map. It has to come before the next line, which moves the
        // string away.
        known.emplace(keys[index], id);
        ids.push_back(std::move(id));
    }
    // The new documents go in as one batch after the loop, so they sit together in the order given
    // and the position is applied once.
    CollectionSession::insert(copy, std::move(added), optionalString(arguments, "parent"),
                              ToolArguments::optionalInteger("position", arguments.values));
    session->commit(std::move(copy), lastID);
    JSONObject answer = collectionWriteAnswer(*session, ids);
    // Present only when something was skipped, unlike the answer above for documents that are all
    // known, which has the key in each case.
    if (!skipped.empty()) answer["skipped"] = JSONValue(std::move(skipped));
    return JSONValue(std::move(answer));
}

JSONValue handleAddCollectionGroup(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    std::string name = checkGroupName(ToolArguments::requireString("name", arguments.values));
    // Only forms the id; the counter advances with the commit. With lastID 4 the group gets i5,
    // and if the insert fails, i5 is still free for the next item.
    const std::string id = CollectionSession::itemID(session->lastID + 1);
    const bool expanded = flagArgument(arguments, "expanded");
    CollectionNodes copy = session->items;
    CollectionNodes group;
    group.push_back(CollectionNode{id, CollectionNode::Group{std::move(name), expanded}, {}});
    CollectionSession::insert(copy, std::move(group), optionalString(arguments, "parent"),
                              ToolArguments::optionalInteger("position", arguments.values));
    session->commit(std::move(copy), session->lastID + 1);
    return JSONValue(collectionWriteAnswer(*session, {id}));
}

JSONValue handleRenameCollectionGroup(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    const std::string id = ToolArguments::requireString("id", arguments.values);
    std::string name = checkGroupName(ToolArguments::requireString("name", arguments.values));
    CollectionNodes copy = session->items;
    CollectionSession::renameGroup(copy, id, std::move(name));
    // No item is new, so the counter is passed on unchanged. A rename to the same name commits
    // too, and so takes over the undo step and marks the collection dirty.
    session->commit(std::move(copy), session->lastID);
    return JSONValue(collectionWriteAnswer(*session, {id}));
}

// Whether the path lies at or below the top path.
[[nodiscard]] bool isWithin(const CollectionIndexPath& path, const CollectionIndexPath& top)
{
    // The size test must come first: std::equal reads as many elements from path as top has and
    // would run past the end of a shorter one. With top {2, 0}, the paths {2, 0} and {2, 0, 1} are
    // within it, while {2} is not.
    return path.size() >= top.size() && std::equal(top.begin(), top.end(), path.begin());
}

// All checks on the moved items use index paths of the unedited tree, and only then is a copy
// changed. Those paths describe positions, so they no longer fit the copy once items are taken out
// of it.
JSONValue handleMoveCollectionItems(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const std::optional<std::string> parent = optionalString(arguments, "parent");
    // A set drops repeats, so i3, i5, i3 gives 2 entries against 3 ids. Repeats must be refused
    // because takeItems returns an item as often as it is named, and the insert would then put the
    // same id into the tree twice.
    if (std::set<std::string>(ids.begin(), ids.end()).size() != ids.size()) {
        throw ToolError(ToolError::Code::invalidArguments, "ids has an id more than one time");
    }
    // An item's subtree is every item whose path starts with its path.
    const auto paths = CollectionSession::indexPaths(session->items);
    // Finds the place in ids from an index path, so the check below can look up the ancestors of
    // an item directly instead of comparing each pair of moved items.
    std::map<CollectionIndexPath, std::size_t> movedAt;
    // These pointers, like parentPath below, point into the values of paths, and the keys of paths
    // are views of the ids in session->items. Both stay valid because neither is changed before
    // the commit, after which they must not be used.
    std::vector<const CollectionIndexPath*> movedPaths;
    movedPaths.reserve(ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const auto found = paths.find(ids[index]);
        if (found == paths.end()) throw unknownItemError(ids[index]);
        movedAt.emplace(found->second, index);
        movedPaths.push_back(&found->second);
    }
    const CollectionIndexPath* parentPath = nullptr;
    if (parent) {
        // An unknown parent is not an error yet: parentPath stays null, the check for moving into
        // itself is passed over, and insert reports the id later, while only the copy has changed.
        if (const auto found = paths.find(*parent); found != paths.end()) parentPath = &found->second;
    }
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const CollectionIndexPath& path = *movedPaths[index];
        // The first other entry, in the order of ids, whose subtree holds this one.
        std::optional<std::size_t> holder;
        // Tries each proper prefix, so an item is not compared with itself: for {2, 0, 1} it looks
        // up {2} and then {2, 0}. An item at the top level has no prefix to try.
        for (std::size_t length = 1; length < path.size(); ++length) {
            const auto found = movedAt.find(CollectionIndexPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length)));
            // The walk goes from the outermost group inwards, so the lowest index has to be picked
            // explicitly. For ids i7, i4, i1, with i7 inside i4 and i4 inside i1, the item i7
            // meets index 2 first and then index 1, and the message names i4.
            if (found != movedAt.end() && (!holder || found->second < *holder)) holder = found->second;
        }
        if (holder) {
            throw ToolError(ToolError::Code::invalidArguments,
                            ids[index] + " is inside " + ids[*holder] + ", which moves too. Move the group only");
        }
        // A parent at or below a moved item would leave the tree together with that item, and
        // there would be no place left to insert into. The two messages tell the item itself from
        // a group deeper inside it.
        if (parentPath != nullptr && isWithin(*parentPath, path)) {
            if (*parent == ids[index]) throw ToolError(ToolError::Code::invalidParent, "A group cannot move into itself");
            throw ToolError(ToolError::Code::invalidParent,
                            ids[index] + " cannot move into " + *parent + ", which is inside it");
        }
    }
    CollectionNodes copy = session->items;
    // Taking out comes before inserting, so the position counts the items that are left. Moving A
    // to position 2 in A, B, C, D first leaves B, C, D and then gives B, C, A, D.
    CollectionNodes taken = CollectionSession::takeItems(copy, ids);
    CollectionSession::insert(copy, std::move(taken), parent, ToolArguments::optionalInteger("position", arguments.values));
    // Moved items keep their ids, so the counter does not change.
    session->commit(std::move(copy), session->lastID);
    return JSONValue(collectionWriteAnswer(*session, ids));
}

// Unlike a move, this accepts repeated ids and an item named together with its group, because the
// nodes taken out are dropped and not inserted again.
JSONValue handleRemoveCollectionItems(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<CollectionSession> session = store.collectionSession(arguments);
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const auto paths = CollectionSession::indexPaths(session->items);
    std::vector<std::string> removed;
    // Keeps each id to one entry in the answer. For ids i3, i2, where the group i2 holds i3 and
    // i4, the result is i3, i2, i4: i3 is listed first and passed over when the walk below i2
    // meets it.
    std::unordered_set<std::string> listed;
    for (const std::string& id : ids) {
        const auto found = paths.find(id);
        if (found == paths.end()) throw unknownItemError(id);
        const CollectionNode& top = CollectionSession::node(session->items, found->second);
        if (listed.insert(top.id).second) removed.push_back(top.id);
        // The walk covers the children only, as the item itself was added just before, so an item
        // comes ahead of what it holds unless that was listed earlier.
        for (const CollectionNode* below : CollectionSession::allNodes(top.children)) {
            if (listed.insert(below->id).second) removed.push_back(below->id);
        }
    }
    // The ids for the answer were copied as strings from the session's tree beforehand, so the
    // nodes returned by takeItems are not needed.
    CollectionNodes copy = session->items;
    (void)CollectionSession::takeItems(copy, ids);
    // The counter does not go back, so the numbers of removed items are not given to new ones. An
    // undo can therefore bring the items back under their old ids without a clash.
    session->commit(std::move(copy), session->lastID);
    // The ids list stays empty because no removed id can be used in a later call; they are
    // reported under a key of their own.
    JSONObject answer = collectionWriteAnswer(*session, {});
    answer["removed"] = JSONValue(idArray(removed));
    return JSONValue(std::move(answer));
}

// get_collection is answered by its binding: the summary of the session.
ToolOutput getCollectionBinding(SessionStore& store, const ToolArguments& arguments)
{
    // Takes the store first, the other way round from the handlers, because it goes into the table
    // directly and not through standardBinding.
    return ToolOutput{collectionSummary(*store.collectionSession(arguments), store), {}};
}

} // namespace

// The store parameter has no name because it is not used. Creating, opening and get_collection all
// answer through this function, so their trees have the same form.
JSONValue collectionSummary(const CollectionSession& session, const SessionStore&)
{
    JSONObject object = collectionState(session);
    JSONArray items;
    items.reserve(session.items.size());
    // Worked out once for the whole tree, as making the path absolute can ask the system for the
    // working directory.
    const std::filesystem::path folder = locationFolder(session);
    for (const CollectionNode& node : session.items) items.push_back(collectionItemJSON(node, folder));
    object["items"] = JSONValue(std::move(items));
    return JSONValue(std::move(object));
}

// --- the table ---
const std::vector<ToolDefinition>& collectionTools()
{
    using namespace ToolTable;
    // Shared by the two tools that add items. The move tool writes its own parent and position
    // texts, since its position counts the items left after the moved ones are taken out. These
    // statics must stand before the table that uses them, because local statics are set up in the
    // order in which control reaches them.
    static const ToolParameter parent = optional("parent", Kind::string, "The id of a group. The default is the root.");
    static const ToolParameter position =
        optional("position", Kind::integer, "The index in the parent. The default is the end.");
    static const ToolParameter itemIDs = requiredArray("ids", Kind::string, "The ids of the items.");
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and later calls give the same table.
    static const std::vector<ToolDefinition> tools{
        tool("create_collection", false,
             "Makes an empty collection, saves it at the path and opens it. Returns the handle and the tree.",
             {required("path", Kind::string,
                       "Where to save the collection. It must end with .tarvocollection, and no file can be there. "
                       "Missing folders are made.")},
             standardBinding(handleCreateCollection)),
        tool("open_collection", true,
             "Opens a .tarvocollection file. Returns the handle and the tree, as get_collection does. A path that is "
             "open already gives the same handle. The documents do not open: call open_document on the paths that "
             "you need.",
             {required("path", Kind::string, "The path of the collection.")}, standardBinding(handleOpenCollection)),
        tool("get_collection", true,
             "The tree of the collection. A group has an id, a name and its items. A document has an id, the "
             "location that the file stores, the absolute path and exists, which is false when no file is at the "
             "path.",
             {collectionParameter()}, getCollectionBinding),
        tool("save_collection", false,
             "Writes the collection to disk. Fails when the file on disk changed after the load, unless force is true.",
             {collectionParameter(), optional("force", Kind::boolean, "Replaces a file that changed on disk.")},
             standardBinding(handleSaveCollection)),
        tool("close_collection", false,
             "Closes the collection. Fails when the collection has changes that are not saved, unless discard is "
             "true. The documents of the collection stay open.",
             {collectionParameter(),
              optional("discard", Kind::boolean, "Closes the collection and loses the changes.")},
             standardBinding(handleCloseCollection)),
        tool("undo_last_collection_change", false,
             "Restores the collection as it was before the last collection write tool. Only one step is kept.",
             {collectionParameter()}, standardBinding(handleUndoLastCollectionChange)),
        tool("add_collection_documents", false,
             "Adds documents to the collection. The collection stores each path relative to its own folder. A "
             "document that is in the collection already is reported in skipped and not added again. Returns the "
             "new ids.",
             {collectionParameter(),
              requiredArray("paths", Kind::string,
                            "The .tarvo or .tarvoxz documents, as absolute paths or paths relative to the collection."),
              parent, position},
             standardBinding(handleAddCollectionDocuments)),
        tool("add_collection_group", false, "Adds an empty group to the collection. Returns its id.",
             {collectionParameter(), required("name", Kind::string, "The name of the group."), parent, position,
              optional("expanded", Kind::boolean,
                       "Shows the group open in the sidebar of Tarvo. The default is false.")},
             standardBinding(handleAddCollectionGroup)),
        tool("rename_collection_group", false, "Changes the name of a group.",
             {collectionParameter(), required("id", Kind::string, "The id of the group."),
              required("name", Kind::string, "The new name.")},
             standardBinding(handleRenameCollectionGroup)),
        tool("move_collection_items", false,
             "Moves items to a group or to the root, in the order of ids. A group moves with its items, and cannot "
             "move into itself.",
             {collectionParameter(), itemIDs,
              optional("parent", Kind::string, "The id of the new group. The default is the root."),
              optional("position", Kind::integer,
                       "The index in the parent, counted after the items are taken out. The default is the end.")},
             standardBinding(handleMoveCollectionItems)),
        tool("remove_collection_items", false,
             "Removes items from the collection. A group goes with all its items. The files on disk do not change.",
             {collectionParameter(), itemIDs}, standardBinding(handleRemoveCollectionItems)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
