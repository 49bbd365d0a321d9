#pragma once
// The base of the eleven creation modes and the pen: a navigation base whose
// creation operations come with those modes.
//
//   class CreateShapeStarInteraction final : public Base::CreateInteraction<Backend> {};

#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"

namespace TarvoCore::Graphics::Interaction::Base {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateInteraction : public NavigationInteraction<Backend, DocumentController> {};

} // namespace TarvoCore::Graphics::Interaction::Base
