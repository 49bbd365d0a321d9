// The client canvas's edits of whole segments and subpaths: the log line of
// each call with its action and location, the not-available answer of
// another mode, and, in the edit tool with a stand-in for the Bézier
// strategy, edits at a view point answering their changes. The edit tool's
// hit radii are made small (a point radius of 0 finds only a point hit
// exactly) so that a tiny segment can be hit. Every wait has a time limit.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"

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

// A page with a vector group holding one path of two subpaths: a straight
// line from (0, 0) to (16, 0) on the page, and a segment of length 2^-17
// from (16, 16) up.
const std::string kPath = TarvoTest::Canvas::inkPathDocument(R"(
              <content xsi:type="Data.PagePathShape"><path>M 0 0 L 16 0 M 16 16 L 16 16.00000762939453125</path></content>
)");

class TarvoCoreActionCanvasEditSegments : public TarvoTest::Canvas::CanvasTest {
protected:
    TarvoCoreActionCanvasEditSegments() : CanvasTest(kPath.c_str()) {}

    // The edit tool, its selection through the stand-in, the path selected.
    void editThePath()
    {
        TarvoTest::Canvas::onQueue(canvas, [](auto& controller) {
            controller.settings->pathPointSearchRadius = {0.0, 1.0};
            controller.settings->pathSegmentSearchRadius = {0.5, 1.0};
        });
        editWithStandIn(line, [](auto& controller) {
            controller.interaction->bezierEditor->pointRadius = 0.0;
            controller.interaction->bezierEditor->segmentRadius = 0.5;
        });
    }

    // The path as the document holds it, in page coordinates.
    [[nodiscard]] std::string pathText()
    {
        std::string text;
        TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
            const IndexPath at{0, 0, 0};
            const TarvoCore::Data::PageLayer* layer = controller.document->document.pageLayerAt(at);
            const auto* node = Interaction::nodeAt(*controller.document, at);
            if (layer == nullptr || node == nullptr) {
                return;
            }
            TarvoCore::Data::GeometryPath path = std::get<TarvoCore::Data::PagePathShape>(layer->content).path;
            for (TarvoCore::Data::GeometrySubpath& subpath : path.subpaths) {
                subpath.transformAll(node->modelMatrix);
            }
            text = path.serialise();
        });
        return text;
    }
    // The number of drawn segments of each subpath.
    [[nodiscard]] std::vector<std::size_t> segmentCounts()
    {
        std::vector<std::size_t> counts;
        TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
            const TarvoCore::Data::PageLayer* layer = controller.document->document.pageLayerAt(IndexPath{0, 0, 0});
            if (layer == nullptr) {
                return;
            }
            for (const auto& subpath : std::get<TarvoCore::Data::PagePathShape>(layer->content).path.subpaths) {
                counts.push_back(subpath.segmentCount() - 1);
            }
        });
        return counts;
    }

};

TEST_F(TarvoCoreActionCanvasEditSegments, EachCallLogsItsActionAndLocation)
{
    canvas->setInteractionMode(7);
    First<std::size_t> deleted;
    First<std::size_t> converted;
    First<std::size_t> split;
    First<std::size_t> subdivided;
    First<std::size_t> aligned;
    First<std::size_t> cut;
    First<std::size_t> joined;
    First<std::size_t> all;
    First<std::size_t> nearest;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->editSelectedVerticesDeleteAction(0xffffffffu, changeCountOf(deleted));
        canvas->editNearestSegmentConvertAction(5, at(1.5, -2), changeCountOf(converted));
        canvas->editNearestSegmentSplitAction((NSUInteger{1} << 32) + 1, at(3, 4), changeCountOf(split));
        canvas->editNearestSegmentSubdivideAction(2, at(0, 0), changeCountOf(subdivided));
        canvas->editNearestSegmentAlignAction(3, at(1, 1), changeCountOf(aligned));
        canvas->editNearestSegmentDeleteAction(0, at(2, 2), changeCountOf(cut));
        canvas->editSelectedSubpathsJoinAction(4, changeCountOf(joined));
        canvas->editAllSubpathsSelectAction(8, changeCountOf(all));
        canvas->editNearestSubpathSelectAction(2, at(5, 6), changeCountOf(nearest));
        (void)deleted.get();
        (void)nearest.get();
    });
    for (const char* line : {" editSelectedVerticesDelete action=-1\n",
                             " editNearestSegmentConvert action=5 location=[1.5 -2 0]\n",
                             " editNearestSegmentSplit action=1 location=[3 4 0]\n",
                             " editNearestSegmentSubdivide action=2 location=[0 0 0]\n",
                             " editNearestSegmentAlign action=3 location=[1 1 0]\n",
                             " editNearestSegmentDelete action=0 location=[2 2 0]\n",
                             " editSelectedSubpathsJoin action=4\n", " editAllSubpathsSelect action=8\n",
                             " editNearestSubpathSelect action=2 location=[5 6 0]\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // Nothing is selected: every edit answers an empty array.
    for (First<std::size_t>* answer : {&deleted, &converted, &split, &subdivided, &aligned, &cut, &joined, &all, &nearest}) {
        EXPECT_EQ(answer->get(), 0u);
    }
    EXPECT_THROW(canvas->editNearestSegmentSplitAction(0, at(0, 0), nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->editSelectedSubpathsJoinAction(0, nullptr), std::invalid_argument);
}

TEST_F(TarvoCoreActionCanvasEditSegments, InTheMoveToolADeleteIsNotAvailableAndAnswersAnEmptyArray)
{
    canvas->setInteractionMode(6);
    canvas->selectKeys(TarvoTest::Canvas::keys({line.value}));
    TarvoTest::Canvas::settle(canvas);
    const std::string before = pathText();
    First<std::size_t> deleted;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->editSelectedVerticesDeleteAction(0, changeCountOf(deleted));
        EXPECT_EQ(deleted.get(), 0u);
    });
    EXPECT_NE(log.find("Action 'editSelectedVerticesDelete' is not available for 'MoveTool' interaction mode.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(pathText(), before);
}

TEST_F(TarvoCoreActionCanvasEditSegments, ConvertWithAnActionOutsideItsTableLeavesTheGeometry)
{
    editThePath();
    const std::string before = pathText();
    First<std::size_t> converted;
    canvas->editNearestSegmentConvertAction(5, at(8, 0), changeCountOf(converted));
    // The edited path is written back, its geometry as it was.
    EXPECT_LE(converted.get(), 1u);
    EXPECT_EQ(pathText(), before);
    EXPECT_EQ(segmentCounts(), (std::vector<std::size_t>{1, 1}));
}

TEST_F(TarvoCoreActionCanvasEditSegments, SubdividingMakesFourPiecesOfALongSegmentAndLeavesATinyOne)
{
    editThePath();
    const std::string before = pathText();
    First<std::size_t> tiny;
    canvas->editNearestSegmentSubdivideAction(2, at(16, 16.000003814697265625), changeCountOf(tiny));
    EXPECT_LE(tiny.get(), 1u);
    EXPECT_EQ(segmentCounts(), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(pathText(), before);

    First<std::size_t> long_;
    canvas->editNearestSegmentSubdivideAction(2, at(7, 0.1), changeCountOf(long_));
    EXPECT_EQ(long_.get(), 1u);
    EXPECT_EQ(segmentCounts(), (std::vector<std::size_t>{4, 1}));
    EXPECT_EQ(pathText().rfind("M 0 0 L 4 0 8 0 12 0 16 0", 0), 0u) << pathText();
}

TEST_F(TarvoCoreActionCanvasEditSegments, SplittingAtTheViewPointAnswersItsChange)
{
    editThePath();
    First<std::size_t> split;
    canvas->editNearestSegmentSplitAction(1, at(4, 0), changeCountOf(split));
    EXPECT_EQ(split.get(), 1u);
    EXPECT_EQ(segmentCounts(), (std::vector<std::size_t>{1, 1, 1}));
}

} // namespace
