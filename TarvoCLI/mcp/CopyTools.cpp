/*
 * Copies nodes of one kind from a source document into a target, together with what they depend
 * on. The source nodes are checked first and packed into a snippet that is written out and read
 * back, which supplies the constants, images and materials. One transaction on the target then
 * merges these and collects in a map which references must get a new id or be cleared. The nodes
 * themselves are encoded from the source, relabelled with that map, decoded for the target and
 * inserted. The merges have to come before the relabelling, because only they know the new
 * material ids.
 */
#include "TarvoCLI/mcp/CopyTools.hpp"

#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/ReferenceScanner.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreActionSnippet.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// No limit on depth and lossless, because the JSON is decoded into the copy straight away: what is
// left out here would be missing there.
constexpr JSON::EncodeOptions fullCopy{.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = true};

// The JSON members whose text is taken as a reference to another node. The same text under another
// name is left alone, even if it happens to equal an id, so a new kind of reference has to be
// added here to be relabelled.
constexpr std::array<std::string_view, 5> keyReferenceNames{"buildGroupKey", "imageKey", "input", "output", "materialKey"};

// Old id to a new material's id, or to null for a reference to clear.
using Relabels = std::map<std::string, JSONValue>;

// Rewrites references in place, through nested objects and arrays. With M1 mapped to M9, a
// materialKey of M1 becomes M9, while a name of M1 stays. Text standing directly in an array is
// not changed, because a reference is recognised by its member name.
void relabel(JSONValue& value, const Relabels& relabels)
{
    if (JSONArray* items = value.arrayValue()) {
        for (JSONValue& item : *items) relabel(item, relabels);
        return;
    }
    JSONObject* object = value.objectValue();
    if (object == nullptr) return;
    // The replacements are gathered first and set after the loop, so the object is not changed
    // while its entries are being read. Each reference is looked up once by its old text, so a new
    // id is not mapped a second time.
    std::vector<std::pair<std::string, JSONValue>> changes;
    for (const JSONObject::Entry& entry : object->entries()) {
        const bool isReference =
            std::find(keyReferenceNames.begin(), keyReferenceNames.end(), entry.key) != keyReferenceNames.end();
        const std::string* text = entry.value.stringValue();
        if (isReference && text != nullptr) {
            if (const auto found = relabels.find(*text); found != relabels.end()) changes.emplace_back(entry.key, found->second);
        }
    }
    for (auto& [key, replacement] : changes) object->setValue(std::move(replacement), key);
    for (const JSONObject::Entry& entry : object->entries()) {
        // The entries are read as constants here, so the member is fetched again by its key to get
        // a pointer that can be written through.
        JSONValue* member = object->value(entry.key);
        if (member != nullptr && (member->objectValue() != nullptr || member->arrayValue() != nullptr)) relabel(*member, relabels);
    }
}

// An empty list gives an empty array, so the keys of the answer stay present when nothing was
// copied.
[[nodiscard]] JSONValue texts(const std::vector<std::string>& items)
{
    JSONArray array;
    for (const std::string& item : items) array.emplace_back(item);
    return JSONValue(std::move(array));
}

// The nodes to copy, in the order of the ids, and the one class they all have. The objects are
// still those of the source document and must not be changed.
struct SourceNodes {
    std::vector<std::shared_ptr<TarvoCoreObject>> objects;
    std::string className;
};

// Picks the factory by class. Build groups are the fallback without a test of their own, which
// holds because sourceNodes lets just these four classes through. The result may be null, and the
// caller tests it.
[[nodiscard]] std::shared_ptr<TarvoCoreDataSnippet> makeSnippet(const SourceNodes& nodes,
                                                                const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const TarvoCoreArray<TarvoCoreObject> objects(nodes.objects.begin(), nodes.objects.end());
    if (nodes.className == "TarvoCoreDataPageLayer") return TarvoCoreActionSnippet::snippetWithPageLayers(objects, document);
    if (nodes.className == "TarvoCoreDataPage") return TarvoCoreActionSnippet::snippetWithPages(objects, document);
    if (nodes.className == "TarvoCoreDataMaterial") return TarvoCoreActionSnippet::snippetWithMaterials(objects, document);
    return TarvoCoreActionSnippet::snippetWithBuildGroups(objects, document);
}

// The snippet written out and read back, sharing nothing with the source.
[[nodiscard]] std::shared_ptr<TarvoCoreDataSnippet> detachedSnippet(const SourceNodes& nodes,
                                                                    const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const std::shared_ptr<TarvoCoreDataSnippet> snippet = makeSnippet(nodes, document);
    if (snippet == nullptr) throw ToolError(ToolError::Code::encodeFailed, "TarvoCore cannot make a snippet of these nodes");
    // Shared by both steps: if writing fails, reading is skipped and the message is that of the
    // writing, otherwise it is that of the reading.
    TarvoCoreError failure;
    const std::optional<TarvoCoreData> data = TarvoCoreActionSnippet::dataForSnippet(snippet, &failure);
    const std::shared_ptr<TarvoCoreDataSnippet> back =
        data ? TarvoCoreActionSnippet::snippetFromData(*data, &failure) : nullptr;
    if (back == nullptr) {
        throw ToolError(ToolError::Code::encodeFailed, "Cannot copy the nodes: " + failure.localizedDescription);
    }
    return back;
}

// Collects the objects and settles their common class. One unknown id ends the call, and so does a
// mixture such as a page and a page layer, since no class then fits them all.
[[nodiscard]] SourceNodes sourceNodes(const DocumentSession& source, const std::vector<std::string>& ids)
{
    SourceNodes nodes;
    for (const std::string& id : ids) {
        const JSON::NodeIndex::Entry* entry = source.index().find(id);
        if (entry == nullptr) throw unknownNodeError(id);
        nodes.objects.push_back(entry->object);
    }
    for (const char* kind : {"TarvoCoreDataPageLayer", "TarvoCoreDataPage", "TarvoCoreDataMaterial", "TarvoCoreDataBuildGroup"}) {
        if (std::all_of(nodes.objects.begin(), nodes.objects.end(),
                        [&](const auto& object) { return object->className() == kind; })) {
            nodes.className = kind;
            return nodes;
        }
    }
    throw ToolError(ToolError::Code::invalidArguments,
                    "copy_nodes takes page layers, pages, materials or build groups, and all ids must be of one kind");
}

// Filled by the merge steps during the transaction and read when it is over. The dropped build
// groups are a set, so a group used by several nodes is named once.
struct CopyAnswer {
    std::vector<std::string> ids, materialIds, imageIds, constantsAdded, constantsKept;
    std::set<std::string> buildGroupsDropped;
};

// The document's own list of that JSON name.
[[nodiscard]] const JSON::PropertyEntry& documentList(const DocumentEdit& edit, std::string_view name)
{
    // The returned entry belongs to the type table, not to the edit. The callers use it both to
    // read the list and to write it back.
    const JSON::TypeEntry* type = edit.table().entryForObject(edit.document().get());
    const JSON::PropertyEntry* property = type != nullptr ? type->property(name) : nullptr;
    if (property == nullptr) {
        throw ToolError(ToolError::Code::encodeFailed, "The type table has no list " + std::string(name) + " of the document");
    }
    return *property;
}

// The list is a copy, so members added to it reach the document only through setDocumentList.
[[nodiscard]] TarvoCoreArray<TarvoCoreObject> documentMembers(const DocumentEdit& edit, const JSON::PropertyEntry& property)
{
    const TarvoCoreValue value = edit.document()->valueForKey(property.objc);
    if (const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value)) return *list;
    return {};
}

// Constants are matched by exact name, and the target's own wins. If the target has accent and the
// snippet brings accent and speed, accent is reported as kept, with the target's value, and speed
// is added. Unnamed constants are passed over.
void mergeConstants(DocumentEdit& edit, TarvoCoreDataSnippet& snippet, CopyAnswer& answer)
{
    const JSON::PropertyEntry& property = documentList(edit, "constants");
    TarvoCoreArray<TarvoCoreObject> constants = documentMembers(edit, property);
    std::set<std::string> names;
    for (const auto& constant : constants) {
        if (const std::optional<std::string> name = readName(*constant, edit.table())) names.insert(*name);
    }
    bool added = false;
    for (const auto& constant : snippet.constants()) {
        const std::optional<std::string> name = readName(*constant, edit.table());
        if (!name) continue;
        if (names.contains(*name)) {
            answer.constantsKept.push_back(*name);
        } else {
            constants.push_back(constant);
            // The name is noted at once, so a second constant of the same name in the snippet
            // counts as kept and is not added twice.
            names.insert(*name);
            answer.constantsAdded.push_back(*name);
            added = true;
        }
    }
    // The validator takes the new constants with the list.
    if (added) edit.setDocumentList(property, constants);
}

// Images are matched by id and keep it in the target. The references to them therefore stay right,
// and no entry for them goes into the relabels.
void mergeImages(DocumentEdit& edit, TarvoCoreDataSnippet& snippet, CopyAnswer& answer)
{
    const JSON::PropertyEntry& property = documentList(edit, "images");
    TarvoCoreArray<TarvoCoreObject> images = documentMembers(edit, property);
    // The old size shows afterwards whether an image was added; without one the list is not
    // written.
    const std::size_t held = images.size();
    for (const auto& image : snippet.images()) {
        const std::string id = JSON::keyText(image.get());
        if (edit.index().find(id) != nullptr) continue;
        images.push_back(image);
        answer.imageIds.push_back(id);
    }
    // The node index renews the images' entries with the list.
    if (images.size() != held) edit.setDocumentList(property, images);
}

void mergeMaterials(DocumentEdit& edit, TarvoCoreDataSnippet& snippet, Relabels& relabels, CopyAnswer& answer)
{
    for (const auto& material : snippet.materials()) {
        const std::string id = JSON::keyText(material.get());
        const DocumentEdit::List list = edit.list("document", "materials", true);
        // A shared material is taken over under its own id, or left out when the target already
        // holds that id. It then does not appear in materialIds, and the references to it need no
        // change.
        if (material->isShared()) {
            if (edit.index().find(id) != nullptr) continue;
            answer.materialIds.push_back(edit.insert({material}, list, std::nullopt).front());
            continue;
        }
        // A material that is not shared becomes a copy of its own by way of JSON. The references
        // in the copied nodes still name the old id, so the pair goes into the relabels for
        // relabel to apply later.
        const JSONValue json = edit.encoder().encode(*material, fullCopy);
        const auto copy = editDecoder(edit, false)->decode(json, "TarvoCoreDataMaterial");
        const std::string copyID = edit.insert({copy}, list, std::nullopt).front();
        relabels[id] = JSONValue(copyID);
        answer.materialIds.push_back(copyID);
    }
}

} // namespace

// Reads from one session and edits the other. The nodes and the snippet are made before the
// transaction starts, so an unknown id, mixed kinds or a failed snippet end the call before the
// target is touched.
JSONValue handleCopyNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> source = store.documentSession(arguments, "doc");
    const std::shared_ptr<DocumentSession> target = store.documentSession(arguments, "toDoc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const SourceNodes nodes = sourceNodes(*source, ids);
    const std::shared_ptr<TarvoCoreDataSnippet> snippet = detachedSnippet(nodes, source->document());
    CopyAnswer answer;
    runEditTransaction(*target, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const JSON::TypeTable& table = edit->table();
        mergeConstants(*edit, *snippet, answer);
        mergeImages(*edit, *snippet, answer);
        Relabels relabels;
        // Copied materials are inserted further down as the nodes themselves, so those of the
        // snippet are not merged as well.
        if (nodes.className != "TarvoCoreDataMaterial") mergeMaterials(*edit, *snippet, relabels, answer);

        const ReferenceScanner scanner{table};
        std::vector<ReferenceScanner::Reference> references;
        for (const auto& object : nodes.objects) scanner.collect(*object, std::nullopt, references);
        for (const ReferenceScanner::Reference& reference : references) {
            // Only references to build groups that the target lacks are handled here. If the
            // target has a group with that id, the reference stays and points to it.
            if (reference.property != "buildGroupKey" || edit->index().find(reference.target) != nullptr) continue;
            // A null value makes relabel clear the reference instead of leaving an id that nothing
            // in the target has.
            relabels[reference.target] = JSONValue();
            const JSON::NodeIndex::Entry* group = source->index().find(reference.target);
            const std::optional<std::string> name = group != nullptr ? readName(*group->object, table) : std::nullopt;
            // Reported by name where the group has one, and otherwise by its id.
            answer.buildGroupsDropped.insert(name && !name->empty() ? *name : reference.target);
        }

        TarvoCoreArray<TarvoCoreObject> copies;
        for (const auto& object : nodes.objects) {
            // Encoded from the source nodes and not from the snippet, which serves only for the
            // constants, images and materials. The encoder is the source's and the decoder the
            // target's.
            JSONValue json = source->encoder().encode(*object, fullCopy);
            relabel(json, relabels);
            copies.push_back(editDecoder(*edit, false)->decode(json, nodes.className));
        }
        const std::string parent = ToolArguments::requireString("parent", arguments.values);
        const DocumentEdit::List list =
            edit->list(parent, ToolArguments::optionalString("list", arguments.values), true);
        // The nodes are all of one class, so the last copy stands for the others.
        if (!list.property.className || *list.property.className != copies.back()->className()) {
            throw ToolError(ToolError::Code::invalidParent,
                            "The list " + list.property.name + " of the parent does not take these nodes");
        }
        // Without an index the place is left to DocumentEdit::insert, which puts nodes at the
        // front of a list named layers and at the end of another.
        answer.ids = edit->insert(copies, list, ToolArguments::optionalInteger("index", arguments.values));
    });
    JSONObject result = writeAnswer(*target, answer.ids);
    result["materialIds"] = texts(answer.materialIds);
    result["imageIds"] = texts(answer.imageIds);
    result["constantsAdded"] = texts(answer.constantsAdded);
    result["constantsKept"] = texts(answer.constantsKept);
    // Unlike the other lists, this key appears only when a reference was cleared.
    if (!answer.buildGroupsDropped.empty()) {
        result["buildGroupsDropped"] =
            texts(std::vector<std::string>(answer.buildGroupsDropped.begin(), answer.buildGroupsDropped.end()));
    }
    return JSONValue(std::move(result));
}

} // namespace TarvoCLI::MCP
