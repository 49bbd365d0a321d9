#pragma once
// The include requests a client makes of a canvas, answered from the root
// document controller and its instance pool: the information of one include
// layer, a trial of a URI at a layer that leaves the pool as it was, the
// nested include that breaks a chain, and the reload of one included
// resource.
//
//   IncludeInfo info = Detail::includeInfoAt(controller, layerKey);           // unset for no include
//   IncludeInfo trial = Detail::checkInclude(controller, uri, layerKey);       // the pool unchanged
//   Detail::reloadIncludedResource(controller, URIFromEscapedString("art/logo.png"));
//
// Failure contract: include failures are statuses, never exceptions; only
// std::bad_alloc escapes, and what the controller throws for a dead message
// bus while attachments are made again. One thread (the canvas queue).

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

namespace TarvoCore::Graphics::Document {

template <typename Backend>
struct Scene;

namespace Detail {

// The record a request gets when there is no include to describe: unset,
// a document size of 1 x 1, and empty constant lists under new keys.
[[nodiscard]] IncludeInfo defaultIncludeInfo();

// The information of the document include of the page layer with the key;
// the default record for a key the document lacks or a layer that is no
// document include with an attachment.
template <typename Backend>
[[nodiscard]] IncludeInfo includeInfoAt(DocumentController<Backend>& controller, Hash::Key layer);

// The information an include of the URI (resolved against the document's
// URI, made canonical) would have at the page layer with the key: that
// layer's constants and page when it is a document include, the
// controller's scene environment. What the trial adds to the pool (load
// records, documents, scenes) is taken out again. A nested include that
// breaks the chain lends the answer its status, detail and chain. The
// default record for an empty URI or a controller without a pool.
template <typename Backend>
[[nodiscard]] IncludeInfo checkInclude(DocumentController<Backend>& controller, const Locator::URI& uri,
                                       Hash::Key layer);

// The include attachment below the scene that reports cycle or tooDeep, or
// null; null for a scene that is not chain sensitive or has no controller.
template <typename Backend>
[[nodiscard]] Attachments::AttachmentTarvoInclude<Backend>* chainFailureUnder(const Scene<Backend>& scene);

// Loads the resource at the URI (resolved and made canonical) again and
// refreshes what shows it: the controller's image record of it is dropped;
// a document the pool loaded from it is read again and, when it changed
// (another content key, or another error), the scenes reaching it go and
// the include layers showing it or a scene that reaches it get new
// attachments; a pooled image of it is dropped with the scenes reaching
// it. Image include layers of the URI get new attachments, so that they
// load the file again. Nothing for an empty URI or a controller without a
// pool.
template <typename Backend>
void reloadIncludedResource(DocumentController<Backend>& controller, const Locator::URI& uri);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
