#pragma once
// The file form of pages, page layers and their 17 content kinds. Included
// only by the sources of the file unit and its tests. The special rules of
// these types are declared with the generic rules (RecordFormat.hpp) and
// defined in PageFormat.cpp.
//
//   writeList(state, document.pageList, "pageList");
//   loadList(state, element, document.pageList);
//
// What these types add to the generic rules:
// - items: `page` and `layer`;
// - shape members whose default is not 0 (corner exponent, exponent,
//   points, incircle radius, end angle) are left out while they hold that
//   default as a plain value;
// - a path shape's `path` holds the path text; a text shape's `text` one
//   CDATA section (which the XML writer splits where the text holds "]]>");
// - a distant light's `direction` always holds its `z`: a vector element
//   leaves out a zero z, which would read back as the default -1;
// - a document include read from a file starts with imageFit Fill;
// - nested page layers are read down to kMaxPageLayerDepth levels: the
//   children of deeper layers are left out with a warning, so a hostile file
//   cannot make later recursive walks overflow the stack.
//
// Failure contract: the writers throw what the generic writers throw; the
// readers never throw for bad data.

#include "TarvoCore/file/MaterialFormat.hpp"

#include <cstddef>
#include <string_view>

namespace TarvoCore::Action::File::Tarvo {

using PageList = Data::Array<Data::Memory::ClonePtr<Data::Page>>;
using PageLayerList = Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>;

// The deepest level of page layers a file may nest (a page's own layers are
// level 1).
inline constexpr std::size_t kMaxPageLayerDepth = 256;

// The list elements of the page family, for the document and snippet roots:
// named by the caller, `id` only with saveAllKeys.
void writeList(const SerialiserState& state, const PageList& list, std::string_view name);
void writeList(const SerialiserState& state, const PageLayerList& list, std::string_view name);

// Reads a list element into `list`.
void loadList(UnserialiserState& state, Element element, PageList& list);
void loadList(UnserialiserState& state, Element element, PageLayerList& list);

} // namespace TarvoCore::Action::File::Tarvo
