// The client canvas's transform commands, numeric transform, parameters
// query and box reset on the Icons example in the move tool, with the
// Square (16, 16, 32 x 32) selected: values outside the tables, quarter
// turns that undo each other, parameters in degrees that the numeric
// transform takes back, the duplicate nudge's selection answer and the
// log lines. Every wait has a time limit.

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
using TarvoTest::Canvas::changeCountOf;
using TarvoTest::Canvas::First;

constexpr Key square{0xC101};
constexpr NSUInteger center = 8;

struct Parameters {
    TarvoCoreSize scale;
    double shearXY = 0.0, shearYX = 0.0, rotate = 0.0;
    TarvoCorePoint translate;
};

class TarvoCoreActionCanvasTransformCommands : public TarvoTest::Canvas::CanvasTest {
protected:
    // The move tool with the Icons example's square selected.
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvas->setInteractionMode(6);
        ASSERT_EQ(TarvoTest::Canvas::selectedKeysAt(canvas, at(32, 32)), std::vector<Key>{square});
    }

    [[nodiscard]] TarvoCoreRect bounds()
    {
        First<TarvoCoreRect> box;
        canvas->transformBoundingBoxForSelectionWithCompletion(box.callback());
        return box.get();
    }
    [[nodiscard]] Parameters parameters(NSUInteger origin)
    {
        First<Parameters> answer;
        canvas->transformParametersForSelectionAtOrigin(
            origin, true,
            [callback = answer.callback()](TarvoCoreSize scale, double xy, double yx, double rotate,
                                           TarvoCorePoint translate) { callback({scale, xy, yx, rotate, translate}); });
        return answer.get();
    }
};

TEST_F(TarvoCoreActionCanvasTransformCommands, AFlipWithDirectionTwoAnswersAListAndChangesNothing)
{
    const TarvoCoreRect before = bounds();
    First<std::size_t> flipped;
    canvas->transformFlip(2, center, false, changeCountOf(flipped));
    EXPECT_EQ(flipped.get(), 0u);
    EXPECT_EQ(bounds(), before);
    // Direction 0 mirrors x about the centre: the box stays, the frame turns over.
    First<std::size_t> mirrored;
    canvas->transformFlip(0, center, false, changeCountOf(mirrored));
    EXPECT_GT(mirrored.get(), 0u);
    EXPECT_EQ(bounds(), before);
    EXPECT_NEAR(parameters(0).scale.width, -32.0, 1e-9);
}

TEST_F(TarvoCoreActionCanvasTransformCommands, RotationZeroThenOneReturnsToTheFirstOrientation)
{
    const Parameters first = parameters(center);
    EXPECT_EQ(first.rotate, 0.0);
    First<std::size_t> clockwise;
    canvas->transformRotate(0, center, false, changeCountOf(clockwise));
    EXPECT_GT(clockwise.get(), 0u);
    // A quarter turn taking +x to +y: 90 degrees about (0, 0, -1).
    const Parameters turned = parameters(center);
    EXPECT_NEAR(turned.rotate, 90.0, 1e-9);
    EXPECT_NEAR(turned.translate.x, first.translate.x, 1e-9);
    First<std::size_t> back;
    canvas->transformRotate(1, center, false, changeCountOf(back));
    EXPECT_GT(back.get(), 0u);
    const Parameters again = parameters(center);
    EXPECT_EQ(again.rotate, 0.0);
    EXPECT_EQ(again.scale, first.scale);
    EXPECT_EQ(again.translate, first.translate);
}

TEST_F(TarvoCoreActionCanvasTransformCommands, ParametersAnswerDegreesAsTheNumericTransformTakesThem)
{
    First<std::size_t> transformed;
    canvas->transformSelectionWithScale({40, 20}, 0.0, 15.0, 30.0, {100, 50}, center, true, false,
                                        changeCountOf(transformed));
    EXPECT_GT(transformed.get(), 0u);
    const Parameters p = parameters(center);
    EXPECT_NEAR(p.scale.width, 40.0, 1e-9);
    EXPECT_NEAR(p.scale.height, 20.0, 1e-9);
    EXPECT_EQ(p.shearXY, 0.0);
    EXPECT_NEAR(p.shearYX, 15.0, 1e-9);
    EXPECT_NEAR(p.rotate, 30.0, 1e-9);
    EXPECT_NEAR(p.translate.x, 100.0, 1e-9);
    EXPECT_NEAR(p.translate.y, 50.0, 1e-9);

    // Sent back as they came, they change nothing.
    const TarvoCoreRect before = bounds();
    First<std::size_t> again;
    canvas->transformSelectionWithScale(p.scale, p.shearXY, p.shearYX, p.rotate, p.translate, center, true, false,
                                        changeCountOf(again));
    (void)again.get();
    const TarvoCoreRect after = bounds();
    EXPECT_NEAR(after.origin.x, before.origin.x, 1e-9);
    EXPECT_NEAR(after.size.width, before.size.width, 1e-9);
}

TEST_F(TarvoCoreActionCanvasTransformCommands, ALiveUpdateIsWrittenByItsEnd)
{
    canvas->transformSelectionUpdateWithScale({2, 2}, 0, 0, 0, {0, 0}, 0, false, false);
    canvas->transformSelectionUpdateWithScale({3, 3}, 0, 0, 0, {0, 0}, 0, false, false);
    First<std::size_t> ended;
    canvas->transformSelectionEndWithCompletion(changeCountOf(ended));
    EXPECT_GT(ended.get(), 0u);
    const TarvoCoreRect box = bounds();
    EXPECT_NEAR(box.origin.x, 16.0, 1e-9);
    EXPECT_NEAR(box.size.width, 96.0, 1e-9);
    EXPECT_NEAR(box.size.height, 96.0, 1e-9);
}

TEST_F(TarvoCoreActionCanvasTransformCommands, TheCommandsMoveTheSelectionAndTheDuplicateNudgeAnswersItsSelection)
{
    First<std::size_t> nudged;
    canvas->transformNudgeBy({4, 0, 0}, changeCountOf(nudged));
    EXPECT_GT(nudged.get(), 0u);
    EXPECT_NEAR(bounds().origin.x, 20.0, 1e-9);
    First<std::size_t> snapped;
    canvas->transformSnapToGridSize({10, 10}, 2, changeCountOf(snapped));
    EXPECT_GT(snapped.get(), 0u);
    const TarvoCoreRect box = bounds();
    EXPECT_NEAR(box.origin.x, 20.0, 1e-9);
    EXPECT_NEAR(box.origin.y, 20.0, 1e-9);
    EXPECT_NEAR(box.size.width, 30.0, 1e-9);

    First<NSInteger> status;
    First<std::vector<Key>> keys;
    canvas->transformNudgeDuplicateBy(
        {0, 40, 0}, [status = status.callback(), keys = keys.callback()](
                        NSInteger s, TarvoCoreArray<TarvoCoreDataKey> selected, TarvoCoreArray<TarvoCoreDataKey>,
                        TarvoCoreArray<TarvoCoreObject>) {
            status(s);
            keys(TarvoCoreToKeyList(selected));
        });
    EXPECT_EQ(status.get(), 1);
    ASSERT_EQ(keys.get().size(), 1u);
    EXPECT_NE(keys.get().front(), square);
    EXPECT_NEAR(bounds().origin.y, 60.0, 1e-9);
    EXPECT_THROW(canvas->transformNudgeBy({1, 0, 0}, {}), std::invalid_argument);
}

TEST_F(TarvoCoreActionCanvasTransformCommands, EachCommandLogsItsArguments)
{
    First<std::size_t> a, b, c, d, e, f;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->transformSnapToGridSize({10, 5}, 3, changeCountOf(a));
        canvas->transformAlign(7, 0x100000003, changeCountOf(b));
        canvas->transformDistributeGaps(1, changeCountOf(c));
        canvas->transformSelectionWithScale({2, 3}, 4, 5, 6, {7, 8}, 1, true, false, changeCountOf(d));
        canvas->transformSelectionEndWithCompletion(changeCountOf(e));
        canvas->editSelectedPathsResetBoundingBoxWithCompletion(changeCountOf(f));
        First<Parameters> p;
        canvas->transformParametersForSelectionAtOrigin(
            4, false, [callback = p.callback()](TarvoCoreSize, double, double, double, TarvoCorePoint) { callback({}); });
        (void)p.get();
    });
    for (const First<std::size_t>* first : {&a, &b, &c, &d, &e, &f}) {
        (void)first->get();
    }
    EXPECT_NE(log.find(" transformSnap gridSize=[10 5] precision=3\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" transformAlign alignment=7 origin=3\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" transformDistributeGaps direction=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" transformSelection parameters=[scale:[2 3 1], shear:[4 5 0 0 0 0], rotate.axis:[0 0 -1], "
                       "rotate.angle:6, translate:[7 8 0], origin:[0 0 0]] origin=1 applyAbsolute=true "
                       "applyForEach=false\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" transformSelectionEnd\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editSelectedPathsResetBoundingBox\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" transformParametersForSelection origin=4 asAbsolute=false\n"), std::string::npos) << log;
}

} // namespace
