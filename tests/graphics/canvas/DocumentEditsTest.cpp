// The canvas's controllers as its constructor wires them, over the real
// document controller: a document is set and layers are inserted, modified
// and moved through the document controller, and the selection tracker, the
// Bézier editor, the snapping index and the layer change tracker follow.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Data = TarvoCore::Data;
namespace Interaction = TarvoCore::Graphics::Interaction;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Snapping = TarvoCore::Graphics::Snapping;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using TarvoCore::Graphics::Message::ChangeAction;

// A page layer of the content, 50 page units square at (x, 10).
template <typename Content = Data::PageRectangleShape>
[[nodiscard]] Data::PageLayer layerOf(const std::string& name, double x = 10.0) {
    Data::PageLayer layer;
    layer.name = name;
    layer.content = Content{};
    layer.transform.scale.x = Data::makeExpression(50.0);
    layer.transform.scale.y = Data::makeExpression(50.0);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(10.0);
    return layer;
}

[[nodiscard]] Data::PageLayer pathLayer(const std::string& name) {
    Data::PageLayer layer = layerOf<Data::PagePathShape>(name, 100.0);
    std::get<Data::PagePathShape>(layer.content).path.unserialise("M 0 0 L 1 0 L 1 1");
    return layer;
}

[[nodiscard]] IndexPathList paths(std::initializer_list<IndexPath> list) {
    IndexPathList result;
    for (const IndexPath& path : list) {
        result.push_back(path);
    }
    return result;
}

TEST(DocumentEditsTest, TheSelectionTheEditorTheSnappingIndexAndTheChangeTrackerFollowTheDocument) {
    TarvoCore::Tests::GPU::ErrorLogCapture errors;
    Backend::Device device = Backend::makeDevice();
    Controller canvas{device, Renderer::sharedContext<Backend>(device, {})};
    EXPECT_EQ(canvas.document->settingsController.lock(), canvas.settings);

    Data::Document document;
    document.size = {{640.0, 480.0}};
    auto& page = document.pageList.append();
    page.layerList.append(layerOf("A"));
    page.layerList.append(pathLayer("P"));
    Data::PageLayer group;
    group.name = "G";
    group.content = Data::PageGroup{};
    group.layerList.append(layerOf("S", 200.0));
    page.layerList.append(std::move(group));
    const auto pageKey = page.key;
    canvas.document->setDocument(std::move(document));
    canvas.document->showPages(paths({{0}}));

    auto& snapping = *canvas.snapping;
    EXPECT_EQ(snapping.canvasEdges[2].point, (Snapping::Point{{640.0, 480.0}}));
    EXPECT_EQ(snapping.boxItems.count({0, 0}), 6u);
    EXPECT_EQ(snapping.pathPoints.count({0, 1}), 3u);
    EXPECT_EQ(snapping.boxItems.count({0, 2, 0}), 6u);
    EXPECT_FALSE(snapping.dirty);

    // Select in the move tool (through the tracker's own selection, since
    // the stand-in strategy selects nothing); the editor holds the path.
    auto& interaction = *canvas.interaction;
    interaction.setInteractionMode(Interaction::InteractionMode::MoveTool);
    using Tracker = Controller::InteractionController::Tracker;
    interaction.selectionTracker->Tracker::select(paths({{0, 1}, {0, 2, 0}}));
    EXPECT_NE(interaction.selectionTracker->state.geometry.zone(Interaction::Support::SelectionHandle::Frame), nullptr);
    const auto selectedKeys = interaction.selectionTracker->state.selectedKeys;
    ASSERT_EQ(selectedKeys.size(), 2u);
    interaction.bezierEditor->setItem({0, 1}, {});

    // One recorded interaction: an insertion in front, then a modification.
    interaction.beginInteraction(Interaction::RecordedInteraction::Transform);
    Data::PageLayer inserted = layerOf("N", 300.0);
    const auto insertedKey = inserted.key;
    canvas.document->insertPageLayerAt({0, 0}, std::move(inserted));
    EXPECT_EQ(interaction.selectionTracker->state.selectedPaths, paths({{0, 2}, {0, 3, 0}}));
    EXPECT_EQ(interaction.selectionTracker->state.selectedKeys, selectedKeys);
    EXPECT_EQ(interaction.bezierEditor->itemPaths, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(snapping.dirty);

    canvas.document->modifyPageLayerAt(IndexPath{0, 3, 0}, [](Data::PageLayer& layer) {
        layer.transform.translate.x = Data::makeExpression(400.0);
        return true;
    });
    const auto changes = interaction.endInteraction(Interaction::RecordedInteraction::Transform);
    ASSERT_EQ(changes.size(), 2u);
    const auto* insertion = std::get_if<Interaction::Support::PageLayerChange>(&changes[0]);
    ASSERT_NE(insertion, nullptr);
    EXPECT_EQ(insertion->action, ChangeAction::Insert);
    EXPECT_EQ(insertion->key, insertedKey);
    EXPECT_EQ(insertion->parentKey, pageKey);
    EXPECT_EQ(insertion->index, (IndexPath{0, 0}));
    ASSERT_TRUE(insertion->layer);
    EXPECT_EQ(insertion->layer->name, "N");
    const auto* modification = std::get_if<Interaction::Support::PageLayerChange>(&changes[1]);
    ASSERT_NE(modification, nullptr);
    EXPECT_EQ(modification->action, ChangeAction::Modify);
    EXPECT_EQ(modification->index, (IndexPath{0, 3, 0}));
    EXPECT_EQ(modification->key, selectedKeys[1]);

    // The deferred rebuild indexes the new layer and the moved one.
    snapping.updateNodes();
    EXPECT_EQ(snapping.boxItems.count({0, 0}), 6u);
    EXPECT_EQ(snapping.pathPoints.count({0, 2}), 3u);
    const auto moved = snapping.boxItems.find({0, 3, 0});
    ASSERT_NE(moved, snapping.boxItems.end());
    EXPECT_EQ(moved->second.point[0], 400.0);

    // A switch to the edit tool carries the selection; a new document
    // clears it and the change tracker stays idle.
    interaction.setInteractionMode(Interaction::InteractionMode::EditTool);
    EXPECT_EQ(interaction.selectionTracker->state.selectedPaths, paths({{0, 2}, {0, 3, 0}}));
    canvas.document->setDocument(Data::Document{});
    canvas.document->showPages({});
    EXPECT_TRUE(interaction.selectionTracker->state.selectedPaths.empty());
    EXPECT_TRUE(interaction.endInteraction(Interaction::RecordedInteraction::Transform).empty());
    EXPECT_TRUE(snapping.boxItems.empty());
    EXPECT_EQ(errors.text(), "");
}

} // namespace
