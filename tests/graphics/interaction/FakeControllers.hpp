#pragma once
// The interaction controllers over the test stand-in for the document
// controller, instantiated once in FakeControllers.cpp: the test files that
// include this header reuse those instances instead of compiling the
// controllers again.

#include "TarvoCore/graphics/interaction/InteractionController.hpp"

#include "graphics/interaction/FakeDocumentController.hpp"

namespace TarvoCore::Graphics {

extern template class Interaction::InteractionController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
extern template class Snapping::SnappingController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
extern template class Interaction::Support::BezierEditor<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
extern template class Interaction::Support::SelectionTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
extern template class Interaction::Support::SelectionTrackerInactive<TarvoTest::Backend,
                                                                     TarvoTest::FakeDocumentController>;
extern template class Interaction::Support::LayerChangeTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;

} // namespace TarvoCore::Graphics
