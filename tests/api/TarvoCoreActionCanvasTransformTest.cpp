// The client canvas's handle drag and angle steps on the Icons example in
// the move tool: the steps in degrees and their log in radians, drag steps
// merged before one frame, the drag's log lines and the flags' conversion.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using TarvoTest::Canvas::First;
using TarvoTest::Canvas::kLimit;

// Drives a client canvas through its angle and drag calls and watches it in two ways: by the
// answers passed to callbacks and by the text that logOf captures around a block of calls. The
// fixture puts the canvas in mode 6 and selects the square first, so that a drag has something to
// act on. A drag runs from begin through scale or translate steps to end, with holdFrames stopping
// the render loop where steps must pile up. The flag conversion at the end needs no canvas.
constexpr Key square{0xC101};

// The continuation lines of the log entry that starts with the name.
[[nodiscard]] std::size_t argumentLines(const std::string& log, const std::string& name) {
    // The leading space and the newline right after the name limit the match to entries that break
    // the line after their name. An entry such as "setTransformRotateAngleStep
    // transformRotateAngleStep=0.261799", with its argument on the same line, is not found.
    const std::size_t start = log.find(" " + name + "\n");
    if (start == std::string::npos) {
        // Zero also stands for an entry found without continuation lines; the counts expected
        // below are above zero, so either case fails them.
        return 0;
    }
    std::size_t count = 0;
    // The search starts at the space before the name, so this is the newline that ends the name's
    // own line.
    std::size_t line = log.find('\n', start);
    // A tab right after a newline marks a continuation line. For " name\n\ta=1\n\tb=2\nnext" the
    // loop counts 2 and stops at "next"; the size check covers a log that ends with the newline.
    while (line != std::string::npos && line + 1 < log.size() && log[line + 1] == '\t') {
        ++count;
        line = log.find('\n', line + 1);
    }
    return count;
}

class TarvoCoreActionCanvasTransform : public TarvoTest::Canvas::CanvasTest {
protected:
    // The move tool with the Icons example's square selected.
    void SetUp() override
    {
        // The base set-up has to come first, since the next lines already use the canvas.
        CanvasTest::SetUp();
        canvas->setInteractionMode(6);
        // A fatal failure in SetUp keeps the test body from running, so no drag starts without the
        // selection.
        ASSERT_EQ(TarvoTest::Canvas::selectedKeysAt(canvas, at(32, 32)), std::vector<Key>{square});
    }

    // Holds the render loop until the returned promise is set, so that no
    // frame runs between the calls made meanwhile.
    [[nodiscard]] std::shared_ptr<std::promise<void>> holdFrames()
    {
        // Works as a handshake: one promise reports that the posted task has reached the render
        // loop, the other lets that task finish. The caller must keep the returned promise for as
        // long as frames are to wait, because destroying it unset also makes the future ready and
        // ends the hold.
        const auto facade = canvas->impl();
        auto held = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        std::future<void> holding = held->get_future();
        std::shared_future<void> released = release->get_future().share();
        // The task captures the shared pointer and a copy of the shared future, so both stay valid
        // after this method has returned. The time limit frees the loop even if a failing test
        // never sets the promise.
        facade->impl->renderLoopQueue.post([held, released] {
            held->set_value();
            (void)released.wait_for(kLimit);
        });
        // Without this wait the caller could go on before the task blocks the loop, and a frame
        // might still slip in. It is an EXPECT because the fatal ASSERT form cannot be used in a
        // method that returns a value.
        EXPECT_EQ(holding.wait_for(kLimit), std::future_status::ready);
        return release;
    }

};

TEST_F(TarvoCoreActionCanvasTransform, AngleStepsAreDegreesToTheClientAndRadiansInTheLog)
{
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->setTransformRotateAngleStep(15.0);
        canvas->setTransformShearAngleStep(-7.5);
    });
    // 15 degrees are 15 * pi / 180 = 0.261799 radians, and -7.5 degrees are -0.1309 after rounding
    // to six digits and dropping the trailing zeros.
    EXPECT_NE(log.find("setTransformRotateAngleStep transformRotateAngleStep=0.261799\n"), std::string::npos) << log;
    EXPECT_NE(log.find("setTransformShearAngleStep transformShearAngleStep=-0.1309\n"), std::string::npos) << log;
    First<double> rotate;
    canvas->transformRotateAngleStepWithCompletion(rotate.callback());
    // Compared with a tolerance, since a conversion between degrees and radians may not give back
    // the exact double.
    EXPECT_NEAR(rotate.get(), 15.0, 1e-12);
    First<double> shear;
    canvas->transformShearAngleStepWithCompletion(shear.callback());
    EXPECT_NEAR(shear.get(), -7.5, 1e-12);
    // An empty callback is refused at the call itself.
    EXPECT_THROW(canvas->transformRotateAngleStepWithCompletion({}), std::invalid_argument);
}

TEST_F(TarvoCoreActionCanvasTransform, StepsBeforeOneFrameAllAnswerTheLastStep)
{
    struct Answer {
        TarvoCoreDataVector scale, translation;
    };
    // Guards the answers, as the callbacks need not run on the test's thread.
    std::mutex mutex;
    std::vector<Answer> answers;
    First<NSInteger> ended;
    // Must come before the begin call, or a frame could take an early step on its own and answer
    // it with other numbers.
    const auto release = holdFrames();
    const auto flags = TarvoCoreDataTransformFlags::init();
    // Grabbed 2 units beyond the corner (48, 48): the last step drags it to
    // (80, 112), twice the width and three times the height.
    canvas->transformInteractionBeginAt(at(50, 50), flags);
    // Only x = 82 gets a different y, which makes the last target (82, 114); less the grab offset
    // of 2 that is (80, 112).
    for (const double x : {60.0, 70.0, 82.0}) {
        canvas->transformInteractionScaleAt(at(x, x == 82.0 ? 114.0 : x), flags,
                                            [&](TarvoCoreDataVector scale, TarvoCoreDataVector translation) {
                                                std::lock_guard lock(mutex);
                                                answers.push_back({scale, translation});
                                            });
    }
    canvas->transformInteractionEndWithFlags(
        flags, [callback = ended.callback()](NSInteger status, TarvoCoreArray<TarvoCoreDataKey>,
                                             TarvoCoreArray<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreObject> changes) {
            // Folds two checks into one number: the 1 expected below needs both that status and at
            // least one change.
            callback(changes.empty() ? -1 : status);
        });
    // Released only after the end call is made, so that begin, three steps and end are all waiting
    // when the loop goes on.
    release->set_value();
    // Waiting for the end also keeps the locals captured by reference alive while the steps are
    // answered.
    EXPECT_EQ(ended.get(), 1);
    std::lock_guard lock(mutex);
    ASSERT_EQ(answers.size(), 3u);
    // The square starts with its corners at (16, 16) and (48, 48). Dragging the far corner to (80,
    // 112) gives 80 - 16 = 64 by 112 - 16 = 96 with the near corner still at (16, 16), and the
    // first two callbacks report this as well.
    for (const Answer& answer : answers) {
        EXPECT_NEAR(answer.scale.x, 64.0, 1e-9);
        EXPECT_NEAR(answer.scale.y, 96.0, 1e-9);
        EXPECT_NEAR(answer.translation.x, 16.0, 1e-9);
        EXPECT_NEAR(answer.translation.y, 16.0, 1e-9);
    }
}

TEST_F(TarvoCoreActionCanvasTransform, TheDragLogsEachArgumentOnALineOfItsOwn)
{
    const auto flags = TarvoCoreDataTransformFlags::init();
    // One flag is set so that the log shows a true among the false values.
    flags->setDuplicateItems(true);
    First<NSInteger> translated;
    First<NSInteger> ended;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->transformInteractionBeginAt(at(32, 32), flags);
        canvas->transformInteractionScaleAt(at(32, 32), flags, [](TarvoCoreDataVector, TarvoCoreDataVector) {});
        canvas->transformInteractionTranslateAt(
            at(40, 32), flags,
            [callback = translated.callback()](NSInteger code, TarvoCoreDataVector, TarvoCoreDataVector) {
                callback(code);
            });
        canvas->transformInteractionEndWithFlags(
            nullptr, [callback = ended.callback()](NSInteger status, TarvoCoreArray<TarvoCoreDataKey>,
                                                   TarvoCoreArray<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreObject>) {
                callback(status);
            });
    });
    EXPECT_EQ(argumentLines(log, "transformInteractionBegin"), 5u) << log;
    EXPECT_EQ(argumentLines(log, "transformInteractionScale"), 5u) << log;
    // Six lines are the location and the five flags, which the text compared below spells out in
    // order.
    EXPECT_EQ(argumentLines(log, "transformInteractionTranslate"), 6u) << log;
    EXPECT_EQ(argumentLines(log, "transformInteractionEnd"), 4u) << log;
    EXPECT_NE(log.find("transformInteractionTranslate\n\tlocation=[40 32 0]\n\tflags.shouldCenterItems=false\n"
                       "\tflags.shouldConstrainItems=false\n\tflags.shouldModifyItems=false\n"
                       "\tflags.shouldMergeItems=false\n\tflags.shouldDuplicateItems=true\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(translated.get(), 0);
    EXPECT_EQ(ended.get(), 1);
}

TEST(TarvoCoreActionCanvasTransformFlags, EachClientFlagBecomesItsCoreFlag)
{
    // Null client flags are accepted and mean that every flag is off.
    const auto none = TarvoCoreToTransformFlags(nullptr);
    EXPECT_FALSE(none.shouldCenterItems || none.shouldConstrainItems || none.shouldModifyItems ||
                 none.shouldMergeItems || none.shouldDuplicateItems);
    using Setter = void (TarvoCoreDataTransformFlags::*)(bool) noexcept;
    // The order here must match the order of the core flags array in the loop, because the two are
    // paired by index.
    const Setter setters[] = {&TarvoCoreDataTransformFlags::setCenterItems, &TarvoCoreDataTransformFlags::setConstrainItems,
                              &TarvoCoreDataTransformFlags::setModifyItems, &TarvoCoreDataTransformFlags::setMergeItems,
                              &TarvoCoreDataTransformFlags::setDuplicateItems};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto client = TarvoCoreDataTransformFlags::init();
        (client.get()->*setters[i])(true);
        const auto core = TarvoCoreToTransformFlags(client);
        const bool flags[] = {core.shouldCenterItems, core.shouldConstrainItems, core.shouldModifyItems,
                              core.shouldMergeItems, core.shouldDuplicateItems};
        for (std::size_t j = 0; j < 5; ++j) {
            // Setter i may turn on flag i and no other: for i = 2 only shouldModifyItems is true.
            // A swapped or doubled assignment in the conversion would show up as a mismatch at a
            // pair (i, j).
            EXPECT_EQ(flags[j], i == j) << i << " " << j;
        }
    }
}

} // namespace
