#pragma once
// Owning pointers over libxml2 objects used by the document file code.

#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace TarvoCore::Action::File::Tarvo {

struct XMLNodeDeleter {
    void operator()(xmlNode* node) const noexcept { xmlFreeNode(node); }
};
struct XMLDocumentDeleter {
    void operator()(xmlDoc* document) const noexcept { xmlFreeDoc(document); }
};
struct XMLReaderDeleter {
    void operator()(xmlTextReader* reader) const noexcept { xmlFreeTextReader(reader); }
};
struct XMLSaveDeleter {
    void operator()(xmlSaveCtxt* context) const noexcept { xmlSaveClose(context); }
};

// An element not (yet) attached to a tree; freed with its subtree if never attached.
using XMLElementNodePtr = std::unique_ptr<xmlNode, XMLNodeDeleter>;
using XMLDocumentNodePtr = std::unique_ptr<xmlDoc, XMLDocumentDeleter>;
using XMLLoadContextPtr = std::unique_ptr<xmlTextReader, XMLReaderDeleter>;
using XMLSaveContextPtr = std::unique_ptr<xmlSaveCtxt, XMLSaveDeleter>;

[[nodiscard]] inline const xmlChar* xmlText(const char* text) noexcept {
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace TarvoCore::Action::File::Tarvo
