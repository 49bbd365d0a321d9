/*
 * Collects what parts of a document refer to, as a set of keys or a set of constant names, and
 * picks the list items that such a set selects. Each visitor's find clears its set, walks the
 * given lists through overloaded call operators down to the content, and drops the zero key or
 * empty name at the end. It returns a reference to the visitor's own set, so the next find on that
 * visitor overwrites the result. Names are folded both when gathered and when matched, so the two
 * sides compare alike.
 */
#include "TarvoCore/data/DocumentSearch.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"
#include "TarvoCore/data/ConstantNames.hpp"

#include <variant>

namespace TarvoCore::Foundation::Hash {

std::unordered_set<Key> operator+(const std::unordered_set<Key>& a, const std::unordered_set<Key>& b) {
    std::unordered_set<Key> result;
    // Set before reserve, which works out the bucket count from it. The sum of both sizes is an
    // upper bound, so the inserts cause no rehash: sets of 3 and 4 keys sharing 2 reserve room for
    // 7 and end with 5.
    result.max_load_factor(1.0f);
    result.reserve(a.size() + b.size());
    result.insert(a.begin(), a.end());
    result.insert(b.begin(), b.end());
    return result;
}

} // namespace TarvoCore::Foundation::Hash

namespace TarvoCore::Action::Detail {

// One body serves all four public overloads: the call on *this picks the operator that matches the
// list's type.
template <typename List>
const KeySearchVisitor::KeySet& KeySearchVisitor::findIn(const List& list) {
    keys_.clear();
    (*this)(list);
    // Removed once here, so the operators can insert keys without testing whether a reference is
    // set.
    keys_.erase(Hash::Key{});
    return keys_;
}

const KeySearchVisitor::KeySet& KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    return findIn(pages);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    return findIn(materials);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    return findIn(layers);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    return findIn(layers);
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    for (const auto& page : pages) {
        if (page) {
            (*this)(*page);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    for (const auto& material : materials) {
        if (material) {
            (*this)(*material);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Page& page) {
    (*this)(page.building);
    (*this)(page.layerList);
}

// The last call goes through the list overload, which comes back here for each child, so layers
// are covered at every depth.
void KeySearchVisitor::operator()(const Data::PageLayer& layer) {
    (*this)(layer.building);
    (*this)(layer.content);
    (*this)(layer.layerList);
}

void KeySearchVisitor::operator()(const Data::LayerBuilding& building) { keys_.insert(building.buildGroupKey); }

void KeySearchVisitor::operator()(const Data::PageLayerContentVariant& content) {
    // Overload resolution picks the handler for each kind at compile time, so a kind added to the
    // variant needs an operator that accepts it.
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

// Only the key is recorded and the material is not entered, so the images that material uses turn
// up only when the materials are searched as well.
void KeySearchVisitor::operator()(const Data::PageVectorGroup& group) { keys_.insert(group.materialKey); }

void KeySearchVisitor::operator()(const Data::PageIrradianceLight& light) { keys_.insert(light.imageKey); }

// The material's own key is not collected: the set holds what is referred to, not what was walked
// through.
void KeySearchVisitor::operator()(const Data::Material& material) { (*this)(material.layerList); }

void KeySearchVisitor::operator()(const Data::MaterialLayer& layer) { (*this)(layer.content); }

void KeySearchVisitor::operator()(const Data::MaterialLayerContentVariant& content) {
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

void KeySearchVisitor::operator()(const Data::MaterialImageGenerator& generator) {
    keys_.insert(generator.imageKey);
}

void KeySearchVisitor::operator()(const Data::MaterialCategory& category) {
    for (const auto& material : category.materialList) {
        if (material) {
            (*this)(*material);
        }
    }
}

} // namespace TarvoCore::Action::Detail

// ---------------------------------------------------------------------------
// Name search

namespace TarvoCore::Action::Detail {

namespace Constants = TarvoCore::Graphics::Document;
using ConstantNames::folded;

void NameSearchVisitor::addEquationNames(std::string_view text) {
    // The callback receives an offset and a length into `text`. Names that fold alike end up as
    // one entry.
    ConstantNames::forEachEquationName(
        text, [&](std::size_t at, std::size_t length) { names_.insert(folded(text.substr(at, length))); });
}

void NameSearchVisitor::addPlaceholders(std::string_view text) {
    ConstantNames::forEachBracedName(text, [&](std::size_t at, std::size_t length) {
        std::string candidate;
        for (char c : text.substr(at, length)) {
            // Definition spaces and backslashes are dropped wherever they stand in the braces, so
            // a\b gives the candidate ab. Braces holding nothing else leave an empty candidate,
            // which is skipped.
            if (!Constants::Detail::isDefinitionSpace(c) && c != '\\') {
                candidate += c;
            }
        }
        if (!candidate.empty()) {
            names_.insert(folded(candidate));
        }
    });
}

const NameSearchVisitor::NameSet&
NameSearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages,
                        const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials,
                        const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& images) {
    // Cleared once for all three lists, so a name used by both a page and a material appears once
    // in the combined set.
    names_.clear();
    (*this)(pages);
    (*this)(materials);
    (*this)(images);
    // Some operators insert a folded name without testing for an empty one, for example from a
    // blank definition; this removes it in one place.
    names_.erase(std::string());
    return names_;
}

void NameSearchVisitor::operator()(const Data::ExpressionVariant& expression) {
    // Only equations can mention constants. The discarded std::get in the other branch states that
    // the alternative is a plain value: a variant holding anything else would throw
    // std::bad_variant_access and not be passed over silently.
    if (const auto* equation = std::get_if<Data::ExpressionEquation>(&expression)) {
        addEquationNames(equation->equation);
    } else {
        (void)std::get<Data::ExpressionValue>(expression);
    }
}

void NameSearchVisitor::operator()(const Data::ColorVariant& color) {
    // A colour given by name refers to one constant, so the whole string is taken as the name and
    // not scanned as an equation.
    if (const auto* name = std::get_if<Data::Name>(&color)) {
        names_.insert(folded(*name));
    } else {
        (void)std::get<Data::Color>(color);
    }
}

void NameSearchVisitor::operator()(const Data::PageTarvoInclude& include) {
    // The constants handed to an include can themselves be defined through constants of this
    // document. It is their definitions that are searched, not their own names, and a constant
    // without a source adds nothing.
    for (const auto& item : include.constantList) {
        if (!item) {
            continue;
        }
        const auto& source = Constants::constantSource(*item);
        if (!source) {
            continue;
        }
        const std::string& definition = source->definition;
        // The constant's kind decides how its definition is read: for a vector or colour the whole
        // trimmed text counts as one name, for a string only braced names count, and for the
        // remaining kinds the text is scanned as an equation.
        if (std::holds_alternative<Data::ConstantVector>(*item) || std::holds_alternative<Data::ConstantColor>(*item)) {
            names_.insert(folded(Constants::Detail::trimmedDefinition(definition)));
        } else if (std::holds_alternative<Data::ConstantString>(*item)) {
            addPlaceholders(definition);
        } else {
            addEquationNames(Constants::Detail::equationOf(definition));
        }
    }
}

void NameSearchVisitor::operator()(const Data::PageTextShape& text) {
    (*this)(text.padding);
    addPlaceholders(text.text);
}

void NameSearchVisitor::operator()(const Data::MaterialGradientGenerator& generator) {
    (*this)(generator.transform);
    (*this)(generator.vertexList);
}

// The image is referred to by key, which the key visitor gathers; only the transform can contain
// names.
void NameSearchVisitor::operator()(const Data::MaterialImageGenerator& generator) { (*this)(generator.transform); }

bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::ImageVariant& image) {
    return keys.contains(Data::keyOf(image));
}

bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::Material& material) {
    return keys.contains(material.key);
}

bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::BuildGroup& group) {
    return keys.contains(group.key);
}

bool selectionPredicate(const std::unordered_set<std::string>& names, const Data::ConstantVariant& constant) {
    // The set must already hold folded names, as the name visitor produces them; a name put in
    // unfolded could fail to match.
    return names.contains(folded(Data::nameOf(constant)));
}

namespace {
template <typename Item, typename Set>
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Item>> selectItems(const Data::Array<Data::Memory::ClonePtr<Item>>& list,
                                                                     const Set& set) {
    Data::Array<Data::Memory::ClonePtr<Item>> result{};
    for (const auto& item : list) {
        // The result follows the order of the list, not of the set: from A, B, C the set {C, A}
        // selects A, C. Empty entries are dropped, and a key or name in the set that matches no
        // item is ignored.
        if (item && selectionPredicate(set, *item)) {
            result.push_back(item);
        }
    }
    return result;
}
} // namespace

Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                 const std::unordered_set<Hash::Key>& keys) {
    return selectItems(list, keys);
}

Data::Array<Data::Memory::ClonePtr<Data::Material>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& list,
                 const std::unordered_set<Hash::Key>& keys) {
    return selectItems(list, keys);
}

Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>& list,
                 const std::unordered_set<Hash::Key>& keys) {
    return selectItems(list, keys);
}

// Constants are selected by name and not by key, because equations, colours and placeholders refer
// to them that way.
Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>& list,
                 const std::unordered_set<std::string>& names) {
    return selectItems(list, names);
}

} // namespace TarvoCore::Action::Detail
