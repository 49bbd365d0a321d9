/*
 * Gives libxml2's C objects single owners, each deleter calling the free function that belongs to
 * its type. A null pointer never reaches a deleter, since unique_ptr skips the call.
 */
#pragma once
// Owning pointers over libxml2 objects used by the document file code.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace TarvoCore::Action::File::Tarvo {

// xmlFreeNode does not unlink the node, so once a tree takes it the owner must release it, or it
// would be freed twice.
struct XMLNodeDeleter {
    void operator()(xmlNode* node) const noexcept { xmlFreeNode(node); }
};
struct XMLDocumentDeleter {
    void operator()(xmlDoc* document) const noexcept { xmlFreeDoc(document); }
};
// xmlSaveClose writes out pending output before freeing, so the target must still exist then.
struct XMLSaveDeleter {
    void operator()(xmlSaveCtxt* context) const noexcept { xmlSaveClose(context); }
};
// A parsed document left in the context (myDoc) is not freed with it.
struct XMLParserDeleter {
    void operator()(xmlParserCtxt* parser) const noexcept { xmlFreeParserCtxt(parser); }
};
struct XMLSchemaDeleter {
    void operator()(xmlSchema* schema) const noexcept { xmlSchemaFree(schema); }
};
// The validator refers to its schema without owning it, so the schema must outlive it.
struct XMLSchemaValidatorDeleter {
    void operator()(xmlSchemaValidCtxt* validator) const noexcept { xmlSchemaFreeValidCtxt(validator); }
};

// An element not (yet) attached to a tree; freed with its subtree if never attached.
using XMLElementNodePtr = std::unique_ptr<xmlNode, XMLNodeDeleter>;
using XMLDocumentNodePtr = std::unique_ptr<xmlDoc, XMLDocumentDeleter>;
using XMLSaveContextPtr = std::unique_ptr<xmlSaveCtxt, XMLSaveDeleter>;
using XMLParserPtr = std::unique_ptr<xmlParserCtxt, XMLParserDeleter>;
using XMLSchemaPtr = std::unique_ptr<xmlSchema, XMLSchemaDeleter>;
using XMLSchemaValidatorPtr = std::unique_ptr<xmlSchemaValidCtxt, XMLSchemaValidatorDeleter>;

[[nodiscard]] inline const xmlChar* xmlText(const char* text) noexcept {
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace TarvoCore::Action::File::Tarvo
