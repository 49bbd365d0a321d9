// The client canvas's commands on the selected vertices: the log line of
// each call, the low 32 bits of an action, the not-available answer of
// another mode, and, in the edit tool with a stand-in for the Bézier
// strategy, an edit during a transform drag answering an empty array while
// its change joins the drag's list. Every wait has a time limit.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/graphics/interaction/EditToolVertexCommands.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using TarvoTest::Canvas::changeCountOf;
using TarvoTest::Canvas::First;
namespace Interaction = TarvoCore::Graphics::Interaction;

constexpr Key line{0xC3};

// A page with a vector group holding a straight path of three vertices,
// (0, 0), (5, 0) and (10, 0) on the page.
const std::string kLine = TarvoTest::Canvas::inkPathDocument(R"(
              <transform><scale><x>10</x><y>10</y><z>1</z></scale></transform>
              <content xsi:type="Data.PagePathShape"><path>M 0 0 L 0.5 0 L 1 0</path></content>
)");

class TarvoCoreActionCanvasEditPath : public TarvoTest::Canvas::CanvasTest {
protected:
    TarvoCoreActionCanvasEditPath() : CanvasTest(kLine.c_str()) {}

    // The edit tool, its selection through the stand-in, the line selected
    // and its middle vertex too.
    void editTheMiddleVertex()
    {
        editWithStandIn(line);
        TarvoTest::Canvas::onQueue(canvas, [](auto& controller) {
            auto guard = controller.interaction->bezierEditor->editPath(
                IndexPath{0, 0, 0}, Interaction::Support::BezierEditorScope::Selection);
            ASSERT_TRUE(guard);
            guard->subpaths.at(0).attributes.at(1).flags |= TarvoCore::Data::GeometryVertexAttribute::selected;
        });
    }

    // The line's path as the document holds it.
    [[nodiscard]] std::string lineText()
    {
        std::string text;
        TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
            const TarvoCore::Data::PageLayer* layer = controller.document->document.pageLayerAt(IndexPath{0, 0, 0});
            text = layer != nullptr ? std::get<TarvoCore::Data::PagePathShape>(layer->content).path.serialise() : "";
        });
        return text;
    }
};

TEST_F(TarvoCoreActionCanvasEditPath, EachCallLogsItsActionAsASigned32BitValue)
{
    canvas->setInteractionMode(7);
    First<std::size_t> converted;
    First<std::size_t> split;
    First<std::size_t> subdivided;
    First<std::size_t> aligned;
    First<std::size_t> duplicated;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->editSelectedVerticesConvertAction(2, changeCountOf(converted));
        canvas->editSelectedVerticesSplitAction((NSUInteger{1} << 32) + 1, changeCountOf(split));
        canvas->editSelectedVerticesSubdivideAction(0xffffffffu, changeCountOf(subdivided));
        canvas->editSelectedVerticesAlignAction(3, changeCountOf(aligned));
        canvas->editSelectedVerticesDuplicateAction(1, changeCountOf(duplicated));
        (void)converted.get();
        (void)duplicated.get();
    });
    EXPECT_NE(log.find(" editSelectedVerticesConvert action=2\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editSelectedVerticesSplit action=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editSelectedVerticesSubdivide action=-1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editSelectedVerticesAlign action=3\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editSelectedVerticesDuplicate action=1\n"), std::string::npos) << log;
    // Nothing is selected: every command answers an empty array.
    EXPECT_EQ(converted.get(), 0u);
    EXPECT_EQ(split.get(), 0u);
    EXPECT_EQ(subdivided.get(), 0u);
    EXPECT_EQ(aligned.get(), 0u);
    EXPECT_EQ(duplicated.get(), 0u);
    EXPECT_THROW(canvas->editSelectedVerticesConvertAction(0, nullptr), std::invalid_argument);
}

TEST_F(TarvoCoreActionCanvasEditPath, InTheMoveToolAnEditIsNotAvailableAndAnswersAnEmptyArray)
{
    canvas->setInteractionMode(6);
    canvas->selectKeys(TarvoTest::Canvas::keys({line.value}));
    First<std::size_t> converted;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->editSelectedVerticesConvertAction(0, changeCountOf(converted));
        EXPECT_EQ(converted.get(), 0u);
    });
    EXPECT_NE(log.find("Action 'editSelectedVerticesConvert' is not available for 'MoveTool' interaction mode.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(lineText(), "M 0 0 L 0.5 0 1 0");
}

TEST_F(TarvoCoreActionCanvasEditPath, AnEditAloneAnswersItsChange)
{
    editTheMiddleVertex();
    First<std::size_t> split;
    canvas->editSelectedVerticesSplitAction(1, changeCountOf(split));
    EXPECT_EQ(split.get(), 1u);
    EXPECT_EQ(lineText(), "M 0.5 0 L 1 0 M 0 0 L 0.5 0");
}

TEST_F(TarvoCoreActionCanvasEditPath, DuringATransformDragAnEditAnswersAnEmptyArrayAndItsChangeJoinsTheDrag)
{
    editTheMiddleVertex();
    const auto flags = TarvoCoreDataTransformFlags::init();
    canvas->transformInteractionBeginAt(at(5, 0), flags);
    First<std::size_t> subdivided;
    canvas->editSelectedVerticesSubdivideAction(0, changeCountOf(subdivided));
    EXPECT_EQ(subdivided.get(), 0u);
    EXPECT_EQ(lineText(), "M 0 0 L 0.25 0 0.5 0 0.75 0 1 0");
    First<std::size_t> ended;
    canvas->transformInteractionEndWithFlags(
        flags, [callback = ended.callback()](NSInteger, TarvoCoreArray<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreDataKey>,
                                             TarvoCoreArray<TarvoCoreObject> changes) { callback(changes.size()); });
    EXPECT_EQ(ended.get(), 1u);
}

} // namespace
