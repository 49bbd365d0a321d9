/*
 * Turns the ids of a call into pairs of vector group and material on the working copy, then shapes
 * the outcome into an answer. resolvePaintTargets leads: it first maps each id to a vector group,
 * wrapping a lone shape if need be, and then settles which material each group may change. The
 * material helpers below it look up, create, copy and assign materials, and each reads or edits
 * the document through the same DocumentEdit. PaintResult travels along and gathers ids for
 * paintAnswer, which is called once the edits are done.
 */
#include "TarvoCLI/mcp/PaintTargets.hpp"

#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

#include <algorithm>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Linear search instead of a set, so that first-seen order is kept: adding "a" to ["b", "a"]
// leaves the list as it is.
void addOnce(std::vector<std::string>& list, const std::string& id)
{
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Null for a null object and for a node of another class, so callers use the result as their test
// for "is a page layer".
[[nodiscard]] std::shared_ptr<TarvoCoreDataPageLayer> pageLayer(const std::shared_ptr<TarvoCoreObject>& object)
{
    return std::dynamic_pointer_cast<TarvoCoreDataPageLayer>(object);
}

// The index holds the page layer, while the vector group with its material key is that layer's
// content, hence the second cast.
[[nodiscard]] std::shared_ptr<TarvoCoreDataPageVectorGroup> vectorGroupOf(const std::shared_ptr<TarvoCoreObject>& object)
{
    const auto layer = pageLayer(object);
    if (layer == nullptr) return nullptr;
    return std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(layer->content()->object());
}

// Empty for an unknown id, a node that is no page layer and a layer without a name, so it can go
// into messages and new names unchecked.
[[nodiscard]] std::string layerName(const DocumentEdit& edit, const std::string& id)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(id);
    const auto layer = entry != nullptr ? pageLayer(entry->object) : nullptr;
    return layer != nullptr ? layer->name().value_or("") : std::string();
}

// Wraps the shape in a new vector group in its place.
[[nodiscard]] std::string wrapShape(DocumentEdit& edit, const std::string& id, PaintResult& result)
{
    // Taken while the shape still sits in its old list; the group later goes into this very place.
    const DocumentEdit::Location location = edit.object(id);
    const auto shape = pageLayer(location.object);
    if (shape == nullptr) throw unknownNodeError(id);
    const auto group = TarvoCoreDataPageLayer::layerWithVectorGroup();
    group->setName(shape->name().value_or(""));
    group->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{shape});
    const std::optional<std::string> groupID = edit.nodeID(*group);
    // The group already holds the shape here, so this swap moves the shape one level down and
    // keeps its position among its siblings.
    edit.replace(location, group);
    result.wrapped[id] = groupID.value_or("");
    return groupID.value_or("");
}

} // namespace

void PaintResult::addMaterial(const std::string& id) { addOnce(materialIds, id); }

void PaintResult::addMaterialLayer(const std::string& id) { addOnce(materialLayerIds, id); }

std::shared_ptr<DocumentEdit> paintEdit(const std::shared_ptr<TarvoCoreDataDocument>& copy)
{
    return makeDocumentEdit(copy);
}

std::shared_ptr<JSON::DocumentDecoder> editDecoder(const DocumentEdit& edit, bool keepsIDs)
{
    return JSON::DocumentDecoder::init(edit.table(), editDecodeOptions(edit, keepsIDs));
}

// Tries three ways in order: the id is a vector group itself, a vector group lies above it, or it
// is a shape that gets wrapped. Only the last one changes the document.
std::string resolveVectorGroup(DocumentEdit& edit, const std::string& id, PaintResult& result)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(id);
    if (entry == nullptr) throw unknownNodeError(id);
    if (pageLayer(entry->object) == nullptr) {
        throw ToolError(ToolError::Code::invalidNode, id + " is a " + entry->type + ". Give a vector group, or a shape");
    }
    if (entry->type == "vectorGroup") return id;
    // Climbs from the parent and stops at the nearest vector group. For a shape in an inner group
    // that lies in an outer one, the inner group is returned.
    for (std::optional<std::string> parent = entry->parentID; parent;) {
        const JSON::NodeIndex::Entry* above = edit.index().find(*parent);
        if (above == nullptr) break;
        if (above->type == "vectorGroup") return above->id;
        parent = above->parentID;
    }
    // Wrapping is for the Shape family alone; another kind of layer with no vector group above it
    // is refused.
    const JSON::TypeEntry* type = edit.table().entryNamed(entry->type);
    if (type == nullptr || type->family != "Shape") {
        throw ToolError(ToolError::Code::invalidNode, id + " is a " + entry->type +
                                                          " with no vector group above it. Give a vector group, or a shape");
    }
    return wrapShape(edit, id, result);
}

// Works in two passes, because whether a material is shared with others can be judged only when
// all named groups are known. Two shapes of one group give one target.
std::vector<PaintTarget> resolvePaintTargets(DocumentEdit& edit, const std::vector<std::string>& ids,
                                             const std::optional<std::string>& shared, PaintResult& result)
{
    std::vector<std::string> groups;
    for (const std::string& id : ids) addOnce(groups, resolveVectorGroup(edit, id, result));
    std::map<std::string, std::string> copies;
    std::vector<PaintTarget> targets;
    for (const std::string& group : groups) {
        const std::optional<std::string> material = materialOfGroup(edit, group);
        if (!material) {
            // A group without a material needs no answer about sharing: it gets an empty material
            // with its own name.
            const std::string made = makeMaterial(edit, layerName(edit, group), {});
            setGroupMaterial(edit, made, group);
            targets.push_back({group, made});
            continue;
        }
        std::vector<std::string> others;
        // Users outside the named groups. If g1 and g2 use M and both are named, others is empty
        // and M is changed in place; if g1 alone is named, others is [g2].
        for (const std::string& user : groupsUsingMaterial(edit, *material)) {
            if (std::find(groups.begin(), groups.end(), user) == groups.end()) others.push_back(user);
        }
        if (others.empty() || shared == "change") {
            targets.push_back({group, *material});
        } else if (shared == "detach") {
            // One copy for each old material, not for each group. If g1, g2 and g3 use M and g1
            // and g2 are named, g1 makes the copy, g2 takes it too, and g3 keeps M.
            auto found = copies.find(*material);
            if (found == copies.end()) found = copies.emplace(*material, copyMaterial(edit, *material)).first;
            setGroupMaterial(edit, found->second, group);
            targets.push_back({group, found->second});
        } else {
            std::vector<std::string> names;
            for (const std::string& other : others) names.push_back(other + " (" + layerName(edit, other) + ")");
            throw ToolError(ToolError::Code::sharedMaterial,
                            "Other layers use the material " + *material + ": " + joinedTexts(names) +
                                ". Give shared: \"change\" to change it for all, or shared: \"detach\" to copy the "
                                "material for this layer first");
        }
    }
    // The answer names the vector groups that were painted, not the ids that were given, so a
    // shape's id appears here as its group's id.
    result.ids.clear();
    for (const PaintTarget& target : targets) {
        result.ids.push_back(target.groupID);
        result.addMaterial(target.materialID);
    }
    return targets;
}

// Nullopt means no key, or a key whose text leads to no material in the index. resolvePaintTargets
// treats both alike and makes a new material. An id that is no vector group throws instead.
std::optional<std::string> materialOfGroup(const DocumentEdit& edit, const std::string& groupID)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(groupID);
    const auto group = entry != nullptr ? vectorGroupOf(entry->object) : nullptr;
    if (group == nullptr) throw unknownNodeError(groupID);
    const std::shared_ptr<TarvoCoreDataKey> key = group->materialKey();
    if (key == nullptr) return std::nullopt;
    const std::string text = key->string();
    const JSON::NodeIndex::Entry* material = edit.index().find(text);
    if (material == nullptr || material->type != "material") return std::nullopt;
    return text;
}

// Scans the whole index and compares the text of the keys, so the cost grows with the document for
// each call. The order is that of the index.
std::vector<std::string> groupsUsingMaterial(const DocumentEdit& edit, const std::string& materialID)
{
    std::vector<std::string> users;
    for (const JSON::NodeIndex::Entry& entry : edit.index().entries()) {
        if (entry.type != "vectorGroup") continue;
        const auto group = vectorGroupOf(entry.object);
        const auto key = group != nullptr ? group->materialKey() : nullptr;
        if (key != nullptr && key->string() == materialID) users.push_back(entry.id);
    }
    return users;
}

// Builds the material by decoding JSON, so layers given here pass the same decoder as other input.
// One object goes in, so front() is its id.
std::string makeMaterial(DocumentEdit& edit, const std::string& name, const JSONArray& layers)
{
    JSONObject json;
    json["name"] = JSONValue(name);
    if (!layers.empty()) json["layers"] = JSONValue(layers);
    const auto material = editDecoder(edit, false)->decode(JSONValue(std::move(json)), "TarvoCoreDataMaterial");
    return edit.insert({material}, edit.list("document", "materials", true), std::nullopt).front();
}

std::string copyMaterial(DocumentEdit& edit, const std::string& materialID)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(materialID);
    if (entry == nullptr) throw unknownNodeError(materialID);
    // No depth limit and lossless, since whatever the encoding cut off would be missing from the
    // copy.
    const JSONValue json =
        edit.encoder().encode(*entry->object, {.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = true});
    JSONValue fresh = json;
    // Decoding with keepsIDs false keeps the copy's ids apart from those of the source, which
    // stays in the same document.
    const auto copy = editDecoder(edit, false)->decode(fresh, "TarvoCoreDataMaterial");
    return edit.insert({copy}, edit.list("document", "materials", true), std::nullopt).front();
}

namespace {

// The merge patch written into the node itself: the working copy's objects
// share their elements with its document, and a patch of these tools
// changes no id, key or list, so the edit's node index stays true and is
// not rebuilt for each of many targets.
void patchInPlace(DocumentEdit& edit, const std::string& id, const JSONObject& patch)
{
    const DocumentEdit::Location location = edit.object(id);
    // The patch goes to a node that is already in the document, so ids are kept, unlike in
    // makeMaterial and copyMaterial.
    const auto decoder = editDecoder(edit, true);
    decoder->assignLabels(JSONValue(patch), true);
    decoder->patchObject(*location.object, patch, "", false);
}

} // namespace

void setGroupMaterial(DocumentEdit& edit, const std::optional<std::string>& materialID, const std::string& groupID)
{
    JSONObject patch;
    // The member is written even without a material, because a merge patch leaves an absent member
    // unchanged.
    patch["materialKey"] = materialID ? JSONValue(*materialID) : JSONValue();
    patchInPlace(edit, groupID, patch);
}

void patchNode(DocumentEdit& edit, const std::string& id, const JSONObject& patch)
{
    // Returns before the lookup, so no decoder is made when there is nothing to change.
    if (patch.isEmpty()) return;
    patchInPlace(edit, id, patch);
}

JSONObject paintAnswer(const DocumentSession& session, const PaintResult& result)
{
    JSONObject answer = writeAnswer(session, result.ids);
    const auto texts = [](const std::vector<std::string>& ids) {
        JSONArray items;
        for (const std::string& id : ids) items.emplace_back(id);
        return JSONValue(std::move(items));
    };
    // Both lists are present even when empty, whereas "wrapped" appears only if a shape was
    // wrapped, for example {"s1": "g7"}.
    answer["materialIds"] = texts(result.materialIds);
    answer["materialLayerIds"] = texts(result.materialLayerIds);
    if (!result.wrapped.empty()) {
        JSONObject wrapped;
        for (const auto& [shape, group] : result.wrapped) wrapped[shape] = JSONValue(group);
        answer["wrapped"] = JSONValue(std::move(wrapped));
    }
    return answer;
}

} // namespace TarvoCLI::MCP
