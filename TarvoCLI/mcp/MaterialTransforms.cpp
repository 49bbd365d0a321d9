/*
 * Walks from a document to its materials and their layers, and in each layer moves a misplaced
 * transform to the place its kind of content uses. The class name of the object picks the entry
 * level and the strictness, and the class of the generator picks the rule for a layer. Whether a
 * transform was given at all is decided by comparing encodings with a fresh object. A move copies
 * the components into a new object of the other transform class, resets the source to a default,
 * and sets the changed objects back into their owners.
 */
#include "TarvoCLI/mcp/MaterialTransforms.hpp"

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <string>

namespace TarvoCLI::MCP {

namespace {

constexpr std::string_view layerTransformClass = "TarvoCoreDataLayerTransform";
constexpr std::string_view imageTransformClass = "TarvoCoreDataImageTransform";

// Gives null when the value under the name is not an object, and also when it is an object pointer
// that is null, so callers need a single test.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> objectAt(TarvoCoreObject& object, std::string_view name) {
    const TarvoCoreValue value = object.valueForKey(name);
    const auto* held = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value);
    return held != nullptr ? *held : nullptr;
}

// Turns a null from the registry into an EncodeError, so callers use the result without a test.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> newObject(std::string_view className) {
    std::shared_ptr<TarvoCoreObject> object = TarvoCoreClassRegistry::make(className);
    if (!object) {
        throw JSON::EncodeError::unknownClass(std::string(className));
    }
    return object;
}

// An absent transform counts as the default.
[[nodiscard]] bool isDefault(const std::shared_ptr<TarvoCoreObject>& transform, std::string_view className,
                             JSON::DocumentEncoder& encoder) {
    if (!transform) {
        return true;
    }
    // Comparing with a fresh object keeps the default values out of this code: if those of the
    // class change, the test follows.
    const std::shared_ptr<TarvoCoreObject> fresh = newObject(className);
    return encoder.encode(*transform, {}).isEqual(encoder.encode(*fresh, {}));
}

// Names the content for the refusal message. The content object stands in when there is no
// generator, and a fixed text when the table has no entry.
[[nodiscard]] std::string typeName(const std::shared_ptr<TarvoCoreObject>& object, TarvoCoreObject* content,
                                   const JSON::TypeTable& table) {
    const JSON::TypeEntry* entry = table.entryForObject(object ? object.get() : content);
    return entry != nullptr ? entry->name : "material layer";
}

[[nodiscard]] std::string textAt(TarvoCoreObject& object, std::string_view name) {
    const TarvoCoreValue value = object.valueForKey(name);
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

} // namespace

std::shared_ptr<TarvoCoreObject> copyTransformComponents(TarvoCoreObject& transform, std::string_view className) {
    std::shared_ptr<TarvoCoreObject> copy = newObject(className);
    // Values are read and written under the same names, so both transform classes must have these
    // four members. Whatever else the class has stays as newObject made it.
    for (const std::string_view component : {"scale", "translate", "centerShear", "centerRotate"}) {
        copy->setValueForKey(transform.valueForKey(component), component);
    }
    return copy;
}

// A gradient generator takes its transform from the layer, an image generator gives its own to the
// layer, and other contents can take none. With transforms in both places nothing moves, because
// one would overwrite the other.
void normaliseMaterialLayerTransforms(TarvoCoreObject& layer, JSON::DocumentEncoder& encoder, TransformCheck form) {
    const std::shared_ptr<TarvoCoreObject> content = objectAt(layer, "content");
    const std::shared_ptr<TarvoCoreObject> transform = objectAt(layer, "transform");
    // A missing transform also counts as default, so wherever this is false the pointer is not
    // null and may be dereferenced.
    const bool layerDefault = isDefault(transform, layerTransformClass, encoder);
    const std::string prefix = "The material layer " + textAt(layer, "name");
    const std::shared_ptr<TarvoCoreObject> generator = content ? objectAt(*content, "object") : nullptr;
    // A layer without content or generator gets an empty kind, passes both branches and meets the
    // last rule.
    const std::string_view kind = generator ? generator->className() : std::string_view();

    if (kind == "TarvoCoreDataMaterialGradientGenerator") {
        if (layerDefault) {
            return;
        }
        // The generator's place is free, so the layer's transform can move there. A translate
        // given on the layer ends up on the generator, and the layer gets a fresh default so that
        // the shift is not held twice.
        if (isDefault(objectAt(*generator, "transform"), imageTransformClass, encoder)) {
            generator->setValueForKey(TarvoCoreValue(copyTransformComponents(*transform, imageTransformClass)), "transform");
            // Set back innermost first: the generator with its new transform into the content,
            // then the content into the layer.
            content->setValueForKey(TarvoCoreValue(generator), "object");
            layer.setValueForKey(TarvoCoreValue(content), "content");
            layer.setValueForKey(TarvoCoreValue(newObject(layerTransformClass)), "transform");
            return;
        }
        if (form == TransformCheck::strict) {
            throw ToolError(ToolError::Code::invalidNode,
                            prefix + " has both a transform and a contentTransform. Tarvo moves a gradientGenerator with "
                                     "contentTransform only, so give contentTransform alone and leave transform out");
        }
        // In the lenient form both transforms stay as they were given.
        return;
    }
    // The mirror of the gradient rule: here contentTransform is the misplaced one, so a default
    // there ends the work whatever the layer's own transform holds.
    if (kind == "TarvoCoreDataMaterialImageGenerator") {
        const std::shared_ptr<TarvoCoreObject> contentTransform = objectAt(*generator, "transform");
        if (isDefault(contentTransform, imageTransformClass, encoder)) {
            return;
        }
        if (layerDefault) {
            layer.setValueForKey(TarvoCoreValue(copyTransformComponents(*contentTransform, layerTransformClass)), "transform");
            generator->setValueForKey(TarvoCoreValue(newObject(imageTransformClass)), "transform");
            content->setValueForKey(TarvoCoreValue(generator), "object");
            layer.setValueForKey(TarvoCoreValue(content), "content");
            return;
        }
        if (form == TransformCheck::strict) {
            throw ToolError(ToolError::Code::invalidNode,
                            prefix + " has both a transform and a contentTransform. Tarvo moves an imageGenerator with "
                                     "transform only, so give transform alone and leave contentTransform out");
        }
        return;
    }
    // Other contents have nowhere to move a transform to, so the strict form can only refuse it
    // and the lenient form leaves it in place.
    if (layerDefault || form == TransformCheck::lenient) {
        return;
    }
    throw ToolError(ToolError::Code::invalidNode, prefix + " is a " + typeName(generator, content.get(), encoder.table()) +
                                                      ", which has no transform in Tarvo. Leave transform out");
}

TarvoCoreObject& normaliseMaterialTransforms(TarvoCoreObject& material, JSON::DocumentEncoder& encoder, TransformCheck form) {
    const TarvoCoreValue value = material.valueForKey("layers");
    const auto* layers = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
    if (layers == nullptr) {
        return material;
    }
    // Layers change one by one as the loop runs. A strict refusal at the third leaves the first
    // two already handled, and the list is then not written back.
    for (const std::shared_ptr<TarvoCoreObject>& layer : *layers) {
        if (layer) {
            normaliseMaterialLayerTransforms(*layer, encoder, form);
        }
    }
    material.setValueForKey(value, "layers");
    return material;
}

void normaliseTransforms(TarvoCoreObject& object, JSON::DocumentEncoder& encoder) {
    const std::string_view name = object.className();
    if (name == "TarvoCoreDataDocument") {
        const TarvoCoreValue value = object.valueForKey("materials");
        const auto* materials = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
        if (materials == nullptr) {
            return;
        }
        // The lenient form keeps one material with an immovable transform from stopping the whole
        // document.
        for (const std::shared_ptr<TarvoCoreObject>& material : *materials) {
            if (material) {
                (void)normaliseMaterialTransforms(*material, encoder, TransformCheck::lenient);
            }
        }
        object.setValueForKey(value, "materials");
    } else if (name == "TarvoCoreDataMaterial") {
        (void)normaliseMaterialTransforms(object, encoder, TransformCheck::strict);
    } else if (name == "TarvoCoreDataMaterialLayer") {
        normaliseMaterialLayerTransforms(object, encoder, TransformCheck::strict);
    }
}

} // namespace TarvoCLI::MCP
