// The size group: the document size and the tidy operations.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/json/JSONText.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include <cmath>
#include <map>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONObject;
using JSON::JSONValue;

// The shortest text that reads back as the number, whole numbers with ".0".
[[nodiscard]] std::string sizeText(double value)
{
    std::string text = JSON::numberText(value);
    // The search also finds the "n" of "nan" and "inf", so those texts stay as they are. A text of
    // "800" becomes "800.0", while "12.5" and "1e+21" already read as floating numbers and get
    // nothing added.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// Named numbers, each finite.
[[nodiscard]] std::optional<std::map<std::string, double>> finiteNumbers(const ToolArguments& arguments,
                                                                         std::string_view name,
                                                                         const std::vector<std::string>& names)
{
    // An empty optional passes through untouched, so each caller decides what a missing argument
    // means: a crop fails without its insets, while a tidy without a grid just skips the snap.
    std::optional<std::map<std::string, double>> numbers = ToolArguments::namedNumbers(name, arguments.values, names);
    if (numbers) {
        for (const auto& [key, number] : *numbers) {
            // One infinite or NaN entry rejects the whole argument, and the error lists the names
            // that are accepted. Callers can then compare the numbers without testing for
            // finiteness again.
            if (!std::isfinite(number)) throw invalidArgumentsError(std::string(name) + " takes numbers with the names: " + joinedTexts(names));
        }
    }
    return numbers;
}

// Works on the document copy that the write transaction hands in. Each check throws before the
// first change to that copy. Only the exact text "crop" takes the first branch; every other mode
// runs on to the width and height below.
void changeDocumentSize(const ToolArguments& arguments, const std::string& mode,
                        const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    if (mode == "crop") {
        const auto insets = finiteNumbers(arguments, "insets", {"top", "left", "bottom", "right"});
        if (!insets) throw invalidArgumentsError("crop needs insets");
        const auto inset = [&](const char* name) {
            const auto found = insets->find(name);
            // An edge that is not in the map cuts nothing, so insets with only a top of 10 leave
            // the other three edges where they are.
            return found != insets->end() ? found->second : 0.0;
        };
        const double top = inset("top"), left = inset("left"), bottom = inset("bottom"), right = inset("right");
        const TarvoCoreSize size = document->size();
        // Something must remain on both axes, so the comparison is strict. With a width of 100, a
        // left of 60 and a right of 40, the test is 40 > 40, which fails, and the call is refused.
        // Negative insets pass this test, since they only make the remaining part larger.
        if (!(size.width - left > right && size.height - top > bottom)) {
            throw invalidArgumentsError("The insets leave no document. The size is " + sizeText(size.width) + " × " + sizeText(size.height));
        }
        // The tool takes amounts to cut as positive numbers, while the core call gets them with
        // the sign turned: a top of 10 is passed as -10. The order top, left, bottom, right must
        // match the fields of TarvoCoreEdgeInsets, as nothing names them here.
        TarvoCoreActionDocument::init()->cropDocument(document, TarvoCoreEdgeInsets{-top, -left, -bottom, -right});
        return;
    }
    // Both numbers are required from here on. The tool table can only declare them optional,
    // because a crop does not read them.
    const double width = ToolArguments::requireNumber("width", arguments.values);
    const double height = ToolArguments::requireNumber("height", arguments.values);
    // The finite tests come first because infinity would pass the test for more than 0. Zero is
    // refused as well as negative sizes.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
        throw invalidArgumentsError("width and height must be more than 0");
    }
    document->setSize(TarvoCoreSize{width, height});
}

// The mode is read before the transaction starts, so a call without one fails before there is a
// copy to change. The other arguments are read inside the transaction, because which of them are
// needed depends on the mode.
JSONValue handleSetDocumentSize(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::string mode = ToolArguments::requireString("mode", arguments.values);
    runWriteTransaction(*session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
        changeDocumentSize(arguments, mode, copy);
    });
    // The size is read from the session again after the transaction, not worked out from the
    // arguments. A crop has no width or height argument, and the caller still learns the resulting
    // size.
    const TarvoCoreSize size = session->document()->size();
    JSONObject answer = writeAnswer(*session, {});
    JSONObject sizeObject;
    sizeObject["width"] = JSONValue(size.width);
    sizeObject["height"] = JSONValue(size.height);
    answer["size"] = JSONValue(std::move(sizeObject));
    return JSONValue(std::move(answer));
}

// The counts are doubles because they end up as JSON numbers, and because a difference of doubles
// can go below zero where unsigned sizes would wrap around. The braces in documentCounts fill the
// fields by position, so the order of the two must agree.
struct DocumentCounts {
    double buildGroups, constants, images, materials;
};

[[nodiscard]] DocumentCounts documentCounts(TarvoCoreDataDocument& document)
{
    return {static_cast<double>(document.buildGroups().size()), static_cast<double>(document.constants().size()),
            static_cast<double>(document.images().size()), static_cast<double>(document.materials().size())};
}

// Reads and checks every option first, then runs the chosen steps on one copy in one transaction.
// The document is counted before and after it, and the differences become the "removed" part of
// the answer.
JSONValue handleTidyDocument(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const bool constants = ToolArguments::flag("cleanConstants", arguments.values);
    const bool images = ToolArguments::flag("cleanImages", arguments.values);
    const bool materials = ToolArguments::flag("cleanMaterials", arguments.values);
    const bool buildGroups = ToolArguments::flag("cleanBuildGroups", arguments.values);
    const auto grid = finiteNumbers(arguments, "snapToGrid", {"width", "height"});
    const bool roundValues = ToolArguments::flag("roundValues", arguments.values);
    const bool flatten = ToolArguments::flag("flattenTransforms", arguments.values);
    const bool cleaning = constants || images || materials || buildGroups;
    // The grid counts as an option by being present, whatever its numbers are. A call with only an
    // unusable grid therefore passes here and gets the more exact message below.
    if (!cleaning && !roundValues && !flatten && !grid) {
        throw invalidArgumentsError("Give one option or more. tidy_document does nothing by default");
    }
    // Stays at zero when no grid was given. The snap step tests the grid itself and not this size,
    // so the zeros never reach the core call.
    TarvoCoreSize gridSize{0, 0};
    if (grid) {
        const auto width = grid->find("width");
        const auto height = grid->find("height");
        // Both names must be present, unlike the insets of a crop, where a missing edge counts as
        // 0. A grid of width 8 and height 0 is refused too.
        if (width == grid->end() || height == grid->end() || !(width->second > 0) || !(height->second > 0)) {
            throw invalidArgumentsError("snapToGrid needs a width and a height that are more than 0");
        }
        gridSize = {width->second, height->second};
    }
    // The counts are copied out as plain numbers, so they keep the old state whatever the
    // transaction does to the session's document.
    const DocumentCounts before = documentCounts(*session->document());
    runWriteTransaction(*session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
        // The steps run in a fixed order, each on the result of the one before. Flattening comes
        // ahead of the snap, so the grid applies to the transforms as they are after flattening,
        // and rounding comes last, so it also sees the snapped values.
        const auto action = TarvoCoreActionDocument::init();
        // The four flags go by position in the order constants, images, materials, build groups.
        // That differs from the field order of DocumentCounts, and two swapped booleans would
        // still compile.
        if (cleaning) action->cleanDocument(copy, constants, images, materials, buildGroups);
        if (flatten) action->flattenTransformsInDocument(copy);
        if (grid) action->snapToGridInDocument(copy, gridSize);
        if (roundValues) action->roundValuesNearIntegralInDocument(copy);
    });
    const DocumentCounts after = documentCounts(*session->document());
    JSONObject removed;
    // With 5 build groups before and 3 after, this gives 2. All four members are written even when
    // their option was off.
    removed["buildGroups"] = JSONValue(before.buildGroups - after.buildGroups);
    removed["constants"] = JSONValue(before.constants - after.constants);
    removed["images"] = JSONValue(before.images - after.images);
    removed["materials"] = JSONValue(before.materials - after.materials);
    JSONObject answer = writeAnswer(*session, {});
    answer["removed"] = JSONValue(std::move(removed));
    return JSONValue(std::move(answer));
}

} // namespace

const std::vector<ToolDefinition>& sizeTools()
{
    using namespace ToolTable;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The parameter names must match the strings the handlers read: "cleanImages"
    // here is the text that handleTidyDocument asks for.
    static const std::vector<ToolDefinition> tools{
        tool("set_document_size", false,
             "Changes the size of the document. canvas changes the size only, as a resize does in Tarvo: the content "
             "does not scale and stays where it is. crop cuts the edges by insets, moves the content, and flattens "
             "the transforms of groups.",
             {docParameter(), required("mode", Kind::string, "How the content follows the new size.", {"canvas", "crop"}),
              optional("width", Kind::number, "The new width, for canvas."),
              optional("height", Kind::number, "The new height, for canvas."),
              optional("insets", Kind::object,
                       R"(For crop: the amount to cut from each edge, { "top": 0, "left": 0, "bottom": 0, "right": 0 }.)")},
             standardBinding(handleSetDocumentSize)),
        tool("tidy_document", false,
             "Cleans the document. Each option is off by default, and one option or more must be on.",
             {docParameter(), optional("cleanConstants", Kind::boolean, "Deletes the constants that nothing uses."),
              optional("cleanImages", Kind::boolean, "Deletes the images that nothing uses."),
              optional("cleanMaterials", Kind::boolean, "Deletes the materials that nothing uses."),
              optional("cleanBuildGroups", Kind::boolean, "Deletes the build groups that nothing uses."),
              optional("roundValues", Kind::boolean, "Rounds the values that are almost whole numbers."),
              optional("flattenTransforms", Kind::boolean, "Moves the transforms of groups into their layers."),
              optional("snapToGrid", Kind::object,
                       R"(Snaps the layers to a grid of this size: { "width": 1, "height": 1 }.)")},
             standardBinding(handleTidyDocument)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
