#pragma once
// Material-layer transforms given in the wrong place, moved to the right
// one. The core moves an image generator by its layer's transform only, a
// gradient generator by its content transform ("contentTransform") only,
// and other contents not at all. The strict form refuses what cannot be
// moved, saying what to give instead; the lenient form moves what it can.
//
//   normaliseTransforms(*material, encoder);              // strict for materials and material layers
//   normaliseTransforms(*document, encoder);              // lenient over every material
//   auto copy = copyTransformComponents(*layerTransform, "TarvoCoreDataImageTransform");
//
// A transform is at its default when it encodes (default options) like a
// new transform of its class. Every decision is encoded before a layer
// changes, so an encoder error leaves the layer as it was.
//
// Failure contract: the strict form throws ToolError invalidNode; the
// encoder's EncodeError passes on.

#include <memory>
#include <string_view>

class TarvoCoreObject;

namespace TarvoCLI::JSON {
class DocumentEncoder;
}

namespace TarvoCLI::MCP {

enum class TransformCheck { strict, lenient };

// A document lenient over its materials, a material or a material layer
// strict; anything else untouched.
void normaliseTransforms(TarvoCoreObject& object, JSON::DocumentEncoder& encoder);
// Checks the layers in order and writes the list back; the first refusal stops it.
TarvoCoreObject& normaliseMaterialTransforms(TarvoCoreObject& material, JSON::DocumentEncoder& encoder, TransformCheck form);
void normaliseMaterialLayerTransforms(TarvoCoreObject& layer, JSON::DocumentEncoder& encoder, TransformCheck form);
// A new transform of the class with scale, translate, centerShear and centerRotate from the given one.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> copyTransformComponents(TarvoCoreObject& transform, std::string_view className);

} // namespace TarvoCLI::MCP
