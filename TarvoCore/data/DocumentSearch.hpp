#pragma once
// Searches for the references between the elements of a document: by key
// (KeySearchVisitor) and by constant name (NameSearchVisitor), and the
// selection of the list items that a set of keys or names refers to.
//
// The key search collects the keys that pages, page-layer trees and
// material-layer contents refer to: build groups (page and layer building),
// materials (vector groups) and images (irradiance lights, image
// generators). A material layer's output key, a filter's input key, an
// include's page key and a material's targets are not references it follows.
// Constants, images, build groups and build tasks refer to nothing.
//
//   Action::Detail::KeySearchVisitor search;
//   const auto& used = search.find(document.pageList);     // key 0 never in it
//   auto all = used + Action::Detail::KeySearchVisitor{}.find(document.materialList);
//   auto images = Action::Detail::selectArrayItems(document.imageList, all);
//
//   search(layer.layerList);   // adds without emptying (and may add key 0)
//
// The name search collects the constant names that pages, materials and
// images use, folded (Action::ConstantNames::folded): the names in every equation
// they pass (text in single quotes and numbers skipped; a name runs over
// letters, digits, "_" and inner dots), the names of colour references, the
// placeholders ("{name}") of text shapes, and the definitions of the
// constant overrides of document includes. Constants, images and build
// options use no names; a constant's own definition is not searched.
//
//   Action::Detail::NameSearchVisitor names;
//   const auto& used = names.find(document.pageList, document.materialList, document.imageList);
//   auto constants = Action::Detail::selectArrayItems(document.constantList, used);
//
// The visitors are plain values used on one thread. It recurses once per
// level of nested page layers; the file reader caps that nesting.
//
// Failure contract: a variant left without a value (valueless by exception)
// makes the search throw std::bad_variant_access; otherwise only allocation
// failures.

#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/data/NodeKeys.hpp"

#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <variant>

namespace TarvoCore::Foundation::Hash {

// The members of both sets; neither operand changes.
[[nodiscard]] std::unordered_set<Key> operator+(const std::unordered_set<Key>& a, const std::unordered_set<Key>& b);

} // namespace TarvoCore::Foundation::Hash

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

class KeySearchVisitor {
public:
    using KeySet = std::unordered_set<Hash::Key>;

    KeySearchVisitor() { keys_.max_load_factor(1.0f); }

    // Empties the set, adds the keys the list refers to, removes key 0.
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers);

    // Add the keys of one element (and its descendants) without emptying.
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers);
    void operator()(const Data::Page& page);
    void operator()(const Data::PageLayer& layer);
    void operator()(const Data::LayerBuilding& building);
    void operator()(const Data::PageLayerContentVariant& content);
    void operator()(const Data::PageVectorGroup& group);
    void operator()(const Data::PageIrradianceLight& light);
    void operator()(const Data::Material& material);
    void operator()(const Data::MaterialLayer& layer);
    void operator()(const Data::MaterialLayerContentVariant& content);
    void operator()(const Data::MaterialImageGenerator& generator);
    void operator()(const Data::MaterialCategory& category);

    // Lists of other items (material categories among them) are walked item
    // by item; every other element kind (the other contents, constants,
    // images, build groups, tasks, exports and formats) refers to nothing.
    template <typename T>
    void operator()(const T& value) {
        if constexpr (Data::Detail::IsArray<T>::value) {
            for (const auto& item : value) {
                if (item) {
                    (*this)(*item);
                }
            }
        }
    }

    [[nodiscard]] const KeySet& keys() const noexcept { return keys_; }

private:
    template <typename List>
    const KeySet& findIn(const List& list);

    KeySet keys_{};
};

class NameSearchVisitor {
public:
    using NameSet = std::unordered_set<std::string>;

    NameSearchVisitor() { names_.max_load_factor(1.0f); }

    // Empties the set, adds the names the lists use, removes the empty name.
    const NameSet& find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages,
                        const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials,
                        const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& images);

    // Add the names of one element without emptying the set.
    void operator()(const Data::ExpressionVariant& expression);
    void operator()(const Data::ColorVariant& color);
    void operator()(const Data::PageTarvoInclude& include);
    void operator()(const Data::PageTextShape& text);
    void operator()(const Data::MaterialGradientGenerator& generator);
    void operator()(const Data::MaterialImageGenerator& generator);

    // Elements without names of their own are walked through their members
    // (lists item by item, variants through their alternative); members of
    // other kinds (texts, numbers, keys, enumerations) add nothing.
    template <typename T>
    void operator()(const T& value) {
        Data::Detail::visitChildren(value, *this);
    }

    // The names of an equation text and the placeholders of a text.
    void addEquationNames(std::string_view equation);
    void addPlaceholders(std::string_view text);

    [[nodiscard]] const NameSet& names() const noexcept { return names_; }

private:
    NameSet names_{};
};

// Constants, images and build options use no names; materials and images are
// not walked for keys.
template <>
inline void NameSearchVisitor::operator()<Data::ConstantVariant>(const Data::ConstantVariant&) {}
template <>
inline void NameSearchVisitor::operator()<Data::ImageVariant>(const Data::ImageVariant&) {}
template <>
inline void NameSearchVisitor::operator()<Data::BuildExportVariant>(const Data::BuildExportVariant&) {}
template <>
inline void NameSearchVisitor::operator()<Data::BuildFormatVariant>(const Data::BuildFormatVariant&) {}

// Whether a list item is referred to: an image, a material or a build group
// by its key, a constant by its folded name.
[[nodiscard]] bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::ImageVariant& image);
[[nodiscard]] bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::Material& material);
[[nodiscard]] bool selectionPredicate(const std::unordered_set<Hash::Key>& keys, const Data::BuildGroup& group);
[[nodiscard]] bool selectionPredicate(const std::unordered_set<std::string>& names,
                                      const Data::ConstantVariant& constant);

// A new list (fresh key) of copies of the items that the set refers to, in
// list order; item keys are kept.
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>& list,
                 const std::unordered_set<Hash::Key>& keys);
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Data::Material>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& list,
                 const std::unordered_set<Hash::Key>& keys);
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>& list,
                 const std::unordered_set<Hash::Key>& keys);
[[nodiscard]] Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>
selectArrayItems(const Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>& list,
                 const std::unordered_set<std::string>& names);

} // namespace TarvoCore::Action::Detail
