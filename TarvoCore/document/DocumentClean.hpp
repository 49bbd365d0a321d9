#pragma once
// The document clean and the snippet capture, built on the key and name
// searches.
//
//   Action::Detail::cleanDocument(document, {.constants = true, .images = true});
//   auto taken = Action::Detail::captureReferences(Data::SnippetContentVariant{layers}, document);
//   // taken.materials, taken.images, taken.constants: copies of what the layers need
//
// The clean, in this order: build groups that no page or layer names go;
// materials that are neither shared nor named by a vector group go; images
// that neither the pages nor the remaining materials name go; constants whose
// names the pages, remaining materials and images do not use go (names
// compared folded). Every tidied list becomes a new list (fresh key) of the
// kept items in their old order; lists not tidied keep their keys.
//
// The capture takes the materials the captured elements name, the images
// those elements and materials name, and the constants that the elements,
// materials and images use, as new lists in document order.
//
// Failure contract: a valueless variant makes both throw
// std::bad_variant_access; the clean replaces its lists only after every
// search has run, so the document is then unchanged. Otherwise only
// allocation failures.

#include "TarvoCore/data/Document.hpp"

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

struct CleanOptions {
    bool constants = false;
    bool images = false;
    bool materials = false;
    bool buildGroups = false;
};

void cleanDocument(Data::Document& document, const CleanOptions& options);

struct CapturedReferences {
    Data::Array<Data::Memory::ClonePtr<Data::Material>> materials{};
    Data::Array<Data::Memory::ClonePtr<Data::ImageVariant>> images{};
    Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>> constants{};
};

[[nodiscard]] CapturedReferences captureReferences(const Data::SnippetContentVariant& captured,
                                                   const Data::Document& document);

} // namespace TarvoCore::Action::Detail
