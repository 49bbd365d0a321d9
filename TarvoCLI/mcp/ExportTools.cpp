// The export group: layers or pages that export images when the document
// is built.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/json/JSONText.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// One row ties the format argument to the type name written into formatOptions and to the text
// that names the task and the group. The views point at string literals, so a row can be kept by
// pointer for as long as the program runs.
struct ExportFormat {
    std::string_view format;
    std::string_view optionsType;
    std::string_view taskName;
};

constexpr ExportFormat exportFormats[] = {
    {"jpeg", "jpegFormat", "JPEG"}, {"png", "pngFormat", "PNG"}, {"tga", "tgaFormat", "TGA"}, {"webp", "webpFormat", "WEBP"}};

// The first text is the accepted suffixStyle, the second is what goes before the scale number. The
// 2 in a style is only a sample: with "-2x", a scale of 3 gives the suffix "-3x", because
// handleAddExport adds the number and the x itself.
constexpr std::pair<std::string_view, std::string_view> scaleSuffixStyles[] = {{"-2x", "-"}, {"@2x", "@"}, {"_2x", "_"}};

// The decimal integer of a whole number, else the shortest text that reads
// back as the same number.
[[nodiscard]] std::string scaleText(double scale)
{
    // The cast is defined only for values that fit 64 signed bits, so callers must check the range
    // first, as handleAddExport does. A scale of 2 gives "2", where std::to_string on the double
    // would give "2.000000"; 1.5 takes the other path.
    if (std::trunc(scale) == scale) return std::to_string(static_cast<std::int64_t>(scale));
    return JSON::numberText(scale);
}

// Reduces a group to what it exports, so that two groups can be compared whatever they are called.
// The id has to go because it tells one group from another, and the group and task names because a
// user can change them without changing the output.
[[nodiscard]] JSONValue buildGroupSignature(DocumentEdit& edit, TarvoCoreObject& group)
{
    JSONValue json = edit.encoder().encode(group, {.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = false});
    if (JSONObject* fields = json.objectValue()) {
        fields->setValue(std::nullopt, "id");
        fields->setValue(std::nullopt, "name");
        if (JSONValue* tasks = fields->value("tasks"); tasks != nullptr && tasks->arrayValue() != nullptr) {
            for (JSONValue& task : *tasks->arrayValue()) {
                if (JSONObject* taskFields = task.objectValue()) taskFields->setValue(std::nullopt, "name");
            }
        }
    }
    return json;
}

// The made flag tells a new group from a reused one, and reaches the caller as madeBuildGroup.
struct FoundGroup {
    std::string id;
    bool made = false;
};

// Decodes the wanted group first and compares encodings, not the raw JSON, so both sides of the
// comparison come from the same encoder with the same options. The first match in index order
// wins. Without a match, the object decoded for the comparison is the one inserted.
[[nodiscard]] FoundGroup findOrMakeBuildGroup(DocumentEdit& edit, const JSONObject& groupJSON)
{
    const auto group = editDecoder(edit, false)->decode(JSONValue(groupJSON), "TarvoCoreDataBuildGroup");
    const JSONValue signature = buildGroupSignature(edit, *group);
    for (const JSON::NodeIndex::Entry& entry : edit.index().entries()) {
        // Only groups directly in the document's buildGroups list are candidates; an entry with a
        // parent is passed over before the costlier encoding.
        if (entry.parentID || entry.list != "buildGroups") continue;
        if (buildGroupSignature(edit, *entry.object).isEqual(signature)) return {entry.id, false};
    }
    return {edit.insert({group}, edit.list("document", "buildGroups", true), std::nullopt).front(), true};
}

// Checks the arguments and builds the group JSON before the transaction starts, so a bad format,
// scale or folder throws with no edit begun. For format png, scales [1, 2] and folder "out", the
// group is "PNG out/" with one task, path "out/", and two outputs: scale 1 without a suffix and
// scale 2 with "@2x".
JSONValue handleAddExport(const ToolArguments& arguments, SessionStore& store)
{
    const JSONObject& values = arguments.values;
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", values);
    const std::string format = ToolArguments::optionalString("format", values).value_or("png");
    const ExportFormat* chosen = nullptr;
    for (const ExportFormat& candidate : exportFormats) {
        if (candidate.format == format) chosen = &candidate;
    }
    if (chosen == nullptr) throw invalidArgumentsError("format cannot be " + format);
    const std::string suffixStyle = ToolArguments::optionalString("suffixStyle", values).value_or("@2x");
    std::string separator = "@";
    for (const auto& [style, text] : scaleSuffixStyles) {
        if (style == suffixStyle) separator = text;
    }
    std::vector<double> scales{1};
    if (const JSONValue* given = values.value("scales"); given != nullptr && given->arrayValue() != nullptr) {
        scales.clear();
        for (const JSONValue& item : *given->arrayValue()) {
            const std::optional<double> scale = item.kind() == JSONValue::Kind::number ? item.numberValue() : std::nullopt;
            // Written as !(x > 0) so that NaN is refused together with zero and negative scales.
            if (!scale || !(*scale > 0)) throw invalidArgumentsError("Each item of scales is a number above 0");
            // The limit is 2^63, the first value a signed 64-bit integer cannot hold; scaleText
            // casts whole scales to that type.
            if (!std::isfinite(*scale) || *scale >= 9223372036854775808.0) throw invalidArgumentsError("The parameter scales is out of range");
            scales.push_back(*scale);
        }
        // Sorting a copy puts equal scales side by side for adjacent_find, while the outputs keep
        // the order the caller gave. [2, 1, 2] sorts to [1, 2, 2] and is refused.
        std::vector<double> sorted = scales;
        std::sort(sorted.begin(), sorted.end());
        if (scales.empty() || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            throw invalidArgumentsError("scales needs one scale or more, each one time");
        }
    }
    std::string folder = ToolArguments::optionalString("folder", values).value_or("export/");
    // Adding the slash first turns an empty folder into "/", so the one test below refuses both.
    // It also makes "out" and "out/" the same path, and so the same group signature.
    if (!folder.ends_with('/')) folder += '/';
    if (folder == "/") throw invalidArgumentsError("folder cannot be empty or /. Give ./ for the folder of the document");

    JSONArray outputs;
    for (const double scale : scales) {
        JSONObject output;
        output["scale"] = JSONValue(scale);
        // Scale 1 keeps the plain file name. Scale 1.5 with the separator "_" gives "_1.5x".
        if (scale != 1) output["suffix"] = JSONValue(separator + scaleText(scale) + "x");
        outputs.emplace_back(std::move(output));
    }
    JSONObject exportOptions;
    exportOptions["type"] = JSONValue("imageExport");
    exportOptions["outputs"] = JSONValue(std::move(outputs));
    JSONObject formatOptions;
    formatOptions["type"] = JSONValue(std::string(chosen->optionsType));
    formatOptions["ditherFilter"] = JSONValue("BlueNoise");
    JSONObject task;
    task["name"] = JSONValue(std::string(chosen->taskName));
    task["path"] = JSONValue(folder);
    task["exportOptions"] = JSONValue(std::move(exportOptions));
    task["formatOptions"] = JSONValue(std::move(formatOptions));
    JSONObject group;
    // This name is only a label for a new group. The signature leaves it out, so a group that was
    // renamed later is still found.
    group["name"] = JSONValue(std::string(chosen->taskName) + " " + folder);
    group["tasks"] = JSONValue(JSONArray{JSONValue(std::move(task))});

    const FoundGroup found = runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        // Every id is checked before a group is made or a node is patched, so an unknown or
        // unsuitable id throws while the edit is still empty.
        for (const std::string& id : ids) {
            const JSON::NodeIndex::Entry* entry = edit->index().find(id);
            if (entry == nullptr) throw unknownNodeError(id);
            const std::string_view className = entry->object->className();
            if (className != "TarvoCoreDataPageLayer" && className != "TarvoCoreDataPage") {
                throw ToolError(ToolError::Code::invalidNode, id + " is a " + entry->type + ". add_export takes page layers and pages");
            }
        }
        const FoundGroup result = decodeFailureAsInvalidNode("export", [&] { return findOrMakeBuildGroup(*edit, group); });
        JSONObject patch;
        // The one patch, {"building": {"buildGroupKey": id}}, serves all the nodes, so they all
        // point at the same group.
        setJSONValueAtPath(JSONValue(result.id), patch, {"building", "buildGroupKey"});
        for (const std::string& id : ids) patchNode(*edit, id, patch);
        return result;
    });
    JSONObject answer = writeAnswer(*session, ids);
    answer["buildGroupId"] = JSONValue(found.id);
    answer["madeBuildGroup"] = JSONValue(found.made);
    return JSONValue(std::move(answer));
}

} // namespace

const std::vector<ToolDefinition>& exportTools()
{
    using namespace ToolTable;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<ToolDefinition> tools{
        tool("add_export", false,
             "Makes layers or a page export images. Finds a build group with one matching task, or makes one, and "
             "sets building.buildGroupKey on each layer. The task dithers with blue noise; change "
             "formatOptions.ditherFilter with update_nodes for another filter or none. Then call build_group, "
             "build_layers or build_document. A layer has one build group, so this call replaces the group that a "
             "layer had. For two formats, add a task to the group with insert_nodes.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of page layers, or of pages."),
              optional("format", Kind::string, "The default is png.", {"jpeg", "png", "tga", "webp"}),
              optionalArray("scales", Kind::number, "The scales, such as [1, 2, 3]. The default is [1]."),
              optional("folder", Kind::string,
                       "The output folder, relative to the document or absolute. The default is export/. Give ./ for "
                       "the folder of the document."),
              optional("suffixStyle", Kind::string, "The suffix of a scale that is not 1. The default is @2x.",
                       {"-2x", "@2x", "_2x"})},
             standardBinding(handleAddExport)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
