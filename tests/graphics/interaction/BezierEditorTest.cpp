#include "TarvoCore/graphics/interaction/BezierEditor.hpp"

#include "graphics/interaction/FakeControllers.hpp"
#include "graphics/interaction/HitTestSupport.hpp"

#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction::Support;
using Editor = BezierEditor<Backend, FakeDocumentController>;

// An open path of three vertices: M (0, 0) L (10, 0) L (10, 10).
Data::GeometryPath openPath() {
    Data::GeometryPath path;
    path.unserialise("M 0 0 L 10 0 L 10 10");
    return path;
}

BezierEditorItem itemOf(Data::GeometryPath path) {
    BezierEditorItem item;
    item.path = std::move(path);
    return item;
}

std::vector<IndexPath> keysAfter(Editor& editor, void (Editor::*rebase)(const IndexPath&), const IndexPath& path) {
    (editor.*rebase)(path);
    return editor.itemPaths;
}

TEST(BezierEditorTest, ItemsStaySortedAndAreFoundByKey) {
    Editor editor;
    for (const IndexPath& key : {IndexPath{1, 5}, IndexPath{0, 2, 1}, IndexPath{0, 1}, IndexPath{0, 2}}) {
        editor.setItem(key, itemOf(openPath()));
    }
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 2, 1}, {1, 5}}));
    EXPECT_NE(editor.itemAt({0, 2, 1}), nullptr);
    EXPECT_EQ(editor.itemAt({0, 3}), nullptr);
    EXPECT_EQ(editor.pointRadius, 10.0);
    EXPECT_EQ(editor.segmentRadius, 16.0);
    EXPECT_FALSE(editor.selectOnSync);
}

TEST(BezierEditorTest, RebasingKeepsKeysOnTheirLayers) {
    struct Case {
        const char* name;
        void (Editor::*rebase)(const IndexPath&);
        IndexPath at;
        std::vector<IndexPath> expected;
    };
    const std::vector<IndexPath> start{{0, 1}, {0, 2}, {0, 2, 0}, {0, 2, 1}, {0, 3}, {1, 5}};
    for (const Case& c : {
             Case{"insert", &Editor::rebaseForInsertAt, {0, 2}, {{0, 1}, {0, 3}, {0, 3, 0}, {0, 3, 1}, {0, 4}, {1, 5}}},
             Case{"delete", &Editor::rebaseForDeleteAt, {0, 2}, {{0, 1}, {0, 2}, {1, 5}}},
             Case{"insert page", &Editor::rebaseForInsertAt, {1}, {{0, 1}, {0, 2}, {0, 2, 0}, {0, 2, 1}, {0, 3}, {2, 5}}},
             Case{"delete page", &Editor::rebaseForDeleteAt, {0}, {{0, 5}}},
         }) {
        Editor editor;
        for (const IndexPath& key : start) {
            editor.setItem(key, itemOf(openPath()));
        }
        EXPECT_EQ(keysAfter(editor, c.rebase, c.at), c.expected) << c.name;
        EXPECT_EQ(editor.items.size(), c.expected.size()) << c.name;
    }
}

TEST(BezierEditorTest, AModificationDropsWhatLiesInsideAndItemsThatAreNoLongerPaths) {
    auto controller = std::make_shared<FakeDocumentController>();
    Data::PageLayer path = makeLayer<Data::PagePathShape>("P");
    controller->document = makeDocument({{makeLayer("A"), makeLayer("B"), std::move(path)}});
    Editor editor;
    editor.setDocumentController(controller);
    editor.setItem({0, 2}, itemOf(openPath()));
    editor.setItem({0, 2, 4}, itemOf(openPath()));
    editor.setItem({0, 1}, itemOf(openPath()));

    editor.rebaseForModifyAt({0, 2});
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 1}, {0, 2}}));
    editor.rebaseForModifyAt({0, 1}); // a rectangle now: its item goes
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 2}}));

    // Nothing moves while the editor writes its own paths.
    editor.syncing = true;
    editor.rebaseForDeleteAt({0, 2});
    editor.rebaseForInsertAt({0, 0});
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 2}}));
    editor.syncing = false;

    controller.reset();
    EXPECT_THROW(editor.rebaseForModifyAt({0, 2}), std::bad_weak_ptr);
}

TEST(BezierEditorTest, GuardsRecordTheirScope) {
    Editor editor;
    BezierEditorItem& item = editor.setItem({0, 0}, itemOf(openPath()));
    ASSERT_TRUE(item.bounds().has_value());
    item.countsCache = std::pair<std::uint64_t, std::uint64_t>{1, 2};

    {
        auto guard = editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{1}}}, BezierEditorScope::Selection);
        ASSERT_TRUE(guard);
    }
    EXPECT_EQ(item.state, BezierEditorItem::Clean);
    EXPECT_FALSE(item.countsCache.has_value());
    EXPECT_TRUE(item.boundsCache.has_value());

    {
        auto guard = editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{2}}}, BezierEditorScope::Geometry);
        ASSERT_TRUE(guard);
        *guard = Data::GeometryPoint{{20.0, 20.0}};
    }
    EXPECT_EQ(item.state, BezierEditorItem::Modified);
    EXPECT_FALSE(item.boundsCache.has_value());
    EXPECT_EQ(item.bounds()->max, (Data::GeometryPoint{{20.0, 20.0}}));

    // Misses and endpoints.
    EXPECT_FALSE(editor.editPath({5}, BezierEditorScope::All));
    EXPECT_FALSE(editor.editSubpathAt({{0, 0}, Data::GeometrySubpathLocator{3}}, BezierEditorScope::All));
    EXPECT_FALSE(editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{9}}}, BezierEditorScope::All));
    EXPECT_FALSE(editor.editEndpointAt({{0, 0}, {0, Data::GeometryVertexIndex{1}}}, BezierEditorScope::All));
    EXPECT_TRUE(editor.editEndpointAt({{0, 0}, {0, Data::GeometryVertexIndex{2}}}, BezierEditorScope::All));
    EXPECT_NE(editor.endpointAt({{0, 0}, {0, Data::GeometryVertexIndex{0}}}), nullptr);
    EXPECT_EQ(editor.controlAt({{0, 0}, {0, Data::GeometryVertexIndex{0}}}), nullptr);
    EXPECT_EQ(editor.segmentSpanAt({{0, 0}, 0, Data::GeometrySegmentIndex{2}}).size(), 2u);
    EXPECT_TRUE(editor.segmentSpanAt({{0, 7}, 0, Data::GeometrySegmentIndex{2}}).empty());

    // An emptied item stays emptied.
    item.state = BezierEditorItem::Emptied;
    { auto guard = item.editPath(BezierEditorScope::Geometry); }
    EXPECT_EQ(item.state, BezierEditorItem::Emptied);
}

TEST(BezierEditorTest, TidyingMarksChangedAndEmptiedItems) {
    Editor editor;
    Data::GeometryPath lone;
    lone.unserialise("M 5 5");
    editor.setItem({0, 0}, itemOf(openPath()));
    editor.setItem({0, 1}, itemOf(lone));
    editor.tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    EXPECT_EQ(editor.itemAt({0, 0})->state, BezierEditorItem::Clean);
    EXPECT_EQ(editor.itemAt({0, 1})->state, BezierEditorItem::Emptied);
}

TEST(BezierEditorTest, ItemsCopyAndMove) {
    BezierEditorItem item = itemOf(openPath());
    item.state = BezierEditorItem::Modified;
    const BezierEditorItem copy = item;
    EXPECT_EQ(copy.path.key, item.path.key);
    EXPECT_EQ(copy.state, BezierEditorItem::Modified);
    const auto key = item.path.key;
    BezierEditorItem moved = std::move(item);
    EXPECT_EQ(moved.path.key, key);
    EXPECT_EQ(item.state, BezierEditorItem::Clean);
    EXPECT_TRUE(item.path.subpaths.empty());
    EXPECT_NE(item.path.key, key);
}

} // namespace

// ---- Synchronisation with the document controller's own node tree ----------

namespace {

namespace Sync {

using namespace HitTest;
using RealEditor = Graphics::Interaction::Support::BezierEditor<HitTest::Backend>;
using Graphics::Interaction::Support::BezierEditorItem;
using Graphics::Interaction::Support::BezierEditorScope;
namespace Support = Graphics::Interaction::Support;
using Data::GeometryPoint;

class BezierEditorSync : public HitFixture {
protected:
    void SetUp() override {
        // (0, 0) an open path; (0, 1) a group holding one path; (0, 2) a
        // group holding two paths.
        setPage({pathLayer("M 0 0 L 10 0 L 10 10"), layer(Data::PageGroup{}, {pathLayer("M 0 0 L 1 1")}),
                 layer(Data::PageGroup{}, {pathLayer("M 0 0 L 1 1"), pathLayer("M 0 0 L 1 0 L 1 1")})});
        editor->setDocumentController(document);
    }

    // An item read from the node at the path, as the Bézier strategy makes it.
    BezierEditorItem& load(const IndexPath& path) {
        BezierEditorItem item;
        Support::Detail::syncItem(node(path), false, item);
        return editor->setItem(path, std::move(item));
    }

    void setPath(const IndexPath& path, const char* text) {
        controller.modifyPageLayerAt(path, Controller::PageLayerFunction([&](Data::PageLayer& made) {
                                         std::get<Data::PagePathShape>(made.content).path.unserialise(text);
                                         return true;
                                     }));
    }

    [[nodiscard]] const Data::GeometryPath& documentPath(const IndexPath& path) {
        return std::get<Data::PagePathShape>(controller.document.pageLayerAt(path)->content).path;
    }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<RealEditor> editor = std::make_shared<RealEditor>();
};

TEST_F(BezierEditorSync, MovedPointsWithTheSameLettersKeepEveryFlag) {
    place({0, 0}, 0, 0, 1, 1);
    BezierEditorItem& item = load({0, 0});
    const auto key = item.path.key;
    {
        auto guard = item.editPath(BezierEditorScope::Selection);
        guard->subpaths[0].attributes[1].flags |= Data::GeometryVertexAttribute::selected;
    }
    const std::vector<Data::GeometryVertexAttribute> flags = item.path.subpaths[0].attributes;
    item.state = BezierEditorItem::Modified;

    place({0, 0}, 5, 7, 2, 1); // the layer moved and grew: same letters, new positions
    editor->selectOnSync = true;
    editor->syncFromDocument();
    const Data::GeometrySubpath& subpath = editor->itemAt({0, 0})->path.subpaths[0];
    EXPECT_EQ(subpath.vertices, (std::vector<GeometryPoint>{{5, 7}, {25, 7}, {25, 17}}));
    EXPECT_EQ(subpath.attributes, flags);
    EXPECT_EQ(editor->itemAt({0, 0})->path.key, key);
    EXPECT_EQ(editor->itemAt({0, 0})->state, BezierEditorItem::Clean);
}

TEST_F(BezierEditorSync, AChangedStructureSelectsEveryVertexOnlyWithSelectOnSync) {
    for (const bool select : {true, false}) {
        setPath({0, 0}, "M 0 0 L 10 0 L 10 10");
        editor->clear();
        load({0, 0});
        setPath({0, 0}, "M 0 0 L 10 0 L 10 10 L 0 10");
        editor->selectOnSync = select;
        editor->syncFromDocument();
        const Data::GeometrySubpath& subpath = editor->itemAt({0, 0})->path.subpaths[0];
        ASSERT_EQ(subpath.attributes.size(), 4u);
        for (const Data::GeometryVertexAttribute a : subpath.attributes) {
            EXPECT_EQ(a.isSelected(), select) << select;
        }
    }
}

TEST_F(BezierEditorSync, AStraightLineIsWrittenWithAZeroScaleAndComesBackAsItWent) {
    BezierEditorItem& item = load({0, 0});
    {
        auto guard = item.editPath(BezierEditorScope::Geometry);
        guard->unserialise("M 3 5 L 13 5");
    }
    ASSERT_EQ(item.state, BezierEditorItem::Modified);
    editor->syncIntoDocument();
    EXPECT_EQ(editor->itemAt({0, 0})->state, BezierEditorItem::Clean);
    EXPECT_FALSE(editor->syncing);

    const Matrix4& model = node({0, 0}).modelMatrix;
    EXPECT_EQ(model(0, 0), 10.0);
    EXPECT_EQ(model(1, 1), 0.0);
    EXPECT_EQ(model(3, 0), 3.0);
    EXPECT_EQ(model(3, 1), 5.0);
    EXPECT_EQ(documentPath({0, 0}).subpaths[0].vertices, (std::vector<GeometryPoint>{{0, 0}, {1, 0}}));
    EXPECT_EQ(documentPath({0, 0}).key, item.path.key);

    // Read back, the line keeps its length.
    editor->clear();
    EXPECT_EQ(load({0, 0}).path.subpaths[0].vertices, (std::vector<GeometryPoint>{{3, 5}, {13, 5}}));

    // A vertical one the same way.
    {
        auto guard = editor->itemAt({0, 0})->editPath(BezierEditorScope::Geometry);
        guard->unserialise("M 2 -4 L 2 6");
    }
    editor->syncIntoDocument();
    EXPECT_EQ(node({0, 0}).modelMatrix(0, 0), 0.0);
    EXPECT_EQ(node({0, 0}).modelMatrix(1, 1), 10.0);
    EXPECT_EQ(documentPath({0, 0}).subpaths[0].vertices, (std::vector<GeometryPoint>{{0, 0}, {0, 1}}));
}

TEST_F(BezierEditorSync, APathWithoutSubpathsIsWrittenWithTheIdentity) {
    place({0, 0}, 4, 4, 8, 8);
    BezierEditorItem& item = load({0, 0});
    {
        auto guard = item.editPath(BezierEditorScope::Geometry);
        guard->subpaths.clear();
    }
    editor->syncIntoDocument();
    EXPECT_EQ(node({0, 0}).modelMatrix, Matrix4::identity());
    EXPECT_TRUE(documentPath({0, 0}).subpaths.empty());
}

TEST_F(BezierEditorSync, EmptiedPathsDeleteTheirLayersAndAGroupLeftEmpty) {
    load({0, 1, 0}).state = BezierEditorItem::Emptied; // alone in its group
    load({0, 2, 1}).state = BezierEditorItem::Emptied; // beside a sibling
    load({0, 0});
    editor->syncIntoDocument();
    EXPECT_EQ(editor->itemPaths, (std::vector<IndexPath>{{0, 0}}));
    const Data::Page& page = *controller.document.pageList[0];
    ASSERT_EQ(page.layerList.size(), 2u); // the emptied group went
    EXPECT_TRUE(std::holds_alternative<Data::PagePathShape>(page.layerList[0]->content));
    ASSERT_TRUE(std::holds_alternative<Data::PageGroup>(page.layerList[1]->content));
    EXPECT_EQ(page.layerList[1]->layerList.size(), 1u);
}

TEST_F(BezierEditorSync, AKeyThatNamesNoPathIsLeftAloneAndAGoneControllerThrows) {
    const BezierEditorItem item = load({0, 0});
    const Data::GeometryPath before = documentPath({0, 0});
    editor->setItem({0, 1}, item).state = BezierEditorItem::Modified; // a group there
    editor->setItem({0, 9}, item); // nothing there
    editor->syncIntoDocument();
    EXPECT_EQ(editor->itemAt({0, 1})->state, BezierEditorItem::Clean);
    EXPECT_TRUE(std::holds_alternative<Data::PageGroup>(controller.document.pageLayerAt({0, 1})->content));
    editor->syncFromDocument();
    EXPECT_EQ(editor->itemAt({0, 9})->path.subpaths, item.path.subpaths);
    EXPECT_EQ(documentPath({0, 0}), before);

    editor->itemAt({0, 0})->state = BezierEditorItem::Modified;
    document.reset();
    EXPECT_THROW(editor->syncIntoDocument(), std::bad_weak_ptr);
    EXPECT_FALSE(editor->syncing);
}

} // namespace Sync

} // namespace
