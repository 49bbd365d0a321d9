#include "TarvoCore/graphics/document/controller/DependencyIndex.hpp"

#include "TarvoCore/data/ConstantNames.hpp"
#include "TarvoCore/data/DocumentSearch.hpp"
#include "TarvoCore/data/ModelWalk.hpp"

#include <variant>

namespace TarvoCore::Graphics::Document {

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Uses = DependencyIndex::Uses;

// Walks the members of one layer; the name scans are those of the
// document's name search.
struct UsesWalk {
    Uses& uses;
    Action::Detail::NameSearchVisitor names{};

    // A plain value or colour names nothing: the name scan is asked only
    // about the others (an equation, a named colour), which spares a layer
    // of literal values a call per member.
    void operator()(const Data::ExpressionVariant& expression) {
        if (!std::holds_alternative<Data::ExpressionValue>(expression)) {
            names(expression);
        }
    }
    void operator()(const Data::ColorVariant& color) {
        if (!std::holds_alternative<Data::Color>(color)) {
            names(color);
        }
    }
    void operator()(const Data::PageVectorGroup& group) { uses.material = group.materialKey; }
    void operator()(const Data::PageTarvoInclude& include) { uses.include = include.path; }
    void operator()(const Data::PageImageInclude& include) { uses.include = include.path; }
    void operator()(const Data::PageIrradianceLight& light) {
        addImage(light.imageKey);
        (*this)(light.intensity);
    }
    void operator()(const Data::PageTextShape& text) {
        (*this)(text.padding);
        names.addPlaceholders(text.text);
    }
    void operator()(const Data::MaterialImageGenerator& generator) {
        addImage(generator.imageKey);
        (*this)(generator.transform);
    }
    template <typename T>
    void operator()(const T& value) {
        Data::Detail::visitChildren(value, *this);
    }

    void addImage(Hash::Key key) {
        if (key != Hash::Key{}) {
            uses.images.insert(key);
        }
    }
    void finish() {
        const auto& found = names.names();
        uses.constants.insert(found.begin(), found.end());
    }
};

void clearEmptyName(Uses& uses) { uses.constants.erase(std::string()); }

constexpr double kProfileTolerance = 0.001;

[[nodiscard]] bool pointsClose(const Foundation::Math::Vector::vec<double, 2>& a,
                               const Foundation::Math::Vector::vec<double, 2>& b) noexcept {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    return dx * dx + dy * dy < kProfileTolerance;
}

template <typename T, typename Same>
[[nodiscard]] bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || same(*a, *b);
}

// Grey, RGB, and everything else (other spaces and no profile) together.
[[nodiscard]] int spaceClass(const Colorimetry::Profile& profile) noexcept {
    if (profile.empty()) {
        return 0;
    }
    switch (profile.space()) {
    case Colorimetry::ProfileSpace::Grey: return 1;
    case Colorimetry::ProfileSpace::RGB: return 2;
    default: return 0;
    }
}

[[nodiscard]] bool profilesMatch(const Colorimetry::Profile& a, const Colorimetry::Profile& b) {
    if (a == b) {
        return true;
    }
    if (spaceClass(a) != spaceClass(b)) {
        return false;
    }
    using Gamut = Colorimetry::Gamut;
    if (!sameOptional(a.colorGamut(), b.colorGamut(), [](const Gamut& x, const Gamut& y) {
            return pointsClose(x.red, y.red) && pointsClose(x.green, y.green) && pointsClose(x.blue, y.blue) &&
                   pointsClose(x.white, y.white);
        })) {
        return false;
    }
    if (!sameOptional(a.whitePoint(), b.whitePoint(), pointsClose)) {
        return false;
    }
    using Curves = std::array<Colorimetry::Curve, 3>;
    if (!sameOptional(a.colorCurves(), b.colorCurves(), [](const Curves& x, const Curves& y) { return x == y; })) {
        return false;
    }
    if (!sameOptional(a.greyCurve(), b.greyCurve(),
                      [](const Colorimetry::Curve& x, const Colorimetry::Curve& y) { return x == y; })) {
        return false;
    }
    return a.intent() == b.intent() && a.name() == b.name();
}

[[nodiscard]] bool sameColor(const Data::Color& a, const Data::Color& b) {
    return a.components == b.components && a.format == b.format && profilesMatch(a.profile, b.profile);
}

} // namespace

void DependencyIndex::rebuild(const Data::Document& document) {
    pageLayers.clear();
    materials.clear();
    pageLayersByMaterial.clear();
    pageLayersByImage.clear();
    materialsByImage.clear();
    pageLayersByConstant.clear();
    materialsByConstant.clear();
    pageLayersByInclude.clear();
    // Sized once for every page and layer, so indexing never rehashes.
    std::size_t entries = 0;
    const auto countLayers = [&entries](const auto& self, const auto& list) -> void {
        for (const auto& layer : list) {
            if (layer) {
                ++entries;
                self(self, layer->layerList);
            }
        }
    };
    for (const auto& page : document.pageList) {
        if (page) {
            ++entries;
            countLayers(countLayers, page->layerList);
        }
    }
    pageLayers.reserve(entries);
    materials.reserve(document.materialList.size());
    for (const auto& material : document.materialList) {
        if (material) {
            addMaterial(*material);
        }
    }
    for (const auto& page : document.pageList) {
        if (!page) {
            continue;
        }
        removePageLayerEntry(page->key);
        pageLayers[page->key] = PageLayerEntry{};
        for (const auto& layer : page->layerList) {
            if (layer) {
                addPageLayer(*layer, page->key);
            }
        }
    }
}

void DependencyIndex::addMaterial(const Data::Material& material) {
    Uses uses{};
    Detail::UsesVisitor visitor{uses};
    try {
        for (const auto& layer : material.layerList) {
            if (layer) {
                visitor.visit(*layer);
            }
        }
    } catch (...) {
        // As when the entry is removed before the walk.
        removeMaterial(material.key);
        throw;
    }
    clearEmptyName(uses);
    // An entry that used no image and no constant, taking uses of neither
    // (a material of plain colours after a layer is added, say): removing
    // and adding it would touch no reverse map, so the entry takes the new
    // uses where it is.
    if (const auto found = materials.find(material.key); found != materials.end() && found->second.images.empty() &&
                                                         found->second.constants.empty() && uses.images.empty() &&
                                                         uses.constants.empty()) {
        found->second = std::move(uses);
        return;
    }
    removeMaterial(material.key);
    for (Hash::Key image : uses.images) {
        materialsByImage[image].insert(material.key);
    }
    for (const auto& name : uses.constants) {
        materialsByConstant[name].insert(material.key);
    }
    materials.insert_or_assign(material.key, std::move(uses));
}

void DependencyIndex::removeMaterial(Hash::Key key) {
    const auto found = materials.find(key);
    if (found == materials.end()) {
        return;
    }
    const Uses uses = std::move(found->second);
    materials.erase(found);
    for (Hash::Key image : uses.images) {
        Detail::eraseUse(materialsByImage, image, key);
    }
    for (const auto& name : uses.constants) {
        Detail::eraseUse(materialsByConstant, name, key);
    }
}

void DependencyIndex::addPageLayer(const Data::PageLayer& layer, Hash::Key parentKey) {
    removePageLayerEntry(layer.key);
    Uses uses{};
    Detail::UsesVisitor{uses}.visit(layer);
    clearEmptyName(uses);
    if (uses.material != Hash::Key{}) {
        pageLayersByMaterial[uses.material].insert(layer.key);
    }
    for (Hash::Key image : uses.images) {
        pageLayersByImage[image].insert(layer.key);
    }
    for (const auto& name : uses.constants) {
        pageLayersByConstant[name].insert(layer.key);
    }
    if (uses.include) {
        pageLayersByInclude[*uses.include].insert(layer.key);
    }
    // The key has no entry since the removal above: the new one is made in
    // place rather than moved from a temporary.
    pageLayers.try_emplace(layer.key).first->second.uses = std::move(uses);
    if (parentKey != Hash::Key{}) {
        pageLayers[parentKey].children.insert(layer.key);
    }
    for (const auto& child : layer.layerList) {
        if (child) {
            addPageLayer(*child, layer.key);
        }
    }
}

void DependencyIndex::removePageLayerEntry(Hash::Key key) {
    const auto found = pageLayers.find(key);
    if (found == pageLayers.end()) {
        return;
    }
    const PageLayerEntry entry = std::move(found->second);
    pageLayers.erase(found);
    const Uses& uses = entry.uses;
    if (uses.material != Hash::Key{}) {
        Detail::eraseUse(pageLayersByMaterial, uses.material, key);
    }
    for (Hash::Key image : uses.images) {
        Detail::eraseUse(pageLayersByImage, image, key);
    }
    for (const auto& name : uses.constants) {
        Detail::eraseUse(pageLayersByConstant, name, key);
    }
    if (uses.include) {
        Detail::eraseUse(pageLayersByInclude, *uses.include, key);
    }
    for (Hash::Key child : entry.children) {
        removePageLayerEntry(child);
    }
}

namespace {

// Whether the entries of the layer and its subtree are what indexing them
// again would make: the same uses, and the keys of exactly their children.
// Then removing and adding the layer again would give back the same index,
// even where keys repeat: a repeated key passes only where its entry fits
// each layer that has it. An include counts as changed, so the include sets
// are rebuilt as before: their order decides the order of override
// evaluation.
[[nodiscard]] bool entriesCurrent(const DependencyIndex& index, const Data::PageLayer& layer) {
    const auto found = index.pageLayers.find(layer.key);
    if (found == index.pageLayers.end()) {
        return false;
    }
    const DependencyIndex::PageLayerEntry& entry = found->second;
    std::size_t children = 0;
    for (const auto& child : layer.layerList) {
        if (!child) {
            continue;
        }
        ++children;
        if (!entry.children.contains(child->key)) {
            return false;
        }
    }
    // Children with repeated keys pass this but not their own checks
    // below, unless their entry fits each of them.
    if (children != entry.children.size()) {
        return false;
    }
    Uses uses{};
    Detail::UsesVisitor{uses}.visit(layer);
    clearEmptyName(uses);
    if (uses.include || entry.uses.include || uses.material != entry.uses.material ||
        uses.images != entry.uses.images || uses.constants != entry.uses.constants) {
        return false;
    }
    for (const auto& child : layer.layerList) {
        if (child && !entriesCurrent(index, *child)) {
            return false;
        }
    }
    return true;
}

} // namespace

void DependencyIndex::refreshPageLayer(const Data::PageLayer& layer, Hash::Key parentKey) {
    if (!entriesCurrent(*this, layer)) {
        removePageLayerEntry(layer.key);
        addPageLayer(layer, parentKey);
        return;
    }
    if (parentKey != Hash::Key{}) {
        pageLayers[parentKey].children.insert(layer.key);
    }
}

const DependencyIndex::KeySet& DependencyIndex::pageLayersUsingInclude(const Locator::URI& uri) const {
    return Detail::usersOf(pageLayersByInclude, uri);
}

namespace Detail {

void UsesVisitor::visit(const Data::PageLayer& layer) {
    UsesWalk walk{uses_};
    walk(layer.transform);
    walk(layer.compositing);
    walk(layer.clipping);
    walk(layer.content);
    walk.finish();
}

void UsesVisitor::visit(const Data::MaterialLayer& layer) {
    UsesWalk walk{uses_};
    walk(layer.transform);
    walk(layer.compositing);
    walk(layer.masking);
    walk(layer.content);
    walk.finish();
}

std::string nameOf(const Data::ConstantVariant& constant) {
    return Action::ConstantNames::folded(Data::nameOf(constant));
}

bool sameConstant(const Data::ConstantVariant& a, const Data::ConstantVariant& b) {
    if (a.index() != b.index()) {
        return false;
    }
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const auto& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, Data::ConstantUnit>) {
                return x.scale == y.scale;
            } else if constexpr (std::is_same_v<T, Data::ConstantBool>) {
                return x.value == y.value;
            } else if constexpr (std::is_same_v<T, Data::ConstantValue>) {
                return x.value == y.value && x.min == y.min && x.max == y.max && x.steps == y.steps;
            } else if constexpr (std::is_same_v<T, Data::ConstantVector>) {
                return x.vector == y.vector;
            } else if constexpr (std::is_same_v<T, Data::ConstantString>) {
                return x.string == y.string;
            } else {
                return sameColor(x.color, y.color);
            }
        },
        a);
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
