// The creation and duplication edits of the document controller: page
// layers made from their parts, shapes wrapped in vector groups (with a new
// material of one colour when none is given), and the duplicate of a page
// layer with fresh layer keys and its own copies of unshared materials.
// Everything ends in the insertion edits, which keep nodes, indexes and
// deferred lists in step and send the signals.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/data/DocumentInsertable.hpp"
#include "TarvoCore/graphics/document/controller/PageLayerInsertion.hpp"

#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

using Foundation::Locator::IndexPath;

// The name of new elements of the kind, from the settings.
[[nodiscard]] std::string createName(const Foundation::Memory::WeakPtr<Settings::SettingsController>& settings,
                                     Settings::CreateName kind) {
    return settings.lock()->create.createNames.at(kind);
}

} // namespace

void Detail::makeLayerKeysUnique(Data::PageLayer& layer) {
    layer.key = Hash::MakeKey();
    for (auto& child : layer.layerList) {
        if (child) {
            makeLayerKeysUnique(*child);
        }
    }
}

Data::LayerCompositing Detail::defaultLayerCompositing() {
    return Data::LayerCompositing{.alpha = Enum::AlphaCompositing::AboveOver,
                                  .color = Enum::ColorCompositing::Default,
                                  .legacy = false,
                                  .opacity = Data::makeExpression(1.0),
                                  .sharpness = Data::makeExpression(0.0)};
}

// ---- Creation ------------------------------------------------------------------------

template <typename Backend>
Locator::IndexPath DocumentController<Backend>::createPageLayerAt(const IndexPath& path, std::string_view name,
                                                                  Data::LayerTransform transform,
                                                                  Data::LayerCompositing compositing,
                                                                  Data::PageLayerContentVariant&& content) {
    // An insertable path comes back as it is: it is checked, not copied.
    if (path.size() < 2 || !Data::isInsertablePageLayerPath(document, path)) {
        return {};
    }
    // Made from its parts straight into its slot, so that no default
    // member is made only to be replaced and the layer is not moved once
    // more into the list. The members that draw keys are made here in the
    // order of their declaration, which is the order a braced build of the
    // layer draws them in.
    // The build below names every member up to the content in turn: a
    // member added to the layer must be placed there too.
    static_assert(Data::Describe::memberCount<Data::PageLayer> == 10);
    const Hash::Key key = Hash::MakeKey();
    Data::LayerBuilding building{};
    Data::LayerClipping clipping{};
    Detail::insertPageLayerInto(*this, path,
                                Foundation::Memory::ClonePtr<Data::PageLayer>::make(
                                    key, std::string(name), false, false, false, std::move(transform),
                                    std::move(compositing), std::move(building), std::move(clipping),
                                    std::move(content)));
    return path;
}

template <typename Backend>
Locator::IndexPath DocumentController<Backend>::createVectorGroupShapePageLayerAt(
    const IndexPath& path, std::string_view name, Data::LayerTransform transform, Data::LayerCompositing compositing,
    Hash::Key materialKey, Data::PageLayerContentVariant&& content) {
    if (path.size() < 2 || !Data::isInsertablePageLayerPath(document, path) || materialKey == Hash::Key{}) {
        return {};
    }
    IndexPath group = createPageLayerAt(path, name, Data::LayerTransform{}, Detail::defaultLayerCompositing(),
                                        Data::PageVectorGroup{.materialKey = materialKey});
    if (group.empty()) {
        return {};
    }
    group.push_back(0);
    return createPageLayerAt(group, name, std::move(transform), std::move(compositing), std::move(content));
}

template <typename Backend>
Locator::IndexPath DocumentController<Backend>::createVectorGroupShapePageLayerAt(
    const IndexPath& path, std::string_view name, Data::LayerTransform transform, Data::LayerCompositing compositing,
    Data::PageLayerContentVariant&& content) {
    if (path.size() < 2 || !Data::isInsertablePageLayerPath(document, path)) {
        return {};
    }
    // Both names before anything changes, so a refusal leaves no material.
    std::string materialName = createName(settingsController, Settings::CreateName::Material);
    std::string colorName = createName(settingsController, Settings::CreateName::Color);

    const IndexPath materialPath{document.materialList.size()};
    if (!Data::isInsertableMaterialLayerPath(document, materialPath)) {
        return {};
    }
    insertMaterialAt(materialPath, Data::Material{.name = std::move(materialName), .shared = false});

    Data::Color color = settingsController.lock()->create.pickMaterialColor();
    const IndexPath layerPath{materialPath[0], 0};
    if (Data::isInsertableMaterialLayerPath(document, layerPath)) {
        insertMaterialLayerAt(layerPath,
                              Data::MaterialLayer{.name = std::move(colorName),
                                                  .compositing = Detail::defaultLayerCompositing(),
                                                  .content = Data::MaterialColorGenerator{
                                                      .color = std::move(color),
                                                      .noiseType = Enum::MaterialNoise::None,
                                                      .noiseSeed = Data::makeExpression(0.0),
                                                      .noiseAmplitude = Data::makeExpression(0.0),
                                                      .monochromeNoise = false}});
    }

    const auto& materials = document.materialList;
    const Hash::Key key =
        materialPath[0] < materials.size() && materials[materialPath[0]] ? materials[materialPath[0]]->key : Hash::Key{};
    if (key == Hash::Key{}) {
        return {};
    }
    return createVectorGroupShapePageLayerAt(path, name, std::move(transform), std::move(compositing), key,
                                             std::move(content));
}

// ---- Duplication -----------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::duplicateMaterialsIn(Data::PageLayer& layer, KeySet& materialKeys) {
    if (auto* group = std::get_if<Data::PageVectorGroup>(&layer.content); group && group->materialKey != Hash::Key{}) {
        const Hash::Key copy = duplicateMaterialForKey(group->materialKey);
        if (copy != Hash::Key{} && copy != group->materialKey) {
            group->materialKey = copy;
            materialKeys.insert(copy);
        }
    }
    for (auto& child : layer.layerList) {
        if (child) {
            duplicateMaterialsIn(*child, materialKeys);
        }
    }
}

template <typename Backend>
Hash::Key DocumentController<Backend>::duplicateMaterialForKey(Hash::Key key) {
    const IndexPath path = keyIndex.materialPathOf(document, key);
    if (path.size() != 1 || path[0] >= document.materialList.size() || !document.materialList[path[0]]) {
        return {};
    }
    const Data::Material& material = *document.materialList[path[0]];
    if (material.shared) {
        return key;
    }
    Data::Material copy = Data::duplicateMaterial(material);
    const Hash::Key copyKey = copy.key;
    insertMaterialAt(IndexPath{document.materialList.size()}, std::move(copy));
    return copyKey;
}

template <typename Backend>
typename DocumentController<Backend>::DuplicateResult
DocumentController<Backend>::duplicatePageLayerAt(const IndexPath& source, const IndexPath& target) {
    DuplicateResult result;
    // The target first: a refused one must not leave material copies behind.
    if (target.size() < 2 || !Data::isInsertablePageLayerPath(document, target)) {
        return result;
    }
    const Data::PageLayer* original = source.size() < 2 ? nullptr : document.pageLayerAt(source);
    if (original == nullptr) {
        return result;
    }
    Data::PageLayer copy = *original;
    Detail::makeLayerKeysUnique(copy);
    duplicateMaterialsIn(copy, result.materialKeys);
    result.key = copy.key;
    insertPageLayerAt(target, std::move(copy));
    return result;
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
template Locator::IndexPath DefaultController::createPageLayerAt(const IndexPath&, std::string_view,
                                                                 Data::LayerTransform, Data::LayerCompositing,
                                                                 Data::PageLayerContentVariant&&);
template Locator::IndexPath DefaultController::createVectorGroupShapePageLayerAt(const IndexPath&, std::string_view,
                                                                                 Data::LayerTransform,
                                                                                 Data::LayerCompositing, Hash::Key,
                                                                                 Data::PageLayerContentVariant&&);
template Locator::IndexPath DefaultController::createVectorGroupShapePageLayerAt(const IndexPath&, std::string_view,
                                                                                 Data::LayerTransform,
                                                                                 Data::LayerCompositing,
                                                                                 Data::PageLayerContentVariant&&);
template void DefaultController::duplicateMaterialsIn(Data::PageLayer&, KeySet&);
template Hash::Key DefaultController::duplicateMaterialForKey(Hash::Key);
template DefaultController::DuplicateResult DefaultController::duplicatePageLayerAt(const IndexPath&,
                                                                                    const IndexPath&);

} // namespace TarvoCore::Graphics::Document
