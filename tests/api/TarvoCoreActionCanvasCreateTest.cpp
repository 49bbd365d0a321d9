// The client canvas's creation by dragging on the Icons example: a
// rectangle begun, sized and ended (its changes answered), a cancelled star,
// the log lines of the calls, and the end outside a create mode.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using TarvoTest::Canvas::EndAnswer;
using TarvoTest::Canvas::First;

class TarvoCoreActionCanvasCreate : public TarvoTest::Canvas::CanvasTest {
protected:
    [[nodiscard]] EndAnswer end()
    {
        First<EndAnswer> ended;
        canvas->createInteractionEndWithCompletion(TarvoTest::Canvas::endAnswerOf(ended));
        return ended.get();
    }
    [[nodiscard]] std::size_t cancel()
    {
        First<std::size_t> cancelled;
        canvas->createInteractionCancelWithCompletion(TarvoTest::Canvas::changeCountOf(cancelled));
        return cancelled.get();
    }
    [[nodiscard]] std::size_t layerCount() { return TarvoTest::Canvas::layerCount(canvas); }
};

TEST_F(TarvoCoreActionCanvasCreate, ABegunAndSizedRectangleIsKeptAndItsChangesAnswered)
{
    canvas->setInteractionMode(15);
    const std::size_t before = layerCount();
    canvas->createShapeRectangleInteractionBeginAt(at(300, 300), 0);
    First<TarvoCoreDataVector> sized;
    canvas->transformInteractionScaleAt(at(340, 320), nullptr,
                                        [callback = sized.callback()](TarvoCoreDataVector scale, TarvoCoreDataVector) {
                                            callback(scale);
                                        });
    canvas->createInteractionModify(0);
    const EndAnswer kept = end();
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.selected, 1u);
    EXPECT_GE(kept.changes, 2u);   // the group and its shape, and the new material
    EXPECT_NEAR(sized.get().x, 40.0, 1e-9);
    EXPECT_NEAR(sized.get().y, 20.0, 1e-9);
    EXPECT_EQ(layerCount(), before + 1);
    EXPECT_THROW(canvas->createInteractionEndWithCompletion({}), std::invalid_argument);
    EXPECT_THROW(canvas->createInteractionCancelWithCompletion({}), std::invalid_argument);
}

TEST_F(TarvoCoreActionCanvasCreate, ACancelledStarLeavesNothingAndAnswersNoChanges)
{
    canvas->setInteractionMode(18);
    const std::size_t before = layerCount();
    // The low 32 bits of createAs: 2^32 + 1 adds.
    canvas->createShapeStarInteractionBeginAt(at(300, 300), (NSUInteger{1} << 32) + 1);
    EXPECT_EQ(layerCount(), before + 1);
    EXPECT_EQ(cancel(), 0u);
    EXPECT_EQ(layerCount(), before);
}

TEST_F(TarvoCoreActionCanvasCreate, EachCallLogsItsArguments)
{
    canvas->setInteractionMode(9);
    EndAnswer kept;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->createGuideLineInteractionBeginAt(at(10, 20), 90.0);
        canvas->createInteractionModify(3);
        canvas->createShapePolygonInteractionBeginAt(at(1, 2), 2);
        canvas->createIncludeHtmlInteractionBeginAt(at(3, 4));
        kept = end();
    });
    EXPECT_NE(log.find(" createGuideLineInteractionBegin location=[10 20 0] angle=90\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" createInteractionModify modify=3\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" createShapePolygonInteractionBegin location=[1 2 0] createAs=2\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" createIncludeHtmlInteractionBegin location=[3 4 0]\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" createInteractionEnd\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Action 'createShapePolygonInteractionBegin' is not available for 'CreateLineGuide' "
                       "interaction mode.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(kept.status, 1);
}

TEST_F(TarvoCoreActionCanvasCreate, TheEndInTheMoveToolIsNotAvailableAndAnswersNothing)
{
    canvas->setInteractionMode(6);
    EndAnswer kept;
    std::size_t cancelled = 1;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        kept = end();
        cancelled = cancel();
    });
    EXPECT_NE(log.find("Action 'createInteractionEnd' is not available for 'MoveTool' interaction mode.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.selected, 0u);
    EXPECT_EQ(kept.actionable, 0u);
    EXPECT_EQ(kept.changes, 0u);
    EXPECT_EQ(cancelled, 0u);
}

} // namespace
