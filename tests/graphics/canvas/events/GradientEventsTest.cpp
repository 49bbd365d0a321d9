// The gradient handles over a real document controller, interaction
// controller and view: what a refresh builds for a vector group of the
// selection whose material holds a picked gradient layer, and the gradient
// events (26 to 29) with the hover answer (event 5) that act on them. The
// view maps view points onto the canvas unchanged, so points here are both.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/GradientHandleRefresh.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Graphics::Interaction::InteractionMode;
using Key = TarvoCore::Foundation::Hash::Key;
using Point = TarvoCore::Foundation::Math::double2;
using Topology = Enum::GeometryTopology;

// Width and height go into the scale, and the top left corner into the translation. A box at 10,
// 20 of size 80 x 40 therefore covers the canvas from (10, 20) to (90, 60).
Data::LayerTransform boxTransform(double x, double y, double width, double height) {
    Data::LayerTransform transform;
    transform.scale.x = Data::makeExpression(width);
    transform.scale.y = Data::makeExpression(height);
    transform.translate.x = Data::makeExpression(x);
    transform.translate.y = Data::makeExpression(y);
    return transform;
}

// Reads a plain value only; std::get throws if the expression holds any other alternative.
double valueOf(const Data::ExpressionVariant& expression) {
    return std::get<Data::ExpressionValue>(expression).value;
}

// Maps a point of the gradient's unit square to the canvas with the host's matrix, so (0, 0) and
// (1, 1) give two opposite corners of the area the gradient covers.
Point canvasOf(const Support::GradientHost& host, Point unit) {
    return TarvoCore::Foundation::Math::Matrix::transformPoint(unit, host.gradientToCanvas);
}

// Holds a document with one gradient and helpers that send an event and hand back its answer. A
// test calls loadGradient first, since the other helpers read the document, selection and handles
// that it sets up.
class GradientFixture : public UpdateEventVisitorTest {
protected:
    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        // Inspector 2 together with the edit tool is what lets a refresh build hosts. The tests
        // switch to inspector 1 or 0, or to the move tool, to take the hosts away.
        view->activeInspector = 2;
        interactions->setViewController(view);
        // With every kind of snapping off, a drag lands exactly on the point given, and the
        // expected values can be worked out by hand.
        snapping->snapToCanvasEdges = false;
        snapping->snapToCanvasCenter = false;
        snapping->snapToPathPoints = false;
        snapping->snapToGuides = false;
        snapping->snapToBoundingBoxes = false;
        // The signal's key lists are stored one entry per announcement, so tests can check the
        // number of announcements as well as their content.
        connections.emplace_back(
            bus->gradientSelectionChanged.connect([this](const std::vector<Key>& keys) { announced.push_back(keys); }));
    }

    // A vector group over a 200 x 100 rectangle whose material holds one
    // gradient layer with vertices at the given x positions; a second
    // material with a gradient that no group uses.
    void loadGradient(Topology topology, const std::vector<double>& positions, bool shapeChild = true) {
        Data::Document document;
        document.size = {400.0, 400.0};
        Data::Material& material = document.materialList.append();
        Data::MaterialGradientGenerator gradient;
        gradient.topology = topology;
        for (const double x : positions) {
            Data::GeometryVertex vertex;
            vertex.position.x = Data::makeExpression(x);
            // The key is noted before the vertex moves into the list. The vertexKeys entries
            // follow the order of the positions, which lets tests name a vertex by its place.
            vertexKeys.push_back(vertex.key);
            gradient.vertexList.append(std::move(vertex));
        }
        Data::MaterialLayer& layer = material.layerList.append();
        // The gradient is copied here and again for the second material, so it must not be moved
        // from at this point.
        layer.content = gradient;
        layerKey = layer.key;
        materialKey = material.key;
        // The reference to the first material is still read after this append, when the group gets
        // its material key. The list must therefore keep the addresses of its elements when it
        // grows.
        Data::MaterialLayer& other = document.materialList.append().layerList.append();
        other.content = gradient;
        otherLayerKey = other.key;

        Data::Page& page = document.pageList.append();
        Data::PageLayer& group = page.layerList.append(layerNamed("group", Data::PageVectorGroup{.materialKey = material.key}));
        groupKey = group.key;
        Data::PageLayer shape = layerNamed("shape", Data::PageRectangleShape{});
        shape.transform = boxTransform(0.0, 0.0, 200.0, 100.0);
        if (shapeChild) {
            group.layerList.append(std::move(shape));
        } else {
            // A plain group in between: the vector group has no shape child.
            shape.transform = boxTransform(10.0, 20.0, 80.0, 40.0);
            group.layerList.append(layerNamed("inner")).layerList.append(std::move(shape));
        }
        load(std::move(document));
        // The page, the tool, the selected group and the picked material layer all have to be in
        // place before the refresh, because a refresh builds its hosts from this state.
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}}, InteractionModeEvent{InteractionMode::EditTool},
              SelectEvent{{groupKey}}, SetSelectedMaterialLayerKeysEvent{{layerKey}});
        refresh();
    }

    void refresh() { interactions->refreshGradientHandles(); }

    [[nodiscard]] Support::GradientHandles& handles() { return interactions->gradientHandles; }

    // Looks the layer up in the controller's document on each call, so the values read are those
    // after the latest step. It needs a loaded document whose first material layer still holds a
    // gradient.
    [[nodiscard]] Data::MaterialGradientGenerator& gradient() {
        return std::get<Data::MaterialGradientGenerator>(controller->document.materialLayerAt({0, 0})->content);
    }

    [[nodiscard]] std::vector<double> positions() {
        std::vector<double> result;
        for (const auto& vertex : gradient().vertexList) {
            result.push_back(valueOf(vertex->position.x));
        }
        return result;
    }

    // Collects the answers in a list so that a missing or doubled callback fails the count. The
    // fallback keeps front() from being called on an empty list, which would be undefined.
    GradientSelectionResponse selectAt(Point point, bool modify) {
        std::vector<GradientSelectionResponse> answers;
        apply(GradientSelectEvent{{point[0], point[1], 0.0}, modify,
                                  [&](const GradientSelectionResponse& response) { answers.push_back(response); }});
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? GradientSelectionResponse{} : answers.front();
    }

    // An empty optional means that no answer came at all. An answer whose layer is empty means
    // that the step was handled but wrote nothing, so tests check the optional before the layer.
    std::optional<GradientTranslateResponse> dragTo(Point point) {
        std::vector<GradientTranslateResponse> answers;
        apply(GradientInteractionTranslateEvent{
            {point[0], point[1], 0.0}, [&](const GradientTranslateResponse& response) { answers.push_back(response); }});
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? std::nullopt : std::optional(answers.front());
    }

    // The list starts empty, so an end that reports no changes and an end that never answers look
    // the same to the caller.
    ChangeList endDrag() {
        ChangeList changes;
        apply(GradientInteractionEndEvent{[&](const ChangeList& answer) { changes = answer; }});
        return changes;
    }

    HoverInfoResponse hoverAt(Point point) {
        // The values of -1 stay in place if no answer arrives, so a missing callback shows up as a
        // mismatch with the expected code.
        HoverInfoResponse answer{-1, -1.0};
        apply(HoverInfoEvent{{point[0], point[1], 0.0}, [&](const HoverInfoResponse& response) { answer = response; }});
        return answer;
    }

    std::shared_ptr<Graphics::View::ViewController<Backend>> view =
        std::make_shared<Graphics::View::ViewController<Backend>>();
    std::vector<Key> vertexKeys;
    std::vector<std::vector<Key>> announced;
    Key layerKey{};
    Key otherLayerKey{};
    Key materialKey{};
    Key groupKey{};
};

using GradientHandlesRefresh = GradientFixture;
using GradientEvents = GradientFixture;

// ---- Refreshing -----------------------------------------------------------------------

TEST_F(GradientHandlesRefresh, AContourGradientOnA200By100RasterGetsTheRightSquare) {
    loadGradient(Topology::Contour, {0.0, 1.0});
    ASSERT_EQ(handles().hosts.size(), 1u);
    const Support::GradientHost& host = handles().hosts[0];
    EXPECT_EQ(host.layerPath, (IndexPath{0, 0}));
    EXPECT_EQ(host.materialLayerPath, (IndexPath{0, 0}));
    EXPECT_EQ(host.materialLayerKey, layerKey);
    // The contour gradient works in a square of the raster's height, placed against its right
    // edge: x from 100 to 200 of the 200 wide raster, y from 0 to 100.
    EXPECT_EQ(canvasOf(host, {0.0, 0.0}), (Point{100.0, 0.0}));
    EXPECT_EQ(canvasOf(host, {1.0, 1.0}), (Point{200.0, 100.0}));
    // Contour vertices run from the centre to the right edge; no ends.
    ASSERT_EQ(host.vertices.size(), 2u);
    // Vertex positions count from the square's centre: canvas x is 150 + 50 * position, so 0 gives
    // 150 and 1 gives 200, both at mid height.
    EXPECT_EQ(host.vertices[0].canvas, (Point{150.0, 50.0}));
    EXPECT_EQ(host.vertices[1].canvas, (Point{200.0, 50.0}));
    EXPECT_FALSE(host.origin);
    EXPECT_FALSE(host.end);
    ASSERT_EQ(host.tracks.size(), 1u);
    // Ten view units at zoom 1.
    EXPECT_EQ(handles().vertexRadius, 10.0);
    EXPECT_EQ(handles().ringTolerance, 3.0);
}

TEST_F(GradientHandlesRefresh, AVectorGroupWithoutShapeChildrenUsesItsOwnRaster) {
    // The rectangle sits inside a plain inner group here, so the area must come from the vector
    // group's own raster. An axial gradient fills all of it, 80 x 40, and its ends lie at mid
    // height on the left and right edges.
    loadGradient(Topology::Axial, {0.5}, false);
    ASSERT_EQ(handles().hosts.size(), 1u);
    const Support::GradientHost& host = handles().hosts[0];
    EXPECT_EQ(canvasOf(host, {0.0, 0.0}), (Point{10.0, 20.0}));
    EXPECT_EQ(canvasOf(host, {1.0, 1.0}), (Point{90.0, 60.0}));
    EXPECT_EQ(*host.origin, (Point{10.0, 40.0}));
    EXPECT_EQ(*host.end, (Point{90.0, 40.0}));
}

TEST_F(GradientHandlesRefresh, EditingOffBuildsNoHostAndLeavesTheVertexSelection) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    ASSERT_EQ(handles().hosts.size(), 1u);
    // Key 99 belongs to no vertex, so a refresh that pruned the selection would remove it. That it
    // survives shows that a refresh with editing off leaves the selection alone and announces
    // nothing.
    apply(SetSelectedGradientVertexKeysEvent{{Key{99}}});
    view->activeInspector = 1;
    refresh();
    EXPECT_TRUE(handles().hosts.empty());
    EXPECT_EQ(handles().selectedVertexKeys, std::vector<Key>{Key{99}});
    view->activeInspector = 2;
    apply(InteractionModeEvent{InteractionMode::MoveTool});
    refresh();
    EXPECT_TRUE(handles().hosts.empty());
    EXPECT_EQ(handles().selectedVertexKeys, std::vector<Key>{Key{99}});
    EXPECT_TRUE(announced.empty());
}

TEST_F(GradientHandlesRefresh, TheVertexSelectionIsPrunedToShownVerticesAndAnnounced) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    // One unknown key and one shown vertex: the refresh removes the first, keeps the second and
    // announces the list that is left. Setting the keys by event is not announced, as the single
    // entry below shows.
    apply(SetSelectedGradientVertexKeysEvent{{Key{99}, vertexKeys[1]}});
    refresh();
    EXPECT_EQ(handles().selectedVertexKeys, std::vector<Key>{vertexKeys[1]});
    EXPECT_EQ(announced, (std::vector<std::vector<Key>>{{vertexKeys[1]}}));
    // A second refresh finds nothing to prune, so the count stays at one. Listeners hear about
    // changes and not about every refresh.
    refresh();
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(GradientHandlesRefresh, OnlyAShownGradientLayerOfTheGroupsOwnMaterialGetsAHost) {
    loadGradient(Topology::Radial, {0.5});
    ASSERT_EQ(handles().hosts.size(), 1u);
    // The material's own key, a layer of another material, a hidden layer.
    apply(SetSelectedMaterialLayerKeysEvent{{materialKey, otherLayerKey}});
    refresh();
    EXPECT_TRUE(handles().hosts.empty());
    apply(SetSelectedMaterialLayerKeysEvent{{layerKey}});
    controller->modifyMaterialLayerAt({0, 0}, [](Data::MaterialLayer& layer) {
        layer.hidden = true;
        return true;
    });
    refresh();
    EXPECT_TRUE(handles().hosts.empty());
    // Showing the layer again brings the host back without picking it anew, so hiding a layer does
    // not cost it its place in the material layer selection.
    controller->modifyMaterialLayerAt({0, 0}, [](Data::MaterialLayer& layer) {
        layer.hidden = false;
        return true;
    });
    refresh();
    EXPECT_EQ(handles().hosts.size(), 1u);
}

TEST(GradientHandlesRasterScale, TheResolutionIsHalvedWhileZoomedOutAndNeverBelowOneSixtyFourth) {
    // The resolution is halved once for each doubling the zoom needs to reach 1. Zoom 0.3 needs
    // two, so 2.0 becomes 0.5. A halving that would end below 0.015625 is not made: 0.04 stops at
    // 0.02, and 0.01 is already lower and stays as it is.
    const struct {
        double resolution;
        double zoom;
        double expected;
    } cases[] = {
        {1.0, 2.0, 1.0},      {1.0, 1.0, 1.0},         {1.0, 0.25, 0.25},          {2.0, 0.3, 0.5},
        {1.0, 1e-9, 0.015625}, {0.01, 0.001, 0.01},    {0.04, 0.0001, 0.02},
    };
    // The values are compared exactly, which works because halving a double of this size loses no
    // precision.
    for (const auto& c : cases) {
        EXPECT_EQ(Graphics::Interaction::Detail::gradientRasterScale(c.resolution, c.zoom), c.expected)
            << c.resolution << " at zoom " << c.zoom;
    }
    // An infinite resolution is no undefined conversion.
    EXPECT_TRUE(std::isinf(Graphics::Interaction::Detail::gradientRasterScale(INFINITY, 1.0)));
}

// ---- Selecting and hovering ------------------------------------------------------------

TEST_F(GradientEvents, SelectingAtAPointTogglesAddsOrKeepsTheVertex) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    apply(SetSelectedGradientVertexKeysEvent{{vertexKeys[0], vertexKeys[1]}});
    // Vertices at canvas (60, 50) and (180, 50).
    GradientSelectionResponse answer = selectAt({61.0, 50.0}, true);
    EXPECT_EQ(answer.status, 1u);
    EXPECT_EQ(answer.keys, std::vector<Key>{vertexKeys[1]});
    // Without the modify flag, a hit on a vertex that is already selected leaves the selection as
    // it is and answers 10.
    answer = selectAt({180.0, 52.0}, false);
    EXPECT_EQ(answer.status, 10u);
    EXPECT_EQ(answer.keys, std::vector<Key>{vertexKeys[1]});
    // The vertex removed before comes back at the end of the list, so the order is now second,
    // first. The keys are compared in order in the checks that follow.
    answer = selectAt({60.0, 50.0}, true);
    EXPECT_EQ(answer.status, 10u);
    EXPECT_EQ(answer.keys, (std::vector<Key>{vertexKeys[1], vertexKeys[0]}));
    // A plain hit on one of two selected vertices keeps both; otherwise a group could not be
    // grabbed and dragged together.
    answer = selectAt({60.0, 50.0}, false);
    EXPECT_EQ(answer.status, 10u);
    EXPECT_EQ(answer.keys, (std::vector<Key>{vertexKeys[1], vertexKeys[0]}));
    // The end handle and empty space change nothing.
    answer = selectAt({200.0, 50.0}, false);
    EXPECT_EQ(answer.status, 0u);
    EXPECT_EQ(answer.keys, (std::vector<Key>{vertexKeys[1], vertexKeys[0]}));
    EXPECT_EQ(selectAt({120.0, 90.0}, false).status, 0u);
    // Without hosts: status 0 and no keys.
    view->activeInspector = 0;
    refresh();
    answer = selectAt({60.0, 50.0}, false);
    EXPECT_EQ(answer.status, 0u);
    EXPECT_TRUE(answer.keys.empty());
}

TEST_F(GradientEvents, TheSameMaterialLayerKeysKeepTheVertexSelectionAndOthersEmptyIt) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    // loadGradient has already picked this layer, so the second event repeats the current keys and
    // must leave the vertex selected.
    apply(SetSelectedGradientVertexKeysEvent{{vertexKeys[0]}}, SetSelectedMaterialLayerKeysEvent{{layerKey}});
    EXPECT_EQ(handles().selectedVertexKeys, std::vector<Key>{vertexKeys[0]});
    // The list still contains the layer's key but is no longer the same list, and that is enough
    // to empty the vertex selection.
    apply(SetSelectedMaterialLayerKeysEvent{{layerKey, otherLayerKey}});
    EXPECT_TRUE(handles().selectedVertexKeys.empty());
}

TEST_F(GradientEvents, AHoverOverAHandleAnswersItsCode) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    // The answer away from all handles is taken first and compared at the end, so the test does
    // not depend on which code the mode gives there.
    const HoverInfoResponse away = hoverAt({120.0, 300.0});
    apply(SetSelectedGradientVertexKeysEvent{{vertexKeys[0]}});
    // Code 33 is a selected vertex, 34 one that is not selected, 35 the start handle and 36 the
    // end handle. The last two points are each 2 off their handle, so they also check that a near
    // hit counts.
    EXPECT_EQ(hoverAt({60.0, 50.0}), (HoverInfoResponse{33, 0.0}));
    EXPECT_EQ(hoverAt({180.0, 50.0}), (HoverInfoResponse{34, 0.0}));
    EXPECT_EQ(hoverAt({2.0, 50.0}), (HoverInfoResponse{35, 0.0}));
    EXPECT_EQ(hoverAt({198.0, 50.0}), (HoverInfoResponse{36, 0.0}));
    // Off the handles the mode answers as before.
    EXPECT_EQ(hoverAt({120.0, 300.0}), away);
}

// ---- Dragging ---------------------------------------------------------------------------

TEST_F(GradientEvents, TwoVerticesDraggedTogetherStopWhenTheFirstReachesTheEnd) {
    loadGradient(Topology::Axial, {0.3, 0.9});
    // Both vertices are selected before the begin, so grabbing the first one at (60, 50) moves the
    // pair.
    apply(SetSelectedGradientVertexKeysEvent{{vertexKeys[0], vertexKeys[1]}},
          GradientInteractionBeginEvent{{60.0, 50.0, 0.0}});
    ASSERT_TRUE(handles().drag);
    EXPECT_EQ(interactions->recordedInteraction, Graphics::Interaction::RecordedInteraction::Gradient);
    // +0.2 of the unit square.
    const auto answer = dragTo({100.0, 50.0});
    // A drag of 40 on a width of 200 asks for +0.2, but the vertex at 0.9 has only 0.1 left. Both
    // move by 0.1, giving 0.4 and 1.0, so their distance of 0.6 is kept.
    EXPECT_EQ(positions(), (std::vector<double>{0.4, 1.0}));
    ASSERT_TRUE(answer && answer->layer);
    EXPECT_EQ(answer->layer->key, layerKey);
    // The handles already show the new values.
    EXPECT_EQ(handles().hosts.at(0).vertices.at(1).canvas, (Point{200.0, 50.0}));
    // Steps start from the values at the begin, not from the last step.
    dragTo({80.0, 50.0});
    EXPECT_EQ(positions(), (std::vector<double>{0.4, 1.0}));
    dragTo({40.0, 50.0});
    EXPECT_EQ(positions(), (std::vector<double>{0.2, 0.8}));
    const ChangeList changes = endDrag();
    // Three steps add up to one change for the layer, reported when the drag ends.
    ASSERT_EQ(changes.size(), 1u);
    const auto* change = std::get_if<Support::MaterialLayerChange>(&changes[0]);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->key, layerKey);
    // The end must clear both the drag and the record of the running interaction, or later steps
    // would still act on this one.
    EXPECT_FALSE(handles().drag);
    EXPECT_FALSE(interactions->recordedInteraction);
}

TEST_F(GradientEvents, TheRimDragKeepsTheCentreInPlace) {
    loadGradient(Topology::Radial, {0.5});
    // Centre (100, 50), rim (200, 50); drag the rim to (100, 100).
    apply(GradientInteractionBeginEvent{{200.0, 50.0, 0.0}});
    ASSERT_TRUE(handles().drag);
    EXPECT_EQ(handles().drag->hit.kind, Support::GradientHandleKind::End);
    // On the canvas the rim comes nearer, from 100 to 50 away. In the unit square it was 100 / 200
    // = 0.5 away and is now 50 / 100 = 0.5 away, so the scale stays 1 and only the angle changes,
    // to 90.
    dragTo({100.0, 100.0});
    const Support::GradientHost& host = handles().hosts.at(0);
    EXPECT_NEAR((*host.origin)[0], 100.0, 1e-9);
    EXPECT_NEAR((*host.origin)[1], 50.0, 1e-9);
    EXPECT_NEAR((*host.end)[0], 100.0, 1e-9);
    EXPECT_NEAR((*host.end)[1], 100.0, 1e-9);
    const Data::ImageTransform& transform = gradient().transform;
    EXPECT_NEAR(valueOf(transform.centerRotate.angle), 90.0, 1e-9);
    EXPECT_NEAR(valueOf(transform.scale.x), 1.0, 1e-12);
    EXPECT_NEAR(valueOf(transform.scale.y), 1.0, 1e-12);
    // A step onto the centre itself writes the transform of the begin back.
    dragTo({100.0, 50.0});
    EXPECT_EQ(valueOf(gradient().transform.centerRotate.angle), 0.0);
    EXPECT_EQ(valueOf(gradient().transform.scale.x), 1.0);
    endDrag();
}

TEST_F(GradientEvents, TheAxialEndDragKeepsTheStartInPlace) {
    loadGradient(Topology::Axial, {0.5});
    // Start (0, 50), end (200, 50); the end dragged to (100, 50) halves the gradient.
    apply(GradientInteractionBeginEvent{{200.0, 50.0, 0.0}});
    // The length from the start drops from 200 to 100, hence the scale of 0.5. The start handle is
    // checked as well because scaling must not shift it.
    dragTo({100.0, 50.0});
    const Support::GradientHost& host = handles().hosts.at(0);
    EXPECT_NEAR((*host.origin)[0], 0.0, 1e-9);
    EXPECT_NEAR((*host.origin)[1], 50.0, 1e-9);
    EXPECT_NEAR((*host.end)[0], 100.0, 1e-9);
    EXPECT_NEAR(valueOf(gradient().transform.scale.x), 0.5, 1e-12);
    endDrag();
}

TEST_F(GradientEvents, TheCentreDragOnlyTranslates) {
    loadGradient(Topology::Radial, {0.5});
    // The grab is 1 to the right of the centre at (100, 50), and that offset is kept for the whole
    // drag.
    apply(GradientInteractionBeginEvent{{101.0, 50.0, 0.0}});
    ASSERT_TRUE(handles().drag);
    EXPECT_EQ(handles().drag->hit.kind, Support::GradientHandleKind::Origin);
    // The handle keeps its grab offset: the centre lands on (120, 60).
    dragTo({121.0, 60.0});
    const Data::ImageTransform& transform = gradient().transform;
    // The centre moves by (20, 10) on the canvas. Divided by the raster size of 200 x 100, that is
    // 0.1 in both directions, while scale and angle must stay exactly as they were.
    EXPECT_NEAR(valueOf(transform.translate.x), 0.1, 1e-12);
    EXPECT_NEAR(valueOf(transform.translate.y), 0.1, 1e-12);
    EXPECT_EQ(valueOf(transform.scale.x), 1.0);
    EXPECT_EQ(valueOf(transform.scale.y), 1.0);
    EXPECT_EQ(valueOf(transform.centerRotate.angle), 0.0);
    EXPECT_NEAR((*handles().hosts.at(0).origin)[0], 120.0, 1e-9);
    endDrag();
}

TEST_F(GradientEvents, AShepardRingDragWritesItsExponentWithinItsBounds) {
    loadGradient(Topology::Cellular, {0.5});
    // Prepares a vertex with a ring: Shepard interpolation, the vertex at mid height, and exponent
    // 2. The document is changed directly, so the handles are refreshed before they are used.
    controller->modifyMaterialLayerAt({0, 0}, [](Data::MaterialLayer& layer) {
        auto& cellular = std::get<Data::MaterialGradientGenerator>(layer.content);
        cellular.interpolation = Enum::ColorInterpolation::Shepard;
        cellular.vertexList[0]->position.y = Data::makeExpression(0.5);
        cellular.vertexList[0]->exponent = Data::makeExpression(2.0);
        return true;
    });
    refresh();
    // The vertex at (100, 50), its ring 0.1 wide: through (120, 50).
    ASSERT_EQ(handles().hosts.size(), 1u);
    // The ring's radius is the exponent divided by 20, so 2 gives 0.1, or 20 on the canvas. The
    // point is 1 outside the ring, within its tolerance of 3, and 21 from the vertex, so it hits
    // the ring and not the vertex.
    EXPECT_EQ(hoverAt({121.0, 50.0}), (HoverInfoResponse{37, 0.0}));
    apply(GradientInteractionBeginEvent{{121.0, 50.0, 0.0}});
    ASSERT_TRUE(handles().drag);
    EXPECT_EQ(handles().drag->hit.kind, Support::GradientHandleKind::Ring);
    // Grabbing a ring also selects the vertex it belongs to; nothing was selected before.
    EXPECT_EQ(handles().selectedVertexKeys, std::vector<Key>{vertexKeys[0]});
    // Out to radius 0.5 (exponent 10, the most), then onto the vertex (0.1, the least).
    dragTo({201.0, 50.0});
    EXPECT_EQ(valueOf(gradient().vertexList[0]->exponent), 10.0);
    dragTo({101.0, 50.0});
    EXPECT_EQ(valueOf(gradient().vertexList[0]->exponent), 0.1);
    // The grab was 1 outside the ring, so 125 counts as 124. That is 24 from the vertex, 24 / 200
    // = 0.12 in the unit square, and 0.12 * 20 = 2.4. The two steps before, held at the bounds,
    // leave no trace in the result.
    dragTo({125.0, 50.0});
    EXPECT_EQ(valueOf(gradient().vertexList[0]->exponent), 2.4);
    EXPECT_NEAR(handles().hosts.at(0).vertices.at(0).ringRadius, 0.12, 1e-15);
    endDrag();
}

TEST_F(GradientEvents, StepsWithoutADragOrWithTheirHostGoneChangeNothing) {
    loadGradient(Topology::Axial, {0.3});
    // No drag: the empty answer; an end without a drag answers no changes.
    auto answer = dragTo({100.0, 50.0});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->layer);
    EXPECT_TRUE(endDrag().empty());
    // A begin off every handle starts the recording but no drag.
    apply(GradientInteractionBeginEvent{{300.0, 300.0, 0.0}});
    EXPECT_FALSE(handles().drag);
    EXPECT_TRUE(endDrag().empty());
    // The hosts gone since the begin: nothing written, the empty answer.
    apply(GradientInteractionBeginEvent{{60.0, 50.0, 0.0}});
    ASSERT_TRUE(handles().drag);
    // The drag has already begun when the inspector changes, so the next step has a drag but no
    // host to apply it to.
    view->activeInspector = 0;
    refresh();
    answer = dragTo({100.0, 50.0});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->layer);
    EXPECT_EQ(positions(), std::vector<double>{0.3});
    // No step wrote anything, so the end has no change to report even though a drag was running.
    EXPECT_TRUE(endDrag().empty());
    // Without the solver a step answers empty too.
    view->activeInspector = 2;
    refresh();
    apply(GradientInteractionBeginEvent{{60.0, 50.0, 0.0}});
    // The solver is taken away after the begin, so the drag and its host both exist and the
    // missing solver alone makes the step answer empty and leave the position at 0.3.
    interactions->setSolverController({});
    answer = dragTo({100.0, 50.0});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->layer);
    EXPECT_EQ(positions(), std::vector<double>{0.3});
    endDrag();
}

} // namespace
