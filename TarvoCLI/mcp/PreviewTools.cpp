// The preview group: PNG images of a page or of page layers.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/FileReplacement.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <string>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Both the check in previewTargets and the tool's description text read this number, so changing
// it here keeps the two in step.
constexpr int maximumPreviewLayers = 8;
constexpr int defaultPreviewDimension = 1024;
// Bounds each side of an image, since the longest side is fitted to maxDimension.
constexpr int largestPreviewDimension = 2048;

[[nodiscard]] ToolError invalid(std::string message)
{
    return ToolError(ToolError::Code::invalidArguments, std::move(message));
}

// The nodes the ids name, each a page or a page layer, and whether the one
// node is a page.
struct PreviewTargets {
    // In the order of the ids given. An id given twice has two entries and so gives two images.
    std::vector<JSON::NodeIndex::Entry> entries;
    // Can be true only when entries holds exactly one node. It serves as the default for
    // cropToDocument.
    bool isPage = false;
};

// Looks up all ids before judging any of them, so an unknown id is reported ahead of a node of the
// wrong kind. An empty list passes and gives no entries.
[[nodiscard]] PreviewTargets previewTargets(const JSON::NodeIndex& index, const std::vector<std::string>& ids)
{
    PreviewTargets targets;
    for (const std::string& id : ids) {
        std::optional<JSON::NodeIndex::Entry> entry = index.entry(id);
        // This call must not return, because the next line dereferences entry.
        if (!entry) throwUnknownNode(id);
        targets.entries.push_back(std::move(*entry));
    }
    bool anyPage = false;
    for (const JSON::NodeIndex::Entry& entry : targets.entries) {
        // The kind is judged by the object's class; the entry's type text is used only in the
        // message. A null object fails both casts and is refused too.
        const bool isPage = dynamic_cast<TarvoCoreDataPage*>(entry.object.get()) != nullptr;
        if (!isPage && dynamic_cast<TarvoCoreDataPageLayer*>(entry.object.get()) == nullptr) {
            throw invalid(entry.id + " is a " + entry.type + ". render_preview takes a page or page layers");
        }
        anyPage = anyPage || isPage;
    }
    // Two pages are refused here as well as a page with a layer: either way anyPage is true and
    // the size is 2.
    if (anyPage && targets.entries.size() != 1) throw invalid("Give one page, or page layers, not the two");
    if (targets.entries.size() > maximumPreviewLayers) {
        throw invalid("render_preview takes " + std::to_string(maximumPreviewLayers) + " ids or fewer");
    }
    targets.isPage = anyPage;
    return targets;
}

// The arguments are checked before the canvas is asked for, so a bad argument costs no rendering.
ToolOutput handleRenderPreview(SessionStore& store, const ToolArguments& arguments)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const PreviewTargets targets = previewTargets(session->index(), ids);

    const std::int64_t maxDimension =
        ToolArguments::optionalInteger("maxDimension", arguments.values).value_or(defaultPreviewDimension);
    // 1 and 2048 pass, 0 and 2049 are refused. The lower bound also keeps the scale in
    // fittedPreviewSize above zero.
    if (maxDimension < 1 || maxDimension > largestPreviewDimension) {
        throw invalid("maxDimension must be from 1 to " + std::to_string(largestPreviewDimension));
    }
    std::optional<std::filesystem::path> path;
    if (const std::optional<std::string> text = ToolArguments::optionalString("path", arguments.values)) {
        // The target is checked before the render, so an unsuitable one fails early. The rule of
        // one id is what lets the write below take the first image.
        path = toolFileURL(*text);
        if (ids.size() != 1) throw invalid("path needs exactly one id");
        checkToolFileTarget(store, *path);
    }
    const JSONValue* crop = arguments.values.value("cropToDocument");
    // Tests whether a boolean is present, not whether it is true, so an explicit false on a page
    // is kept. A missing or non-boolean value falls back to the default.
    const bool cropToDocument = crop != nullptr && crop->boolValue() ? *crop->boolValue() : targets.isPage;
    const bool forceVisible = ToolArguments::flag("forceVisible", arguments.values);

    const std::shared_ptr<SessionPreviewCanvas> canvas = session->sharedPreviewCanvas();
    // Read once before the loop, so each image of this call is asked for with the same document
    // box, whatever happens during the waits.
    const TarvoCoreSize documentSize = session->document()->size();
    const CanvasWait wait = [&store](const std::function<void()>& work) { store.waitOutside(work); };

    ToolOutput output;
    JSONArray images;
    // An error on one entry ends the call, and the images already made are not returned.
    for (const JSON::NodeIndex::Entry& entry : targets.entries) {
        // For example, a 2048 x 1000 document box with maxDimension 1024 gives a scale of 0.5 and
        // an image of 1024 x 500.
        PreviewRender render = canvas->render(PreviewRequest{entry.indexPath, maxDimension, cropToDocument,
                                                             forceVisible, documentSize.width, documentSize.height},
                                              wait);
        // Other calls can use the store while a render waits, so the session is checked again
        // after each one, before its image is added.
        store.checkStillOpen(*session);
        JSONObject image;
        image.setValue(JSONValue(entry.id), "id");
        image.setValue(JSONValue(render.width), "width");
        image.setValue(JSONValue(render.height), "height");
        image.setValue(JSONValue(render.scale), "scale");
        images.push_back(JSONValue(std::move(image)));
        // Grows in step with the images array, so the same position in both describes one id.
        output.images.push_back(ToolImage{std::move(render.png), "image/png"});
    }

    JSONObject answer;
    answer.setValue(JSONValue(session->handle), "doc");
    answer.setValue(JSONValue(std::move(images)), "images");
    if (path) {
        // The render waited: the path may have become an open file meanwhile.
        checkToolFileTarget(store, *path);
        // A failed write throws, so the caller gets the error and not the image.
        if (auto written = replaceFile(*path, output.images.front().data); !written) {
            throw ToolError(ToolError::Code::saveFailed,
                            "The image cannot be written to " + path->string() + ": " + written.error());
        }
        // Set only after the write succeeded, so a path in the answer means that the file was
        // written.
        answer.setValue(JSONValue(path->string()), "path");
    }
    output.json = JSONValue(std::move(answer));
    return output;
}

} // namespace

const std::vector<ToolDefinition>& previewTools()
{
    using namespace ToolTable;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ToolDefinition> tools{
        tool("render_preview", true,
             "Renders a page or layers to PNG images (sRGB, 8 bit) so that you can look at the document in memory. "
             "The images are at 1x, or smaller when the longest side is more than maxDimension. The answer has the "
             "pixel size and the scale of each image, then the images. Needs a GPU.",
             {docParameter(),
              requiredArray("ids", Kind::string,
                            "The id of one page, or the ids of 1 to " + std::to_string(maximumPreviewLayers) +
                                " page layers. Each id gives one image."),
              optional("maxDimension", Kind::integer,
                       "The longest side of an image in pixels. The default is " +
                           std::to_string(defaultPreviewDimension) + ", and the limit is " +
                           std::to_string(largestPreviewDimension) + "."),
              optional("cropToDocument", Kind::boolean,
                       "True: the image is the document box. False: the image is the box of the content, with its "
                       "effects. The default is true for a page and false for layers."),
              optional("forceVisible", Kind::boolean,
                       "Renders the hidden layers below the page or the layer as visible. A layer that an id names "
                       "renders also when it is hidden."),
              optional("path", Kind::string, "Also writes the PNG to this file. Only with one id.")},
             handleRenderPreview),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
