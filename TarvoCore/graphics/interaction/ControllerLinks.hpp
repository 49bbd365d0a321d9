#pragma once
// The controllers of one canvas as the interaction code links them: weak
// links to the render context, the message bus, the settings, the document,
// view, solver and snapping controllers, and to the shared Bézier editor and
// selection tracker. The view controller sits above this layer and is only
// declared here.

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

namespace TarvoCore::Graphics::View {
template <typename Backend, typename DocumentController>
class ViewController;
} // namespace TarvoCore::Graphics::View

namespace TarvoCore::Graphics::Snapping {
template <typename Backend, typename DocumentController>
class SnappingController;
} // namespace TarvoCore::Graphics::Snapping

namespace TarvoCore::Graphics::Interaction::Support {
template <typename Backend, typename DocumentController>
class BezierEditor;
template <typename Backend, typename DocumentController>
class SelectionTracker;
} // namespace TarvoCore::Graphics::Interaction::Support

namespace TarvoCore::Graphics::Interaction {

// The weak link types of a canvas over one backend and document controller.
template <typename Backend, typename DocumentController>
struct ControllerLinks {
    template <typename T>
    using Link = Foundation::Memory::WeakPtr<T>;

    using Context = Link<Renderer::Context<Backend>>;
    using Messages = Link<Message::MessageController>;
    using Settings = Link<Settings::SettingsController>;
    using Document = Link<DocumentController>;
    using View = Link<View::ViewController<Backend, DocumentController>>;
    using Solver = Link<Solver::SolverController>;
    using Snapping = Link<Snapping::SnappingController<Backend, DocumentController>>;
    using Editor = Link<Support::BezierEditor<Backend, DocumentController>>;
    using Tracker = Link<Support::SelectionTracker<Backend, DocumentController>>;
};

} // namespace TarvoCore::Graphics::Interaction
