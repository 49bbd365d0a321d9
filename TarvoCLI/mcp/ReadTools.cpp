// The read group: the outline, one node, the search, the type description,
// the bounds and the evaluation of equations and colours. None of them
// changes a session.
//
// Sections: the handlers; the table.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/json/SolverValueValidator.hpp"
#include "TarvoCLI/json/TypeDescription.hpp"
#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/NodeSearch.hpp"
#include "TarvoCLI/mcp/RegularExpression.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <stdexcept>
#include <string>

namespace TarvoCLI::MCP {

namespace {

using JSON::DocumentEncoder;
using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;
using JSON::NodeIndex;

// The levels of children that get_node gives as full nodes when the call
// names none.
constexpr std::int64_t defaultNodeDepth = DocumentEncoder::defaultNodeDepth;

// The outline entries find_nodes answers at most.
constexpr std::size_t foundNodeLimit = 200;

// The value with the box of every page layer it names, asked of the
// session's bounds canvas in one go (in the order addBounds visits them)
// with the store free meanwhile, at the layers' index paths in the index
// the value was built from. A value without page layers needs no canvas.
[[nodiscard]] JSONValue withCanvasBounds(const JSONValue& value, const NodeIndex& index, SessionStore& store,
                                         DocumentSession& session)
{
    // The value is walked twice in the same order. The first walk collects one path per visit and
    // throws its result away; the second puts the boxes in, with next as a running position. For
    // three layers, paths and boxes line up at 0, 1 and 2, so both callbacks must take exactly one
    // step per visit.
    std::vector<std::vector<std::int64_t>> paths;
    (void)addBounds(value, index, [&](TarvoCoreObject& object) {
        const NodeIndex::Entry* entry = nullptr;
        if (auto* layer = dynamic_cast<TarvoCoreDataPageLayer*>(&object)) entry = index.find(layer->key()->string());
        // A visit that finds no index entry still adds an empty path. Leaving it out would move
        // each later box on to the wrong layer.
        paths.push_back(entry != nullptr ? entry->indexPath : std::vector<std::int64_t>{});
        return JSONObject();
    });
    if (paths.empty()) return value;
    const std::vector<TarvoCoreRect> boxes = boundsCanvas(session).boundsOfEach(paths, storeWait(store, session));
    std::size_t next = 0;
    return addBounds(value, index, [&](TarvoCoreObject&) {
        // If there are fewer boxes than visits, the visits left over get the null rectangle
        // instead of a read past the end.
        return boundsJSON(next < boxes.size() ? boxes[next++] : nullRectangle());
    });
}

[[noreturn]] void throwUnknownType(const std::string& type)
{
    throw ToolError(ToolError::Code::unknownType,
                    "There is no type with the name " + type + ". Call describe_type with no type for the list");
}

// --- the handlers ---

JSONValue handleGetOutline(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    // The outline and the later bounds pass must read the same index, since withCanvasBounds lets
    // the store go while it waits. The shared pointer keeps that index alive until the answer is
    // done.
    const std::shared_ptr<const NodeIndex> index = session->sharedIndex();
    DocumentEncoder* const encoder = &session->encoder();
    DocumentOutline outline(*index, *encoder);
    const DocumentOutline::Depth depth = ToolArguments::optionalInteger("depth", arguments.values);
    const std::optional<std::string> root = ToolArguments::optionalString("root", arguments.values);
    std::vector<std::string_view> sections(DocumentOutline::allSections.begin(), DocumentOutline::allSections.end());
    const std::optional<std::string> section = ToolArguments::optionalString("section", arguments.values);
    // An absent section and "all" both keep the full list. Any other name replaces it as a view
    // into section, which has to stay in scope until fitOutline has returned.
    if (section && *section != "all") sections = {*section};

    // fitOutline, not this handler, picks the depth and budget of a build. The depth the caller
    // asked for is only handed to it as the last argument, so the callback must use at and not
    // depth.
    JSONObject fitted = fitOutline(
        [&](DocumentOutline::Depth at, std::optional<std::size_t> budget) {
            outline.resetShape(budget);
            OutlineBuild built;
            if (!root) {
                built.outline = outline.outlineSections(sections, at);
            } else if (JSONValue node = outline.outlineNode(*root, at); JSONObject* object = node.objectValue()) {
                // With a root, the sections are not looked at. The object is moved out of node,
                // which lives only for this statement; a node that is not an object leaves
                // built.outline as it started.
                built.outline = std::move(*object);
            }
            built.shape = outline.shape();
            return built;
        },
        depth);
    if (ToolArguments::flag("bounds", arguments.values)) {
        // The boxes go in after the fitting, so only layers still in the fitted outline are asked
        // for, and the boxes are not part of what fitOutline worked with.
        return withCanvasBounds(JSONValue(std::move(fitted)), *index, store, *session);
    }
    return JSONValue(std::move(fitted));
}

// There are two ways out. Without a path the node goes back in the answer, and encodeFitting works
// to the byte limit. With a path, encode runs without that limit, the JSON goes to the file, and
// the answer carries just the path and the size.
JSONValue handleGetNode(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::shared_ptr<const NodeIndex> index = session->sharedIndex();
    DocumentEncoder* const encoder = &session->encoder();
    const std::string id = ToolArguments::requireString("id", arguments.values);
    // The word "document" is tested before the index, so it names the document itself whatever the
    // index holds. The shared pointer holds the object for the rest of the call, the wait for the
    // canvas included.
    std::shared_ptr<TarvoCoreObject> object =
        id == "document" ? std::static_pointer_cast<TarvoCoreObject>(session->document()) : index->resolve(id);
    if (object == nullptr) throwUnknownNode(id);
    JSON::EncodeOptions options;
    options.verbose = ToolArguments::flag("verbose", arguments.values);
    options.depth = ToolArguments::optionalInteger("depth", arguments.values).value_or(defaultNodeDepth);
    const bool bounds = ToolArguments::flag("bounds", arguments.values);

    const std::optional<std::string> path = ToolArguments::optionalString("path", arguments.values);
    if (!path) {
        constexpr std::size_t limit = DocumentEncoder::answerByteLimit;
        DocumentEncoder::Fitted fitted = encoder->encodeFitting(*object, options, limit);
        // Truncation alone brings no note. It is added when the shortened node is still over the
        // limit, and then points the caller to path. The size test comes last because it has to
        // write out the whole node. Bounds are added after it and are not counted.
        if (JSONObject* node = fitted.value.objectValue();
            fitted.truncated && node != nullptr && fitted.value.text(false).size() > limit) {
            (*node)["note"] = JSONValue("The node is larger than one answer can carry. Call get_node with path to "
                                        "write the JSON to a file");
        }
        return bounds ? withCanvasBounds(fitted.value, *index, store, *session) : std::move(fitted.value);
    }
    const std::filesystem::path url = toolFileURL(*path);
    JSONValue node = encoder->encode(*object, options);
    if (bounds) node = withCanvasBounds(node, *index, store, *session);
    // The bounds are already in the node here, so the file has them too, and byteCount below is
    // the length of this same text in bytes, not characters.
    const std::string text = node.text(true);
    writeNodeFile(store, url, text);
    JSONObject answer;
    answer["path"] = JSONValue(url.string());
    answer["byteCount"] = JSONValue(static_cast<std::int64_t>(text.size()));
    return JSONValue(std::move(answer));
}

// An entry must pass each filter that the call gives. A filter that is not given lets everything
// through, so a call with no filters counts every entry of the index.
JSONValue handleFindNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::shared_ptr<const NodeIndex> index = session->sharedIndex();
    DocumentEncoder* const encoder = &session->encoder();
    DocumentOutline outline(*index, *encoder);
    const JSON::TypeTable& table = index->table();

    const std::optional<std::string> name = ToolArguments::optionalString("name", arguments.values);
    std::optional<RegularExpression> pattern;
    std::optional<NameSearch> search;
    // When a name is given, exactly one of pattern and search gets set, and the loop relies on
    // this when it dereferences search. The regex flag has no effect without a name. The options
    // value 0 keeps the expression sensitive to case.
    if (name && ToolArguments::flag("regex", arguments.values)) {
        auto made = makeRegularExpression(*name, 0);
        if (!made) {
            throw ToolError(ToolError::Code::invalidPattern, "The regular expression does not compile: " + *name);
        }
        pattern = std::move(*made);
    } else if (name) {
        search.emplace(*name);
    }
    const std::optional<std::string> type = ToolArguments::optionalString("type", arguments.values);
    // Checked before the scan, so that a misspelt type is reported and does not look like a search
    // that found nothing.
    if (type && table.entryNamed(*type) == nullptr) throwUnknownType(*type);
    const std::optional<std::string> materialID = ToolArguments::optionalString("materialId", arguments.values);
    const std::optional<std::string> buildGroupID = ToolArguments::optionalString("buildGroupId", arguments.values);
    const std::optional<std::string> constant = ToolArguments::optionalString("usesConstant", arguments.values);
    std::optional<RegularExpression> constantUse;
    if (constant) {
        // The expression is made once and used for each node. If none can be made, constantUse
        // stays empty and referencesConstant is handed a null pointer in its place.
        if (auto made = constantUseExpression(*constant)) constantUse = std::move(*made);
    }

    const auto keyMatches = [](const JSONValue& entry, std::string_view key, const std::string& wanted) {
        const JSONObject* object = entry.objectValue();
        const JSONValue* value = object == nullptr ? nullptr : object->value(key);
        return value != nullptr && value->stringValue() != nullptr && *value->stringValue() == wanted;
    };
    JSON::EncodeOptions constantOptions;
    // Depth 0 keeps children from being encoded as full nodes. Otherwise a page would be reported
    // for an equation deep inside one of its layers, and the scan would encode the same subtree
    // again for each node above it.
    constantOptions.depth = 0;
    std::int64_t count = 0;
    JSONArray nodes;
    // The tests run from cheap to costly: a string comparison for the type, one read for the name,
    // an outline entry for material and build group, a node encoding for the constant. Each
    // continue saves the steps after it, so a new filter belongs where its cost puts it.
    for (const NodeIndex::Entry& entry : index->entries()) {
        if (type && entry.type != *type) continue;
        if (name) {
            // A node without a name is searched as empty text, so the expression ^$ finds unnamed
            // nodes as well as those with an empty name.
            const std::string nodeName = readName(*entry.object, table).value_or("");
            if (pattern) {
                // There are three outcomes: an error, false and true. The outer test must stay
                // apart from the inner one, because a result that holds false is still a finished
                // search. An error on one name ends the whole call, since passing over that node
                // would leave the count uncertain.
                const auto found = pattern->findsIn(nodeName);
                if (!found) {
                    throw ToolError(ToolError::Code::invalidPattern,
                                    "The regular expression takes too long: " + *name + ". Simplify it");
                }
                if (!*found) continue;
            } else if (!search->isIn(nodeName)) {
                continue;
            }
        }
        if (materialID || buildGroupID) {
            // Both filters read from one outline entry, encoded once. The entry has the names
            // materialKey and buildGroupKey, while the arguments are materialId and buildGroupId.
            const JSONValue entryJSON = encoder->outlineEntry(*entry.object);
            if (materialID && !keyMatches(entryJSON, "materialKey", *materialID)) continue;
            if (buildGroupID && !keyMatches(entryJSON, "buildGroupKey", *buildGroupID)) continue;
        }
        if (constant) {
            const JSONValue json = encoder->encode(*entry.object, constantOptions);
            if (!referencesConstant(json, std::nullopt, *constant, constantUse ? &*constantUse : nullptr)) continue;
        }
        // Counting goes on after the list is full. With 350 matches the answer has count 350, 200
        // nodes and truncated; with exactly 200 matches, truncated is left out.
        ++count;
        if (nodes.size() < foundNodeLimit) nodes.push_back(outline.outlineNode(entry.id, 0));
    }
    JSONObject answer;
    answer["count"] = JSONValue(count);
    // Worked out before nodes is moved into the answer, after which its size no longer tells how
    // many were listed.
    const bool truncated = static_cast<std::size_t>(count) > nodes.size();
    answer["nodes"] = JSONValue(std::move(nodes));
    if (truncated) answer["truncated"] = JSONValue(true);
    return JSONValue(std::move(answer));
}

JSONValue handleGetBounds(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    // The index the call started with: a change made while the canvas
    // answers does not move the ids that are still to come.
    const std::shared_ptr<const NodeIndex> index = session->sharedIndex();
    // Each id is checked in order, and the canvas is made at the first
    // page layer, before the ids after it are checked.
    std::vector<std::vector<std::int64_t>> paths;
    paths.reserve(ids.size());
    for (const std::string& id : ids) {
        const NodeIndex::Entry* entry = index->find(id);
        if (entry == nullptr) throwUnknownNode(id);
        if (entry->object->className() != "TarvoCoreDataPageLayer") {
            throw ToolError(ToolError::Code::invalidArguments,
                            id + " is a " + entry->type + ". Only page layers have bounds");
        }
        // The result is dropped on purpose. paths is empty only until the first layer is added, so
        // this runs once however many ids follow.
        if (paths.empty()) (void)boundsCanvas(*session);
        // An id given twice adds its path twice. This keeps paths in step with ids, so that
        // found[i] below belongs to ids[i].
        paths.push_back(entry->indexPath);
    }
    const std::vector<TarvoCoreRect> found = boundsCanvas(*session).boundsOfEach(paths, storeWait(store, *session));
    JSONArray boxes;
    boxes.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        JSONObject item;
        item["id"] = JSONValue(ids[i]);
        item["bounds"] = JSONValue(boundsJSON(found[i]));
        boxes.push_back(JSONValue(std::move(item)));
    }
    JSONObject answer;
    answer["bounds"] = JSONValue(std::move(boxes));
    return JSONValue(std::move(answer));
}

// The store goes unused: the answer comes from the shared type table alone, so no document is
// needed.
JSONValue handleDescribeType(const ToolArguments& arguments, SessionStore&)
{
    const JSON::TypeDescription description = JSON::TypeDescription::init(JSON::TypeTable::shared());
    const std::optional<std::string> type = ToolArguments::optionalString("type", arguments.values);
    if (!type) return description.listByFamily();
    std::optional<JSONValue> described = description.describe(*type);
    // throwUnknownType does not return, which is why the optional can be dereferenced after it.
    // The explicit move is needed because the content of an optional, unlike a plain local, is not
    // moved by a return on its own.
    if (!described) throwUnknownType(*type);
    return std::move(*described);
}

// One entry per item of the parameter: the item as "input", then its
// "value", or the "error" text of a step that refuses it. A value that is
// not an array has no items.
template <typename Step>
[[nodiscard]] JSONArray evaluateList(const JSONValue& parameter, const Step& step)
{
    JSONArray entries;
    const JSONArray* items = parameter.arrayValue();
    if (items == nullptr) return entries;
    for (const JSONValue& item : *items) {
        JSONObject entry;
        entry.setValue(item, "input");
        // The try sits inside the loop, so one refused item does not lose the others: if the
        // second of three is refused, there are still three entries, and the second has an error
        // and no value. Its input was stored before the step ran and so is there in both cases.
        // Exceptions of other types pass through and end the call.
        try {
            entry.setValue(step(item), "value");
        } catch (const JSON::DecodeError& error) {
            entry.setValue(JSONValue(error.description()), "error");
        } catch (const JSON::ValidationFailure& error) {
            entry.setValue(JSONValue(error.description()), "error");
        } catch (const JSON::EncodeError& error) {
            entry.setValue(JSONValue(error.description()), "error");
        }
        entries.push_back(JSONValue(std::move(entry)));
    }
    return entries;
}

JSONValue handleEvaluate(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::shared_ptr<JSON::SolverValueValidator> validator = JSON::SolverValueValidator::init(session->document());
    // Both pointers look into arguments, and null means that the parameter was not given. Presence
    // is what counts: an empty array passes the test below and gives an empty list in the answer.
    const JSONValue* expressions = arguments.values.value("expressions");
    const JSONValue* colors = arguments.values.value("colors");
    if (expressions == nullptr && colors == nullptr) {
        throw ToolError(ToolError::Code::invalidArguments, "Give expressions, colors, or the two");
    }
    JSONObject answer;
    if (expressions != nullptr) {
        answer.setValue(JSONValue(evaluateList(*expressions, [&](const JSONValue& item) {
                            return validator->evaluateExpression(item);
                        })),
                        "expressions");
    }
    // The two lists are independent, and the answer has a key only for a parameter that was given:
    // a call with colors alone gets no expressions key.
    if (colors != nullptr) {
        answer.setValue(
            JSONValue(evaluateList(*colors, [&](const JSONValue& item) { return validator->evaluateColor(item); })),
            "colors");
    }
    return JSONValue(std::move(answer));
}

} // namespace

const std::vector<ToolDefinition>& readTools()
{
    using namespace ToolTable;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The argument names are written here and again as plain strings in the handlers, so a
    // rename has to be made in both. The default depth in the get_node text comes from the
    // constant that the handler uses, and follows it.
    static const std::vector<ToolDefinition> tools{
        tool("get_outline", true,
             "The compact tree of the document: id, type, name, hidden, material name, build group name and index "
             "path of each node. Start here, then call get_node for the nodes that matter.",
             {docParameter(),
              optional("section", Kind::string, "The part of the document. The default is all.",
                       {"pages", "materials", "buildGroups", "constants", "images", "all"}),
              optional("root", Kind::string,
                       "The id of a node. The outline then starts at this node, and section is ignored."),
              optional("depth", Kind::integer,
                       "The levels of children below each top node. The default has no limit. A large outline is "
                       "cut and marked truncated."),
              optional("bounds", Kind::boolean, "Adds the bounding box of each page layer.")},
             standardBinding(handleGetOutline)),
        tool("get_node", true,
             "The full JSON of one node. Properties that have their default value are left out. The id document "
             "gives the document itself.",
             {docParameter(),
              required("id", Kind::string,
                       "The id of the node, document, or a build task as <buildGroupId>/tasks/<index>."),
              optional("depth", Kind::integer,
                       "The levels of children that are full nodes. Below that, children are outline entries. The "
                       "default is " +
                           std::to_string(defaultNodeDepth) + "."),
              optional("verbose", Kind::boolean, "Includes the properties that have their default value."),
              optional("bounds", Kind::boolean, "Adds the bounding box of each page layer."),
              optional("path", Kind::string,
                       "Writes the full JSON to this file and returns the path only. Use it for a node that is too "
                       "large for one answer.")},
             standardBinding(handleGetNode)),
        tool("find_nodes", true,
             "Searches the nodes of the document. All given filters must match. Returns outline entries.",
             {docParameter(),
              optional("name", Kind::string,
                       "A part of the name, with no difference between capital and small letters. With regex, a "
                       "regular expression."),
              optional("regex", Kind::boolean, "Reads name as a regular expression."),
              optional("type", Kind::string, "The JSON type of the node, such as textShape or material."),
              optional("materialId", Kind::string, "Vector groups that use this material."),
              optional("buildGroupId", Kind::string, "Pages and layers that export through this build group."),
              optional("usesConstant", Kind::string,
                       "Nodes with an equation, a color or a text that refers to the constant with this name.")},
             standardBinding(handleFindNodes)),
        tool("describe_type", true,
             "The JSON shape of a type: properties, kinds, enum values, defaults, the parents that take it, and one "
             "example. With no type, lists all types by family. Call it before the first write of a type.",
             {optional("type", Kind::string, "The JSON type, such as rectangleShape.")},
             standardBinding(handleDescribeType)),
        tool("get_bounds", true,
             "The bounding box of each page layer in page coordinates, with all transforms applied. Needs a GPU.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of page layers.")},
             standardBinding(handleGetBounds)),
        tool("evaluate", true,
             "Computes expressions and colors against the constants and the size of the document. Use it to check "
             "an equation before a write.",
             {docParameter(),
              optionalArray("expressions", Kind::any, "Numbers, or equations as strings, such as \"margin * 2\"."),
              optionalArray("colors", Kind::any,
                            "Colors as #RRGGBBAA, constant:name, or an object with space and components.")},
             standardBinding(handleEvaluate)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
