/*
 * Builds a ready edit-tool environment for each test and offers helpers to load it, select in it
 * and read it back. The constructor ties the controllers together over one message bus and one
 * settings object. A test calls setPage first, then drives the interaction through mode() and
 * editor(). Results can be read from two sides: written() takes the points from the document,
 * edited() takes them from the editor's own item, so a test can tell an edit still held in the
 * editor from one that has reached the document.
 */
#pragma once
// The edit tool as a canvas runs it: a document controller on the software
// device, the interaction controller in the edit tool with its Bézier
// strategy, a view whose view and document spaces agree, and a snapping
// controller that finds nothing to snap to. Path layers keep the identity
// transform, so their points are view, document and editor points alike.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoTest {

class EditToolCanvas : public ::testing::Test {
protected:
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using Controller = TarvoCore::Graphics::Document::DocumentController<Backend>;
    using Interactions = TarvoCore::Graphics::Interaction::InteractionController<Backend>;
    using Snapping = TarvoCore::Graphics::Snapping::SnappingController<Backend, Controller>;
    using Mode = TarvoCore::Graphics::Interaction::Final::EditToolInteraction<Backend>;
    using Editor = TarvoCore::Graphics::Interaction::Support::BezierEditor<Backend>;
    using Flags = TarvoCore::Graphics::Interaction::Base::TransformFlags;
    using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
    using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
    using Point = TarvoCore::Data::GeometryPoint;
    using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

    EditToolCanvas() {
        namespace Graphics = TarvoCore::Graphics;
        // The member initialisers have already run here, so the context exists and its profile can
        // be read.
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        solvers->setMessageController(bus);
        // The document controller gets its context, solvers and bus before the snapping and
        // interaction controllers are handed a pointer to it.
        controller->context = context;
        controller->solverController = solvers;
        controller->messageController = bus;
        snapping->setMessageController(bus);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(controller);
        // With one of these sources on, a dragged point could be pulled to an edge, guide or
        // neighbouring point and miss expected coordinates that are compared to within 1e-9.
        snapping->snapToCanvasEdges = false;
        snapping->snapToCanvasCenter = false;
        snapping->snapToPathPoints = false;
        snapping->snapToGuides = false;
        snapping->snapToBoundingBoxes = false;
        interactions->setContext(context);
        interactions->setMessageController(bus);
        interactions->setSettingsController(settings);
        interactions->setDocumentController(controller);
        interactions->setSolverController(solvers);
        interactions->setSnappingController(snapping);
        interactions->setViewController(view);
        problems = bus->syncProblemFound.connect([this](const std::string& text) { reported.push_back(text); });
    }
    // A plain signals2 connection does not disconnect when destroyed, and the slot writes to
    // reported through this. Members die in reverse order, reported before the controllers and the
    // bus, so without this line a problem raised during teardown would be written into a destroyed
    // vector.
    ~EditToolCanvas() override { problems.disconnect(); }

    [[nodiscard]] static TarvoCore::Data::PageLayer pathLayer(std::string_view text) {
        TarvoCore::Data::PagePathShape shape;
        shape.path.unserialise(text);
        TarvoCore::Data::PageLayer layer;
        layer.name = "Edited";
        layer.content = std::move(shape);
        return layer;
    }

    // One shown page of the layers, the edit tool, and the layers at the
    // paths selected.
    void setPage(std::vector<TarvoCore::Data::PageLayer> layers, const std::vector<IndexPath>& selected) {
        TarvoCore::Data::Document document;
        document.size = {1000.0, 1000.0};
        TarvoCore::Data::Page& page = document.pageList.append();
        for (TarvoCore::Data::PageLayer& layer : layers) {
            page.layerList.append(std::move(layer));
        }
        // The order matters: selected paths index into the new document, so it must be set and its
        // page shown before anything is selected. {0} is the page and {0, i} the layer at position
        // i of the argument, so for two layers the valid paths are {0, 0} and {0, 1}.
        controller->setDocument(std::move(document));
        controller->showPages(IndexPathList{{0}});
        interactions->setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::EditTool);
        IndexPathList paths;
        for (const IndexPath& path : selected) {
            paths.push_back(path);
        }
        interactions->selectionTracker->select(paths);
    }

    // Needs the edit tool to be the current interaction, which setPage brings about. The reference
    // points into the interaction controller, so take it again after a mode change.
    [[nodiscard]] Mode& mode() { return *Interactions::get_as<Mode>(&interactions->interaction); }
    [[nodiscard]] Editor& editor() { return *interactions->bezierEditor; }

    // Selects, in the editor, the vertices of the item at these places
    // (every other vertex deselected).
    void selectVertices(const IndexPath& path, const std::vector<Point>& places) {
        // Starting from no selection means that an empty list of places simply clears it.
        editor().deselectAll();
        {
            // The inner block ends the guard's life before the refresh below, so the refresh runs
            // with no edit open.
            auto guard = editor().editPath(path, TarvoCore::Graphics::Interaction::Support::BezierEditorScope::Selection);
            // A failed assertion leaves only this helper, skipping the refresh; the calling test
            // carries on.
            ASSERT_TRUE(guard);
            for (TarvoCore::Data::GeometrySubpath& subpath : guard->subpaths) {
                for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
                    for (const Point& place : places) {
                        // Vertices and control points share one array, with attributes at the same
                        // index. The isVertex test keeps out a control point lying exactly on a
                        // vertex, while two vertices at the same place are both selected.
                        if (subpath.attributes[i].isVertex() && near(subpath.vertices[i], place)) {
                            subpath.attributes[i].flags |= TarvoCore::Data::GeometryVertexAttribute::selected;
                        }
                    }
                }
            }
        }
        // The flags were set directly on the path data, so control visibility has to be brought in
        // line with them afterwards.
        editor().refreshControlVisibility();
    }

    // The points of the layer's path in the document, through its node.
    [[nodiscard]] std::vector<Point> written(const IndexPath& path, std::size_t subpath = 0) {
        const auto* node = TarvoCore::Graphics::Interaction::nodeAt(*controller, path);
        // Fatal assertions need a void function, so a missing node or shape is recorded here and
        // answered below with an empty list.
        EXPECT_NE(node, nullptr);
        const TarvoCore::Data::PageLayer* layer = controller->document.pageLayerAt(path);
        const auto* shape = layer != nullptr ? std::get_if<TarvoCore::Data::PagePathShape>(&layer->content) : nullptr;
        EXPECT_NE(shape, nullptr);
        std::vector<Point> points;
        if (node == nullptr || shape == nullptr || subpath >= shape->path.subpaths.size()) {
            return points;
        }
        for (const Point& p : shape->path.subpaths[subpath].vertices) {
            // Stored points are relative to the layer's node. With a node translated by (10, 20),
            // a stored (5, 5) is answered as (15, 25), so a result stays comparable even if an
            // edit changes the layer's transform.
            points.push_back(TarvoCore::Data::geometryTransformPoint(p, node->modelMatrix));
        }
        return points;
    }
    // The points of the editor's item.
    [[nodiscard]] std::vector<Point> edited(const IndexPath& path, std::size_t subpath = 0) {
        const auto* item = editor().itemAt(path);
        EXPECT_NE(item, nullptr);
        // No matrix is applied here, unlike in written(). A subpath index out of range gives an
        // empty list, which then fails the size check in expectPoints.
        return item != nullptr && subpath < item->path.subpaths.size() ? item->path.subpaths[subpath].vertices
                                                                        : std::vector<Point>{};
    }

    // Each axis is compared on its own and the bound is strict: at 1e-9 a difference of 5e-10
    // matches, one of 2e-9 does not. A NaN coordinate never matches.
    [[nodiscard]] static bool near(const Point& a, const Point& b, double tolerance = 1e-9) {
        return std::abs(a[0] - b[0]) < tolerance && std::abs(a[1] - b[1]) < tolerance;
    }
    static void expectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected,
                             double tolerance = 1e-9) {
        // Stops before the loop on unequal sizes, so actual is never indexed past its end. Points
        // are compared in order.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(near(actual[i], expected[i], tolerance))
                << "point " << i << ": (" << actual[i][0] << ", " << actual[i][1] << ") for (" << expected[i][0]
                << ", " << expected[i][1] << ")";
        }
    }

    std::shared_ptr<TarvoCore::Graphics::Renderer::Context<Backend>> context =
        TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(),
                                                              TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    std::shared_ptr<TarvoCore::Graphics::Message::MessageController> bus =
        std::make_shared<TarvoCore::Graphics::Message::MessageController>();
    std::shared_ptr<TarvoCore::Graphics::Settings::SettingsController> settings =
        std::make_shared<TarvoCore::Graphics::Settings::SettingsController>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<TarvoCore::Graphics::View::ViewController<Backend>> view =
        std::make_shared<TarvoCore::Graphics::View::ViewController<Backend>>();
    std::shared_ptr<Interactions> interactions = std::make_shared<Interactions>();
    std::shared_ptr<Snapping> snapping = std::make_shared<Snapping>();
    // Collects the bus's problem messages in order over the whole test; setPage does not clear it.
    std::vector<std::string> reported;
    boost::signals2::connection problems;
};

} // namespace TarvoTest
