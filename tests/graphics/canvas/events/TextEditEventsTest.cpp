// The text-edit events as a headless canvas controller's frame applies
// them: in the edit-text mode the begin answers the selected text and its
// placement and the end the recording's change list; elsewhere the
// not-available lines and the default answers; a zoom during the edit
// sends the new placement once.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "LogCapture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using TarvoTest::LogCapture;
namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Support = TarvoCore::Graphics::Interaction::Support;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Graphics::Interaction::InteractionMode;
using TarvoCore::Graphics::Interaction::RecordedInteraction;
using MediaType = TarvoCore::Enum::MediaType;
using Matrix = Events::Matrix4;
using Key = TarvoCore::Foundation::Hash::Key;

// The tests queue calls on the controller and run them with flush, which applies a frame and
// delivers the completions, so results are checked only after it. SetUp shows a single text; begin
// and end wrap the two requests that answer, each with a flush of its own, and begin also
// registers a callback that gathers new placements in the fixture. planar builds the expected
// placements, with the translation in the fourth row and z left as in the identity.
[[nodiscard]] Matrix planar(double scale, double tx, double ty) {
    Matrix m = Matrix::identity();
    m(0, 0) = scale;
    m(1, 1) = scale;
    m(3, 0) = tx;
    m(3, 1) = ty;
    return m;
}

// A headless controller over a 100 x 100 document in a 400 x 200 view whose
// page holds one text, "Hello", at (10, 20) 40 x 30, shown and selected.
struct TextEditEvents : ::testing::Test {
    // Nothing is selected here: a test that needs the text selected does so itself, and the last
    // test relies on there being no selection. textKey has to be read before the document is moved
    // into the controller, which also ends the use of the text reference.
    void SetUp() override {
        controller.setHeadless(true);
        Data::Document document;
        document.size = {100.0, 100.0};
        Data::PageLayer& text = document.pageList.append().layerList.append();
        text.name = "Text";
        text.content = Data::PageTextShape{.mediaType = MediaType::UTF8, .text = Data::CDATA("Hello")};
        text.transform.translate.x = Data::makeExpression(10.0);
        text.transform.translate.y = Data::makeExpression(20.0);
        text.transform.scale.x = Data::makeExpression(40.0);
        text.transform.scale.y = Data::makeExpression(30.0);
        textKey = text.key;
        controller.setDocument(std::move(document));
        controller.setViewSize({{400.0, 200.0}});
        controller.showPages({{0}});
        controller.flush();
    }

    void editSelectedText() {
        controller.setInteractionMode(InteractionMode::EditText);
        controller.select(std::vector<Key>{textKey});
        controller.flush();
    }

    // The begin's answer, applied by a frame of its own.
    [[nodiscard]] Events::EditTextResponse begin() {
        std::optional<Events::EditTextResponse> answered;
        // The two callbacks live for different times. The answer callback refers to a local and
        // has to run within the flush below; the placement callback may run in a later frame, so
        // it captures only the fixture.
        controller.editTextInteractionBegin(
            false, 1.0, [this](const Events::Box3&, const Matrix& m) { placements.push_back(m); },
            [&](const Events::EditTextResponse& response) { answered = response; });
        controller.flush();
        EXPECT_TRUE(answered.has_value());
        return answered.value_or(Events::EditTextResponse{});
    }

    [[nodiscard]] Events::ChangeList end() {
        // Counting the answers makes a second one fail as well as a missing one. The list itself
        // may be empty, but it still has to be delivered.
        std::vector<Events::ChangeList> answers;
        controller.editTextInteractionEnd([&](const Events::ChangeList& changes) { answers.push_back(changes); });
        controller.flush();
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Events::ChangeList{} : answers.front();
    }

    [[nodiscard]] std::string textOfLayer() const {
        const auto& content = controller.document->document.pageList[0]->layerList[0]->content;
        // get_if gives null when the layer holds other content; the fixed text returned then fails
        // the comparison without throwing.
        const auto* shape = std::get_if<Data::PageTextShape>(&content);
        return shape != nullptr ? std::string(shape->text) : std::string("(no text)");
    }

    // Members are built in the order they are declared, so device has to stand before controller,
    // whose initialiser uses it.
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
    Key textKey{};
    std::vector<Matrix> placements;
};

TEST_F(TextEditEvents, BeginUpdateAndEndAnswerTheUpdatesChanges) {
    editSelectedText();
    const Events::EditTextResponse response = begin();
    EXPECT_EQ(response.mediaType, MediaType::UTF8);
    EXPECT_EQ(std::string(response.text), "Hello");
    // Size and position are split: the frame carries 40 x 30, and the transform only the
    // translation (10, 20) at scale 1, as the view has not been zoomed.
    EXPECT_EQ(response.frame.max, (Events::Vector3{{40, 30, 1}}));
    EXPECT_EQ(response.transform, planar(1, 10, 20));
    EXPECT_EQ(controller.interaction->recordedInteraction, RecordedInteraction::TextEdit);

    controller.editTextInteractionUpdate(MediaType::RTF, Data::CDATA("{\\rtf1 Bye}"));
    controller.flush();
    EXPECT_EQ(textOfLayer(), "{\\rtf1 Bye}");

    const Events::ChangeList changes = end();
    // ASSERT stops the test here, because the lines below index the list and dereference its
    // parts. The single change holds the layer as the update left it, media type and text
    // together.
    ASSERT_EQ(changes.size(), 1u);
    const auto* change = std::get_if<Support::PageLayerChange>(&changes[0]);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->key, textKey);
    EXPECT_EQ(change->index, (Events::IndexPath{0, 0}));
    ASSERT_TRUE(change->layer.has_value());
    const auto& written = std::get<Data::PageTextShape>(change->layer->content);
    EXPECT_EQ(written.mediaType, MediaType::RTF);
    EXPECT_EQ(std::string(written.text), "{\\rtf1 Bye}");
    EXPECT_FALSE(controller.interaction->recordedInteraction.has_value());
    EXPECT_TRUE(placements.empty());
}

TEST_F(TextEditEvents, InAnotherModeTheRequestsAreNotAvailableAndAnswerTheDefaults) {
    controller.setInteractionMode(InteractionMode::MoveTool);
    // Neither the mode nor the selection is flushed on its own, so both have to take effect in the
    // same flush that handles the begin.
    controller.select(std::vector<Key>{textKey});
    LogCapture log;
    const Events::EditTextResponse response = begin();
    EXPECT_EQ(response.mediaType, MediaType::None);
    EXPECT_TRUE(response.text.empty());
    EXPECT_EQ(response.frame, Events::Box3{});
    EXPECT_EQ(response.transform, Matrix::identity());
    EXPECT_FALSE(controller.interaction->recordedInteraction.has_value());
    controller.editTextInteractionUpdate(MediaType::RTF, Data::CDATA("no"));
    controller.flush();
    EXPECT_EQ(textOfLayer(), "Hello");
    EXPECT_TRUE(end().empty());
    const std::string text = log.text();
    // The update has no completion, so this log line and the unchanged text are the only signs
    // that it was turned down.
    for (const std::string action : {"editTextInteractionBegin", "editTextInteractionUpdate", "editTextInteractionEnd"}) {
        EXPECT_NE(text.find(" - Action '" + action + "' is not available for 'MoveTool' interaction mode.\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(TextEditEvents, AZoomDuringTheEditSendsTheNewPlacementOnce) {
    editSelectedText();
    (void)begin();
    EXPECT_TRUE(placements.empty()) << "the begin never calls transformChanged";
    // Zooming to 2 about the origin doubles the scale and the offset alike: (10, 20) becomes (20,
    // 40).
    controller.zoomViewTo(Events::Vector3{{0, 0, 0}}, 2.0, {});
    controller.flush();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0], planar(2, 20, 40));
    (void)end();
    // With the edit ended the placement callback must not be called again, so zooming back leaves
    // the count at 1.
    controller.zoomViewTo(Events::Vector3{{0, 0, 0}}, 1.0, {});
    controller.flush();
    EXPECT_EQ(placements.size(), 1u);
}

// Unlike in the move tool, the begin is accepted here and opens a recording even with no text to
// answer, so an end is still needed to close it.
TEST_F(TextEditEvents, ABeginWithoutOneSelectedTextStillRecordsAndLaterUpdatesWriteNothing) {
    controller.setInteractionMode(InteractionMode::EditText);
    controller.flush();
    const Events::EditTextResponse response = begin();
    EXPECT_EQ(response.mediaType, MediaType::None);
    EXPECT_EQ(controller.interaction->recordedInteraction, RecordedInteraction::TextEdit);
    controller.editTextInteractionUpdate(MediaType::RTF, Data::CDATA("no"));
    controller.flush();
    EXPECT_EQ(textOfLayer(), "Hello");
    EXPECT_TRUE(end().empty());
}

} // namespace
