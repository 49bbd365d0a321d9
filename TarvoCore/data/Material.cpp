/*
 * Copies the whole material first, then overwrites keys in the copy, testing each layer for null.
 */
#include "TarvoCore/data/Material.hpp"

namespace TarvoCore::Data {

Material duplicateMaterial(const Material& material) {
    Material copy = material;
    copy.key = Hash::MakeKey();
    for (auto& layer : copy.layerList) {
        if (layer) {
            layer->key = Hash::MakeKey();
        }
    }
    return copy;
}

} // namespace TarvoCore::Data
