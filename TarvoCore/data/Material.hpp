#pragma once
// Materials, the paint of vector groups: an ordered stack of material layers
// (item 0 is the top; the renderer draws the last item first), named
// targets, and categories that group materials inside snippets.
//
//   Data::Material& m = document.materialList.append();
//   Data::MaterialLayer& fill = m.layerList.append();       // opaque black colour generator
//   fill.content = Data::MaterialGradientGenerator{};
//   vectorGroup.materialKey = m.key;                        // how a layer names its paint
//   Data::Material copy = Data::duplicateMaterial(m);       // fresh material and layer keys
//
// Failure contract: the records are plain values; making, copying and
// assigning them throws only std::bad_alloc. Nothing here checks keys: an
// `output` or a group's `materialKey` that names nothing is kept as it is,
// for the readers of the model to judge.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/LayerAttributes.hpp"
#include "TarvoCore/data/LayerCompositing.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/data/MaterialLayerContent.hpp"
#include "TarvoCore/data/Node.hpp"

#include <string>

namespace TarvoCore::Data {

// A named target of a material; stored, copied and saved, never interpreted.
struct LayerTarget {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
};
TARVO_DESCRIBE(LayerTarget, name)

struct MaterialLayer {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    bool hidden = false;
    bool transformWithLayer = false;
    Hash::Key output{};
    LayerTransform transform{};
    LayerCompositing compositing{};
    LayerMasking masking{};
    MaterialLayerContentVariant content{};
};
TARVO_DESCRIBE(MaterialLayer, name, hidden, transformWithLayer, output, transform, compositing, masking, content)

struct Material {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    bool shared = false;
    Array<Memory::ClonePtr<LayerTarget>> targetList{};
    Array<Memory::ClonePtr<MaterialLayer>> layerList{};
};
TARVO_DESCRIBE(Material, name, shared, targetList, layerList)

// A named group of materials; found only in snippets.
struct MaterialCategory {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    Array<Memory::ClonePtr<Material>> materialList{};
};
TARVO_DESCRIBE(MaterialCategory, name, materialList)

// The copy a duplicated vector group gets of a material that is not shared:
// deep, with a fresh key for the material and for each item of its layer
// list; every other key (lists, targets, nested records, key references)
// stays as copied. Throws only std::bad_alloc (the original is untouched
// then); null layer items are copied as null.
[[nodiscard]] Material duplicateMaterial(const Material& material);

} // namespace TarvoCore::Data
