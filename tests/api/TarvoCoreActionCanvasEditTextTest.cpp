// The client canvas's text edit in place, in the edit-text mode over a page
// with one text: the answers as rectangle and affine transform, the update's
// nil text, the log lines and the required callbacks.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Matrix = TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using TarvoTest::Canvas::First;

// SetUp selects the layer by this key, so the document and the selection have to use the same one.
constexpr Key textKey{0x7E47};

// A 100 x 100 document whose page holds "Hello" at (10, 20) 40 x 30.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> textDocument()
{
    auto document = std::make_shared<Data::Document>();
    document->size = {100.0, 100.0};
    // One page with one layer puts the text at index path {0, 0}, where layerText looks for it. A
    // layer added ahead of it would shift that path.
    Data::PageLayer& text = document->pageList.append().layerList.append();
    text.key = textKey;
    text.content = Data::PageTextShape{.mediaType = TarvoCore::Enum::MediaType::UTF8, .text = Data::CDATA("Hello")};
    text.transform.translate.x = Data::makeExpression(10.0);
    text.transform.translate.y = Data::makeExpression(20.0);
    // The scale holds the size of the text: the begin answers 40 x 30 as the size of its bounds,
    // while the translation comes back in the transform.
    text.transform.scale.x = Data::makeExpression(40.0);
    text.transform.scale.y = Data::makeExpression(30.0);
    return TarvoCoreDataDocument::initWithImpl(document);
}

// The four values of the begin's second callback in one struct, so that a single First can carry
// them. The media type starts at -1, which differs from the 6 the test expects.
struct Begun {
    NSInteger mediaType = -1;
    TarvoCoreData text;
    TarvoCoreRect bounds;
    TarvoCoreAffineTransform transform;
};

class TarvoCoreActionCanvasEditText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view height of 200 enters the flipped transform checked below, so changing it
        // changes the expected y of 75.
        canvas = TarvoCoreActionCanvas::canvasWithDocument(
            textDocument(), TarvoCoreURL::fileURLWithPath("/tmp/text.tarvo", false), {400, 200}, 1.0, nullptr);
        canvas->setInteractionMode(8);
        canvas->showPagesAt({IndexPath{0}});
        canvas->selectKeys(TarvoTest::Canvas::keys({textKey.value}));
        // The calls above are queued, so this waits for them and each test starts with the text
        // already selected.
        TarvoTest::Canvas::settle(canvas);
    }

    // Waits for work a test may have left queued before the fixture drops its pointer to the
    // canvas.
    void TearDown() override { TarvoTest::Canvas::settle(canvas); }

    // Starts an edit and blocks until the second callback has delivered its values. The first
    // callback is ignored here but still has to be given, since an empty one throws. Every test
    // that calls this also calls end.
    [[nodiscard]] Begun begin(bool flipY, double contentsScale)
    {
        First<Begun> begun;
        canvas->editTextInteractionBeginFlipY(
            flipY, contentsScale, [](TarvoCoreRect, TarvoCoreAffineTransform) {},
            [callback = begun.callback()](NSInteger mediaType, TarvoCoreData text, TarvoCoreRect bounds,
                                          TarvoCoreAffineTransform transform) {
                callback(Begun{mediaType, std::move(text), bounds, transform});
            });
        return begun.get();
    }

    // The number of changes the end answers.
    [[nodiscard]] std::size_t end()
    {
        // The count is 0 when nothing was updated and 1 after the two updates of the nil text
        // test, so it does not count the updates.
        First<std::size_t> ended;
        canvas->editTextInteractionEndWithCompletion(
            [callback = ended.callback()](TarvoCoreArray<TarvoCoreObject> changes) { callback(changes.size()); });
        return ended.get();
    }

    // Copies the text out on the canvas's queue. "(none)" stays when the layer is missing or is
    // not a text, which keeps that case apart from the empty string a nil update leaves.
    [[nodiscard]] std::string layerText()
    {
        std::string text = "(none)";
        // Capturing the local by reference relies on onQueue returning only after the function has
        // run.
        TarvoTest::Canvas::onQueue(canvas, [&text](auto& controller) {
            const Data::PageLayer* layer = controller.document->document.pageLayerAt({0, 0});
            if (const auto* shape = layer != nullptr ? std::get_if<Data::PageTextShape>(&layer->content) : nullptr) {
                text = shape->text;
            }
        });
        return text;
    }

    std::shared_ptr<TarvoCoreActionCanvas> canvas;
};

TEST_F(TarvoCoreActionCanvasEditText, BoxesAndMatricesBecomeRectanglesAndAffineTransforms)
{
    // The larger corner comes first: 50 - 10 and 40 - 0 give the size 40 x 40, and the second
    // corner gives the origin (10, 0). The z values are ignored.
    const TarvoCore::Foundation::Geometry::AlignedBox<Vector3> box{{50, 40, 0}, {10, 0, 1}};
    EXPECT_EQ(TarvoCoreToCGRect(box), (TarvoCoreRect{{10, 0}, {40, 40}}));
    // Rows 0 and 1 hold the linear part, 1 2 and 3 4, and row 3 holds the translation, 5 6. Each
    // entry differs, so a transposed or swapped read would fail.
    Matrix m = Matrix::identity();
    m(0, 0) = 1;
    m(0, 1) = 2;
    m(1, 0) = 3;
    m(1, 1) = 4;
    m(3, 0) = 5;
    m(3, 1) = 6;
    m(2, 0) = 7;   // z and the fourth column are dropped
    m(0, 3) = 8;
    EXPECT_EQ(TarvoCoreToCGAffineTransform(m), (TarvoCoreAffineTransform{1, 2, 3, 4, 5, 6}));
}

TEST_F(TarvoCoreActionCanvasEditText, TheBeginAnswersTheTextItsRectangleAndTransform)
{
    const Begun begun = begin(false, 1.0);
    EXPECT_EQ(begun.mediaType, 6);
    // The bytes are read with their size, so the data needs no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(begun.text.data()), begun.text.size()), "Hello");
    // The rectangle starts at the origin because the position (10, 20) is carried by the transform
    // alone.
    EXPECT_EQ(begun.bounds, (TarvoCoreRect{{0, 0}, {40, 30}}));
    EXPECT_EQ(begun.transform, (TarvoCoreAffineTransform{1, 0, 0, 1, 10, 20}));
    EXPECT_EQ(end(), 0u);
    // Flipped about the view height 200 and halved: y runs up from 75.
    const Begun halved = begin(true, 2.0);
    // The lower edge of the text is at 20 + 30 = 50, which is 200 - 50 = 150 from the bottom of
    // the view and 75 after halving; x is 10 / 2 = 5. The y scale stays positive, so the text is
    // moved but not mirrored.
    EXPECT_EQ(halved.transform, (TarvoCoreAffineTransform{0.5, 0, 0, 0.5, 5, 75}));
    EXPECT_EQ(end(), 0u);
}

TEST_F(TarvoCoreActionCanvasEditText, AnUpdateWithNilTextSetsAnEmptyText)
{
    (void)begin(false, 1.0);
    const std::string bytes = "plain";
    const TarvoCoreData data(reinterpret_cast<const std::byte*>(bytes.data()),
                             reinterpret_cast<const std::byte*>(bytes.data() + bytes.size()));
    canvas->editTextInteractionUpdateWithMediaType(6, &data);
    // An update has no callback to wait for, so the queue has to be drained before the text is
    // read.
    TarvoTest::Canvas::settle(canvas);
    EXPECT_EQ(layerText(), "plain");
    canvas->editTextInteractionUpdateWithMediaType(0x1'0000'0005, nullptr);   // low 32 bits: RTF
    TarvoTest::Canvas::settle(canvas);
    EXPECT_EQ(layerText(), "");
    // Both updates belong to one edit, which answers a single change.
    EXPECT_EQ(end(), 1u);
}

TEST_F(TarvoCoreActionCanvasEditText, TheLogHoldsTheFlipTheScaleAndTheWholeText)
{
    // The expected log line has a newline straight after the 300 characters, so a shortened text
    // would not match.
    const std::string text(300, 'x');
    const TarvoCoreData data(reinterpret_cast<const std::byte*>(text.data()),
                             reinterpret_cast<const std::byte*>(text.data() + text.size()));
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->editTextInteractionBeginFlipY(true, 2.0, [](TarvoCoreRect, TarvoCoreAffineTransform) {},
                                              [](NSInteger, TarvoCoreData, TarvoCoreRect, TarvoCoreAffineTransform) {});
        canvas->editTextInteractionUpdateWithMediaType(5, &data);
        canvas->editTextInteractionEndWithCompletion([](TarvoCoreArray<TarvoCoreObject>) {});
    });
    EXPECT_NE(log.find(" editTextInteractionBegin flipY=true contentsScale=2\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editTextInteractionUpdate mediaType=5 text=" + text + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" editTextInteractionEnd\n"), std::string::npos) << log;
}

TEST_F(TarvoCoreActionCanvasEditText, MissingCallbacksThrowBeforeAnythingIsLoggedOrQueued)
{
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        // Each begin leaves out one callback and gives the other, so a throw can only come from
        // the missing one.
        EXPECT_THROW(canvas->editTextInteractionBeginFlipY(false, 1.0, {},
                                                           [](NSInteger, TarvoCoreData, TarvoCoreRect,
                                                              TarvoCoreAffineTransform) {}),
                     std::invalid_argument);
        EXPECT_THROW(canvas->editTextInteractionBeginFlipY(false, 1.0, [](TarvoCoreRect, TarvoCoreAffineTransform) {},
                                                           {}),
                     std::invalid_argument);
        EXPECT_THROW(canvas->editTextInteractionEndWithCompletion({}), std::invalid_argument);
    });
    EXPECT_EQ(log.find("editTextInteraction"), std::string::npos) << log;
    // A begin queued by mistake would have run by now, so the check below could see it.
    TarvoTest::Canvas::settle(canvas);
    // Starts as true so that the test also fails if the function on the queue never sets it.
    bool recording = true;
    TarvoTest::Canvas::onQueue(
        canvas, [&recording](auto& controller) { recording = controller.interaction->recordedInteraction.has_value(); });
    EXPECT_FALSE(recording) << "a begin was queued";
}

} // namespace
