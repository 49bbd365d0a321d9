// What the gradient handles read of the view: its document-to-view matrix,
// the active inspector and the HUD scale.

#include "TarvoCore/graphics/interaction/GradientHandleRefresh.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"

namespace TarvoCore::Graphics::View {

template <typename Backend, typename DocumentController>
Interaction::Support::GradientViewState
gradientViewState(const ViewController<Backend, DocumentController>& view) noexcept {
    return {view.viewMatrix, view.activeInspector, view.hudScale};
}

template Interaction::Support::GradientViewState
gradientViewState(const ViewController<Foundation::GPU::DefaultBackend>& view) noexcept;

} // namespace TarvoCore::Graphics::View
