// The images group: image files into the image list, and layers that show
// an image file.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/ImageFile.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/RelativeFilePath.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ShapeFrame.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Gives the width and height as the members of one object, which both image tools put into their
// answers.
[[nodiscard]] JSONValue pixelSize(const ImportedImage& image)
{
    JSONObject size;
    size["height"] = JSONValue(image.pixelHeight);
    size["width"] = JSONValue(image.pixelWidth);
    return JSONValue(std::move(size));
}

[[nodiscard]] std::string addImage(DocumentEdit& edit, const ImportedImage& image)
{
    // One object goes in, so front() is the id of that image. The callers pass it on as the
    // answer's image id or as the imageKey of a generator.
    return edit.insert({makeImageVariant(image)}, edit.list("document", "images", true), std::nullopt).front();
}

// Reads the file before the edit transaction starts, so a bad path or an unreadable image ends the
// call with no edit under way.
JSONValue handleImportImage(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const ImportedImage image = readImageFile(ToolArguments::requireString("path", arguments.values));
    const std::string imageID = runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        return addImage(*edit, image);
    });
    JSONObject answer = writeAnswer(*session, {imageID});
    answer["pixelSize"] = pixelSize(image);
    // Counts the bytes held in image.data, which is what goes into the document. It need not equal
    // the size of the file on disk, since some formats become PNG.
    answer["byteCount"] = JSONValue(static_cast<std::int64_t>(image.data.size()));
    return JSONValue(std::move(answer));
}

// Carries the ids made inside the edit transaction out to the handler, which builds its answer
// after the transaction has returned.
struct EmbeddedLayer {
    PaintResult result;
    std::string shapeID;
    std::string imageID;
};

// Builds from the inside out, because each step needs the id of the one before: the image id goes
// into the generator's imageKey, the material id into the group's materialKey, and the rectangle
// into the group's layers. It all happens on the one edit it is given.
[[nodiscard]] EmbeddedLayer addEmbeddedImageLayer(DocumentEdit& edit, const ImportedImage& image,
                                                  const ToolArguments& arguments, const std::string& name,
                                                  JSONObject layer)
{
    EmbeddedLayer made;
    made.imageID = addImage(edit, image);
    JSONObject generator;
    generator["type"] = JSONValue("imageGenerator");
    generator["name"] = JSONValue("Image");
    generator["imageKey"] = JSONValue(made.imageID);
    JSONObject masking;
    masking["type"] = JSONValue("Fill");
    generator["masking"] = JSONValue(std::move(masking));
    const std::string materialID =
        decodeFailureAsInvalidNode("image", [&] { return makeMaterial(edit, name, JSONArray{JSONValue(std::move(generator))}); });
    const std::string parent = ToolArguments::requireString("parent", arguments.values);
    const DocumentEdit::List layers = shapeParentLayers(edit, parent);
    // The ids "child" and "group" are the same on every call, so the ids that are reported come
    // from what insertShapeGroup returns and not from this JSON.
    layer["id"] = JSONValue("child");
    JSONObject group;
    group["type"] = JSONValue("vectorGroup");
    group["id"] = JSONValue("group");
    group["name"] = JSONValue(name);
    group["materialKey"] = JSONValue(materialID);
    group["layers"] = JSONValue(JSONArray{JSONValue(std::move(layer))});
    const ShapeGroupIDs inserted = decodeFailureAsInvalidNode("shape", [&] { return insertShapeGroup(edit, group, layers); });
    made.shapeID = inserted.shapeID;
    // The returned targets are dropped because the material id is already known. The call is made
    // for made.result, which paintAnswer reads later.
    static_cast<void>(resolvePaintTargets(edit, {inserted.groupID}, "change", made.result));
    // makeMaterial hands back the material's id alone, so the ids of its layers are looked up in
    // the index by parent and list name.
    for (const JSON::NodeIndex::Entry& entry : edit.index().entries()) {
        if (entry.parentID == materialID && entry.list == "layers") made.result.addMaterialLayer(entry.id);
    }
    return made;
}

// Both forms share the file, the name and the transform, then part. The embedded form stores the
// image and shows it through a rectangle's material, while the other stores a path in a single
// imageInclude layer.
JSONValue handleAddImageLayer(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const ImportedImage image = readImageFile(ToolArguments::requireString("path", arguments.values));
    const JSONValue* embedValue = arguments.values.value("embed");
    // A missing embed and one that boolValue() cannot read both count as true, so only a readable
    // false selects the imageInclude form.
    const bool embed = embedValue == nullptr || embedValue->boolValue().value_or(true);
    // stem() drops the last extension only: a file logo.final.png gives the name logo.final.
    const std::string name =
        ToolArguments::optionalString("name", arguments.values).value_or(image.url.stem().string());
    // The arguments are const, so the default frame goes into a copy. An image of 640 by 480
    // without a frame gets x 0, y 0, width 640 and height 480, and frameTransform finds a frame in
    // either case.
    JSONObject frameArguments = arguments.values;
    if (frameArguments.value("frame") == nullptr) {
        JSONObject frame;
        frame["height"] = JSONValue(image.pixelHeight);
        frame["width"] = JSONValue(image.pixelWidth);
        frame["x"] = JSONValue(0);
        frame["y"] = JSONValue(0);
        frameArguments["frame"] = JSONValue(std::move(frame));
    }
    JSONObject layer;
    layer["name"] = JSONValue(name);
    layer["transform"] = JSONValue(frameTransform(frameArguments));
    layer["type"] = JSONValue(embed ? "rectangleShape" : "imageInclude");
    if (embed) {
        // The lambda holds layer by reference but passes it by value, so addEmbeddedImageLayer
        // moves from a copy of its own.
        const EmbeddedLayer made = runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            return addEmbeddedImageLayer(*edit, image, arguments, name, layer);
        });
        JSONObject answer = paintAnswer(*session, made.result);
        answer["shapeId"] = JSONValue(made.shapeID);
        answer["imageId"] = JSONValue(made.imageID);
        answer["pixelSize"] = pixelSize(image);
        return JSONValue(std::move(answer));
    }
    layer["path"] = JSONValue(relativeFilePath(image.url, session->url()));
    // No image or material is made here: the one decoded layer goes straight into the parent's
    // layers. The parent is read and looked up inside the transaction, before anything is
    // inserted.
    const std::string layerID = runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const std::string parent = ToolArguments::requireString("parent", arguments.values);
        const DocumentEdit::List layers = edit->list(parent, "layers", true);
        const auto object = decodeFailureAsInvalidNode(
            "image", [&] { return editDecoder(*edit, false)->decode(JSONValue(layer), "TarvoCoreDataPageLayer"); });
        return edit->insert({object}, layers, std::nullopt).front();
    });
    JSONObject answer = writeAnswer(*session, {layerID});
    // The pixel size is answered in this form too, although the image data itself is not put into
    // the document.
    answer["pixelSize"] = pixelSize(image);
    return JSONValue(std::move(answer));
}

} // namespace

// The table is a function-local static: it is built on the first call, and the reference stays
// valid for later callers.
const std::vector<ToolDefinition>& imageTools()
{
    using namespace ToolTable;
    // The parameter names here must match the strings the handlers look up, such as "path",
    // "embed" and "parent". A name changed in one place only would leave the handler without its
    // argument.
    static const std::vector<ToolDefinition> tools{
        tool("import_image", false,
             "Reads an image file and adds it to the image list of the document. The bytes go into the document. "
             "PNG, JPEG, TGA and WebP stay as they are, and all other formats become PNG. Returns the id of the "
             "image, for the imageKey of an imageGenerator. An image that no imageGenerator refers to is not saved.",
             {docParameter(), required("path", Kind::string, "The path of the image file.")},
             standardBinding(handleImportImage)),
        tool("add_image_layer", false,
             "Makes a layer that shows an image file. With embed true (the default), the image goes into the "
             "document, and a rectangle with an imageGenerator material shows it. With embed false, the layer is an "
             "imageInclude that refers to the file, with a path relative to the document when the document has a "
             "path.",
             {docParameter(), required("parent", Kind::string, "The id of a page, a group or a mask group."),
              required("path", Kind::string, "The path of the image file."),
              optional("frame", Kind::object, "{ x, y, width, height }. The default is 0, 0 and the pixel size of the image."),
              optional("embed", Kind::boolean, "The default is true."),
              optional("name", Kind::string, "The name of the layer. The default is the file name.")},
             standardBinding(handleAddImageLayer)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
