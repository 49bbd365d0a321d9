#pragma once
// The fixture of the tests of the edit tool's path events: over the update
// visitor's fixture, the view controller wired in and one page holding a
// straight path "M 0 0 L 10 0 L 20 0" (page layer [0, 0]); the edit tool
// with a stand-in for the Bézier strategy on request, and the path's text.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"
#include "graphics/interaction/PathSelectionStandIn.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events::Testing {

class EditedPathTest : public UpdateEventVisitorTest {
protected:
    using Key = Foundation::Hash::Key;

    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        interactions->setViewController(view);
        Data::Document document;
        document.size = {200.0, 100.0};
        Data::Page& page = document.pageList.append();
        Data::PagePathShape shape;
        shape.path.unserialise("M 0 0 L 10 0 L 20 0");
        Data::PageLayer& layer = page.layerList.append(layerNamed("Line", std::move(shape)));
        pathKey = layer.key;
        load(std::move(document));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
    }

    // The edit tool with the stand-in strategy, then the path selected.
    void editWithStandIn() {
        using EditTool = Interaction::Final::EditToolInteraction<Backend>;
        using StandIn = TarvoTest::PathSelectionStandIn<Backend, Controller>;
        apply(InteractionModeEvent{Interaction::InteractionMode::EditTool});
        interactions->selectionTracker = std::shared_ptr<Interaction::Support::SelectionTracker<Backend, Controller>>(
            interactions->selectionTracker->template moveAs<StandIn>());
        Interactions::get_as<EditTool>(&interactions->interaction)->setSelectionTracker(interactions->selectionTracker);
        apply(SelectEvent{{pathKey}});
    }

    [[nodiscard]] std::string pathText() const {
        const Data::PageLayer* layer = controller->document.pageLayerAt({0, 0});
        return layer != nullptr ? std::get<Data::PagePathShape>(layer->content).path.serialise() : "";
    }

    std::shared_ptr<View::ViewController<Backend>> view = std::make_shared<View::ViewController<Backend>>();
    Key pathKey{};
};

} // namespace TarvoCore::Graphics::Canvas::Events::Testing
