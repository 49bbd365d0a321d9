#include "graphics/interaction/FakeControllers.hpp"

namespace TarvoCore::Graphics {

template class Interaction::InteractionController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Snapping::SnappingController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::BezierEditor<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::SelectionTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::SelectionTrackerInactive<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::LayerChangeTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;

} // namespace TarvoCore::Graphics
