/*
 * Carries out one set_component call in three stages: read the guest, write the layer, describe
 * the result. The bounds canvas supplies a ComponentInfo before the write, and the page choice,
 * the merging of overrides and the removal of unused ones work from that one snapshot. The
 * requested changes are gathered in a Change and applied inside a write transaction to a working
 * copy, through a DocumentEdit that also supplies the type table, keys and validator. Refusals are
 * thrown as ToolError, either before the transaction starts or from within it. After the write,
 * the component is asked for and looked up again, so the answer shows the stored state.
 */
#include "TarvoCLI/mcp/ComponentChange.hpp"

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/SolverValueValidator.hpp"
#include "TarvoCLI/mcp/ComponentAnswers.hpp"
#include "TarvoCLI/mcp/DocumentEdit.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/RelativeFilePath.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// The statuses that the path check answers by itself.
constexpr std::uint64_t cycleStatus = 6;
// Unlike a cycle, which setComponent refuses before writing, this status only adds a warning and
// the path is still stored.
constexpr std::uint64_t tooDeepStatus = 7;

// The media type of plain UTF-8 text.
constexpr std::int64_t plainTextMediaType = 6;

[[noreturn]] void failArguments(std::string message)
{
    throw ToolError(ToolError::Code::invalidArguments, std::move(message));
}

[[nodiscard]] std::string itemName(std::size_t i)
{
    return "overrides[" + std::to_string(i) + "]";
}

[[nodiscard]] const std::string* textMember(const JSONObject& object, std::string_view key)
{
    const JSONValue* value = object.value(key);
    return value == nullptr ? nullptr : value->stringValue();
}

// The path as a URL reference: every byte but the unreserved ones and the
// path's own delimiters escaped, so a name with blanks reads back as given.
[[nodiscard]] std::string escapedReference(std::string_view path)
{
    // The slash is kept so folders stay separate. The percent sign, "?" and "#" are not in the
    // list: unescaped, they would read as an escape, a query or a fragment. For example, "my
    // file#2.tarvo" becomes "my%20file%232.tarvo".
    static constexpr std::string_view kept = "-._~/!$&'()*+,;=:@";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        // The unsigned value is needed twice: std::isalnum is undefined for negative arguments
        // other than EOF, and the shift below must give an index from 0 to 15. Byte 0xC3 gives
        // hex[12] and hex[3], so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || kept.find(c) != std::string_view::npos) {
            text += c;
        } else {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0x0F];
        }
    }
    return text;
}

[[nodiscard]] std::shared_ptr<TarvoCoreDataPageTarvoInclude> includeOf(TarvoCoreObject& object)
{
    auto* layer = dynamic_cast<TarvoCoreDataPageLayer*>(&object);
    if (layer == nullptr) return nullptr;
    const std::shared_ptr<TarvoCoreDataPageLayerContentVariant> content = layer->content();
    return content == nullptr ? nullptr : std::dynamic_pointer_cast<TarvoCoreDataPageTarvoInclude>(content->object());
}

[[nodiscard]] bool sameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Texts of different length are unequal. The comparison goes byte by byte, so it folds case
    // only for single-byte characters, and the casts keep std::tolower within its defined range.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The page of the guest that "page" names: none for the empty text (the
// first page is drawn), else the id of the page with that id, or of the
// first page with that name.
[[nodiscard]] std::optional<std::string> chosenPage(const std::string& page, const ComponentInfo& info)
{
    if (page.empty()) return std::nullopt;
    // Ids are tried across the whole list before names, so a page whose name happens to equal
    // another page's id cannot take its place.
    for (const ComponentInfo::Page& candidate : info.pages) {
        if (candidate.id == page) return candidate.id;
    }
    for (const ComponentInfo::Page& candidate : info.pages) {
        if (candidate.name == page) return candidate.id;
    }
    std::vector<std::string> listed;
    listed.reserve(info.pages.size());
    for (const ComponentInfo::Page& candidate : info.pages) listed.push_back(candidate.id + " (" + candidate.name + ")");
    // The function needs no return after this, because failArguments is declared noreturn.
    failArguments("The guest has no page with the id or the name " + page +
                  ". Its pages: " + (listed.empty() ? std::string("none") : joinedTexts(listed)));
}

// The outer optional of page tells "not given" from "given", and the inner one tells the first
// page from a chosen page. The overrides pointer is borrowed, so the array must outlive the use of
// the Change.
struct Change {
    std::optional<std::string> storedPath;
    // Given: the page id to draw, or none to draw the first page.
    std::optional<std::optional<std::string>> page;
    const JSONArray* overrides = nullptr;
    std::set<std::string> removed;
};

// Works on the document held by the edit, looking the layer up again by id there rather than
// taking an include found in the session. The order matters: path and page first, then merged
// overrides, then removals.
void applyComponentChange(DocumentEdit& edit, const std::string& id, const Change& change, const ComponentInfo& info)
{
    const DocumentEdit::Location location = edit.object(id);
    const std::shared_ptr<TarvoCoreDataPageTarvoInclude> include = includeOf(*location.object);
    if (include == nullptr) throwUnknownNode(id);

    if (change.storedPath) {
        const TarvoCoreURL reference = TarvoCoreURL::URLWithString(escapedReference(*change.storedPath));
        if (reference.isNil()) failArguments(*change.storedPath + " is not a path");
        include->setPath(reference);
    }
    if (change.page) {
        if (!*change.page) {
            // A null key clears the stored choice of page, which is how the first page comes to be
            // drawn.
            include->setPageKey(nullptr);
        } else {
            const std::shared_ptr<TarvoCoreDataKey> key = TarvoCoreDataKey::keyWithHashString(**change.page);
            if (key == nullptr) failArguments(**change.page + " is not the id of a page");
            include->setPageKey(key);
        }
    }

    const JSON::TypeTable& table = edit.table();
    // Overrides are replaced, added and removed in this local list, and setConstants stores the
    // result once at the end.
    TarvoCoreArray<TarvoCoreDataConstantVariant> constants = include->constants();
    const auto nameOf = [&table](const std::shared_ptr<TarvoCoreDataConstantVariant>& constant) {
        // A null entry or an unreadable name gives no value, which equals no override name. Such
        // entries are neither replaced nor removed below.
        return constant == nullptr ? std::nullopt : readName(*constant, table);
    };
    if (change.overrides != nullptr) {
        for (std::size_t i = 0; i < change.overrides->size(); ++i) {
            // The merge starts from the guest's constant, not from the override already stored, so
            // members left out of the item return to the guest's values. If a name occurs twice in
            // the array, the later item replaces the earlier one, and a replaced override keeps
            // its position.
            MergedOverride merged = mergeOverride((*change.overrides)[i], i, info, edit);
            const auto same = std::ranges::find_if(constants, [&](const auto& constant) { return nameOf(constant) == merged.name; });
            if (same != constants.end()) {
                *same = std::move(merged.constant);
            } else {
                constants.push_back(std::move(merged.constant));
            }
        }
    }
    // Runs after the merge, so a name given in both overrides and reset ends up removed.
    std::erase_if(constants, [&](const auto& constant) {
        const std::optional<std::string> name = nameOf(constant);
        return name && change.removed.contains(*name);
    });
    include->setConstants(constants);
    // Puts the changed layer back through its ancestors, so the index and
    // the validator see the new constants.
    edit.replace(location, location.object);
}

} // namespace

std::shared_ptr<JSON::ValueValidator> programOverrideValidator(const std::shared_ptr<TarvoCoreDataDocument>& copy)
{
    return JSON::SolverValueValidator::init(copy);
}

std::string componentChainText(const std::vector<std::string>& chain)
{
    std::string text;
    for (const std::string& path : chain) {
        if (!text.empty()) text += " -> ";
        text += std::filesystem::path(path).filename().string();
    }
    return text;
}

// Returns quietly when the definition is accepted and throws otherwise. The guest type picks the
// check, and a type that is not a vector, color or string constant, including an empty one, is
// checked as an expression.
void checkOverrideDefinition(const std::string& definition, const std::string& guestType, std::size_t i,
                             DocumentEdit& edit)
{
    // Vector constants are matched by name against the document's own list and need no validator,
    // so this check still applies when the edit has none.
    if (guestType == "vectorConstant") {
        if (const auto* document = dynamic_cast<TarvoCoreDataDocument*>(edit.document().get())) {
            for (const auto& constant : document->impl()->constantList) {
                if (constant == nullptr || constant->valueless_by_exception()) continue;
                const auto* vector = std::get_if<TarvoCore::Data::ConstantVector>(constant.get());
                if (vector != nullptr && sameTextIgnoringCase(vector->name, definition)) return;
            }
        }
        failArguments("This document has no vector constant " + definition);
    }
    const std::shared_ptr<JSON::ValueValidator>& validator = edit.validator();
    // Without a validator, definitions of the remaining types are accepted unchecked.
    if (validator == nullptr) return;
    try {
        if (guestType == "colorConstant") {
            (void)validator->validateColor(TarvoCoreDataColorVariant::initWithName(definition));
        } else if (guestType == "stringConstant") {
            const auto* bytes = reinterpret_cast<const std::byte*>(definition.data());
            validator->validateText(TarvoCoreData(bytes, bytes + definition.size()), plainTextMediaType);
        } else {
            // The validator is given an equation with the ":=" prefix in both spellings: "w*2"
            // becomes ":=w*2", and ":=w*2" is passed as it is. Only this check uses the prefixed
            // text; the stored definition keeps the form it was given in.
            const std::string equation = definition.starts_with(":=") ? definition : ":=" + definition;
            (void)validator->validateExpression(TarvoCoreDataExpressionVariant::initWithEquation(equation));
        }
    } catch (const ToolError&) {
        // Passed on unchanged, so an error that already has its own code and wording is not turned
        // into the general message of the clauses below.
        throw;
    } catch (const JSON::ValidationFailure& failure) {
        failArguments(itemName(i) + ": the definition " + definition + " doesn't read this document's constants: " +
                      failure.description());
    } catch (const std::exception& failure) {
        failArguments(itemName(i) + ": the definition " + definition + " doesn't read this document's constants: " +
                      failure.what());
    }
}

// Builds a complete constant from the guest's JSON with the item's members laid on top, then
// decodes it with the document's type table. The guest constant must exist, and a type given in
// the item must equal the guest's.
MergedOverride mergeOverride(const JSONValue& item, std::size_t i, const ComponentInfo& guest, DocumentEdit& edit)
{
    const JSONObject* given = item.objectValue();
    const std::string* name = given == nullptr ? nullptr : textMember(*given, "name");
    if (name == nullptr || name->empty()) failArguments(itemName(i) + " needs the name of a constant of the guest");

    const JSONObject* guestConstant = nullptr;
    std::vector<std::string> guestNames;
    // The loop does not stop at a match, because the names are also needed for the error message.
    // With duplicate names the first guest constant is used, and entries without a text name are
    // passed over.
    for (const JSONValue& constant : guest.constants) {
        const JSONObject* object = constant.objectValue();
        const std::string* constantName = object == nullptr ? nullptr : textMember(*object, "name");
        if (constantName == nullptr) continue;
        guestNames.push_back(*constantName);
        if (guestConstant == nullptr && *constantName == *name) guestConstant = object;
    }
    if (guestConstant == nullptr) {
        failArguments("The guest has no constant with the name " + *name +
                      ". Its constants: " + (guestNames.empty() ? std::string("none") : joinedTexts(guestNames)));
    }
    const std::string* guestTypeText = textMember(*guestConstant, "type");
    // "constant" stands in only for the comparison and the message. The definition check below
    // gets an empty type instead and so treats the definition as an expression.
    const std::string guestType = guestTypeText != nullptr ? *guestTypeText : std::string("constant");
    if (const std::string* itemType = textMember(*given, "type"); itemType != nullptr && *itemType != guestType) {
        failArguments(itemName(i) + ": " + *name + " is a " + guestType + " in the guest, not a " + *itemType +
                      ". An override applies only on the same name and type");
    }

    // A definition can come from this member or from a value, scale or color written as a
    // reference, which replaces it. Among several references, the last in entry order wins.
    std::optional<std::string> definition;
    if (const std::string* text = textMember(*given, "definition")) definition = *text;
    JSONObject merged = *guestConstant;
    // Name, type and id stay as the guest has them, since the override applies by name and type.
    // The definition and source are left to the code after the loop, which builds the source
    // itself.
    static const std::set<std::string, std::less<>> skipped{"name", "type", "id", "definition", "source"};
    for (const JSONObject::Entry& member : given->entries()) {
        if (skipped.contains(member.key)) continue;
        const std::string* text = member.value.stringValue();
        // A formula is taken out of the member and kept as the definition with its ":=", so value
        // or scale keeps the guest's literal in the merged constant.
        if (text != nullptr && (member.key == "value" || member.key == "scale") && text->starts_with(":=")) {
            definition = *text;
            continue;
        }
        if (text != nullptr && member.key == "color" && text->starts_with("constant:")) {
            // The prefix is cut off and only the name is kept: "constant:Accent" gives the
            // definition "Accent".
            definition = text->substr(std::string_view("constant:").size());
            continue;
        }
        merged.setValue(member.value, member.key);
    }
    if (definition) {
        // Checked before decoding, so a definition that does not fit this document is reported as
        // such and not as a decode error.
        checkOverrideDefinition(*definition, guestTypeText != nullptr ? *guestTypeText : std::string(), i, edit);
        JSONObject source;
        source["definition"] = JSONValue(*definition);
        merged["source"] = JSONValue(std::move(source));
    } else {
        // With a literal override the source is set to nothing, so that the guest's own source is
        // not carried over beside the new value.
        merged.setValue(std::nullopt, "source");
    }

    JSON::DecodeOptions options;
    // The edit is captured by reference, which holds because the decoder is used only within this
    // call. Ids met while decoding get their keys from the edit being written.
    options.keySource = [&edit](std::string_view id) { return edit.keyForID(id); };
    options.validator = edit.validator();
    options.keepsIDs = false;
    const std::shared_ptr<JSON::DocumentDecoder> decoder = JSON::DocumentDecoder::init(edit.table(), options);
    std::shared_ptr<TarvoCoreObject> decoded;
    try {
        decoded = decoder->decode(JSONValue(std::move(merged)), "TarvoCoreDataConstantVariant");
    } catch (const JSON::DecodeError& error) {
        std::string message = itemName(i);
        // The decoder's path is appended to the item's name, so an error at "value" in the second
        // item reads "overrides[1].value: ...".
        if (!error.path().empty()) message += "." + error.path();
        message += ": " + error.message();
        if (!error.allowed().empty()) message += ". Allowed values: " + joinedTexts(error.allowed());
        throw ToolError(ToolError::Code::invalidNode, std::move(message));
    }
    auto constant = std::dynamic_pointer_cast<TarvoCoreDataConstantVariant>(decoded);
    if (constant == nullptr) {
        throw ToolError(ToolError::Code::invalidNode, itemName(i) + " does not decode as a constant");
    }
    return {*name, std::move(constant)};
}

// The reading stage up to the transaction changes nothing in the document, so arguments are
// refused as early as possible. Overrides themselves are merged only inside the transaction, since
// that needs the edit's table, keys and validator.
JSONValue setComponent(const ToolArguments& arguments, SessionStore& store, const OverrideValidatorMaker& validator)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::string id = ToolArguments::requireString("id", arguments.values);
    const ComponentLayer layer = findComponentLayer(id, *session);

    const JSONObject& values = arguments.values;
    // Static so that the reference below always has a lasting array to bind to; its address goes
    // into the Change. An overrides argument that is missing or not an array counts as empty.
    static const JSONArray noItems;
    const JSONValue* overridesValue = values.value("overrides");
    const JSONArray& overrides =
        overridesValue != nullptr && overridesValue->arrayValue() != nullptr ? *overridesValue->arrayValue() : noItems;
    std::vector<std::string> reset;
    if (const JSONValue* resetValue = values.value("reset"); resetValue != nullptr && resetValue->arrayValue()) {
        for (const JSONValue& name : *resetValue->arrayValue()) {
            if (const std::string* text = name.stringValue()) reset.push_back(*text);
        }
    }
    const bool removeUnused = ToolArguments::flag("removeUnused", values);
    const std::optional<std::string> path = ToolArguments::optionalString("path", values);
    const std::optional<std::string> page = ToolArguments::optionalString("page", values);
    // Empty arrays count as nothing given. Path and page are tested for presence and not for text,
    // because chosenPage reads an empty page as a request for the first page.
    if (!path && !page && overrides.empty() && reset.empty() && !removeUnused) {
        failArguments("Give path, page, overrides, reset or removeUnused");
    }

    Change change;
    std::optional<std::string> warning;
    ComponentInfo info;
    if (path) {
        // The path is resolved against the document's folder and stored relative to the document,
        // so both steps need a saved file.
        if (!session->url()) {
            throw ToolError(ToolError::Code::noPath, "Component paths are relative to the document, so save it first");
        }
        const std::filesystem::path guest = toolFileURL(*path, session->url()->parent_path());
        // The candidate guest is examined before it is stored, so in the same call the page and
        // the overrides are matched against the new guest's pages and constants, not the old
        // one's.
        info = boundsCanvas(*session).checkComponent(guest, layer.key, storeWait(store, *session));
        if (info.status == cycleStatus) {
            throw ToolError(ToolError::Code::invalidNode, *path + " leads back to this document: " +
                                                              componentChainText(info.chain) +
                                                              ". Choose another document");
        }
        if (info.status == tooDeepStatus) {
            warning = "Components can only be nested five deep. The components inside " + *path +
                      " past that limit are not drawn: " + componentChainText(info.chain);
        }
        change.storedPath = relativeFilePath(guest, session->url());
    } else {
        // With no new path, the guest already stored in the layer supplies the pages, constants
        // and unused names.
        info = boundsCanvas(*session).componentInfo(layer.key, storeWait(store, *session));
    }
    if (page) change.page = chosenPage(*page, info);
    change.overrides = &overrides;
    change.removed.insert(reset.begin(), reset.end());
    // The unused names come from the info above, which describes the new guest when a path was
    // given. Being joined with reset in one set, a name in both causes no trouble.
    if (removeUnused) change.removed.insert(info.unusedOverrideNames.begin(), info.unusedOverrideNames.end());

    runWriteTransaction(*session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
        // An empty maker gives an edit without a validator, and checkOverrideDefinition then
        // checks vector constants only.
        const std::shared_ptr<DocumentEdit> edit = DocumentEdit::init(copy, validator ? validator(copy) : nullptr);
        applyComponentChange(*edit, id, change, info);
    });

    // Asked again because the info above was taken before the write. The layer's key is still used
    // to find it.
    const ComponentInfo now = boundsCanvas(*session).componentInfo(layer.key, storeWait(store, *session));
    // The include found at the start belongs to the state before the write, so the layer is looked
    // up again for the answer.
    const ComponentLayer changed = findComponentLayer(id, *session);
    JSONObject answer = writeAnswer(*session, {id});
    answer["component"] = JSONValue(componentAnswer(now, id, *changed.include, *session));
    if (warning) answer["warning"] = JSONValue(*warning);
    return JSONValue(std::move(answer));
}

} // namespace TarvoCLI::MCP
