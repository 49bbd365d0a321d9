// The edit tool's commands on the selected vertices, run on the mode over
// the document controller's own node tree, with a stand-in for the Bézier
// strategy that edits the selected path shapes. Each path layer keeps the
// identity transform, so its points are document points and the editor's
// items read straight off the text of their paths.

#include "TarvoCore/graphics/interaction/EditToolVertexCommands.hpp"

#include "graphics/interaction/HitTestSupport.hpp"
#include "graphics/interaction/PathSelectionStandIn.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace HitTest;
namespace Interaction = TarvoCore::Graphics::Interaction;
namespace Support = Interaction::Support;
namespace Settings = TarvoCore::Graphics::Settings;
namespace Enum = TarvoCore::Enum;
using Editor = Support::BezierEditor<Backend>;
using Tracker = TarvoTest::PathSelectionStandIn<Backend, Controller>;
using Mode = Interaction::Final::EditToolInteraction<Backend>;

// Parses the path text into a layer. The default name differs from the \"Path\" that duplicated
// layers receive, so a source and its copy can be told apart.
[[nodiscard]] Data::PageLayer pathNamed(std::string_view text, std::string name = "Edited") {
    Data::PagePathShape shape;
    shape.path.unserialise(text);
    Data::PageLayer made;
    made.name = std::move(name);
    made.content = std::move(shape);
    return made;
}

// A layer without a path shape, used to check that one such layer in the selection blocks the
// commands.
[[nodiscard]] Data::PageLayer textLayer() {
    Data::PageLayer made = layerOf(Data::PageTextShape{}, "Text", 20.0);
    return made;
}

// Whether two points agree within a small tolerance.
[[nodiscard]] bool near(const Point& a, const Point& b) {
    // The tolerance is absolute and per axis, enough for rounding in computed points. Where a
    // point must not have been touched at all, the tests compare with == instead.
    return std::abs(a[0] - b[0]) < 1e-9 && std::abs(a[1] - b[1]) < 1e-9;
}

// A test goes through the helpers in a fixed order: setPage, selectLayers, selectVertices, then
// one command on the mode. It reads the result twice, from the editor through edited() and from
// the document through written(), since a command has to leave both in agreement.
class EditToolVertexCommandsTest : public Wired {
protected:
    // The mode, the tracker and the helpers must share one editor and one document. With separate
    // ones a command would work on items that the helpers neither fill nor read.
    void SetUp() override {
        controller.settingsController = settings;
        editor->setDocumentController(document);
        tracker->documentController = document;
        tracker->bezierEditor = editor;
        mode.setDocumentController(document);
        mode.setSettingsController(settings);
        mode.setBezierEditor(editor);
        mode.setSelectionTracker(tracker);
    }

    // One shown page holding the layers; one material, drawn by any vector
    // group the test adds with `materialKey`.
    void setPage(std::vector<Data::PageLayer> layers) {
        Data::Document made;
        Data::Material& material = made.materialList.append();
        material.name = "Ink";
        // The material takes the fixture's key, so a vector group built with materialKey finds it
        // in this document.
        material.key = materialKey;
        Data::Page& page = made.pageList.append();
        for (Data::PageLayer& layer : layers) {
            // The layers are taken by value and moved out, so the caller's vector is not needed
            // afterwards.
            page.layerList.append(std::move(layer));
        }
        controller.setDocument(std::move(made));
        // The page is shown only once the document is in place, as the path {0} names a page of
        // that document.
        controller.showPages(paths({{0}}));
    }

    // Selects the layers; the editor then edits the path shapes among them.
    void selectLayers(std::vector<IndexPath> selected) { tracker->select(paths(std::move(selected))); }

    // Selects the on-path vertices of the item at these positions.
    void selectVertices(const IndexPath& path, const std::vector<Point>& positions) {
        // The vertices exist only in the editor's item, so the layer must have been selected
        // first. A failed ASSERT leaves this helper alone; the test body carries on.
        auto guard = editor->editPath(path, Support::BezierEditorScope::Selection);
        ASSERT_TRUE(guard);
        for (Data::GeometrySubpath& subpath : guard->subpaths) {
            for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
                for (const Point& position : positions) {
                    // Attributes run parallel to vertices, index for index. The isVertex check
                    // keeps out a control that happens to lie at the same position, while two
                    // on-path vertices at one position are both taken.
                    if (subpath.attributes[i].isVertex() && near(subpath.vertices[i], position)) {
                        // The flag is added and nothing is cleared, so a second call extends the
                        // selection.
                        subpath.attributes[i].flags |= Data::GeometryVertexAttribute::selected;
                    }
                }
            }
        }
    }

    // ASSERT cannot be used in a function that returns a value, so a path without a node is
    // recorded as a failure and an empty static node is returned, which keeps the reference valid.
    [[nodiscard]] const Node& node(const IndexPath& path) {
        const Node* found = Interaction::nodeAt(controller, path);
        EXPECT_NE(found, nullptr);
        static const Node none{};
        return found != nullptr ? *found : none;
    }
    // The reference points into the editor's item, so take it after the command whose result is to
    // be checked. An absent item is a recorded failure and yields an empty path.
    [[nodiscard]] const Data::GeometryPath& edited(const IndexPath& path = {0, 0}) {
        const Support::BezierEditorItem* item = editor->itemAt(path);
        EXPECT_NE(item, nullptr);
        static const Data::GeometryPath none;
        return item != nullptr ? item->path : none;
    }
    // The path of the layer in the document, mapped by its node's matrix.
    [[nodiscard]] Data::GeometryPath written(const IndexPath& path = {0, 0}) {
        const Data::PageLayer* layer = controller.document.pageLayerAt(path);
        EXPECT_NE(layer, nullptr);
        const auto* shape = layer != nullptr ? std::get_if<Data::PagePathShape>(&layer->content) : nullptr;
        EXPECT_NE(shape, nullptr);
        Data::GeometryPath mapped = shape != nullptr ? shape->path : Data::GeometryPath{};
        for (Data::GeometrySubpath& subpath : mapped.subpaths) {
            // A layer may store its points in its own box and keep size and place in its
            // transform, as the layers made by duplication do. Mapping them gives document points
            // that compare directly with the editor's. It works on a copy, so the document is
            // unchanged.
            subpath.transformAll(node(path).modelMatrix);
        }
        return mapped;
    }
    // Gives the selected on-path vertices in path order, leaving out controls.
    [[nodiscard]] std::vector<Point> selectedVertices(const Data::GeometrySubpath& subpath) {
        std::vector<Point> result;
        for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
            if (subpath.attributes[i].isVertex() && subpath.attributes[i].isSelected()) {
                result.push_back(subpath.vertices[i]);
            }
        }
        return result;
    }

    // The controller belongs to the fixture's base, so this shared pointer has a deleter that does
    // nothing; a normal one would destroy the controller a second time.
    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Settings::SettingsController> settings = std::make_shared<Settings::SettingsController>();
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<Tracker> tracker = std::make_shared<Tracker>();
    Mode mode;
    // Made anew for each fixture object, and so for each test.
    TarvoCore::Foundation::Hash::Key materialKey = TarvoCore::Foundation::Hash::MakeKey();
};

void expectPoints(const Data::GeometrySubpath& subpath, const std::vector<Point>& expected) {
    // The size is asserted first because the loop indexes the subpath by the expected count.
    // Controls are compared too, in stored order.
    ASSERT_EQ(subpath.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near(subpath.vertices[i], expected[i]))
            << "point " << i << ": (" << subpath.vertices[i][0] << ", " << subpath.vertices[i][1] << ")";
    }
}

// Two cubics meet in a corner at (30, 0); a third leaves (60, 0).
constexpr std::string_view threeCurves = "M 0 0 C 0 10 20 10 30 0 C 40 10 50 20 60 0 C 70 -10 80 -10 90 0";

TEST_F(EditToolVertexCommandsTest, ConvertingToSymmetricalChangesOnlyTheSelectedVertexsGroup) {
    setPage({pathNamed(threeCurves)});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{30, 0}});
    // Before the command the handles are (20, 10) and (40, 10), whose midpoint is (30, 10), so
    // they do not mirror each other through the vertex.
    mode.editSelectedVerticesConvert(Enum::GeometryVertexConvertAction::Symmetrical);

    const Data::GeometrySubpath& subpath = edited().subpaths.at(0);
    // Converting adds no points. The stored order is one start point, then three per cubic: (30,
    // 0) is index 3 with its handles at 2 and 4, and (60, 0) is index 6.
    ASSERT_EQ(subpath.vertices.size(), 10u);
    // The handles at (30, 0) now mirror each other through it.
    const Point in = subpath.vertices[2];
    const Point out = subpath.vertices[4];
    EXPECT_TRUE(near(Point{(in[0] + out[0]) / 2, (in[1] + out[1]) / 2}, Point{30, 0}));
    // The segment outside the group keeps its points, and (60, 0) its corner.
    const std::vector<Point> last{{60, 0}, {70, -10}, {80, -10}, {90, 0}};
    for (std::size_t i = 0; i < last.size(); ++i) {
        EXPECT_EQ(subpath.vertices[6 + i], last[i]) << "point " << 6 + i;
    }
    // This control belongs to the same cubic as the handle at index 4, but to the vertex (60, 0),
    // so it stays.
    EXPECT_EQ(subpath.vertices[5], (Point{50, 20}));
    // What the editor holds is what the document now draws.
    EXPECT_EQ(written().serialise(), edited().serialise());
}

TEST_F(EditToolVertexCommandsTest, SplitCutAtAnInteriorVertexLeavesTwoStraightSubpathsMeetingThere) {
    setPage({pathNamed("M 0 0 C 0 10 20 10 30 0 C 40 10 50 10 60 0")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{30, 0}});
    // The four controls are dropped: seven points become two lines of two, and (30, 0) ends up in
    // both.
    mode.editSelectedVerticesSplit(Enum::GeometryVertexSplitAction::Cut);

    const Data::GeometryPath& path = edited();
    ASSERT_EQ(path.subpaths.size(), 2u);
    // The part from the vertex to the end stays in place, the part before it
    // comes after; both are straight.
    EXPECT_EQ(path.subpaths[0].commands, (std::vector<char>{'M', 'L'}));
    expectPoints(path.subpaths[0], {{30, 0}, {60, 0}});
    EXPECT_EQ(path.subpaths[1].commands, (std::vector<char>{'M', 'L'}));
    expectPoints(path.subpaths[1], {{0, 0}, {30, 0}});
}

TEST_F(EditToolVertexCommandsTest, SplitAddDoublesTheVertexAndKeepsTheSubpathWhole) {
    setPage({pathNamed("M 0 0 L 10 0 L 20 0")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{10, 0}});
    // The path goes from three points to four, with a segment of no length between the two at (10,
    // 0).
    mode.editSelectedVerticesSplit(Enum::GeometryVertexSplitAction::Add);

    const Data::GeometryPath& path = edited();
    ASSERT_EQ(path.subpaths.size(), 1u);
    expectPoints(path.subpaths[0], {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
}

TEST_F(EditToolVertexCommandsTest, BisectDividesBothNeighboursAtHalfTheirArcLengthAndKeepsTheSelection) {
    setPage({pathNamed("M 0 0 L 10 0 C 10 10 20 10 20 0 L 30 0 L 40 0")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{20, 0}});
    // The neighbours of (20, 0) are the curve from x = 10 and the line to x = 30. At half its
    // parameter the curve is at x = (10 + 3*10 + 3*20 + 20) / 8 = 15 and y = (3*10 + 3*10) / 8 =
    // 7.5, which by symmetry is also half its length.
    mode.editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction::Bisect);

    const Data::GeometrySubpath& subpath = edited().subpaths.at(0);
    // The symmetric arch is halved at its top, (15, 7.5); the line at 25.
    std::vector<Point> vertices;
    for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
        // The halved curve brings controls of its own, so only on-path vertices are compared: five
        // before, seven after.
        if (subpath.attributes[i].isVertex()) {
            vertices.push_back(subpath.vertices[i]);
        }
    }
    const std::vector<Point> expected{{0, 0}, {10, 0}, {15, 7.5}, {20, 0}, {25, 0}, {30, 0}, {40, 0}};
    ASSERT_EQ(vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near(vertices[i], expected[i])) << "vertex " << i;
    }
    // The two inserted vertices are not selected.
    EXPECT_EQ(selectedVertices(subpath), (std::vector<Point>{{20, 0}}));
}

TEST_F(EditToolVertexCommandsTest, ASubdivideValueAbove2ChangesNothing) {
    setPage({pathNamed("M 0 0 L 10 0 L 20 0")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{10, 0}});
    // The document's text is taken before the command, to be compared with the text after it.
    const std::string before = controller.document.pageLayerAt({0, 0}) != nullptr ? written().serialise() : "";
    mode.editSelectedVerticesSubdivide(static_cast<Enum::GeometryVertexSubdivideAction>(5));

    // Serialising writes a repeated command letter once, so the second L of the input does not
    // come back.
    EXPECT_EQ(edited().serialise(), "M 0 0 L 10 0 20 0");
    // Clean shows that the command did not mark the item as changed, and that setting the
    // selection flags had not done so either.
    EXPECT_EQ(editor->itemAt({0, 0})->state, Support::BezierEditorItem::Clean);
    EXPECT_EQ(written().serialise(), before);
}

TEST_F(EditToolVertexCommandsTest, AlignMovesTheSelectedVertices) {
    // In the snap case 1.5 goes to 2, -2.5 to -3 and 0.49 to 0. Two vertices at x = 0 and 4 meet
    // at 2 and keep their y. A lone vertex has no box of its own to centre in, so the path's box
    // from 0 to 10 gives (5, 5). The value 9 averages on both axes, to (2, 1).
    const struct Case {
        const char* name;
        std::string_view path;
        std::vector<Point> selected;
        Enum::GeometryVertexAlignAction action;
        std::vector<Point> expected;
    } cases[] = {
        {"snap rounds halves away from zero", "M 1.5 -2.5 L 0.49 3.2 L 10 10", {{1.5, -2.5}, {0.49, 3.2}},
         Enum::GeometryVertexAlignAction::Snap, {{2, -3}, {0, 3}, {10, 10}}},
        {"x to the middle of the selected box", "M 0 0 L 4 2 L 10 10 L 20 0", {{0, 0}, {4, 2}},
         Enum::GeometryVertexAlignAction::AverageHorizontal, {{2, 0}, {2, 2}, {10, 10}, {20, 0}}},
        {"a lone vertex to the centre of the whole path", "M 0 0 L 4 2 L 10 10", {{4, 2}},
         Enum::GeometryVertexAlignAction::Average, {{0, 0}, {5, 5}, {10, 10}}},
        {"a value outside the table averages", "M 0 0 L 4 2 L 10 10 L 20 0", {{0, 0}, {4, 2}},
         static_cast<Enum::GeometryVertexAlignAction>(9), {{2, 1}, {2, 1}, {10, 10}, {20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is rebuilt for each case, so neither moved points nor selection flags carry
        // over.
        setPage({pathNamed(c.path)});
        selectLayers({{0, 0}});
        selectVertices({0, 0}, c.selected);
        mode.editSelectedVerticesAlign(c.action);
        expectPoints(edited().subpaths.at(0), c.expected);
        expectPoints(written().subpaths.at(0), c.expected);
    }
}

TEST_F(EditToolVertexCommandsTest, ControlsShowUnlessEveryVertexIsSelected) {
    const std::string_view curve = "M 0 0 C 0 10 20 10 30 0 C 40 10 50 10 60 0";
    // Counts the controls that are flagged visible, reading the editor's item again on each call.
    const auto controlsShown = [&] {
        std::size_t shown = 0;
        for (const Data::GeometryVertexAttribute attribute : edited().subpaths.at(0).attributes) {
            shown += !attribute.isVertex() && attribute.isVisible() ? 1 : 0;
        }
        return shown;
    };
    setPage({pathNamed(curve)});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{30, 0}});
    // Of the four controls only two belong to (30, 0); (0, 10) and (50, 10) belong to the ends and
    // stay hidden.
    mode.editSelectedVerticesConvert(Enum::GeometryVertexConvertAction::Asymmetrical);
    EXPECT_EQ(controlsShown(), 2u);  // the two handles of (30, 0)

    selectVertices({0, 0}, {{0, 0}, {30, 0}, {60, 0}});
    // Marking vertices sets only their selected flag, so the count is read after a command has run
    // and brought the controls' visibility up to date.
    mode.editSelectedVerticesConvert(Enum::GeometryVertexConvertAction::Asymmetrical);
    EXPECT_EQ(controlsShown(), 0u);
}

TEST_F(EditToolVertexCommandsTest, DuplicatingSubpathsCopiesTheRunsBetweenSelectedVertices) {
    // Vertices 1 to 5 lie at x = 0, 10, 20, 30, 40; 2 to 3 is a curve.
    const std::string_view five = "M 0 0 L 10 0 C 12 5 18 5 20 0 L 30 0 L 40 0";
    // Each pair of neighbouring selected vertices gives a piece of the copy. Vertices 2 and 3
    // share a curve, which is copied with its controls; between 2 and 4 lies an unselected vertex,
    // so the copy skips it and runs straight from x = 10 to x = 30.
    const struct Case {
        const char* name;
        std::vector<Point> selected;
        std::string copy;  // empty: no copy
    } cases[] = {
        {"vertices 2 and 3 copy their segment", {{10, 0}, {20, 0}}, "M 10 0 C 12 5 18 5 20 0"},
        {"vertices 2 and 4 join by a straight segment", {{10, 0}, {30, 0}}, "M 10 0 L 30 0"},
        {"a lone vertex gives nothing", {{20, 0}}, ""},
        {"the last two vertices", {{30, 0}, {40, 0}}, "M 30 0 L 40 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPage({pathNamed(five)});
        selectLayers({{0, 0}});
        selectVertices({0, 0}, c.selected);
        mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Subpaths);

        const Data::GeometryPath& path = edited();
        // The source keeps its seven points, five vertices and two controls, but loses its
        // selection even when nothing was copied.
        EXPECT_EQ(path.subpaths.at(0).vertices.size(), 7u);
        EXPECT_TRUE(selectedVertices(path.subpaths.at(0)).empty());
        if (c.copy.empty()) {
            EXPECT_EQ(path.subpaths.size(), 1u);
            // Without a copy there is no second subpath, so the checks below must be skipped.
            continue;
        }
        ASSERT_EQ(path.subpaths.size(), 2u);
        Data::GeometryPath copy;
        // The copied subpath is put in a path of its own, so that its text can be compared without
        // the source's.
        copy.subpaths.push_back(path.subpaths[1]);
        EXPECT_EQ(copy.serialise(), c.copy);
        // The selection passes to the copy, whose two vertices are both selected.
        EXPECT_EQ(selectedVertices(path.subpaths[1]).size(), 2u);
        EXPECT_EQ(written().subpaths.size(), 2u);
    }
}

TEST_F(EditToolVertexCommandsTest, DuplicatingAClosedLoopWhollySelectedKeepsItClosed) {
    setPage({pathNamed("M 0 0 L 10 0 L 10 10 L 0 10 Z")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Subpaths);

    const Data::GeometryPath& path = edited();
    ASSERT_EQ(path.subpaths.size(), 2u);
    // An open copy would lack the closing segment from (0, 10) back to (0, 0).
    EXPECT_TRUE(path.subpaths[1].closed());
    EXPECT_EQ(path.subpaths[1].vertices.front(), (Point{0, 0}));
}

TEST_F(EditToolVertexCommandsTest, DuplicatingLayersMakesSelectedPathLayersWithACopyOfTheMaterial) {
    Data::PageLayer group = layerOf(Data::PageVectorGroup{.materialKey = materialKey}, "Group", 1.0);
    // The path lies inside the vector group, so its index path has three parts: page, group,
    // layer.
    group.layerList.append(pathNamed("M 0 0 L 10 0 C 12 5 18 5 20 0 L 30 0"));
    setPage({std::move(group)});
    selectLayers({{0, 0, 0}});
    selectVertices({0, 0, 0}, {{10, 0}, {20, 0}});
    mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Layers);

    // A new group at the holder's place with a copy of its material, the
    // old group after it.
    const Data::Page& page = *controller.document.pageList[0];
    ASSERT_EQ(page.layerList.size(), 2u);
    const Data::PageLayer& made = *page.layerList[0];
    EXPECT_EQ(made.name, "Path");
    const auto* madeGroup = std::get_if<Data::PageVectorGroup>(&made.content);
    ASSERT_NE(madeGroup, nullptr);
    // The new group has a key of its own, and the second material in the list carries that key;
    // the old group still uses the first.
    EXPECT_NE(madeGroup->materialKey, materialKey);
    EXPECT_EQ(controller.document.materialList.size(), 2u);
    EXPECT_EQ(controller.document.materialList[1]->key, madeGroup->materialKey);
    ASSERT_EQ(made.layerList.size(), 1u);
    EXPECT_EQ(made.layerList[0]->name, "Path");
    EXPECT_EQ(std::get<Data::PageVectorGroup>(page.layerList[1]->content).materialKey, materialKey);

    // The copy fills its box: x from 10 to 20, y from 0 to the arch's 3.75.
    const Data::GeometryPath copy = written({0, 0, 0});
    ASSERT_EQ(copy.subpaths.size(), 1u);
    EXPECT_EQ(copy.subpaths[0].commands, (std::vector<char>{'M', 'C'}));
    expectPoints(copy.subpaths[0], {{10, 0}, {12, 5}, {18, 5}, {20, 0}});
    // The matrix holds the size on its diagonal and the left edge at (3, 0): the width is 20 - 10
    // = 10, and the arch's top is (3*5 + 3*5) / 8 = 3.75. The box follows the curve and not the
    // controls at y = 5, so the stored controls lie above the unit box, at 5 / 3.75, about 1.33.
    const Matrix4 model = node({0, 0, 0}).modelMatrix;
    EXPECT_NEAR(model(0, 0), 10.0, 1e-9);
    EXPECT_NEAR(model(1, 1), 3.75, 1e-9);
    EXPECT_NEAR(model(3, 0), 10.0, 1e-9);

    // The new layer is selected and its vertices in the editor; the source
    // lost its vertex selection.
    EXPECT_EQ(tracker->state.selectedPaths, paths({{0, 0, 0}}));
    ASSERT_EQ(editor->items.size(), 1u);
    EXPECT_EQ(selectedVertices(edited({0, 0, 0}).subpaths.at(0)).size(), 2u);
    EXPECT_EQ(written({0, 1, 0}).serialise(), "M 0 0 L 10 0 C 12 5 18 5 20 0 L 30 0");
}

TEST_F(EditToolVertexCommandsTest, DuplicatingALoneVertexIntoLayersMakesNoLayer) {
    setPage({pathNamed("M 0 0 L 10 0 L 20 0")});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{10, 0}});
    // One vertex bounds no run to copy, so neither a group nor a material may be added, yet the
    // source's selection is still cleared.
    mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Layers);
    EXPECT_EQ(controller.document.pageList[0]->layerList.size(), 1u);
    EXPECT_EQ(controller.document.materialList.size(), 1u);
    EXPECT_TRUE(selectedVertices(edited().subpaths.at(0)).empty());
}

TEST_F(EditToolVertexCommandsTest, ATextLayerInTheSelectionStopsEveryCommand) {
    setPage({pathNamed("M 0 0 L 10 0 L 20 0"), textLayer()});
    selectLayers({{0, 0}});
    selectVertices({0, 0}, {{10, 0}, {20, 0}});
    // The item is copied by value, with its vertex flags, before the layer selection changes, so
    // that it can be put back afterwards.
    const Support::BezierEditorItem item = *editor->itemAt({0, 0});
    selectLayers({{0, 0}, {0, 1}});
    editor->setItem({0, 0}, item);  // what a Bézier strategy would still hold

    // All five kinds of command run one after another and the checks follow once, so a change made
    // by one of them shows at the end.
    mode.editSelectedVerticesConvert(static_cast<Enum::GeometryVertexConvertAction>(1));
    mode.editSelectedVerticesSplit(Enum::GeometryVertexSplitAction::Cut);
    mode.editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction::Bisect);
    mode.editSelectedVerticesAlign(Enum::GeometryVertexAlignAction::Average);
    mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Layers);

    // Had Average run, for example, both selected vertices would sit at x = (10 + 20) / 2 = 15;
    // Layers would have raised the layer count above two.
    EXPECT_EQ(edited().serialise(), "M 0 0 L 10 0 20 0");
    EXPECT_EQ(selectedVertices(edited().subpaths.at(0)).size(), 2u);
    EXPECT_EQ(controller.document.pageList[0]->layerList.size(), 2u);
}

} // namespace
