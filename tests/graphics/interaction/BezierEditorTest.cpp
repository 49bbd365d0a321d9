#include "TarvoCore/graphics/interaction/BezierEditor.hpp"

#include "graphics/interaction/FakeControllers.hpp"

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
