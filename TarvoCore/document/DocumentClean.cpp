/*
 * Selects the items of a document's lists that are still referenced, either to tidy the document
 * or to gather what a snippet needs. Both functions follow the references in one direction:
 * content leads to materials, content and materials lead to images, and all three lead to
 * constants. Each selection therefore feeds the next search, and the order of the steps must be
 * kept.
 */
#include "TarvoCore/document/DocumentClean.hpp"

#include "TarvoCore/data/DocumentSearch.hpp"

#include <optional>
#include <utility>
#include <variant>

namespace TarvoCore::Action::Detail {

void cleanDocument(Data::Document& document, const CleanOptions& options) {
    using Foundation::Hash::operator+;
    KeySearchVisitor::KeySet keys;
    // Constants are found by name, so a clean of constants alone skips this key search.
    if (options.materials || options.images || options.buildGroups) {
        keys = KeySearchVisitor{}.find(document.pageList);
    }
    std::optional<Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>>> buildGroups;
    if (options.buildGroups) {
        buildGroups = selectArrayItems(document.buildGroupList, keys);
    }
    std::optional<Data::Array<Data::Memory::ClonePtr<Data::Material>>> materials;
    if (options.materials) {
        // Shared materials stay even if no page uses them. Their keys go into a copy, so keys
        // still holds just what the pages reference.
        KeySearchVisitor::KeySet kept = keys;
        for (const auto& material : document.materialList) {
            if (material && material->shared) {
                kept.insert(material->key);
            }
        }
        materials = selectArrayItems(document.materialList, kept);
    }
    // Later searches see the materials that will remain: images and constants used only by a
    // dropped material are dropped too when their options are set. The reference may point into
    // materials, so that list must not be moved from before the name search is done.
    const auto& materialsNow = materials ? *materials : document.materialList;
    std::optional<Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>>> images;
    if (options.images) {
        keys = keys + KeySearchVisitor{}.find(materialsNow);
        images = selectArrayItems(document.imageList, keys);
    }
    std::optional<Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>>> constants;
    if (options.constants) {
        NameSearchVisitor names;
        constants = selectArrayItems(document.constantList,
                                     names.find(document.pageList, materialsNow, images ? *images : document.imageList));
    }
    // Every search has run: replace the tidied lists.
    if (buildGroups) {
        document.buildGroupList = std::move(*buildGroups);
    }
    if (materials) {
        document.materialList = std::move(*materials);
    }
    if (images) {
        document.imageList = std::move(*images);
    }
    if (constants) {
        document.constantList = std::move(*constants);
    }
}

CapturedReferences captureReferences(const Data::SnippetContentVariant& captured, const Data::Document& document) {
    using Foundation::Hash::operator+;
    KeySearchVisitor elements;
    std::visit([&](const auto& list) { elements(list); }, captured);
    KeySearchVisitor::KeySet keys = elements.keys();
    keys.erase(Hash::Key{});
    CapturedReferences result;
    // Being shared is no reason to be selected here, unlike in cleanDocument; the key must occur
    // in the captured content.
    result.materials = selectArrayItems(document.materialList, keys);
    keys = keys + KeySearchVisitor{}.find(result.materials);
    result.images = selectArrayItems(document.imageList, keys);
    // The visitor gathers names across the calls below, so one selection covers the content, its
    // materials and their images.
    NameSearchVisitor names;
    std::visit([&](const auto& list) { names(list); }, captured);
    names(result.materials);
    names(result.images);
    NameSearchVisitor::NameSet used = names.names();
    used.erase(std::string());
    result.constants = selectArrayItems(document.constantList, used);
    return result;
}

} // namespace TarvoCore::Action::Detail
