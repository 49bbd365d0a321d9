/*
 * Turns component layers, which are page layers whose content is an include of another document,
 * into JSON answers. A layer is found by id through the session's index, and its type is settled
 * by casts from the layer to its content variant to the include. The component answer mixes two
 * sources: the ComponentInfo passed in, which describes the guest, and the include itself, which
 * holds the stored path and overrides. Override issues carry only key strings, so the constant's
 * name is looked up again in the document as the answer is built. Callers must therefore pass an
 * info and a session that describe the same state.
 */
#include "TarvoCLI/mcp/ComponentAnswers.hpp"

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

[[nodiscard]] JSONValue optionalText(const std::optional<std::string>& text)
{
    // An absent text becomes a default JSONValue, so the member stays in the answer under its key.
    return text ? JSONValue(*text) : JSONValue();
}

[[nodiscard]] JSONValue textArray(const std::vector<std::string>& texts)
{
    JSONArray array;
    array.reserve(texts.size());
    for (const std::string& text : texts) array.emplace_back(text);
    return JSONValue(std::move(array));
}

// Walks from layer to content variant to included object and gives null at the first step that
// does not fit, so callers need one null test for "not a component".
[[nodiscard]] std::shared_ptr<TarvoCoreDataPageTarvoInclude> includeOf(TarvoCoreObject& object)
{
    auto* layer = dynamic_cast<TarvoCoreDataPageLayer*>(&object);
    if (layer == nullptr) return nullptr;
    const std::shared_ptr<TarvoCoreDataPageLayerContentVariant> content = layer->content();
    if (content == nullptr) return nullptr;
    return std::dynamic_pointer_cast<TarvoCoreDataPageTarvoInclude>(content->object());
}

} // namespace

ComponentLayer findComponentLayer(std::string_view id, const DocumentSession& session)
{
    const JSON::NodeIndex::Entry* entry = session.index().find(id);
    if (entry == nullptr) throwUnknownNode(id);
    // The two failures differ on purpose: an id that is not in the index is an unknown node, while
    // an id of some other type is a bad argument, and its message names the type found.
    std::shared_ptr<TarvoCoreDataPageTarvoInclude> include = includeOf(*entry->object);
    if (include == nullptr) {
        throw ToolError(ToolError::Code::invalidArguments,
                        std::string(id) + " is a " + entry->type + ". Give a tarvoInclude layer");
    }
    // The unchecked cast holds because includeOf returned an include, which it does only after a
    // dynamic_cast of this same object to a page layer.
    return {static_cast<TarvoCoreDataPageLayer&>(*entry->object).key(), std::move(include)};
}

std::string_view overrideErrorName(OverrideIssue::Error error) noexcept
{
    switch (error) {
    case OverrideIssue::Error::unknownName: return "unknownName";
    case OverrideIssue::Error::wrongType: return "wrongType";
    // Leaves the switch for the return below, which also gives text for a value outside the
    // enumerators. No default label is used, so a compiler can still warn about an enumerator
    // added later.
    case OverrideIssue::Error::invalidDefinition: break;
    }
    return "invalidDefinition";
}

JSONObject componentAnswer(const ComponentInfo& info, std::string_view id, TarvoCoreDataPageTarvoInclude& include,
                           DocumentSession& session)
{
    JSONObject answer;
    answer["id"] = JSONValue(std::string(id));
    const TarvoCoreURL path = include.path();
    answer["path"] = path.isNil() ? JSONValue() : JSONValue(path.absoluteString());
    answer["resolvedPath"] = optionalText(info.resolvedPath);
    answer["status"] = JSONValue(std::string(includeStatusName(info.status)));
    // Unlike resolvedPath and page, which are present even without a value, this member is left
    // out when there is no detail.
    if (info.statusDetail) answer["statusDetail"] = JSONValue(*info.statusDetail);
    JSONArray pages;
    pages.reserve(info.pages.size());
    for (const ComponentInfo::Page& page : info.pages) {
        JSONObject entry;
        entry["id"] = JSONValue(page.id);
        entry["name"] = JSONValue(page.name);
        pages.emplace_back(std::move(entry));
    }
    answer["pages"] = JSONValue(std::move(pages));
    answer["page"] = optionalText(info.resolvedPageID);
    JSONObject size;
    size["width"] = JSONValue(info.documentSize.width);
    size["height"] = JSONValue(info.documentSize.height);
    answer["documentSize"] = JSONValue(std::move(size));
    answer["constants"] = JSONValue(JSONArray(info.constants));

    JSONArray overrides;
    // These are the constants stored in this document's layer. The "constants" member above lists
    // the guest's, so the two lists can differ in names and length.
    for (const std::shared_ptr<TarvoCoreDataConstantVariant>& constant : include.constants()) {
        if (constant != nullptr) overrides.push_back(session.encoder().encode(*constant, JSON::EncodeOptions{}));
    }
    answer["overrides"] = JSONValue(std::move(overrides));
    answer["unusedOverrides"] = textArray(info.unusedOverrideNames);

    // Issues name their layer by key string, so the id is turned into that form once before the
    // loop. This lookup throws for an id that is not a component in the session, even when info
    // and include were given.
    const std::string layerID = findComponentLayer(id, session).key->string();
    JSONArray issues;
    for (const OverrideIssue& issue : session.overrideIssues()) {
        if (issue.layerKey == layerID) issues.emplace_back(overrideIssueAnswer(issue, session));
    }
    answer["overrideIssues"] = JSONValue(std::move(issues));
    answer["chain"] = textArray(info.chain);
    if (!session.url()) answer["note"] = JSONValue(std::string(noPathNote));
    return answer;
}

// The name keeps its default value when the layer, the constant or a readable name is not found.
// The issue is still answered with its component id and error.
JSONObject overrideIssueAnswer(const OverrideIssue& issue, const DocumentSession& session)
{
    JSONValue name;
    if (const JSON::NodeIndex::Entry* entry = session.index().find(issue.layerKey)) {
        if (const std::shared_ptr<TarvoCoreDataPageTarvoInclude> include = includeOf(*entry->object)) {
            for (const std::shared_ptr<TarvoCoreDataConstantVariant>& constant : include->constants()) {
                // The constant is matched by key and not by name, since the name is what is being
                // looked for. Null entries and constants without a key are passed over.
                if (constant == nullptr || constant->key() == nullptr || constant->key()->string() != issue.constantKey) {
                    continue;
                }
                if (std::optional<std::string> read = readName(*constant, session.index().table())) {
                    name = JSONValue(std::move(*read));
                }
                break;
            }
        }
    }
    JSONObject answer;
    answer["name"] = std::move(name);
    answer["componentId"] = JSONValue(issue.layerKey);
    answer["error"] = JSONValue(std::string(overrideErrorName(issue.error)));
    if (!issue.detail.empty()) answer["detail"] = JSONValue(issue.detail);
    return answer;
}

JSONObject componentIssueAnswer(const ComponentIssue& issue)
{
    JSONObject answer;
    answer["id"] = JSONValue(issue.layerID);
    answer["pageId"] = JSONValue(issue.pageID);
    answer["path"] = optionalText(issue.resolvedPath);
    answer["status"] = JSONValue(std::string(includeStatusName(issue.status)));
    if (issue.statusDetail) answer["statusDetail"] = JSONValue(*issue.statusDetail);
    answer["chain"] = textArray(issue.chain);
    return answer;
}

} // namespace TarvoCLI::MCP
