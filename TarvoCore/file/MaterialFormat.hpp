#pragma once
// The file form of materials, material categories and material layers, and
// the compositing and masking records that page layers share. Included only
// by the sources of the file unit and its tests. The special rules of these
// types are declared with the generic rules (RecordFormat.hpp) and defined
// in MaterialFormat.cpp.
//
//   writeList(state, document.materialList, "materialList");
//   loadList(state, element, document.materialList);
//
// What these types add to the generic rules:
// - items: `material`, `target`, `layer` (material layers), `vertex`;
// - `compositing` is left out when it is the plain record (AboveOver,
//   Default, not legacy, opacity the value 1, sharpness the value 0);
// - `masking` is left out when empty (Fill, empty offset, thickness and
//   blur, no overflow, Round cap and join); inside it `type` is written only
//   when it is not Fill.
//
// Failure contract: the writers throw what the generic writers throw; the
// readers never throw for bad data (unknown names leave defaults).

#include "TarvoCore/file/RecordFormat.hpp"

#include <string_view>

namespace TarvoCore::Action::File::Tarvo {

using MaterialList = Data::Array<Data::Memory::ClonePtr<Data::Material>>;
using MaterialCategoryList = Data::Array<Data::Memory::ClonePtr<Data::MaterialCategory>>;
using MaterialLayerList = Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>;

// The list elements of the material family, for the document and snippet
// roots: named by the caller, `id` only with saveAllKeys.
void writeList(const SerialiserState& state, const MaterialList& list, std::string_view name);
void writeList(const SerialiserState& state, const MaterialCategoryList& list, std::string_view name);
void writeList(const SerialiserState& state, const MaterialLayerList& list, std::string_view name);

// Reads a list element into `list` (its key from `id`, one item per child of
// the item name, any letter case).
void loadList(UnserialiserState& state, Element element, MaterialList& list);
void loadList(UnserialiserState& state, Element element, MaterialCategoryList& list);
void loadList(UnserialiserState& state, Element element, MaterialLayerList& list);

} // namespace TarvoCore::Action::File::Tarvo
