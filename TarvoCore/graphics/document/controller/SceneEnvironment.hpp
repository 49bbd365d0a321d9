#pragma once
// What a document controller hands to the scenes of the documents it
// includes: its weak render context and solver controller, its include-image
// loader, and where it stands in the include nesting (the canonical URIs of
// the documents from the root down to it, their content keys, its depth).
// It is the environment the include attachments hand to the instance pool
// (IncludeEnvironment, nodes/IncludeScenePool.hpp).
//
//   Document::SceneEnvironment<Backend> environment = controller.sceneEnvironment();
//   environment.chain;     // [canonical URI of the root document] at top level
//
// The default state is empty and allocates nothing.

#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"

namespace TarvoCore::Graphics::Document {

template <typename Backend>
using SceneEnvironment = IncludeEnvironment<Backend>;

} // namespace TarvoCore::Graphics::Document
