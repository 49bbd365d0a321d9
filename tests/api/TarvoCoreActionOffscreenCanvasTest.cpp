/*
 * Drives an offscreen canvas through its public calls and checks the answers, which come back
 * through completions. A test builds the canvas, hands a query the completion of an Awaited, and
 * blocks in get() until the value arrives or the time limit turns the wait into a test failure.
 * Several queries are sent before the first answer is collected, and a getter sent after a setter
 * must see the new value. The log tests point the shared interface log at a string stream and have
 * to let it drain before reading.
 */
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "../graphics/canvas/RedSquareDocument.hpp"
#include "TarvoCoreActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Controller = TarvoCore::Action::CanvasImpl::Controller;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// Bounds each wait for a canvas answer, so a lost completion shows up as a failed test and not as
// a run that hangs.
constexpr auto kLimit = std::chrono::seconds(20);

// 8 x 8: a 4 x 4 opaque red rectangle at (2, 2) in a vector group, on a
// transparent page.
constexpr const char* kFixture = TarvoTest::Graphics::kRedSquareDocument;

// Parses the text again on each call, so a test that needs the same document in two canvases has
// to keep the returned handle.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> fixture()
{
    return TarvoTest::Api::documentFromText(kFixture);
}

// The value a completion hands over first, waited for with a time limit.
template <typename T>
struct Awaited {
    // Shared with the completion and not owned by this object alone: an answer that arrives after
    // get() has timed out and the test has returned still finds a live promise to write to.
    // Sharing also makes the completion copyable, which a lambda holding a bare promise would not
    // be.
    std::shared_ptr<std::promise<T>> promise = std::make_shared<std::promise<T>>();
    // Must stay below promise: members are initialised in declaration order, and this one reads
    // the promise.
    std::future<T> future = promise->get_future();

    [[nodiscard]] auto completion() const
    {
        // Captures the shared promise and not this object. Calling the completion twice throws
        // std::future_error, because a promise takes one value, so each query needs an Awaited of
        // its own.
        return [promise = promise](T value) { promise->set_value(std::move(value)); };
    }
    // Call it once per object: the first successful call empties the future, and waiting on an
    // emptied future is undefined. After a timeout it records a failure and returns a default
    // value, such as false or an empty array, so callers check sizes before they index.
    [[nodiscard]] T get()
    {
        if (future.wait_for(kLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the canvas never answered";
            return {};
        }
        return future.get();
    }
};

// The interface log while the capture lives.
class InterfaceLogCapture {
public:
    // Waits until the redirection has taken effect, so that a call made right after construction
    // is written to stream_ and not to the previous target.
    InterfaceLogCapture() { Debug::Log.redirect(&stream_).get(); }
    // Runs before stream_ is destroyed, and the wait makes sure the log has let go of the stream
    // by then. Without it a late line could be written to a dead object.
    ~InterfaceLogCapture() { Debug::Log.redirect(nullptr).get(); }
    // The log holds the address of this object's stream, and the destructor resets the
    // redirection, so a copy would end the capture of the original.
    InterfaceLogCapture(const InterfaceLogCapture&) = delete;
    InterfaceLogCapture& operator=(const InterfaceLogCapture&) = delete;

    [[nodiscard]] std::vector<std::string> lines()
    {
        // Lines may still be on their way when a logged call returns. Waiting at the barrier first
        // means that the stream holds the earlier lines and is not being written while it is read.
        Debug::Log.barrier().get();
        std::vector<std::string> result;
        std::istringstream in(stream_.str());
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

private:
    std::ostringstream stream_;
};

[[nodiscard]] bool endsWith(const std::string& text, const std::string& end)
{
    // The length test has to come first. With text "ab" and end "abc" the subtraction 2 - 3 would
    // wrap to a huge position, and compare would throw std::out_of_range.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The colour layer's pixel format of the canvas.
[[nodiscard]] TarvoCore::Foundation::GPU::Common::PixelFormat surfaceFormat(const TarvoCoreActionOffscreenCanvas& canvas)
{
    // Goes past the public interface and asks the controller itself, since the tests need the
    // format the canvas really uses and not the number it was given.
    auto future = TarvoCore::Action::CanvasImpl::call(canvas.impl()->impl, &Controller::colorPixelFormat);
    if (future.wait_for(kLimit) != std::future_status::ready) {
        ADD_FAILURE() << "the canvas never answered";
        return {};
    }
    return future.get();
}

// Works out the expected format from the renderer's own table, so the tests compare against the
// same mapping and need no format constants of their own.
[[nodiscard]] TarvoCore::Foundation::GPU::Common::PixelFormat colorLayerFormatOf(Channel::Type type)
{
    return Renderer::PixelFormats(Renderer::PixelFormatOptions{type}).format(Renderer::PixelFormatSlot::ColorLayer);
}

TEST(TarvoCoreActionOffscreenCanvas, KeepsSurfaceColorTypesOneToTwelve)
{
    // 0 and 13 lie just outside the accepted range 1 to 12. The last row has 6 in its low 32 bits:
    // a conversion that narrowed the number before checking its range would answer UInt16 there,
    // where Unspecified is expected.
    const struct {
        NSUInteger given;
        Channel::Type kept;
    } cases[] = {
        {0, Channel::Type::Unspecified}, {1, Channel::Type::Int8},          {6, Channel::Type::UInt16},
        {10, Channel::Type::Float},      {12, Channel::Type::LDouble},      {13, Channel::Type::Unspecified},
        {0x1'0000'0006ull, Channel::Type::Unspecified},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TarvoCoreToSurfaceColorType(c.given), c.kept) << c.given;
    }
}

TEST(TarvoCoreActionOffscreenCanvas, MakesItsCanvasWithTheSurfaceColorType)
{
    const auto document = fixture();
    // Made without a document or a type, the canvas has the same format as one asked for UInt16.
    EXPECT_EQ(surfaceFormat(*TarvoCoreActionOffscreenCanvas::init()), colorLayerFormatOf(Channel::Type::UInt16));
    EXPECT_EQ(surfaceFormat(*TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document, {}, 10)),
              colorLayerFormatOf(Channel::Type::Float));
    // 13 becomes Unspecified, which the renderer draws as UInt16.
    EXPECT_EQ(surfaceFormat(*TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document, {}, 13)),
              colorLayerFormatOf(Channel::Type::Unspecified));
    const auto made = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document);
    EXPECT_EQ(made->className(), "TarvoCoreActionOffscreenCanvas");
}

TEST(TarvoCoreActionOffscreenCanvas, RefusesANullDocumentBeforeMakingACanvas)
{
    // A null document is an invalid argument both when a canvas is made and when one is changed. A
    // canvas object wrapped around a null implementation is another matter: it can be built, and
    // only the first call on it throws, with std::runtime_error.
    EXPECT_THROW((void)TarvoCoreActionOffscreenCanvas::initWithDocument(nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(nullptr, {}, 6),
                 std::invalid_argument);
    EXPECT_THROW(TarvoCoreActionOffscreenCanvas::init()->setDocument(nullptr), std::invalid_argument);
    EXPECT_THROW(TarvoCoreActionOffscreenCanvas::initWithImpl(nullptr)->setLogEvents(true), std::runtime_error);
}

TEST(TarvoCoreActionOffscreenCanvas, AGetterAfterASetterReportsTheValueJustSet)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    // Each row pairs a setter with its getter through member pointers, together with the value a
    // new canvas starts with, so one loop covers all four switches.
    const struct {
        const char* name;
        void (TarvoCoreActionOffscreenCanvas::*set)(bool);
        void (TarvoCoreActionOffscreenCanvas::*get)(TarvoCoreActionOffscreenCanvas::BoolCompletion);
        bool initially;
    } switches[] = {
        {"flattenLayers", &TarvoCoreActionOffscreenCanvas::setFlattenLayers,
         &TarvoCoreActionOffscreenCanvas::flattenLayersWithCompletion, true},
        {"forceCanvasCapture", &TarvoCoreActionOffscreenCanvas::setForceCanvasCapture,
         &TarvoCoreActionOffscreenCanvas::forceCanvasCaptureWithCompletion, false},
        {"forceDistanceTransform", &TarvoCoreActionOffscreenCanvas::setForceDistanceTransform,
         &TarvoCoreActionOffscreenCanvas::forceDistanceTransformWithCompletion, false},
        {"cacheInstances", &TarvoCoreActionOffscreenCanvas::setCacheInstances,
         &TarvoCoreActionOffscreenCanvas::cacheInstancesWithCompletion, true},
    };
    // The value set is the opposite of the initial one, so a getter that returned a constant, or a
    // setter that did nothing, would fail one of the two checks. The setter gives no answer to
    // wait for: the getter sent after it has to be served after it.
    for (const auto& s : switches) {
        Awaited<bool> before;
        ((*canvas).*s.get)(before.completion());
        EXPECT_EQ(before.get(), s.initially) << s.name;
        ((*canvas).*s.set)(!s.initially);
        Awaited<bool> after;
        ((*canvas).*s.get)(after.completion());
        EXPECT_EQ(after.get(), !s.initially) << s.name;
    }
    // The loop left this switch at false. Turning it back on first makes the false set through the
    // copy below a visible change.
    canvas->setFlattenLayers(true);
    Awaited<bool> flattened;
    canvas->flattenLayersWithCompletion(flattened.completion());
    EXPECT_TRUE(flattened.get());
    // A copy drives the same canvas.
    const auto copy = canvas->copy();
    // The handles must differ, or the next check would only show that one object agrees with
    // itself.
    ASSERT_NE(copy, canvas);
    copy->setFlattenLayers(false);
    Awaited<bool> shared;
    canvas->flattenLayersWithCompletion(shared.completion());
    EXPECT_FALSE(shared.get());
}

TEST(TarvoCoreActionOffscreenCanvas, LogsEachCallWhileLoggingIsOn)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    // Created after the canvas, so that nothing from its construction is captured.
    InterfaceLogCapture log;
    canvas->setCacheInstances(true); // logging off: not written
    // Turning logging on is already logged itself, and so are reading the flag while it is on and
    // turning it off again. That gives five lines for the eight calls made here: the first call
    // and the last two are silent.
    canvas->setLogEvents(true);
    EXPECT_TRUE(canvas->logEvents());
    canvas->setCacheInstances(false);
    canvas->deleteDocument();
    canvas->setLogEvents(false);
    EXPECT_FALSE(canvas->logEvents());
    canvas->setFlattenLayers(true);
    const std::vector<std::string> lines = log.lines();
    // Stops the test on a wrong count, because the checks below index the lines. They compare only
    // the ends, since other text comes before the call's name in a line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(endsWith(lines[0], " setLogEvents logEvents=true")) << lines[0];
    EXPECT_TRUE(endsWith(lines[1], " logEvents")) << lines[1];
    EXPECT_TRUE(endsWith(lines[2], " setCacheInstances cacheInstances=false")) << lines[2];
    EXPECT_TRUE(endsWith(lines[3], " deleteDocument")) << lines[3];
    EXPECT_TRUE(endsWith(lines[4], " setLogEvents logEvents=false")) << lines[4];
    EXPECT_NE(lines[2].find("OffscreenCanvas"), std::string::npos) << lines[2];
}

TEST(TarvoCoreActionOffscreenCanvas, PassesQueryNumbersOnNarrowedTo32Bits)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    // Declared outside the block so that the answer can be collected after the log capture has
    // ended.
    Awaited<TarvoCoreArray<const TarvoCoreImageObject>> images;
    std::string text;
    {
        InterfaceLogCapture log;
        canvas->setLogEvents(true);
        // The three large numbers have bits set above the low 32. Cut down to 32 bits,
        // 0x1'0000'0002 becomes 2, 0x1'0000'0005 becomes 5 and 0x2'0000'0001 becomes 1, which are
        // the values looked for in the log below.
        canvas->imageForPageLayersAt({IndexPath{0, 0}}, {8, 8}, 0x1'0000'0002ull, true, false, false, nullptr,
                                     0x1'0000'0005ull, 0x2'0000'0001ull, images.completion());
        canvas->setLogEvents(false);
        for (const std::string& line : log.lines()) {
            // std::getline drops the line ends, so they are put back. The searches below include
            // the tab and the line end, which pins the whole entry: "imageFit=2" followed by more
            // digits would not match.
            text += line + "\n";
        }
    }
    EXPECT_EQ(images.get().size(), 1u);
    EXPECT_NE(text.find("\toptions.size=[8 8]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\toptions.imageFit=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\toptions.colorType=5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\toptions.ditherFilter=1\n"), std::string::npos) << text;
}

TEST(TarvoCoreActionOffscreenCanvas, AnswersTheRedSquaresLayerWithOneOpaqueRedImage)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    const TarvoCoreColorSpace sRGB = TarvoCoreToCGColorSpace(Colorimetry::Profile::sRGB());
    const auto caller = std::this_thread::get_id();
    // Shared with the completion for the same reason as in Awaited: the callback may run after a
    // failed check has left the test.
    auto answeredOn = std::make_shared<std::promise<std::thread::id>>();
    auto answeredOnFuture = answeredOn->get_future();
    Awaited<TarvoCoreArray<const TarvoCoreImageObject>> images;
    canvas->imageForPageLayersAt({IndexPath{0, 0}}, true, false, false, sRGB, 5, 0,
                                 [answeredOn, completion = images.completion()](auto answer) {
                                     // Recorded before the answer is passed on, so once the image
                                     // has arrived the thread id is there too. In the other order
                                     // the test could go on while the id was still unset.
                                     answeredOn->set_value(std::this_thread::get_id());
                                     completion(std::move(answer));
                                 });
    const auto answer = images.get();
    ASSERT_EQ(answer.size(), 1u);
    const TarvoCoreImage& image = answer[0];
    // Crop is on here, so the image covers the 8 x 8 page and not just the 4 x 4 square. These
    // checks stop the test on a mismatch because the pixel reader below relies on the size and on
    // four bytes per pixel.
    ASSERT_EQ(image->width(), 8u);
    ASSERT_EQ(image->height(), 8u);
    ASSERT_EQ(image->bitsPerComponent(), 8u);
    ASSERT_EQ(image->bitsPerPixel(), 32u);
    const auto pixel = [&](std::size_t x, std::size_t y) {
        // Steps by bytesPerRow and not by width times 4, as rows may be padded. Pixel (3, 3)
        // starts at 3 * bytesPerRow + 12.
        const std::byte* p = image->bytes().data() + y * image->bytesPerRow() + x * 4;
        return std::array<int, 4>{int(p[0]), int(p[1]), int(p[2]), int(p[3])};
    };
    // The square covers 2 to 5 on both axes, so (3, 3) lies inside it and (0, 0) on the
    // transparent page.
    EXPECT_EQ(pixel(3, 3), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(image->colorSpace()->name(), std::optional<std::string>("kCGColorSpaceSRGB"));
    ASSERT_EQ(answeredOnFuture.wait_for(kLimit), std::future_status::ready);
    // The completion runs on a thread other than the caller's, so what it touches must be fit for
    // that.
    EXPECT_NE(answeredOnFuture.get(), caller);

    // The defaults answer one image too.
    Awaited<TarvoCoreArray<const TarvoCoreImageObject>> plain;
    canvas->imageForPageLayersAt({IndexPath{0, 0}}, plain.completion());
    EXPECT_EQ(plain.get().size(), 1u);
}

// The fixture with an outside stroke of 3 in the red square's paint.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> strokedFixture()
{
    std::string text = kFixture;
    const std::string fill = R"(<layer id="A2">)";
    // Puts the stroke layer directly in front of the fill layer. The marker must be present in the
    // fixture: if find came back with npos, insert would throw std::out_of_range.
    text.insert(text.find(fill), R"(<layer id="A3"><masking><type>Outset</type><thickness>3</thickness></masking>)"
                                 R"(<content xsi:type="Data.MaterialColorGenerator"><color xsi:type="Data.Color">)"
                                 R"(<components>0 0 0 1</components></color></content></layer>)");
    return TarvoTest::Api::documentFromText(text);
}

TEST(TarvoCoreActionOffscreenCanvas, MeasuresTheSizesOfThePageLayerImagesWithoutDrawing)
{
    // One path to a layer, one that stops at the page, and one past the last layer. The measured
    // list must have an entry for each, including the path that names nothing.
    const std::vector<IndexPath> paths{IndexPath{0, 0}, IndexPath{0}, IndexPath{0, 7}};
    // Reads the real sizes off the drawn images. They are the reference for the measuring call, so
    // no sizes have to be written out for each path.
    const auto sizesOf = [](TarvoCoreArray<const TarvoCoreImageObject> images) {
        std::vector<TarvoCoreSize> sizes;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const TarvoCoreImage& image = images[i];
            sizes.push_back({static_cast<double>(image->width()), static_cast<double>(image->height())});
        }
        return sizes;
    };
    for (const auto& document : {fixture(), strokedFixture()}) {
        const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document);
        for (const bool crop : {false, true}) {
            Awaited<TarvoCoreArray<const TarvoCoreImageObject>> drawn;
            Awaited<std::vector<TarvoCoreSize>> measured;
            // Both queries go out before either is awaited, with the same paths and crop, so both
            // describe the canvas in the same state.
            canvas->imageForPageLayersAt(paths, crop, false, false, nullptr, 0, 0, drawn.completion());
            canvas->sizeForPageLayersAt(paths, crop, false, measured.completion());
            const std::vector<TarvoCoreSize> sizes = measured.get();
            EXPECT_EQ(sizes.size(), paths.size()) << crop;
            EXPECT_EQ(sizes, sizesOf(drawn.get())) << crop;
        }
        Awaited<TarvoCoreArray<const TarvoCoreImageObject>> fitted;
        Awaited<std::vector<TarvoCoreSize>> measuredFit;
        // Repeats the comparison for the overloads that take a target size and a fit number.
        canvas->imageForPageLayersAt(paths, {5, 3}, 2, false, false, false, nullptr, 0, 0, fitted.completion());
        canvas->sizeForPageLayersAt(paths, {5, 3}, 2, false, false, measuredFit.completion());
        EXPECT_EQ(measuredFit.get(), sizesOf(fitted.get()));
    }
    // The stroke reaches 3 pixels past the 4 x 4 square on each side.
    const auto stroked = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(strokedFixture());
    Awaited<std::vector<TarvoCoreSize>> square;
    stroked->sizeForPageLayersAt({IndexPath{0, 0}}, false, false, square.completion());
    // 4 pixels of square plus 3 on the left and 3 on the right make 10, and the same holds for the
    // height.
    EXPECT_EQ(square.get(), (std::vector<TarvoCoreSize>{{10, 10}}));

    // Without a document every path names nothing, and is still answered.
    stroked->deleteDocument();
    Awaited<std::vector<TarvoCoreSize>> nothing;
    stroked->sizeForPageLayersAt(paths, {5, 3}, 2, true, true, nothing.completion());
    // One entry per path, each being the requested 5 x 3, so callers can still match sizes to
    // paths by position.
    EXPECT_EQ(nothing.get(), (std::vector<TarvoCoreSize>(3, TarvoCoreSize{5, 3})));
}

TEST(TarvoCoreActionOffscreenCanvas, ANullColorSpaceAsksInTheEmptyProfile)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    Awaited<TarvoCoreArray<const TarvoCoreColorObject>> defaults;
    Awaited<TarvoCoreArray<const TarvoCoreColorObject>> nullSpace;
    Awaited<TarvoCoreArray<const TarvoCoreColorObject>> material;
    canvas->colorForPageLayersAt({IndexPath{0, 0}}, defaults.completion());
    // Spells out the arguments that the short overload leaves out. Both answers must be the same
    // colour, so passing null is the same as not naming a colour space.
    canvas->colorForPageLayersAt({IndexPath{0, 0}}, false, nullptr, nullSpace.completion());
    canvas->colorForMaterialLayersAt({IndexPath{0, 0}}, true, TarvoCoreToCGColorSpace(Colorimetry::Profile::sRGB()),
                                     material.completion());
    const auto a = defaults.get();
    const auto b = nullSpace.get();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(TarvoCoreColorEqualToColor(a[0], b[0]));
    const auto red = material.get();
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(red[0]->numberOfComponents(), 4u);
    // The tolerance is a little more than one step of an 8-bit channel, 1/255 or about 0.0039, so
    // a value rounded by one step still passes.
    EXPECT_NEAR(red[0]->components()[0], 1.0, 5e-3);
    EXPECT_NEAR(red[0]->components()[1], 0.0, 5e-3);
    EXPECT_NEAR(red[0]->components()[3], 1.0, 5e-3);
}

TEST(TarvoCoreActionOffscreenCanvas, AnswersMaterialImagesAndGradientsOfTheGivenSize)
{
    const auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(fixture());
    Awaited<TarvoCoreArray<const TarvoCoreImageObject>> previews;
    Awaited<TarvoCoreArray<const TarvoCoreImageObject>> gradients;
    // The sizes are wider than they are high, so an answer with width and height swapped would
    // fail.
    canvas->imageForMaterialLayersAt({IndexPath{0}}, {8, 4}, previews.completion());
    canvas->gradientForMaterialLayersAt({IndexPath{0, 0}}, {16, 2}, gradients.completion());
    const auto preview = previews.get();
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0]->width(), 8u);
    EXPECT_EQ(preview[0]->height(), 4u);
    const auto gradient = gradients.get();
    ASSERT_EQ(gradient.size(), 1u);
    EXPECT_EQ(gradient[0]->width(), 16u);
}

TEST(TarvoCoreActionOffscreenCanvas, DeliversInformationAndFrameStatistics)
{
    // This canvas is made without a document: both queries must still be answered, with the
    // resolution scale at 1.
    const auto canvas = TarvoCoreActionOffscreenCanvas::init();
    Awaited<TarvoCoreString> information;
    Awaited<TarvoCoreActionFrameStatistics> statistics;
    canvas->informationWithCompletion(information.completion());
    canvas->frameStatisticsWithCompletion(statistics.completion());
    EXPECT_TRUE(information.get().has_value());
    const TarvoCoreActionFrameStatistics s = statistics.get();
    EXPECT_EQ(s.documentFigures.resolutionScale, 1.0);
}

} // namespace
