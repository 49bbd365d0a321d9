// The edit-text mode over the document controller's own node tree and a
// view controller on the bus: the begin's answer and placement (text
// transform, document to view, flip, contents scale), updates by key across
// client edits, the placement sent after navigation changes, and the hover.

#include "TarvoCore/graphics/interaction/EditTextInteraction.hpp"

#include "TarvoCore/graphics/interaction/SelectionTrackerShapes.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace HitTest;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Mode = Graphics::Interaction::Final::EditTextInteraction<Backend>;
using Response = Graphics::Interaction::Final::EditTextResponse;
using Shapes = Support::SelectionTrackerShapes<Backend>;
using Editor = Support::BezierEditor<Backend>;
using View = Graphics::View::ViewController<Backend>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using Box3 = Mode::Box3;
using MediaType = TarvoCore::Enum::MediaType;

constexpr double tolerance = 1e-12;

[[nodiscard]] Data::PageLayer text(std::string bytes, bool locked = false) {
    return layer(Data::PageTextShape{.mediaType = MediaType::UTF8, .text = Data::CDATA(std::move(bytes))}, {}, false,
                 locked);
}

// A row-vector matrix from its x and y axes and translation (z the unit).
[[nodiscard]] Matrix4 planar(double xx, double xy, double yx, double yy, double tx, double ty) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = xx;
    m(0, 1) = xy;
    m(1, 0) = yx;
    m(1, 1) = yy;
    m(3, 0) = tx;
    m(3, 1) = ty;
    return m;
}

void expectMatrix(const Matrix4& actual, const Matrix4& expected, const std::string& name) {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << name << " at (" << r << ", " << c << ")";
        }
    }
}

[[nodiscard]] std::string textAt(const Controller& controller, const IndexPath& path) {
    const Data::PageLayer* found = controller.document.pageLayerAt(path);
    const auto* shape = found != nullptr ? std::get_if<Data::PageTextShape>(&found->content) : nullptr;
    return shape != nullptr ? std::string(shape->text) : std::string("(no text)");
}

// Page 0: texts A (0, 0) at (10, 20) 40 x 30 and B (0, 1) at (100, 20)
// 40 x 30, a rectangle (0, 2) at (0, 100) 10 x 10, a locked text (0, 3) at
// (200, 20) 40 x 30 and a text (0, 4) at (200, 100) 40 x 30 of opacity 0.
// The view is 400 x 200 at origin (5, 0) and zoom 2.
class EditTextMode : public HitFixture {
protected:
    void SetUp() override {
        setPage({text("A"), text("B"), layer(Data::PageRectangleShape{}), text("Locked", true), text("Clear")});
        placeAll();
        tracker->documentController = document;
        tracker->bezierEditor = editor;
        view->setMessageController(bus);
        view->viewport.size = {{400.0, 200.0}};
        settings->viewOrigin = Vector3{{5.0, 0.0, 0.0}};
        settings->viewZoom = Vector3{{2.0, 2.0, 1.0}};
        bus->navigationChanged(settings->viewOrigin, settings->viewZoom);
        mode.setMessageController(bus);
        mode.setSettingsController(settings);
        mode.setDocumentController(document);
        mode.setViewController(view);
        mode.setSelectionTracker(tracker);
        mode.setBezierEditor(editor);
        connection = bus->syncProblemFound.connect([this](const std::string& text) { problems.push_back(text); });
    }

    // The node geometry of the page (made again by every structural edit).
    void placeAll() {
        const std::vector<std::pair<std::string, std::array<double, 4>>> frames{
            {"A", {10, 20, 40, 30}},      {"B", {100, 20, 40, 30}},     {"", {0, 100, 10, 10}},
            {"Locked", {200, 20, 40, 30}}, {"Clear", {200, 100, 40, 30}}, {"C", {300, 20, 40, 30}}};
        const auto& layers = controller.document.pageList[0]->layerList;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string name = textAt(controller, {0, i});
            for (const auto& [label, f] : frames) {
                if (label == name || (label.empty() && name == "(no text)")) {
                    place({0, i}, f[0], f[1], f[2], f[3]);
                }
            }
            if (name == "Clear") {
                node({0, i}).compositing.opacity = 0.0f;
            }
        }
    }

    void select(IndexPathList paths) { tracker->select(std::move(paths)); }

    [[nodiscard]] Response begin(bool flipY = false, double contentsScale = 1.0) {
        return mode.editTextInteractionBegin(flipY, contentsScale, [this](const Box3& box, const Matrix4& matrix) {
            placements.emplace_back(box, matrix);
        });
    }

    void update(std::string bytes) { mode.editTextInteractionUpdate(MediaType::RTF, Data::CDATA(std::move(bytes))); }

    // The zoom becomes z about the document origin, as a navigation request does.
    void zoomTo(double z) { (void)mode.updateZoom(Vector3{}, settings->viewZoom, Vector3{{z, z, 1.0}}); }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<Shapes> tracker = std::make_shared<Shapes>();
    std::shared_ptr<Graphics::Settings::SettingsController> settings =
        std::make_shared<Graphics::Settings::SettingsController>();
    std::shared_ptr<View> view = std::make_shared<View>();
    Mode mode;
    std::vector<std::pair<Box3, Matrix4>> placements;
    std::vector<std::string> problems;
    boost::signals2::scoped_connection connection;
};

TEST_F(EditTextMode, WithoutExactlyOneActionableTextLayerTheBeginAnswersTheEmptyResponse) {
    const struct Case {
        const char* name;
        IndexPathList selected;
    } cases[] = {
        {"two text layers", paths({{0, 0}, {0, 1}})},
        {"one rectangle", paths({{0, 2}})},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        select(c.selected);
        const Response response = begin();
        EXPECT_EQ(response.mediaType, MediaType::None) << c.name;
        EXPECT_TRUE(response.text.empty()) << c.name;
        EXPECT_EQ(response.frame, Box3{}) << c.name;
        EXPECT_EQ(response.transform, Matrix4::identity()) << c.name;
        EXPECT_FALSE(mode.editText.has_value()) << c.name;
        update("written");
        EXPECT_EQ(textAt(controller, {0, 0}), "A") << c.name;
        EXPECT_EQ(textAt(controller, {0, 1}), "B") << c.name;
    }
}

// A at (10, 20) 40 x 30: its text transform is the translation (10, 20)
// and its box (0, 0, 0) to (40, 30, 1); the view maps x to 2x - 10 and y to
// 2y. Flipped, the text's y first runs from its bottom (30 - y); the view
// height is 200.
TEST_F(EditTextMode, TheBeginPlacesTheTextThroughTheViewTheFlipAndTheContentsScale) {
    const struct Case {
        const char* name;
        bool flipY;
        double contentsScale;
        Matrix4 transform;
    } cases[] = {
        {"scale 1", false, 1.0, planar(2, 0, 0, 2, 10, 40)},
        {"scale 2 halves every output coordinate", false, 2.0, planar(1, 0, 0, 1, 5, 20)},
        {"scale 0 scales nothing", false, 0.0, planar(2, 0, 0, 2, 10, 40)},
        {"flipped", true, 1.0, planar(2, 0, 0, 2, 10, 100)},
        {"flipped at scale 2", true, 2.0, planar(1, 0, 0, 1, 5, 50)},
    };
    select(paths({{0, 0}}));
    for (const Case& c : cases) {
        const Response response = begin(c.flipY, c.contentsScale);
        EXPECT_EQ(response.mediaType, MediaType::UTF8) << c.name;
        EXPECT_EQ(std::string(response.text), "A") << c.name;
        EXPECT_EQ(response.frame.min, (Vector3{{0, 0, 0}})) << c.name;
        EXPECT_EQ(response.frame.max, (Vector3{{40, 30, 1}})) << c.name;
        Matrix4 expected = c.transform;
        if (c.contentsScale == 2.0) {
            expected(2, 2) = 0.5;   // z is scaled with x and y
        }
        expectMatrix(response.transform, expected, c.name);
        ASSERT_TRUE(mode.editText.has_value()) << c.name;
        EXPECT_EQ(mode.editText->layerKey, controller.document.pageList[0]->layerList[0]->key) << c.name;
    }
    EXPECT_TRUE(placements.empty()) << "the begin never calls transformChanged";
}

TEST_F(EditTextMode, UpdatesFollowTheLayerByKeyAndWriteOnlyIntoAText) {
    select(paths({{0, 1}}));
    (void)begin();
    update("first");
    EXPECT_EQ(textAt(controller, {0, 1}), "first");
    EXPECT_EQ(std::get<Data::PageTextShape>(controller.document.pageLayerAt({0, 1})->content).mediaType, MediaType::RTF);

    controller.insertPageLayerAt({0, 0}, text("C"));   // B moves to (0, 2)
    placeAll();
    update("moved");
    EXPECT_EQ(textAt(controller, {0, 2}), "moved");
    EXPECT_EQ(textAt(controller, {0, 1}), "A");
    EXPECT_TRUE(problems.empty());

    // B becomes a rectangle: the update changes nothing.
    controller.modifyPageLayerAt({0, 2}, Controller::PageLayerFunction([](Data::PageLayer& changed) {
        changed.content = Data::PageRectangleShape{};
        return true;
    }));
    update("ignored");
    EXPECT_TRUE(std::holds_alternative<Data::PageRectangleShape>(controller.document.pageLayerAt({0, 2})->content));
    EXPECT_TRUE(mode.editText.has_value());
}

TEST_F(EditTextMode, AClientEditThatRemovesTheLayerStopsTheEditOnce) {
    select(paths({{0, 1}}));
    (void)begin();
    controller.deletePageLayersAt(paths({{0, 1}}));
    placeAll();
    update("lost");
    update("lost again");
    zoomTo(4.0);
    const std::vector<std::string> expected{"Stopped a text edit interaction, because a client edit removed its layer."};
    EXPECT_EQ(problems, expected);
    EXPECT_FALSE(mode.editText.has_value());
    EXPECT_TRUE(placements.empty());
    for (std::size_t i = 0; i < controller.document.pageList[0]->layerList.size(); ++i) {
        EXPECT_NE(textAt(controller, {0, i}), "lost");
        EXPECT_NE(textAt(controller, {0, i}), "lost again");
    }
}

TEST_F(EditTextMode, EachNavigationChangeSendsTheNewPlacementOnce) {
    select(paths({{0, 0}}));
    (void)begin(true, 2.0);
    zoomTo(4.0);
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].first.max, (Vector3{{40, 30, 1}}));
    // At zoom 4 about the document origin the view origin becomes 2.5, so
    // the view maps x to 4x - 10 and y to 4y. The text's (x, y) lies at
    // (x + 10, 50 - y) in the document, (4x + 30, 200 - 4y) in the view,
    // (4x + 30, 4y) flipped about 200, and (2x + 15, 2y) halved.
    Matrix4 expected = planar(2, 0, 0, 2, 15, 0);
    expected(2, 2) = 0.5;
    expectMatrix(placements[0].second, expected, "zoom 4");

    mode.editTextInteractionEnd();
    zoomTo(2.0);
    EXPECT_EQ(placements.size(), 1u) << "an ended edit reports nothing";
}

TEST_F(EditTextMode, AnEmptyPlacementCallbackIsNotCalled) {
    select(paths({{0, 0}}));
    (void)mode.editTextInteractionBegin(false, 1.0, {});
    EXPECT_NO_THROW(zoomTo(3.0));
    EXPECT_EQ(settings->viewZoom, (Vector3{{3.0, 3.0, 1.0}}));
}

// View points: x = 2d - 10, y = 2d (document d).
TEST_F(EditTextMode, TheHoverAnswersThirtyTwoOverEditableText) {
    const struct Case {
        const char* name;
        IndexPathList selected;
        Vector3 viewPoint;
        std::int32_t code;
    } cases[] = {
        {"on the right edge of the selected text (q.x = 1)", paths({{0, 0}}), {90, 60, 0}, 32},
        {"inside an unselected text", {}, {210, 60, 0}, 32},
        {"a locked text", {}, {430, 60, 0}, 0},
        {"the same locked text selected", paths({{0, 3}}), {430, 60, 0}, 32},
        {"a text of opacity 0", {}, {430, 220, 0}, 0},
        {"a rectangle", paths({{0, 2}}), {0, 210, 0}, 0},
    };
    for (const Case& c : cases) {
        select(c.selected);
        EXPECT_EQ(mode.hoverInfo(c.viewPoint), (Graphics::Interaction::Base::HoverInfoResponse{c.code, 0.0})) << c.name;
    }
}

} // namespace

namespace {

TEST(EditTextModeLinks, ExpiredControllersRaiseTheBadWeakPointerError) {
    Mode unlinked;
    EXPECT_THROW((void)unlinked.editTextInteractionBegin(false, 1.0, {}), std::bad_weak_ptr);
    EXPECT_THROW((void)unlinked.hoverInfo(Vector3{}), std::bad_weak_ptr);
    unlinked.editTextInteractionUpdate(MediaType::RTF, Data::CDATA("x"));   // no edit: nothing to lock
    EXPECT_NO_THROW(unlinked.editTextInteractionEnd());
}

} // namespace
