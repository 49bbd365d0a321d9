// The update visitor's selection dump: nothing selected, and a selected
// layer's keys, paths and geometry.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Debug = TarvoCore::Foundation::Debug;
using TarvoCore::Graphics::Interaction::InteractionMode;

// Captures what the log writes while a frame of events is applied, so that a test can compare the
// whole dump as one string.
class SelectionDump : public UpdateEventVisitorTest {
protected:
    // The log text of one selection dump applied after the events.
    template <typename... Before>
    [[nodiscard]] std::string dumpAfter(Before&&... before) {
        std::ostringstream stream;
        // Waiting on the redirect makes sure the stream is in place before the first event can
        // log.
        Debug::Log.redirect(&stream).get();
        apply(std::forward<Before>(before)..., LogSelectionStateEvent{});
        // The barrier waits for entries still queued. Without it the stream could be read before
        // the dump has arrived.
        Debug::Log.barrier().get();
        // The stream is a local, so the log has to let go of it before this method returns.
        Debug::Log.redirect(nullptr).get();
        return stream.str();
    }
};

TEST_F(SelectionDump, NothingSelectedIsTwoLines) {
    load();
    EXPECT_EQ(dumpAfter(InteractionModeEvent{InteractionMode::MoveTool}), "selection:\n\t[none]\n");
}

TEST_F(SelectionDump, ASelectedLayerGivesItsKeyPathsAndGeometry) {
    load();
    controller->showPages({{0}});
    const Key group = controller->document.pageList[0]->layerList[0]->key;

    const std::string text = dumpAfter(InteractionModeEvent{InteractionMode::MoveTool}, SelectEvent{{group}});

    const std::string head = "selection:\n\tselectedKeys: [" + Detail::keyText(group) +
                             "]\n\tselectedPaths: [0 0]\n\tactionablePaths: [0 0]\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string geometry = interactions->selectionTracker->state.geometry.debug();
    // All the text after the three key and path lines must be the geometry's own debug text, so an
    // extra section would fail here.
    EXPECT_EQ(text.substr(head.size()), geometry);
    EXPECT_EQ(text.find("bezierEditor:"), std::string::npos);
}

} // namespace
